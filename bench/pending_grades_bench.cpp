// The school-wide pending grades of a 1,500-student school year (40 classes of 38 students, 12
// disciplines each: 18,240 grade rows, some notes missing or 0): "Relação de Notas Pendentes" opened
// (the counts per bimester) and the classes of a bimester opened from it, each against the statement
// of its list read directly, right after it in every iteration (`ratio`; goal: at most 2).
// No plainer statement gives those lists: the counts are four rows, one per bimester, each summing its
// own condition over the year's grade rows read once (four counts in a union would read the rows four
// times); the classes are a count per class of the bimester's pending rows.
// The references are the windows' own statements, read directly: the ratio is what the window adds
// to its statement (the parameters read, the window built, its grid loaded).
#include "bench/BenchDatabase.h"

#include "core/Clock.h"
#include "grades/pending/PendingLists.h"
#include "grades/pending/TfrmRelPendenciasNotas.h"
#include "grades/pending/TfrmTurmasNotasPendentes.h"
#include "ui/Grid.h"
#include "ui/Session.h"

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

// A list's statement read directly, every value read; the rows read.
qint64 ReadDirectly(db::Database& db, const grades::ListStatement& list) {
    return bench::ReadEveryValue(db.read(list.sql, list.params));
}

// Times `window` (its rows listed) against `reference`, read right after it in each iteration (`ratio`).
template <class Window, class Reference>
void Run(benchmark::State& state, Window&& window, Reference&& reference) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    EnsureYear(db);
    // The windows show the year of today.
    Clock::setFixed(QDateTime(QDate(kYear, 6, 10), QTime(10, 0)));
    const shell::PendingGradeRule rule = shell::PendingGradeRule::fromParameters(ui::Parameters::read(db));
    qint64 rows = 0, referenceRows = 0;
    bench::TimeBesideReference(
        state, {}, [&] { rows = window(db); }, [&] { referenceRows = reference(db, rule); });
    Clock::reset();
    if (rows != referenceRows) state.SkipWithError("the window and its reference listed different rows");
    state.counters["rows"] = double(rows);
}

void BM_PendingCountsPerBimester(benchmark::State& state) {
    Run(
        state,
        [](db::Database&) {
            grades::pending::TfrmRelPendenciasNotas window;
            return qint64(window.model()->rowCount());
        },
        [](db::Database& db, const shell::PendingGradeRule& rule) {
            return ReadDirectly(db, grades::pending::PendingBimesters(kYear, rule));
        });
}
BENCHMARK(BM_PendingCountsPerBimester)->Unit(benchmark::kMillisecond)->Iterations(9);

// A double click on the second bimester: the classes of its pending rows.
void BM_PendingClassesOfABimester(benchmark::State& state) {
    Run(
        state,
        [](db::Database& db) {
            grades::pending::TfrmTurmasNotasPendentes window(grades::pending::SchoolPendingGrades(db, kYear, 2));
            return qint64(window.model()->rowCount());
        },
        [](db::Database& db, const shell::PendingGradeRule& rule) {
            grades::pending::PendingGrades rows;
            rows.year = kYear;
            rows.bimester = 2;
            rows.rule = rule;
            rows.wholeSchool = true;
            return ReadDirectly(db, grades::pending::PendingClasses(rows));
        });
}
BENCHMARK(BM_PendingClassesOfABimester)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace pending_grades_bench
