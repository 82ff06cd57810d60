// "SALVAR" of a class grade grid: a class of 45 students with every row changed (notes typed, the
// averages, situation and prize recomputed, every student's transcript line rebuilt, all in one
// transaction under the class lock), against writing the same grade rows and transcript lines
// directly in one transaction, written right after it in every iteration (`ratio`). The save should
// cost at most four times the direct writes.
#include "bench/BenchDatabase.h"
#include "bench/GradeClass.h"

#include "grades/GridRows.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace grade_entry_bench {

constexpr int kYear = 2033;
constexpr int kStudents = 45;

// The reference: each grade row's note, average, annual average and situation, and each transcript
// line's averages, written by one plain update per row in one transaction.
void WriteSameRowsDirectly(db::Database& db, const bench::GradeClass& c, const QList<db::Row>& rows, const QString& note) {
    db::Transaction tx(db);
    for (const db::Row& r : rows) {
        db.exec(QStringLiteral("update notas set n1b1 = :v, m1 = :v, media = :v, situacao = 'RECUPERACAO' "
                               "where codnota = :n"),
                {{QStringLiteral("v"), note}, {QStringLiteral("n"), r.value(QStringLiteral("codnota"))}});
        db.exec(QStringLiteral("update cadhistorico set m1 = :v, resultadofinal = :v where codcli = :c and "
                               "anoletivo = :a and coddisciplinah = :h"),
                {{QStringLiteral("v"), note},
                 {QStringLiteral("c"), r.value(QStringLiteral("codcli"))},
                 {QStringLiteral("a"), kYear},
                 {QStringLiteral("h"), c.coddisciplinah}});
    }
    tx.commit();
}

QList<db::Row> ClassRows(db::Database& db, const bench::GradeClass& c) {
    return db.rows(QStringLiteral("select codnota, codcli from notas where codturma = :t"),
                   {{QStringLiteral("t"), c.codturma}});
}

// Against the reference, written right after it in each iteration (`ratio`); each side starts from
// rows changed afresh.
void BM_SaveClassGradeGrid(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const bench::GradeClass c = bench::EnsureGradeClass(db, QStringLiteral("BENCH"), kYear, kStudents);
    const grades::GridContext ctx = bench::ThreeNoteContext(db, kYear);
    int round = 0;
    QList<grades::GridRowEdit> edits;
    QList<db::Row> rows;
    bench::TimeBesideReference(
        state,
        [&] {
            edits = bench::ChangedGradeRows(db, c, ++round);
            rows = ClassRows(db, c);
        },
        [&] { grades::SaveGradeGrid(db, grades::ThreeNoteColumns(), c.codturma, c.coddisciplina, edits, ctx); },
        [&] { WriteSameRowsDirectly(db, c, rows, QString::number(5 + round % 5)); });
    state.counters["rows"] = kStudents;
}
BENCHMARK(BM_SaveClassGradeGrid)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reference alone.
void BM_WriteSameRowsDirectly(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const bench::GradeClass c = bench::EnsureGradeClass(db, QStringLiteral("BENCH"), kYear, kStudents);
    int round = 0;
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) {
        state.PauseTiming();
        const QList<db::Row> rows = ClassRows(db, c);
        const QString note = QString::number(5 + (++round) % 5);
        state.ResumeTiming();
        trips.measure([&] { WriteSameRowsDirectly(db, c, rows, note); });
    }
    state.counters["rows"] = kStudents;
}
BENCHMARK(BM_WriteSameRowsDirectly)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace grade_entry_bench
