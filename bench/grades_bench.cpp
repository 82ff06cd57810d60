// The grade hub's "Verificar as disciplinas desta turma" as the hub runs it (CheckClassInPasses: what
// each student lacks read once, then the students who lack something forty to a pass, each pass with
// its transaction, the class lock and the student bar's step) for every class of a school of 120
// classes with 12 disciplines each (two per transcript discipline, the first linked to the last as its
// auxiliary discipline).
// The argument is the students of a class: 35 (50,400 grade rows, 25,200 transcript lines) and 110
// (158,400 grade rows, 79,200 transcript lines); each size is a school in a database of its own, built
// here and nowhere else.
//   BM_CheckEveryClass          classes with no grade rows yet, against inserting the same grade rows,
//                               auxiliary rows and transcript lines directly with plain statements
//                               (`ratio`; goal: at most 3).
//   BM_CheckEveryCompleteClass  classes whose rows are all there, against the same check of each class
//                               in one pass (FillStudentGradeRows with the whole list; `ratio`; goal: at
//                               most 3). The hub reads what is missing in one statement and, finding
//                               nothing, runs no pass, while the one-pass reference tests every row
//                               under the class lock in its own transaction: the ratio lies below 1
//                               (about 0.8), and that is the saving, not a reference doing more than
//                               the hub.
// Each reference runs right after the check in every iteration. BM_CheckCompleteClass counts the
// statements of the check of one complete class, in one pass and as the hub runs it.
#include "bench/BenchDatabase.h"

#include "grades/GradeStore.h"
#include "grades/HubTools.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>

using namespace tessaly;

namespace grades_bench {

constexpr int kYear = 2031;
constexpr int kClasses = 120;
constexpr int kDisciplines = 12;

struct School {
    QList<int> classes;
    std::map<int, QList<grades::StudentRef>> lists;  // the hub's student list of each class
};

// The school of `students` students a class, in the database of that size.
bench::BenchDatabase* SchoolDatabaseOrSkip(benchmark::State& state, int students) {
    return bench::SharedDatabaseOrSkip(state, QStringLiteral("%1 alunos por turma").arg(students));
}

QList<grades::StudentRef> ClassList(db::Database& db, int codturma) {
    return grades::StudentsOf(db, grades::HubStudentList(kYear, codturma, grades::StudentListKind::Class, false));
}

const School& EnsureSchool(db::Database& db, int students) {
    static std::map<int, School> schools;
    School& school = schools[students];
    if (!school.classes.isEmpty()) return school;
    db.exec(QStringLiteral("update cadparametos set codcolegio = 1"));
    db.exec(QStringLiteral("insert into caddisciplinahistorico (disciplinah) select concat('H', seq) from seq_1_to_%1")
                .arg(kDisciplines / 2));
    const int firstH = db.scalar(QStringLiteral("select min(coddisciplinah) from caddisciplinahistorico")).toInt();
    // Two disciplines per transcript discipline.
    db.exec(QStringLiteral("insert into caddisciplina (disciplina, coddisciplinah) "
                           "select concat('D', seq), :h + (seq - 1) div 2 from seq_1_to_%1")
                .arg(kDisciplines),
            {{QStringLiteral("h"), firstH}});
    for (int c = 0; c < kClasses; ++c) {
        const int t =
            db.exec(QStringLiteral("insert into cadturmas (turma, codperiodoletivo, seriehistorico, grauhistorico, "
                                   "peso2, QtNotas, serie) values (:n, :a, :s, 1, 'N', 3, 1)"),
                    {{QStringLiteral("n"), QStringLiteral("TURMA %1").arg(c)},
                     {QStringLiteral("a"), kYear},
                     {QStringLiteral("s"), 1 + c % 9}})
                .lastInsertId()
                .toInt();
        school.classes << t;
        // The database holds this school alone: every discipline is the class's.
        db.exec(QStringLiteral("insert into disciplinas (codturma, coddisciplina) select :t, coddisciplina "
                               "from caddisciplina"),
                {{QStringLiteral("t"), t}});
        db.exec(QStringLiteral("insert into notasauxconexao (CodDisciplina, CodTurma, CodAux) "
                               "select min(coddisciplina), :t, max(coddisciplina) from caddisciplina"),
                {{QStringLiteral("t"), t}});
        db.exec(QStringLiteral("insert into cadcliente (cliente) select concat('ALUNO ', :c, '-', seq) from seq_1_to_%1")
                    .arg(students),
                {{QStringLiteral("c"), c}});
        db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                               "select codcli, :t, :a, 'Cursando', 0 from cadcliente "
                               "where cliente like concat('ALUNO ', :c, '-%')"),
                {{QStringLiteral("t"), t}, {QStringLiteral("a"), kYear}, {QStringLiteral("c"), c}});
    }
    for (int t : school.classes) school.lists[t] = ClassList(db, t);
    // The statistics of a school whose grade rows are there, as a school's server has them (its
    // earlier years): the benchmarks delete and write this year's rows again and again, which the
    // server would otherwise take for a change of the tables and sample again at random moments.
    for (int t : school.classes) grades::FillStudentGradeRows(db, kYear, t, school.lists.at(t));
    db.exec(QStringLiteral("alter table notas stats_auto_recalc = 0"));
    db.exec(QStringLiteral("alter table notasaux stats_auto_recalc = 0"));
    db.exec(QStringLiteral("alter table cadhistorico stats_auto_recalc = 0"));
    db.exec(QStringLiteral("analyze table notas, notasaux, cadhistorico"));
    return school;
}

void ClearGrades(db::Database& db) {
    db.exec(QStringLiteral("delete from notas where codperiodo = %1").arg(kYear));
    db.exec(QStringLiteral("delete from notasaux where periodo = %1").arg(kYear));
    db.exec(QStringLiteral("delete from cadhistorico where anoletivo = %1").arg(kYear));
}

// The reference: the same grade rows, auxiliary rows and transcript lines of class `t` written by
// plain inserts.
void InsertSameRowsDirectly(db::Database& db, int t) {
    const db::Params p{{QStringLiteral("t"), t}, {QStringLiteral("a"), kYear}};
    db.exec(QStringLiteral("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1, m2, m3, m4, "
                           "recuperacao, f1, f2, f3, f4, f_recuperacao, codmatricula) "
                           "select m.codcli, d.coddisciplina, :t, :a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, m.codmatricula "
                           "from cadmatricula m join disciplinas d on d.codturma = :t where m.codturma = :t"),
            p);
    db.exec(QStringLiteral("insert into notasaux (codNota, codcli, CodTurma, periodo, coddisciplina) "
                           "select n.codnota, n.codcli, :t, :a, c.CodAux from notas n join notasauxconexao c "
                           "on c.CodDisciplina = n.coddisciplina and c.CodTurma = :t where n.codturma = :t"),
            p);
    db.exec(QStringLiteral("insert into cadhistorico (codcli, anoletivo, coddisciplinah, codcolegio, codprod, "
                           "seriehistorico, grauhistorico, codturma) "
                           "select distinct n.codcli, :a, d.coddisciplinah, 1, t.serie, t.seriehistorico, "
                           "t.grauhistorico, t.codturmas from notas n join caddisciplina d on d.coddisciplina = "
                           "n.coddisciplina join cadturmas t on t.codturmas = n.codturma where n.codturma = :t"),
            p);
}

// The hub's path: the list the hub shows, checked in its passes; the bar's step processes the
// window's events, as the hub's does.
void CheckAsTheHubDoes(db::Database& db, int t, const QList<grades::StudentRef>& list) {
    grades::CheckClassInPasses(db, kYear, t, list,
                               [](int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

// The same check of the class in one pass.
void CheckInOnePass(db::Database& db, int t, const QList<grades::StudentRef>& list) {
    grades::FillStudentGradeRows(db, kYear, t, list);
}

using PerClass = void (*)(db::Database&, int, const QList<grades::StudentRef>&);

void InsertSameRows(db::Database& db, int t, const QList<grades::StudentRef>&) { InsertSameRowsDirectly(db, t); }

std::function<void()> EveryClass(db::Database& db, const School& school, PerClass f) {
    return [&db, &school, f] {
        for (int t : school.classes) f(db, t, school.lists.at(t));
    };
}

void ReportRows(benchmark::State& state, db::Database& db) {
    state.counters["rows"] =
        db.scalar(QStringLiteral("select count(*) from notas where codperiodo = %1").arg(kYear)).toInt();
}

// Classes with no grade rows: the hub's check against the plain inserts, each from no grade rows.
void BM_CheckEveryClass(benchmark::State& state) {
    bench::BenchDatabase* shared = SchoolDatabaseOrSkip(state, int(state.range(0)));
    if (!shared) return;
    db::Database& db = shared->db();
    const School& school = EnsureSchool(db, int(state.range(0)));
    bench::TimeBesideReference(state, [&] { ClearGrades(db); }, EveryClass(db, school, CheckAsTheHubDoes),
                               EveryClass(db, school, InsertSameRows));
    ReportRows(state, db);
}
BENCHMARK(BM_CheckEveryClass)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(7);

// Complete classes: the hub's check against the same check in one pass.
void BM_CheckEveryCompleteClass(benchmark::State& state) {
    bench::BenchDatabase* shared = SchoolDatabaseOrSkip(state, int(state.range(0)));
    if (!shared) return;
    db::Database& db = shared->db();
    const School& school = EnsureSchool(db, int(state.range(0)));
    ClearGrades(db);
    EveryClass(db, school, CheckInOnePass)();
    bench::TimeBesideReference(state, {}, EveryClass(db, school, CheckAsTheHubDoes),
                               EveryClass(db, school, CheckInOnePass));
    ReportRows(state, db);
}
BENCHMARK(BM_CheckEveryCompleteClass)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(9);

// The reference of empty classes alone.
void BM_InsertSameRowsDirectly(benchmark::State& state) {
    bench::BenchDatabase* shared = SchoolDatabaseOrSkip(state, int(state.range(0)));
    if (!shared) return;
    db::Database& db = shared->db();
    const School& school = EnsureSchool(db, int(state.range(0)));
    const auto insert = EveryClass(db, school, InsertSameRows);
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) {
        state.PauseTiming();
        ClearGrades(db);
        bench::WaitForPurge(db);
        state.ResumeTiming();
        trips.measure(insert);
    }
    ReportRows(state, db);
}
BENCHMARK(BM_InsertSameRowsDirectly)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(3);

// A class whose rows are all there: the statements of its check in one pass (`statements`, a fixed
// handful whatever the class size) and as the hub runs it (`hub_statements`, that handful per pass).
void BM_CheckCompleteClass(benchmark::State& state) {
    bench::BenchDatabase* shared = SchoolDatabaseOrSkip(state, int(state.range(0)));
    if (!shared) return;
    db::Database& db = shared->db();
    const School& school = EnsureSchool(db, int(state.range(0)));
    const int t = school.classes.first();
    const QList<grades::StudentRef>& list = school.lists.at(t);
    grades::FillStudentGradeRows(db, kYear, t, list);
    auto questions = [&] {
        return db.first(QStringLiteral("show session status like 'Questions'"))
            ->value(QStringLiteral("Value"))
            .toLongLong();
    };
    qint64 statements = 0, hubStatements = 0;
    for (auto _ : state) {
        qint64 before = questions();
        CheckInOnePass(db, t, list);
        statements = questions() - before - 1;
        state.PauseTiming();
        before = questions();
        CheckAsTheHubDoes(db, t, list);
        hubStatements = questions() - before - 1;
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["hub_statements"] = double(hubStatements);
}
BENCHMARK(BM_CheckCompleteClass)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond);

}  // namespace grades_bench
