// The grade analyses of a 1,500-student school year (40 classes of 38 students, 12 disciplines each:
// 18,240 grade rows with spread averages), each against its reference read right after it in every
// iteration (`ratio`; goal: at most 2 for each):
// - the bimester classification of "TODAS AS TURMAS", the class and the student deviation lists: each
//   a list the server groups (one row per student, per class, per student); no plainer statement
//   gives those rows than the list's own, so the reference is that statement read directly (written
//   out here, or the program's own for the deviations), and the ratio is what the program adds to it;
// - "Pesquisar" of the pedagogical analysis, whose views the program computes from the year's grade
//   rows: the reference reads those rows (their class, discipline, student and name, and the
//   bimester's average), and the absences list, directly.
#include "bench/BenchDatabase.h"

#include "grades/prints/DeviationAnalysis.h"
#include "grades/prints/HubPrints.h"
#include "grades/prints/PedagogicalAnalysis.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace grade_prints_bench {

constexpr int kYear = 2033;
constexpr int kClasses = 40;
constexpr int kStudents = 38;
constexpr int kDisciplines = 12;

bool EnsureYear(db::Database& db) {
    static bool done = false;
    if (done) return true;
    db.exec(QStringLiteral("insert into caddisciplina (disciplina) select concat('BD', seq) from seq_1_to_%1")
                .arg(kDisciplines));
    for (int c = 0; c < kClasses; ++c) {
        const int t = db.exec(QStringLiteral("insert into cadturmas (turma, codperiodoletivo, seriehistorico, "
                                             "grauhistorico, peso2, QtNotas) values (:n, :a, 5, 1, 'N', 2)"),
                              {{QStringLiteral("n"), QStringLiteral("BANCO %1").arg(c)}, {QStringLiteral("a"), kYear}})
                          .lastInsertId()
                          .toInt();
        db.exec(QStringLiteral("insert into cadcliente (cliente) select concat('BANCO ', :c, '-', seq) "
                               "from seq_1_to_%1")
                    .arg(kStudents),
                {{QStringLiteral("c"), c}});
        db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                               "select codcli, :t, :a, 'Cursando', codcli mod 50 from cadcliente "
                               "where cliente like concat('BANCO ', :c, '-%')"),
                {{QStringLiteral("t"), t}, {QStringLiteral("a"), kYear}, {QStringLiteral("c"), c}});
        db.exec(QStringLiteral(
                    "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, m1, m2, m3, m4, "
                    "media) select m.codcli, d.coddisciplina, :t, :a, m.codmatricula, (m.codcli * 7 + "
                    "d.coddisciplina * 3) mod 101 / 10, (m.codcli * 3 + d.coddisciplina) mod 101 / 10, "
                    "(m.codcli + d.coddisciplina * 5) mod 101 / 10, (m.codcli * 11 + d.coddisciplina) mod 101 / 10, "
                    "(m.codcli * 13 + d.coddisciplina * 7) mod 101 / 10 "
                    "from cadmatricula m join caddisciplina d on d.disciplina like 'BD%' where m.codturma = :t"),
                {{QStringLiteral("t"), t}, {QStringLiteral("a"), kYear}});
    }
    // Current statistics, as a school's database has them (the server renews them on its own some
    // time after a bulk insert).
    db.exec(QStringLiteral("analyze table notas, cadmatricula, cadcliente, cadturmas, caddisciplina"));
    done = true;
    return true;
}

// A list's statement read directly, every value read; the rows read.
qint64 ReadDirectly(db::Database& db, const grades::ListStatement& list) {
    return bench::ReadEveryValue(db.read(list.sql, list.params));
}

// The classification of every class: the mean of each studying or approved enrolment's annual
// averages, best first.
qint64 ClassificationDirectly(db::Database& db) {
    return ReadDirectly(
        db, {QStringLiteral("select min(cadmatricula.numchamada) numchamada, cadcliente.codcli, "
                            "min(cadcliente.cliente) cliente, round(avg(notas.media), 2) medias, "
                            "min(cadturmas.turma) turma from cadcliente, cadmatricula, notas, caddisciplina, cadturmas "
                            "where cadcliente.codcli = cadmatricula.codcli and cadturmas.codturmas = notas.codturma "
                            "and cadmatricula.periodoletivo = :ano "
                            "and notas.coddisciplina = caddisciplina.coddisciplina "
                            "and cadmatricula.codmatricula = notas.codmatricula and notas.codcli = cadmatricula.codcli "
                            "and cadmatricula.status in ('Cursando', 'Aprovado') "
                            "group by cadcliente.codcli order by medias desc, cliente, cadcliente.codcli"),
             {{QStringLiteral("ano"), kYear}}});
}

// The rows the pedagogical analysis reads: the year's studying grade rows with the first bimester's
// average, and the absences list.
qint64 PedagogicalRowsDirectly(db::Database& db) {
    return ReadDirectly(db, {QStringLiteral("select notas.codturma, notas.coddisciplina, notas.codcli, "
                                            "cadcliente.cliente, notas.m1 from notas "
                                            "join cadcliente on cadcliente.codcli = notas.codcli "
                                            "join cadmatricula on cadmatricula.codmatricula = notas.codmatricula "
                                            "where cadmatricula.status = 'Cursando' and notas.codperiodo = :a"),
                             {{QStringLiteral("a"), kYear}}}) +
           ReadDirectly(db, grades::prints::MostAbsences(kYear));
}

// Times `work` against `reference`, read right after it in each iteration (`ratio`).
template <class F, class R>
void Run(benchmark::State& state, F&& work, R&& reference) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    EnsureYear(db);
    qint64 rows = 0, statements = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            const qint64 before = db.statementCount();
            rows = work(db);
            statements += db.statementCount() - before;
        },
        [&] { reference(db); });
    state.counters["rows"] = double(rows);
    if (state.iterations() > 0) state.counters["statements"] = double(statements) / double(state.iterations());
}

void BM_ClassificationAllClasses(benchmark::State& state) {
    Run(state, [](db::Database& db) {
        return qint64(
            grades::prints::LoadClassification(db, kYear, 0, grades::prints::ClassificationOption::AllClasses).size());
    }, ClassificationDirectly);
}
BENCHMARK(BM_ClassificationAllClasses)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClassDeviations(benchmark::State& state) {
    Run(state, [](db::Database& db) {
        const auto s = grades::prints::ClassDeviations(kYear, 1);
        return qint64(db.rows(s.sql, s.params).size());
    }, [](db::Database& db) { return ReadDirectly(db, grades::prints::ClassDeviations(kYear, 1)); });
}
BENCHMARK(BM_ClassDeviations)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StudentDeviations(benchmark::State& state) {
    Run(state, [](db::Database& db) {
        const auto s = grades::prints::StudentDeviations(kYear, 1);
        return qint64(db.rows(s.sql, s.params).size());
    }, [](db::Database& db) { return ReadDirectly(db, grades::prints::StudentDeviations(kYear, 1)); });
}
BENCHMARK(BM_StudentDeviations)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Pesquisar" of the pedagogical analysis as the window runs it: one read of the year's grade rows
// for its four grade views of all classes and the best performances, and the absences.
void BM_PedagogicalAnalysisSearch(benchmark::State& state) {
    Run(state, [](db::Database& db) {
        using namespace grades::prints;
        const PedagogicalGrades grades = PedagogicalGrades::read(db, kYear, {1});
        qint64 rows = 0;
        for (PedagogicalView view : {PedagogicalView::BestGrades, PedagogicalView::LowestGrades,
                                     PedagogicalView::GradeCounts, PedagogicalView::AverageByClass})
            rows += grades.view(view, 1, Fixed4::fromInt(7)).rows.size();
        rows += grades.bestPerformances(1, Fixed4::fromInt(7)).rows.size();
        const grades::ListStatement absences = MostAbsences(kYear);
        rows += db.rows(absences.sql, absences.params).size();
        return rows;
    }, PedagogicalRowsDirectly);
}
BENCHMARK(BM_PedagogicalAnalysisSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace grade_prints_bench
