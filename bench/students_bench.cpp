// The student registry on a school of 20,000 students: opening the window with its list, and the
// incremental search, one statement per keystroke (time per keystroke). The plain scan of the
// student table by the same condition is the reference, read right after each of them in every
// iteration (`ratio`, which has no goal: it shows what the window adds to the server's work).
// Opening a student from the list (BM_StudentOpen) has the read of the student's row as reference.
#include "bench/BenchDatabase.h"

#include "students/TfrmCadastroClientes.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kStudents = 20000;

bool EnsureStudents(benchmark::State& state) { return bench::EnsureStudents(state, kStudents); }

// The reference: the database alone, scanning the whole table with the search condition.
void StudentTableScan(db::Database& db) {
    benchmark::DoNotOptimize(
        db.scalar(QStringLiteral("select count(*) from cadcliente where cliente like :t or mae like :t or pai like :t"),
                  {{"t", QStringLiteral("%XYZW%")}}));
}

// Opening the registry: the window with its tabs, the list of the first students, closed again.
void BM_StudentRegistryOpen(benchmark::State& state) {
    if (!EnsureStudents(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    bench::TimeBesideReference(
        state, {},
        [] {
            students::TfrmCadastroClientes window;
            window.show();
            benchmark::DoNotOptimize(window.listModel()->rowCount());
            window.close();
        },
        [&] { StudentTableScan(db); });
}
BENCHMARK(BM_StudentRegistryOpen)->Unit(benchmark::kMillisecond);

// Typing in the search box: every keystroke runs the list statement once. The texts go from
// frequent (many matches, the list fills at once) to absent (the whole table is looked at).
void BM_StudentSearchKeystroke(benchmark::State& state) {
    if (!EnsureStudents(state)) return;
    const QStringList typed{QStringLiteral("CONCEICAO D'AVILA"), QStringLiteral("JOSE DA SILVA 1999"),
                            QStringLiteral("XYZW")};
    QStringList keystrokes;
    for (const QString& text : typed)
        for (int i = 1; i <= text.size(); ++i) keystrokes << text.left(i);
    students::TfrmCadastroClientes window;
    window.show();
    qint64 rows = 0;
    int k = 0;
    db::Database& db = bench::SharedDatabase().db();
    bench::TimeBesideReference(
        state, {},
        [&] {
            window.searchEdit()->setText(keystrokes.at(k));
            rows += window.listModel()->rowCount();
            k = (k + 1) % keystrokes.size();
        },
        [&] { StudentTableScan(db); });
    state.counters["rows/keystroke"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(BM_StudentSearchKeystroke)->Unit(benchmark::kMillisecond);

// Opening a student from the list: the detail tab with its side panels (occurrences, announcements,
// the financial panel), a different student each time. The reference is one read of the student's row.
void BM_StudentOpen(benchmark::State& state) {
    if (!EnsureStudents(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    QList<qint64> codclis;
    for (const db::Row& r : db.rows(QStringLiteral("select codcli from cadcliente order by codcli limit 200")))
        codclis << r.value(QStringLiteral("codcli")).toLongLong();
    students::TfrmCadastroClientes window;
    window.show();
    int k = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            if (!window.loadRow(codclis.at(k))) state.SkipWithError("o aluno não abriu");
        },
        [&] {
            benchmark::DoNotOptimize(
                db.first(QStringLiteral("select * from cadcliente where codcli = :c"), {{"c", codclis.at(k)}}));
            k = (k + 1) % codclis.size();
        });
}
BENCHMARK(BM_StudentOpen)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_StudentTableScan(benchmark::State& state) {
    if (!EnsureStudents(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) trips.measure([&] { StudentTableScan(db); });
}
BENCHMARK(BM_StudentTableScan)->Unit(benchmark::kMillisecond);

}  // namespace
