// The school-wide pending grades of a 1,500-student school year (40 classes of 38 students, 12
// disciplines each: 18,240 grade rows, some notes missing or 0): the counts per bimester of
// "Relação de Notas Pendentes" and the class list of a bimester, against reading the same grade rows
// directly with a plain join, read right after each of them in every iteration (`ratio`). Each should
// cost at most twice the direct read.
#include "bench/BenchDatabase.h"

#include "grades/pending/PendingLists.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace pending_grades_bench {

constexpr int kYear = 2034;
constexpr int kClasses = 40;
constexpr int kStudents = 38;
constexpr int kDisciplines = 12;

void EnsureYear(db::Database& db) {
    static bool done = false;
    if (done) return;
    db.exec(QStringLiteral("insert into caddisciplina (disciplina) select concat('PD', seq) from seq_1_to_%1")
                .arg(kDisciplines));
    for (int c = 0; c < kClasses; ++c) {
        const int t = db.exec(QStringLiteral("insert into cadturmas (turma, codperiodoletivo, seriehistorico, "
                                             "grauhistorico, peso2, QtNotas) values (:n, :a, 5, 1, 'N', :q)"),
                              {{QStringLiteral("n"), QStringLiteral("PENDENTE %1").arg(c)},
                               {QStringLiteral("a"), kYear},
                               {QStringLiteral("q"), c % 2 ? 3 : 2}})
                          .lastInsertId()
                          .toInt();
        db.exec(QStringLiteral("insert into cadcliente (cliente) select concat('PENDENTE ', :c, '-', seq) "
                               "from seq_1_to_%1")
                    .arg(kStudents),
                {{QStringLiteral("c"), c}});
        db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                               "select codcli, :t, :a, if(codcli mod 19 = 0, 'Transferido', 'Cursando'), "
                               "codcli mod 50 from cadcliente where cliente like concat('PENDENTE ', :c, '-%')"),
                {{QStringLiteral("t"), t}, {QStringLiteral("a"), kYear}, {QStringLiteral("c"), c}});
        // Notes of every bimester; one row in 13 misses a note, one in 17 has a 0.
        QStringList columns, values;
        for (int k = 1; k <= 4; ++k)
            for (int n = 1; n <= 3; ++n) {
                columns << QStringLiteral("n%1b%2").arg(n).arg(k);
                values << QStringLiteral("case when (m.codcli * %1 + d.coddisciplina) mod 13 = 0 then null "
                                         "when (m.codcli + d.coddisciplina * %1) mod 17 = 0 then 0 else 7 end")
                              .arg(n + 3 * k);
            }
        db.exec(QStringLiteral("insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, %1) "
                               "select m.codcli, d.coddisciplina, :t, :a, m.codmatricula, %2 "
                               "from cadmatricula m join caddisciplina d on d.disciplina like 'PD%' "
                               "where m.codturma = :t")
                    .arg(columns.join(", "), values.join(", ")),
                {{QStringLiteral("t"), t}, {QStringLiteral("a"), kYear}});
    }
    done = true;
}

// The reference: the same grade rows of the year's 'Cursando' enrolments, with their notes, read with
// a plain join, every value read and nothing more kept.
qint64 ReadSamePendingGradeRowsDirectly(db::Database& db) {
    return bench::ReadEveryValue(db.read(QStringLiteral("select notas.codturma, notas.n1b1, notas.n2b1, notas.n3b1, "
                                         "notas.n1b2, notas.n2b2, notas.n3b2, notas.n1b3, notas.n2b3, "
                                         "notas.n3b3, notas.n1b4, notas.n2b4, notas.n3b4 "
                                         "from notas join cadmatricula on cadmatricula.codmatricula = "
                                         "notas.codmatricula where cadmatricula.status = 'Cursando' "
                                         "and notas.codperiodo = :a"),
                          {{QStringLiteral("a"), kYear}})
                      );
}

// Times `work` against the reference, read right after it in each iteration (`ratio`).
template <class F>
void Run(benchmark::State& state, F&& work) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    EnsureYear(db);
    qint64 rows = 0;
    bench::TimeBesideReference(
        state, {}, [&] { rows = work(db); }, [&] { ReadSamePendingGradeRowsDirectly(db); });
    state.counters["rows"] = double(rows);
}

void BM_PendingCountsPerBimester(benchmark::State& state) {
    Run(state, [](db::Database& db) {
        const auto s = grades::pending::PendingBimesters(kYear, shell::PendingGradeRule{});
        const QList<db::Row> rows = db.rows(s.sql, s.params);
        qint64 pending = 0;
        for (const db::Row& r : rows) pending += r.value(QStringLiteral("Pendencias")).toLongLong();
        return pending;
    });
}
BENCHMARK(BM_PendingCountsPerBimester)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PendingClassesOfABimester(benchmark::State& state) {
    Run(state, [](db::Database& db) {
        const auto s = grades::pending::PendingClasses(grades::pending::SchoolPendingGrades(db, kYear, 2));
        return qint64(db.rows(s.sql, s.params).size());
    });
}
BENCHMARK(BM_PendingClassesOfABimester)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference alone.
void BM_ReadSamePendingGradeRowsDirectly(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    EnsureYear(shared->db());
    qint64 rows = 0;
    for (auto _ : state) rows = ReadSamePendingGradeRowsDirectly(shared->db());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadSamePendingGradeRowsDirectly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace pending_grades_bench
