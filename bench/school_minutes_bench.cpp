// The school minutes of a 45-student class with 15 disciplines (675 grade rows): the students, the
// completion check, the lines and the laid-out pages, against reading the class's grade rows directly,
// read right after the minutes in every iteration (`ratio`). The minutes should cost at most three
// times the direct read.
#include "bench/BenchDatabase.h"

#include "transcripts/minutes/MinutesLayout.h"
#include "transcripts/minutes/SchoolMinutes.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace school_minutes_bench {

constexpr int kYear = 2034;
constexpr int kStudents = 45;
constexpr int kDisciplines = 15;

int EnsureClass(db::Database& db) {
    // The class is seeded once per process: this static keeps its id, and every later call, from
    // either benchmark, returns it without touching the database. A zero id counts as not seeded
    // yet.
    static int codturma = 0;
    if (codturma) return codturma;
    // One transcript discipline per row of the seq_1_to_15 sequence table, named 'ATA DISCIPLINA
    // 1' to 'ATA DISCIPLINA 15' and ordered by that number. The next statement finds them by this
    // name prefix.
    db.exec(QStringLiteral("insert into caddisciplinahistorico (disciplinah, tipo, ordem) "
                           "select concat('ATA DISCIPLINA ', seq), 'Base Nacional Comum', seq from seq_1_to_%1")
                .arg(kDisciplines));
    // Each transcript discipline gets a matching discipline that points back to it through
    // coddisciplinah. The grade rows and the reference's joins go through this link.
    db.exec(QStringLiteral("insert into caddisciplina (disciplina, coddisciplinah) select h.disciplinah, "
                           "h.coddisciplinah from caddisciplinahistorico h where h.disciplinah like 'ATA DISCIPLINA %'"));
    // The generated key of this class row is what both benchmarks and every later statement here
    // use as codturma.
    codturma = db.exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo, seriehistorico, "
                                      "grauhistorico, peso2) values ('ATA BANCO', 'MANHÃ', :a, 9, 1, 'N')"),
                       {{QStringLiteral("a"), kYear}})
                   .lastInsertId()
                   .toInt();
    db.exec(QStringLiteral("insert into cadcliente (cliente) select concat('ATA ALUNO ', seq) from seq_1_to_%1")
                .arg(kStudents));
    // Enrolls each 'ATA ALUNO' client in the class with call number codcli mod 50. Ids wrap past
    // 50, so codcli 53 gets call number 3.
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                           "select codcli, :t, :a, 'Cursando', codcli mod 50 from cadcliente "
                           "where cliente like 'ATA ALUNO %'"),
            {{QStringLiteral("t"), codturma}, {QStringLiteral("a"), kYear}});
    // Crossing the 45 enrollments with the 15 disciplines gives 45 × 15 = 675 grade rows. The
    // values vary by student and discipline: codcli 4 with coddisciplina 5 gives m3 = 9 mod 11 = 9
    // and media = (28 + 5) mod 101 / 10, that is 33 / 10. Every codcli divisible by 9 is
    // REPROVADO.
    db.exec(QStringLiteral("insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, m1, m2, m3, "
                           "m4, media, recuperacao, situacao) select m.codcli, d.coddisciplina, :t, :a, "
                           "m.codmatricula, 7, 8, (m.codcli + d.coddisciplina) mod 11, 6, "
                           "(m.codcli * 7 + d.coddisciplina) mod 101 / 10, 0, "
                           "if(m.codcli mod 9 = 0, 'REPROVADO', 'APROVADO') "
                           "from cadmatricula m join caddisciplina d on d.disciplina like 'ATA DISCIPLINA %' "
                           "where m.codturma = :t"),
            {{QStringLiteral("t"), codturma}, {QStringLiteral("a"), kYear}});
    return codturma;
}

// The reference: the class's grade rows with the columns the minutes take of them (their transcript
// discipline, averages, recovery, whether a bimester has a grade, situation), read directly.
qint64 ReadClassGradeRowsDirectly(db::Database& db, int codturma) {
    // Only the row count is returned, but the server still joins each grade to its transcript
    // discipline and computes the bimester flag, the work the minutes ask of it.
    return qint64(db.rows(QStringLiteral("select n.codnota, n.codcli, n.coddisciplina, h.coddisciplinah, "
                                         "h.disciplinah, n.media, n.recuperacao, "
                                         "(n.m1 > 0 or n.m2 > 0 or n.m3 > 0 or n.m4 > 0) bimestres, n.situacao "
                                         "from notas n join caddisciplina d on d.coddisciplina = n.coddisciplina "
                                         "join caddisciplinahistorico h on h.coddisciplinah = d.coddisciplinah "
                                         "where n.codturma = :t and n.codperiodo = :a order by n.codnota"),
                          {{QStringLiteral("t"), codturma}, {QStringLiteral("a"), kYear}})
                      .size());
}

void BM_SchoolMinutes(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const int codturma = EnsureClass(db);
    // Holds the last timed iteration's lines × pages, reported as the rows counter.
    qint64 rows = 0;
    // The empty braces mean no setup step runs between iterations.
    bench::TimeBesideReference(
        state, {},
        [&] {
            const auto students = transcripts::LoadMinutesStudents(db, kYear, codturma, false);
            const transcripts::Minutes minutes =
                transcripts::MakeClassMinutes(db, kYear, codturma, students, false, false);
            transcripts::MinutesPage page;
            page.turma = QStringLiteral("ATA BANCO");
            // A fixed conclusion date inside the seeded year, so the layout does not depend on the
            // day the benchmark runs.
            page.conclusao = QDate(kYear, 11, 27);
            const auto report = transcripts::AtaEscolar(minutes, page);
            // A product, not a count of rows: for example, 45 lines laid out on 3 pages would give
            // 135.
            rows = qint64(minutes.lines.size()) * report->pageCount();
        },
        [&] { ReadClassGradeRowsDirectly(db, codturma); });
    state.counters["rows"] = double(rows);
}
// A fixed 20 iterations, matching the reference-alone benchmark below.
BENCHMARK(BM_SchoolMinutes)->Unit(benchmark::kMillisecond)->Iterations(20);

// The reference alone.
void BM_ReadClassGradeRowsDirectly(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const int codturma = EnsureClass(db);
    qint64 rows = 0;
    // Counts the database round trips made by each measured call.
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) trips.measure([&] { rows = ReadClassGradeRowsDirectly(db, codturma); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadClassGradeRowsDirectly)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace school_minutes_bench
