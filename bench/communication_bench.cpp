// The parents' application and the web site over a whole school year: 1,000 students whose families
// registered a device, 12 disciplines each (12,000 grade rows).
// - "Gerar" of the grades push window (the local statement, then the delete and the inserts in one
//   cloud transaction, replacing the previous snapshot beside another school's rows), against
//   inserting the same rows, already in hand, into the cloud database in one transaction;
// - Notas.txt of the year written by the site export window, against one plain select of the same rows,
//   read right after the file in every iteration (`ratio`, which has no goal: it shows what the export adds).
// The cloud database is a second database on the benchmark server, made by scripts/cloud-schema.sql.
#include "bench/BenchCloud.h"
#include "bench/BenchDatabase.h"

#include "communication/GradesPush.h"
#include "communication/SiteExport.h"
#include "communication/TfrmAtualizaNotas.h"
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
const char* const kCommCnpj = "12345678000190";
const char* const kOtherSchoolCnpj = "99888777000166";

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

// The cloud database of these benchmarks, with the school's rows and another school's.
class CommCloud : public bench::BenchCloud {
public:
    int schoolRows() {
        return db()
            .scalar(QStringLiteral("select count(*) from notas where cnpj = :c"), {{QStringLiteral("c"), kCommCnpj}})
            .toInt();
    }
    // Another school's snapshot of the same size beside ours.
    void addOtherSchool() {
        db().exec(QStringLiteral("insert into notas (fantasia, cnpj, imeiPai, codcli, cliente, disciplina, m1, media, "
                                 "turma, ordemboletim) select 'OUTRA ESCOLA', :c, concat('X', seq), seq, "
                                 "concat('ALUNO ', seq), 'ARTE', '7', '7', 'T1', 1 from seq_1_to_%1")
                      .arg(kCommStudents * kCommDisciplines),
                  {{QStringLiteral("c"), kOtherSchoolCnpj}});
    }
};

// "Gerar" of the grades push window, the question answered yes, on a cloud holding the previous
// snapshot and another school's rows.
void BM_CommGradesPushWindow(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureCommSchool(state, shared->db())) return;
    CommCloud cloud;
    if (!cloud.ready(state)) return;
    cloud.addOtherSchool();
    Clock::setFixed(QDateTime(QDate(kCommYear, 8, 1), QTime(10, 0)));
    ui::ScriptedDialogs dialogs;
    int pushes = 0;
    bench::RoundTripsPerIteration trips(state, shared->db());
    bench::RoundTripsPerIteration cloudTrips(state, cloud.db(), "cloud_round_trips");
    for (auto _ : state) {
        bool pushed = false;
        trips.measure([&] {
            cloudTrips.measure([&] {
                communication::TfrmAtualizaNotas window;
                dialogs.answerYes();
                pushed = window.btnGerarClick() &&
                         dialogs.last().text == QStringLiteral("Processo concluído com sucesso");
            });
        });
        if (!pushed) {
            state.SkipWithError(dialogs.last().text.toUtf8().constData());
            break;
        }
        ++pushes;
    }
    Clock::reset();
    state.counters["rows"] = double(cloud.schoolRows());
    state.counters["pushes"] = double(pushes);
}
BENCHMARK(BM_CommGradesPushWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the same rows, read beforehand, inserted into the cloud database in one
// transaction by the push's multi-row inserts with bound values, 50 or 250 rows a statement (the
// argument; the push sends 250); the school's rows are deleted beforehand, untimed. The ratio is what
// the push adds: the local statement, the delete of the previous snapshot, the window's progress.
void BM_CommGradesInsertSameRows(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureCommSchool(state, shared->db())) return;
    CommCloud cloud;
    if (!cloud.ready(state)) return;
    cloud.addOtherSchool();
    QString cnpj;
    const QList<communication::CloudGradeRow> rows = communication::CloudGradeRows(shared->db(), kCommYear, &cnpj);
    const qsizetype rowsPerInsert = state.range(0);
    bench::RoundTripsPerIteration trips(state, cloud.db(), "cloud_round_trips");
    for (auto _ : state) {
        state.PauseTiming();
        cloud.db().exec(QStringLiteral("delete from notas where cnpj = :c"), {{QStringLiteral("c"), cnpj}});
        state.ResumeTiming();
        trips.measure([&] {
            db::Transaction tx(cloud.db());
            for (qsizetype from = 0; from < rows.size(); from += rowsPerInsert)
                communication::InsertCloudGrades(cloud.db(), rows, from, std::min(rowsPerInsert, rows.size() - from));
            tx.commit();
        });
    }
    state.counters["rows"] = double(cloud.schoolRows());
}
BENCHMARK(BM_CommGradesInsertSameRows)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond)->Iterations(3);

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
