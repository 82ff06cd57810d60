// The login on a school of 20,000 students, 200,000 grade rows of this year and 200,000 titles:
// what the login runs once the password matched, for the administrator (no staff record, so no
// pending grades to look for) and for a teacher (her pending grades of the current bimester). The
// password check itself is left out: it is the same deliberately slow hash for every user.
#include "bench/BenchDatabase.h"

#include "core/Clock.h"
#include "shell/Login.h"
#include "ui/Session.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace login_bench {

constexpr int kStudents = 20000;
constexpr int kClasses = 600;
constexpr int kDisciplines = 10;
constexpr int kTeachers = 60;
constexpr int kTitlesPerStudent = 10;
const QString kTeacherLogin = QStringLiteral("PROFESSORA");
const QString kUpToDateTeacherLogin = QStringLiteral("PROFESSOR");

// The school of the current year, built with set-based statements once per run: classes,
// disciplines, teachers sharing every class discipline, one enrolment and a grade row per discipline
// for every student (the first bimester's grades typed, a few missing), ten titles per student.
bool EnsureSchool(benchmark::State& state) {
    if (!bench::EnsureStudents(state, kStudents)) return false;
    db::Database& db = bench::SharedDatabase().db();
    if (db.scalar(QStringLiteral("select count(*) from cadusuario where login = :login"), {{"login", kTeacherLogin}})
            .toInt() > 0)
        return true;
    const int year = Clock::today().year();
    const db::Params y{{"ano", year}};
    db.exec(QStringLiteral("update cadparametos set b1_inicio = makedate(:ano, 1), b2_inicio = makedate(:ano + 1, 1), "
                           "b3_inicio = makedate(:ano + 1, 2), b4_inicio = makedate(:ano + 1, 3)"),
            y);
    db.exec(QStringLiteral("insert into caddisciplina (disciplina) select concat('DISCIPLINA ', seq) from seq_1_to_%1")
                .arg(kDisciplines));
    db.exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo) "
                           "select concat('TURMA ', lpad(seq, 3, '0')), 'Matutino', :ano from seq_1_to_%1")
                .arg(kClasses),
            y);
    db.exec(QStringLiteral("insert into cadfunc (nome) select concat('PROFESSOR ', seq) from seq_1_to_%1").arg(kTeachers));
    db.exec(QStringLiteral("insert into listadisciplina (CodDisplina, CodTurma, CodFunc) "
                           "select d.coddisciplina, t.codturmas, f.codfunc from cadturmas t, caddisciplina d, cadfunc f "
                           "where t.codperiodoletivo = :ano and f.codfunc = (select min(codfunc) from cadfunc) + "
                           "mod(t.codturmas * %1 + d.coddisciplina, %2)")
                .arg(kDisciplines)
                .arg(kTeachers),
            y);
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status) "
                           "select c.codcli, t.codturmas, :ano, 'Cursando' from cadcliente c "
                           "join cadturmas t on t.codperiodoletivo = :ano and t.turma = "
                           "concat('TURMA ', lpad(1 + mod(c.codcli, %1), 3, '0'))")
                .arg(kClasses),
            y);
    db.exec(QStringLiteral("insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, "
                           "n1b1, n2b1, n3b1) "
                           "select m.codcli, d.coddisciplina, m.codturma, :ano, m.codmatricula, 7, 8, "
                           "if(mod(m.codcli + d.coddisciplina, 97) = 0, null, 9) "
                           "from cadmatricula m, caddisciplina d where m.periodoletivo = :ano"),
            y);
    db.exec(QStringLiteral("insert into contasreceber (codcli, vlliq, moeda, dtfaturamento, dtvencimento, parcela) "
                           "select c.codcli, 350, 2, makedate(:ano, 1), makedate(:ano, 10 + 30 * s.seq), s.seq "
                           "from cadcliente c, seq_1_to_%1 s")
                .arg(kTitlesPerStudent),
            y);
    // Two teachers: the first has grades missing, the second none (her every grade row is read).
    db.exec(QStringLiteral("insert into cadusuario (login, perfil, status, depto, codcaixa, CodFunc) "
                           "select :login, perfil, 'S', 'PROFESSORES', codcaixa, "
                           "(select min(codfunc) + :n from cadfunc) from cadusuario where codusur = 1"),
            {{"login", kTeacherLogin}, {"n", 0}});
    db.exec(QStringLiteral("insert into cadusuario (login, perfil, status, depto, codcaixa, CodFunc) "
                           "select :login, perfil, 'S', 'PROFESSORES', codcaixa, "
                           "(select min(codfunc) + :n from cadfunc) from cadusuario where codusur = 1"),
            {{"login", kUpToDateTeacherLogin}, {"n", 1}});
    db.exec(QStringLiteral("update notas join listadisciplina on listadisciplina.CodDisplina = notas.coddisciplina "
                           "and listadisciplina.CodTurma = notas.codturma set notas.n3b1 = 9 "
                           "where listadisciplina.CodFunc = (select min(codfunc) + 1 from cadfunc)"));
    // No statistics are refreshed: the login runs as it would right after a school's data came in.
    return true;
}

// The steps of the login after the password: the session, the pending grades, the cash desk panel
// and the branch code.
void LoginOf(benchmark::State& state, const QString& login) {
    if (!EnsureSchool(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    int pending = 0;
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) {
        bool found = false;
        trips.measure([&] {
            QSqlQuery q = db.exec(QStringLiteral("select cadusuario.*, cadperfil.* from cadusuario, cadperfil "
                                                 "where cadusuario.perfil = cadperfil.codperfil and cadusuario.login = :login"),
                                  {{"login", login}});
            if (!q.next()) return;
            found = true;
            const ui::NamedRow row = ui::NamedRow::fromQuery(q);
            shell::FillSession(row, login);
            pending += shell::CheckPendingGrades(db, Clock::today()) ? 1 : 0;
            benchmark::DoNotOptimize(shell::CashDeskPanelText(db, row.text("codcaixa")));
            benchmark::DoNotOptimize(shell::BranchCode(db));
        });
        if (!found) {
            state.SkipWithError("no such user");
            return;
        }
    }
    state.counters["pending"] = benchmark::Counter(double(pending) / double(state.iterations()));
}

void BM_LoginAdministrator(benchmark::State& state) {
    const QString admin = bench::SharedDatabaseOrSkip(state)
                              ? bench::SharedDatabase().db().scalar("select login from cadusuario where codusur = 1").toString()
                              : QString();
    LoginOf(state, admin);
}
BENCHMARK(BM_LoginAdministrator)->Unit(benchmark::kMillisecond);

void BM_LoginTeacher(benchmark::State& state) { LoginOf(state, kTeacherLogin); }
BENCHMARK(BM_LoginTeacher)->Unit(benchmark::kMillisecond);

void BM_LoginTeacherNothingPending(benchmark::State& state) { LoginOf(state, kUpToDateTeacherLogin); }
BENCHMARK(BM_LoginTeacherNothingPending)->Unit(benchmark::kMillisecond);

}  // namespace login_bench
