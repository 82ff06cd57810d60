// "SALVAR" of a class grade grid: a class of 45 students with every row changed (notes typed, the
// averages, situation and prize recomputed, every student's transcript line rebuilt, all in one
// transaction under the class lock), against writing the same grade rows and transcript lines
// directly in one transaction, written right after it in every iteration (`ratio`). The save should
// cost at most four times the direct writes.
#include "bench/BenchDatabase.h"

#include "grades/GridRows.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace grade_entry_bench {

constexpr int kYear = 2033;
constexpr int kStudents = 45;

struct ClassData {
    int codturma = 0;
    int coddisciplina = 0;
    int coddisciplinah = 0;
};

ClassData& EnsureClass(db::Database& db) {
    static ClassData c;
    if (c.codturma) return c;
    c.coddisciplinah =
        db.exec(QStringLiteral("insert into caddisciplinahistorico (disciplinah) values ('BENCH H')")).lastInsertId().toInt();
    c.coddisciplina = db.exec(QStringLiteral("insert into caddisciplina (disciplina, coddisciplinah) values ('BENCH', :h)"),
                              {{QStringLiteral("h"), c.coddisciplinah}})
                          .lastInsertId()
                          .toInt();
    c.codturma = db.exec(QStringLiteral("insert into cadturmas (turma, codperiodoletivo, seriehistorico, grauhistorico, "
                                        "peso2, QtNotas, serie) values ('BENCH', :a, 5, 1, 'N', 2, 1)"),
                         {{QStringLiteral("a"), kYear}})
                     .lastInsertId()
                     .toInt();
    const db::Params p{{QStringLiteral("t"), c.codturma}, {QStringLiteral("a"), kYear}, {QStringLiteral("d"), c.coddisciplina},
                       {QStringLiteral("h"), c.coddisciplinah}};
    db.exec(QStringLiteral("insert into cadcliente (cliente) select concat('ALUNO BENCH ', seq) from seq_1_to_%1").arg(kStudents));
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                           "select codcli, :t, :a, 'Cursando', 0 from cadcliente where cliente like 'ALUNO BENCH %'"),
            p);
    db.exec(QStringLiteral("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1, m2, m3, m4, codmatricula) "
                           "select codcli, :d, :t, :a, 0, 0, 0, 0, codmatricula from cadmatricula where codturma = :t"),
            p);
    db.exec(QStringLiteral("insert into cadhistorico (codcli, anoletivo, coddisciplinah, codcolegio, seriehistorico, "
                           "grauhistorico, codturma) select codcli, :a, :h, (select max(codcolegio) from cadparametos), "
                           "5, 1, :t from cadmatricula where codturma = :t"),
            p);
    return c;
}

grades::GridContext Context() {
    grades::GridContext ctx;
    ctx.mode = grades::EntryMode::ThreeNotes;
    ctx.grading = grades::ClassGrading{QStringLiteral("N"), 2};
    ctx.parameters = grades::ReadGradeParameters(db::Database::main());
    ctx.today = QDate(kYear, 6, 10);
    ctx.year = kYear;
    return ctx;
}

// Every row of the class as the grid loaded it, with its first note of the first bimester changed.
QList<grades::GridRowEdit> ChangedRows(db::Database& db, const ClassData& c, int round) {
    QList<grades::GridRowEdit> out;
    const QList<grades::GridColumn> columns = grades::ThreeNoteColumns();
    for (const db::Row& r : db.rows(QStringLiteral("select * from notas where codturma = :t"), {{QStringLiteral("t"), c.codturma}})) {
        grades::GridRowEdit e;
        e.codnota = r.value(QStringLiteral("codnota")).toInt();
        e.codcli = r.value(QStringLiteral("codcli")).toInt();
        for (const grades::GridColumn& col : columns)
            if (col.kind == grades::CellKind::Note || col.kind == grades::CellKind::Recovery || col.kind == grades::CellKind::Word)
                e.loaded.insert(col.column, grades::StoredCell(r, col.column, col.kind));
        e.typed.insert(QStringLiteral("n1b1"), QVariant::fromValue(Fixed4::fromInt(5 + round % 5)));
        out << e;
    }
    return out;
}

// The reference: each grade row's note, average, annual average and situation, and each transcript
// line's averages, written by one plain update per row in one transaction.
void WriteSameRowsDirectly(db::Database& db, const ClassData& c, const QList<db::Row>& rows, const QString& note) {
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

QList<db::Row> ClassRows(db::Database& db, const ClassData& c) {
    return db.rows(QStringLiteral("select codnota, codcli from notas where codturma = :t"),
                   {{QStringLiteral("t"), c.codturma}});
}

// Against the reference, written right after it in each iteration (`ratio`); each side starts from
// rows changed afresh.
void BM_SaveClassGradeGrid(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const ClassData& c = EnsureClass(db);
    const grades::GridContext ctx = Context();
    int round = 0;
    QList<grades::GridRowEdit> edits;
    QList<db::Row> rows;
    bench::TimeBesideReference(
        state,
        [&] {
            edits = ChangedRows(db, c, ++round);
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
    const ClassData& c = EnsureClass(db);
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
