// The two recalculations of per-student grade entry over a whole class, on a school's network (the delay
// proxy of scripts/bench, a 2 ms round trip), for a class of 35 and one of 110, each in a database of its
// own:
//   BM_RecalculateClassOnANetwork/<students>   "Recalcular [F5]": every student's row worked out again
//       from the first bimester's two notes (typed afresh before each run, other values at every run):
//       the bimester average and the annual average written, and every student's transcript line
//       rebuilt, in one transaction.
//   BM_RecalculateTranscriptOnANetwork/<students>   "Recalcular Histórico": every student's transcript
//       line rebuilt from his grade row (changed afresh before each run).
// Against each, right after it in every iteration (`ratio`), the same writes the shortest way: one
// transaction that locks the class and writes the rows and the lines in one statement each. Reported:
// the round trips of each. The goal: under a second at 110 students, the same round trips at both sizes.
#include "bench/BenchDatabase.h"
#include "bench/GradeClass.h"

#include "grades/StudentRecalculation.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaly;

namespace grade_recalc_bench {

constexpr int kYear = 2036;

// The class's rows as a teacher left them before the recalculation: the first bimester's two notes
// (different at every round), the other averages there, the first one and the annual one not yet
// following the notes; each line not yet following its row.
void TypeNotes(db::Database& db, const bench::GradeClass& c, int round) {
    db.exec(QStringLiteral("update notas set n1b1 = 5 + mod(codnota + :r, 5), n2b1 = 6 + mod(codnota + :r, 4), "
                           "m1 = 0, m2 = 7, m3 = 8, m4 = 9, media = 0 where codturma = :t"),
            {{QStringLiteral("r"), round}, {QStringLiteral("t"), c.codturma}});
    db.exec(QStringLiteral("update cadhistorico set m1 = null, m2 = null, m3 = null, m4 = null, resultadofinal = null "
                           "where codturma = :t"),
            {{QStringLiteral("t"), c.codturma}});
}

// The lines of the class written from their rows, the class locked first: what a rebuild writes.
void WriteLines(db::Database& db, const bench::GradeClass& c) {
    db.exec(QStringLiteral("update cadhistorico x join notas n on n.codcli = x.codcli and n.codturma = :t "
                           "and n.coddisciplina = :d set x.m1 = n.m1, x.m2 = n.m2, x.m3 = n.m3, x.m4 = n.m4, "
                           "x.resultadofinal = n.media where x.codturma = :t and x.coddisciplinah = :h"),
            {{QStringLiteral("t"), c.codturma}, {QStringLiteral("d"), c.coddisciplina}, {QStringLiteral("h"), c.coddisciplinah}});
}

void LockTheClass(db::Database& db, const bench::GradeClass& c) {
    db.rows(QStringLiteral("select codturmas from cadturmas where codturmas = :t for update"),
            {{QStringLiteral("t"), c.codturma}});
}

QList<grades::StudentRef> StudentsOf(db::Database& db, const bench::GradeClass& c) {
    QList<grades::StudentRef> out;
    for (const db::Row& r : db.rows(QStringLiteral("select codcli, codmatricula from cadmatricula where codturma = :t "
                                                   "order by codcli"),
                                    {{QStringLiteral("t"), c.codturma}}))
        out << grades::StudentRef{r.value(QStringLiteral("codcli")).toInt(), r.value(QStringLiteral("codmatricula")).toInt()};
    return out;
}

// Per-student entry in the first bimester, before the fourth bimester's and the final result's dates:
// the averages follow the notes, the situations stay.
grades::StudentRowContext RecalculationContext(db::Database& db) {
    grades::StudentRowContext ctx;
    ctx.p = grades::ReadGradeParameters(db);
    ctx.p.premioVelunda = false;
    ctx.p.dtDigBimestre4 = QDate(kYear, 11, 1);
    ctx.p.dtDigResultadoFinal = QDate(kYear, 12, 20);
    ctx.grading = grades::ClassGrading{QStringLiteral("N"), 2};
    ctx.today = QDate(kYear, 6, 10);
    ctx.year = kYear;
    ctx.bimester = 1;
    ctx.mayChangeGrades = true;
    ctx.recalculating = true;
    return ctx;
}

struct ClassOnANetwork {
    bench::BenchDatabase* shared = nullptr;
    std::unique_ptr<db::Database> lan;
    bench::GradeClass c;
};

// The class of `students` in its own database, and a connection to it through the proxy; false (the
// benchmark skipped) when either cannot be had.
bool Prepare(benchmark::State& state, ClassOnANetwork& out) {
    const int students = int(state.range(0));
    out.shared = bench::SharedDatabaseOrSkip(state, QString::number(students));
    if (!out.shared) return false;
    out.c = bench::EnsureGradeClass(out.shared->db(), QStringLiteral("RECALCULO"), kYear, students);
    bench::SettleStatistics(out.shared->db());
    out.lan = bench::ConnectOverTheNetwork(state, out.shared->settings().database, QStringLiteral("bench_grade_recalc"));
    return out.lan != nullptr;
}

void BM_RecalculateClassOnANetwork(benchmark::State& state) {
    ClassOnANetwork n;
    if (!Prepare(state, n)) return;
    const QList<grades::StudentRef> students = StudentsOf(n.shared->db(), n.c);
    const grades::StudentRowContext ctx = RecalculationContext(n.shared->db());
    int round = 0;
    bench::TimeBesideReferenceOn(
        state, {{"", n.lan.get()}}, [&] { TypeNotes(n.shared->db(), n.c, ++round); },
        [&] {
            grades::RecalculateStudents(*n.lan, kYear, n.c.codturma, n.c.coddisciplina, students,
                                        grades::StudentRules::FromNotes, ctx);
        },
        [&] {
            // The same rows and lines: the first average from its two notes, the annual one from the four.
            db::Transaction tx(*n.lan);
            LockTheClass(*n.lan, n.c);
            n.lan->exec(QStringLiteral("update notas set m1 = round((n1b1 + n2b1) / 2, 2), "
                                       "media = round((round((n1b1 + n2b1) / 2, 2) + m2 + m3 + m4) / 4, 2) "
                                       "where codturma = :t and coddisciplina = :d"),
                        {{QStringLiteral("t"), n.c.codturma}, {QStringLiteral("d"), n.c.coddisciplina}});
            WriteLines(*n.lan, n.c);
            tx.commit();
        });
    state.counters["students"] = double(students.size());
}
BENCHMARK(BM_RecalculateClassOnANetwork)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecalculateTranscriptOnANetwork(benchmark::State& state) {
    ClassOnANetwork n;
    if (!Prepare(state, n)) return;
    QList<int> codclis;
    for (const grades::StudentRef& s : StudentsOf(n.shared->db(), n.c)) codclis << s.codcli;
    int round = 0;
    bench::TimeBesideReferenceOn(
        state, {{"", n.lan.get()}},
        [&] {
            TypeNotes(n.shared->db(), n.c, ++round);
            n.shared->db().exec(QStringLiteral("update notas set m1 = round((n1b1 + n2b1) / 2, 2), media = 7 + mod(codnota "
                                               "+ :r, 3) where codturma = :t"),
                                {{QStringLiteral("r"), round}, {QStringLiteral("t"), n.c.codturma}});
        },
        [&] { grades::RebuildTranscriptRows(*n.lan, kYear, n.c.codturma, n.c.coddisciplina, codclis, 2); },
        [&] {
            db::Transaction tx(*n.lan);
            LockTheClass(*n.lan, n.c);
            WriteLines(*n.lan, n.c);
            tx.commit();
        });
    state.counters["students"] = double(codclis.size());
}
BENCHMARK(BM_RecalculateTranscriptOnANetwork)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace grade_recalc_bench
