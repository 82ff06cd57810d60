// The web site over a whole school year: 1,000 students whose families registered a device, 12
// disciplines each (12,000 grade rows). Notas.txt of the year written by the site export window, against
// one plain select of the same rows, read right after the file in every iteration (`ratio`, which has no
// goal: it shows what the export adds). The pushes to the parents' cloud are in cloud_push_bench.cpp.
#include "bench/BenchDatabase.h"

#include "communication/SiteExport.h"
#include "communication/TfrmGerarArqSite.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "ui/ScriptedDialogs.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace communication_bench {

constexpr int kCommYear = 2037;
constexpr int kCommStudents = 1000;
constexpr int kCommDisciplines = 12;
constexpr int kCommClasses = 40;

// The school's year: students, classes, enrolments, disciplines and grades (once per run).
bool EnsureCommSchool(benchmark::State& state, db::Database& db) {
    if (db.scalar(QStringLiteral("select count(*) from notas where codperiodo = :a"), {{QStringLiteral("a"), kCommYear}})
            .toInt() >= kCommStudents * kCommDisciplines)
        return true;
    try {
        db.exec(QStringLiteral("update cadempresa set cnpj = '12.345.678/0001-90', fantasia = 'COLÉGIO SÃO JOSÉ'"));
        db.exec(QStringLiteral("update cadparametos set DtDigBimestre1 = '2037-04-30', DtDigBimestre2 = '2037-07-15'"));
        db.exec(QStringLiteral("insert into caddisciplina (disciplina, ordemboletim) select concat(elt(1 + mod(seq, 4), "
                               "'PORTUGUÊS', 'MATEMÁTICA', 'CIÊNCIAS', 'HISTÓRIA'), ' CB', seq), seq from seq_1_to_%1")
                    .arg(kCommDisciplines));
        db.exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo) select concat('CB TURMA ', "
                               "lpad(seq, 2, '0')), if(mod(seq, 2) = 0, 'Matutino', 'Vespertino'), :a from seq_1_to_%1")
                    .arg(kCommClasses),
                {{QStringLiteral("a"), kCommYear}});
        db.exec(QStringLiteral("insert into cadcliente (cliente, IMEIPai, IMEIMae, IMEIResponsavel, CodLoginPai, "
                               "CodLoginMae) select concat('CB ', elt(1 + mod(seq, 6), 'JOÃO', 'MARIA', 'CONCEIÇÃO', "
                               "'JOSÉ', 'LUÍSA', 'ANDRÉ'), ' ', seq), if(mod(seq, 3) = 0, concat('PAI', 100000 + seq), "
                               "null), if(mod(seq, 3) = 1, concat('MAE', 100000 + seq), ''), if(mod(seq, 3) = 2, "
                               "concat('RESP', 100000 + seq), null), 20000 + seq, 30000 + seq from seq_1_to_%1")
                    .arg(kCommStudents));
        db.exec(QStringLiteral(
                    "insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                    "select c.codcli, t.codturmas, :a, 'Cursando', 1 + (c.n - 1) div :k "
                    "from (select codcli, row_number() over (order by codcli) n from cadcliente "
                    "      where cliente like 'CB %') c "
                    "join (select codturmas, row_number() over (order by codturmas) n from cadturmas "
                    "      where turma like 'CB TURMA %') t on t.n = 1 + mod(c.n - 1, :k)"),
                {{QStringLiteral("a"), kCommYear}, {QStringLiteral("k"), kCommClasses}});
        db.exec(QStringLiteral(
                    "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, m1, m2, m3, m4, "
                    "recuperacao, media, situacao, premio) "
                    "select m.codcli, d.coddisciplina, m.codturma, m.periodoletivo, m.codmatricula, "
                    "mod(m.codcli + d.coddisciplina, 41) / 4, mod(m.codcli * 3 + d.coddisciplina, 21) / 2, "
                    "if(mod(m.codcli, 5) = 0, null, 7.25), null, if(mod(m.codcli, 7) = 0, 5.5, null), "
                    "mod(m.codcli * 7 + d.coddisciplina, 101) / 10, if(mod(m.codcli, 9) = 0, 'Reprovação', "
                    "'Aprovação'), if(mod(m.codcli, 11) = 0, 'MENÇÃO HONROSA', null) "
                    "from cadmatricula m join caddisciplina d on d.disciplina like '% CB%' "
                    "where m.periodoletivo = :a"),
                {{QStringLiteral("a"), kCommYear}});
    } catch (const db::DbError& e) {
        state.SkipWithError(e.what());
        return false;
    }
    return true;
}

// The reference: one plain select of the same rows, every value read; the rows read.
qint64 CommSiteNotasPlainSelect(db::Database& db) {
    QSqlQuery q = db.exec(
        QStringLiteral("select notas.codnota, notas.codcli, notas.coddisciplina, notas.codturma, notas.codperiodo, "
                       "notas.m1, notas.m2, notas.m3, notas.m4, notas.recuperacao, notas.media, notas.situacao, "
                       "notas.codmatricula, notas.premio, cadcliente.CodLoginPai, cadcliente.CodLoginMae "
                       "from notas, cadcliente where cadcliente.codcli = notas.codcli and notas.codperiodo = :ano "
                       "order by notas.codnota"),
        {{QStringLiteral("ano"), kCommYear}});
    qint64 rows = 0;
    while (q.next()) {
        for (int i = 0; i < 16; ++i) benchmark::DoNotOptimize(q.value(i));
        ++rows;
    }
    return rows;
}

// Notas.txt of the year written by "Notas" of the export window (the question answered yes) into
// a scratch export folder.
void BM_CommSiteNotasFile(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureCommSchool(state, shared->db())) return;
    QTemporaryDir folder;
    Settings::setValue(QStringLiteral("site/pasta_exportacao"), folder.path());
    Clock::setFixed(QDateTime(QDate(kCommYear, 8, 1), QTime(10, 0)));
    ui::ScriptedDialogs dialogs;
    bool failed = false;
    bench::TimeBesideReference(
        state, {},
        [&] {
            if (failed) return;
            communication::TfrmGerarArqSite window;
            dialogs.answerYes();
            if (!window.exportFile(communication::SiteFile::Notas)) {
                state.SkipWithError(dialogs.last().text.toUtf8().constData());
                failed = true;
            }
        },
        [&] { CommSiteNotasPlainSelect(shared->db()); });
    Clock::reset();
    Settings::setValue(QStringLiteral("site/pasta_exportacao"), QVariant());
    state.counters["bytes"] = double(QFile(folder.filePath(QStringLiteral("Notas.txt"))).size());
}
BENCHMARK(BM_CommSiteNotasFile)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_CommSiteNotasPlainSelect(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureCommSchool(state, shared->db())) return;
    qint64 rows = 0;
    bench::RoundTripsPerIteration trips(state, shared->db());
    for (auto _ : state) trips.measure([&] { rows = CommSiteNotasPlainSelect(shared->db()); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CommSiteNotasPlainSelect)->Unit(benchmark::kMillisecond);

}  // namespace communication_bench
