// The student lists on a year of 1,500 students in 30 classes: "Todos" (every class of the year on
// character pages) and the class export (one class with the new/returning flag, written as .xlsx).
// Each is measured beside reading the same rows directly with a plain statement, read right after it
// in every iteration (`ratio`, which has no goal: it shows what the list adds).
#include "bench/BenchDatabase.h"

#include "print/Spreadsheet.h"
#include "students/lists/StudentListPrints.h"
#include "students/lists/StudentLists.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kYear = 2031;
constexpr int kClasses = 30;
constexpr int kPerClass = 50;

// 1,500 students of kYear in 30 classes, two in three enrolled the year before too; once per run.
bool EnsureYear(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return false;
    db::Database& db = shared->db();
    if (db.scalar("select count(*) from cadmatricula where periodoletivo = :a", {{"a", kYear}}).toInt() > 0)
        return true;
    db::Transaction tx(db);
    db.exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo, grauhistorico, seriehistorico) "
                           "select concat('TURMA ', seq), 'Matutino', :a, 1 + seq div 10, seq mod 10 "
                           "from seq_1_to_%1")
                .arg(kClasses),
            {{"a", kYear}});
    db.exec(QStringLiteral("insert into cadcliente (cliente, dtnascimento) "
                           "select concat('ALUNO DA LISTA ', seq), makedate(2015, 1 + seq mod 365) from seq_1_to_%1")
                .arg(kClasses * kPerClass));
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, numchamada, status) "
                           "select c.codcli, t.codturmas, :a, 1 + (c.n - 1) div :turmas, 'Cursando' "
                           "from (select codcli, row_number() over (order by codcli) as n from cadcliente "
                           "where cliente like 'ALUNO DA LISTA %') c "
                           "join (select codturmas, row_number() over (order by codturmas) - 1 as k from cadturmas "
                           "where codperiodoletivo = :a2) t on mod(c.n, :turmas2) = t.k"),
            {{"a", kYear}, {"a2", kYear}, {"turmas", kClasses}, {"turmas2", kClasses}});
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, numchamada, status) "
                           "select codcli, codturma, :anterior, numchamada, 'Aprovado' from cadmatricula "
                           "where periodoletivo = :a and mod(codcli, 3) <> 0"),
            {{"a", kYear}, {"anterior", kYear - 1}});
    tx.commit();
    return true;
}

int FirstClass(db::Database& db) {
    return db.scalar("select min(codturmas) from cadturmas where codperiodoletivo = :a", {{"a", kYear}}).toInt();
}

// The reference of "Todos": the same students read directly.
void AllClassesRowsDirect(db::Database& db) {
    const auto rows = db.rows(
        "select m.codturma, c.cliente, m.numchamada from cadmatricula m "
        "join cadcliente c on c.codcli = m.codcli where m.periodoletivo = :a",
        {{"a", kYear}});
    benchmark::DoNotOptimize(rows.size());
}

// The reference of the export: the same class read directly, and written as the same workbook.
void ClassRowsDirect(db::Database& db, int turma, const QString& path) {
    const auto rows = db.rows(
        "select m.numchamada, c.cliente, c.codcli from cadmatricula m "
        "join cadcliente c on c.codcli = m.codcli "
        "where m.periodoletivo = :a and m.codturma = :t",
        {{"a", kYear}, {"t", turma}});
    print::Spreadsheet book;
    auto& sheet = book.addSheet();
    int r = 1;
    for (const auto& row : rows) sheet.writeRow(r++, {row.value("numchamada").toInt(), row.value("cliente").toString()});
    book.save(path);
}

// "Todos": the classes, every student of the year and the company, laid out on character pages.
void BM_AllClassesPrint(benchmark::State& state) {
    if (!EnsureYear(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    int pages = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            const auto classes = students::ClassRows(db, kYear);
            const auto rows = students::RowsOf(db, students::YearRollStatement(kYear));
            const auto page = students::AllClassesTextPrint(classes, rows, students::ListCompany(db), kYear);
            pages = page.pageCount();
        },
        [&] { AllClassesRowsDirect(db); });
    state.counters["pages"] = pages;
}
BENCHMARK(BM_AllClassesPrint)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_AllClassesRowsDirect(benchmark::State& state) {
    if (!EnsureYear(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) trips.measure([&] { AllClassesRowsDirect(db); });
}
BENCHMARK(BM_AllClassesRowsDirect)->Unit(benchmark::kMillisecond);

// The class export: the class with its new/returning flags, written as a workbook.
void BM_ClassExport(benchmark::State& state) {
    if (!EnsureYear(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    const int turma = FirstClass(db);
    QTemporaryDir dir;
    bench::TimeBesideReference(
        state, {},
        [&] {
            const auto rows = students::RowsOf(db, students::ClassRollStatement(kYear, turma));
            const auto book = students::ClassRollSheet(QStringLiteral("TURMA 1"), kYear, rows);
            book.save(dir.filePath(QStringLiteral("turma.xlsx")));
        },
        [&] { ClassRowsDirect(db, turma, dir.filePath(QStringLiteral("direta.xlsx"))); });
}
BENCHMARK(BM_ClassExport)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_ClassRowsDirect(benchmark::State& state) {
    if (!EnsureYear(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    const int turma = FirstClass(db);
    QTemporaryDir dir;
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) trips.measure([&] { ClassRowsDirect(db, turma, dir.filePath(QStringLiteral("direta.xlsx"))); });
}
BENCHMARK(BM_ClassRowsDirect)->Unit(benchmark::kMillisecond);

}  // namespace
