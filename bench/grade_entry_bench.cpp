// "SALVAR" of a class grade grid: a class of 45 students after a teacher typed the first bimester's two
// notes in every row, other notes at each save (bench/GradeClass.h), so every save rewrites each row's
// bimester average, annual average and what follows them, and rebuilds each student's transcript line,
// all in one transaction under the class lock. Against it, right after it in every iteration (`ratio`),
// the same work written directly: from the rows as they stood before the save, the very values the
// save stored (the same rows, the same columns, the same transcript lines), written in one
// transaction by one set-based update of the grade rows and one of the lines. The save should cost at
// most four times the direct writes.
#include "bench/BenchDatabase.h"
#include "bench/GradeClass.h"

#include "db/ManyRows.h"
#include "grades/GridRows.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace grade_entry_bench {

constexpr int kYear = 2033;
constexpr int kStudents = 45;

// The class's grade rows and transcript lines as stored: key -> column -> value (decimals as their
// exact text).
struct ClassRows {
    QMap<qint64, db::Row> grades;
    QMap<qint64, db::Row> lines;
};

ClassRows ReadClassRows(db::Database& db, const bench::GradeClass& c) {
    ClassRows out;
    const db::Params p{{QStringLiteral("t"), c.codturma}, {QStringLiteral("h"), c.coddisciplinah}};
    for (const db::Row& r : db.rows(QStringLiteral("select * from notas where codturma = :t"), p))
        out.grades.insert(r.value(QStringLiteral("codnota")).toLongLong(), r);
    for (const db::Row& r :
         db.rows(QStringLiteral("select * from cadhistorico where codturma = :t and coddisciplinah = :h"), p))
        out.lines.insert(r.value(QStringLiteral("codhistorico")).toLongLong(), r);
    return out;
}

// The columns of each row that differ from `from` to `to`, with their values in `to`.
QList<db::KeyedValues> Differences(const QMap<qint64, db::Row>& from, const QMap<qint64, db::Row>& to) {
    QList<db::KeyedValues> out;
    for (auto row = to.cbegin(); row != to.cend(); ++row) {
        const db::Row before = from.value(row.key());
        QVariantMap changed;
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell) {
            const QVariant old = before.value(cell.key());
            if (old.isNull() != cell->isNull() || old.toString() != cell->toString()) changed.insert(cell.key(), *cell);
        }
        if (!changed.isEmpty()) out << db::KeyedValues(row.key(), changed);
    }
    return out;
}

// What a save changed from `from` to `to`, written directly in one transaction: the grade rows in one
// statement, the transcript lines in another.
struct DirectWrite {
    QList<db::KeyedValues> grades;
    QList<db::KeyedValues> lines;

    DirectWrite() = default;
    DirectWrite(const ClassRows& from, const ClassRows& to)
        : grades(Differences(from.grades, to.grades)), lines(Differences(from.lines, to.lines)) {}

    void run(db::Database& db) const {
        db::Transaction tx(db);
        db::UpdateRowsFromJson(db, QStringLiteral("notas"), QStringLiteral("codnota"), grades);
        db::UpdateRowsFromJson(db, QStringLiteral("cadhistorico"), QStringLiteral("codhistorico"), lines);
        tx.commit();
    }
    // Cells written (grade rows and lines together): the size of the work.
    int cells() const {
        int n = 0;
        for (const auto& list : {grades, lines})
            for (const db::KeyedValues& row : list) n += int(row.second.size());
        return n;
    }
};

// Against the reference, written right after it in each iteration (`ratio`): the save from rows typed
// afresh; then, untimed, the rows put back as they stood before the save, and the reference writes what
// the save wrote. `cells` reports the cells the save changed.
void BM_SaveClassGradeGrid(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const bench::GradeClass c = bench::EnsureGradeClass(db, QStringLiteral("BENCH"), kYear, kStudents);
    const grades::GridContext ctx = bench::ThreeNoteContext(db, kYear);
    int round = 0;
    bool beforeTheSave = true;
    QList<grades::GridRowEdit> edits;
    ClassRows before;
    DirectWrite same;
    bench::TimeBesideReference(
        state,
        [&] {
            if (beforeTheSave) {
                before = ReadClassRows(db, c);
                edits = bench::ChangedGradeRows(db, c, ++round);
            } else {
                const ClassRows saved = ReadClassRows(db, c);
                same = DirectWrite(before, saved);
                DirectWrite(saved, before).run(db);
            }
            beforeTheSave = !beforeTheSave;
        },
        [&] { grades::SaveGradeGrid(db, grades::ThreeNoteColumns(), c.codturma, c.coddisciplina, edits, ctx); },
        [&] { same.run(db); });
    state.counters["rows"] = kStudents;
    state.counters["cells"] = same.cells();
}
BENCHMARK(BM_SaveClassGradeGrid)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reference alone: the rows of two saves of one round after the other written in turn, each write
// changing what the other wrote.
void BM_WriteSameRowsDirectly(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const bench::GradeClass c = bench::EnsureGradeClass(db, QStringLiteral("BENCH"), kYear, kStudents);
    const grades::GridContext ctx = bench::ThreeNoteContext(db, kYear);
    const auto saveRound = [&](int round) {
        grades::SaveGradeGrid(db, grades::ThreeNoteColumns(), c.codturma, c.coddisciplina,
                              bench::ChangedGradeRows(db, c, round), ctx);
        return ReadClassRows(db, c);
    };
    const ClassRows first = saveRound(1);
    const ClassRows second = saveRound(2);
    const DirectWrite forth(first, second), back(second, first);
    if (forth.grades.isEmpty()) {
        state.SkipWithError("a gravação não mudou as notas da turma");
        return;
    }
    bool atSecond = true;
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) {
        trips.measure([&] { (atSecond ? back : forth).run(db); });
        atSecond = !atSecond;
    }
    state.counters["rows"] = kStudents;
    state.counters["cells"] = forth.cells();
}
BENCHMARK(BM_WriteSameRowsDirectly)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace grade_entry_bench
