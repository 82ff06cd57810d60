// The grade hub's "Verificar as disciplinas desta turma" run for every class of a school of 120
// classes with 12 disciplines each (two per transcript discipline, the first linked to the last as
// its auxiliary discipline) and no grade rows yet, against inserting the same grade rows, auxiliary
// rows and transcript lines directly with plain statements, written right after it in every iteration
// (`ratio`; the aim: at most three times as long).
// The argument is the students of a class: 35 (50,400 grade rows, 25,200 transcript lines) and 110
// (158,400 grade rows, 79,200 transcript lines); each size is a school in a database of its own, built
// here and nowhere else. The check of a complete class should cost a fixed handful of statements
// whatever its size (the counter "statements").
#include "bench/BenchDatabase.h"

#include "grades/GradeStore.h"
#include "grades/HubTools.h"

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
};

// The school of `students` students a class, in the database of that size.
bench::BenchDatabase* SchoolDatabaseOrSkip(benchmark::State& state, int students) {
    return bench::SharedDatabaseOrSkip(state, QStringLiteral("%1 alunos por turma").arg(students));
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
    return school;
}

void ClearGrades(db::Database& db) {
    db.exec(QStringLiteral("delete from notas where codperiodo = %1").arg(kYear));
    db.exec(QStringLiteral("delete from notasaux where periodo = %1").arg(kYear));
    db.exec(QStringLiteral("delete from cadhistorico where anoletivo = %1").arg(kYear));
}

QList<grades::StudentRef> ClassList(db::Database& db, int codturma) {
    return grades::StudentsOf(db, grades::HubStudentList(kYear, codturma, grades::StudentListKind::Class, false));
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

void CheckClass(db::Database& db, int t) { grades::FillStudentGradeRows(db, kYear, t, ClassList(db, t)); }

// Runs `perClass` for every class of the school of the benchmark's class size, timed, each
// iteration starting with no grade rows; with `reference`, that one too in every iteration, right
// after, also from no grade rows (`ratio`).
void ForEveryClassFromScratch(benchmark::State& state, void (*perClass)(db::Database&, int),
                              void (*reference)(db::Database&, int) = nullptr) {
    bench::BenchDatabase* shared = SchoolDatabaseOrSkip(state, int(state.range(0)));
    if (!shared) return;
    db::Database& db = shared->db();
    const School& school = EnsureSchool(db, int(state.range(0)));
    const auto everyClass = [&](void (*f)(db::Database&, int)) {
        return [&db, &school, f] {
            for (int t : school.classes) f(db, t);
        };
    };
    if (reference) {
        bench::TimeBesideReference(state, [&] { ClearGrades(db); }, everyClass(perClass), everyClass(reference));
    } else {
        for (auto _ : state) {
            state.PauseTiming();
            ClearGrades(db);
            state.ResumeTiming();
            everyClass(perClass)();
        }
    }
    state.counters["rows"] =
        db.scalar(QStringLiteral("select count(*) from notas where codperiodo = %1").arg(kYear)).toInt();
}

// Against the reference, written right after it in each iteration (`ratio`).
void BM_CheckEveryClass(benchmark::State& state) { ForEveryClassFromScratch(state, CheckClass, InsertSameRowsDirectly); }
BENCHMARK(BM_CheckEveryClass)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference alone.
void BM_InsertSameRowsDirectly(benchmark::State& state) { ForEveryClassFromScratch(state, InsertSameRowsDirectly); }
BENCHMARK(BM_InsertSameRowsDirectly)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(3);

// A class whose rows are all there: the statements the check runs, whatever the class size.
void BM_CheckCompleteClass(benchmark::State& state) {
    bench::BenchDatabase* shared = SchoolDatabaseOrSkip(state, int(state.range(0)));
    if (!shared) return;
    db::Database& db = shared->db();
    const School& school = EnsureSchool(db, int(state.range(0)));
    const int t = school.classes.first();
    const QList<grades::StudentRef> list = ClassList(db, t);
    grades::FillStudentGradeRows(db, kYear, t, list);
    auto questions = [&] {
        return db.first(QStringLiteral("show session status like 'Questions'"))
            ->value(QStringLiteral("Value"))
            .toLongLong();
    };
    qint64 statements = 0;
    for (auto _ : state) {
        const qint64 before = questions();
        grades::FillStudentGradeRows(db, kYear, t, list);
        statements = questions() - before - 1;
    }
    state.counters["statements"] = double(statements);
}
BENCHMARK(BM_CheckCompleteClass)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond);

}  // namespace grades_bench
