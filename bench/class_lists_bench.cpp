// The class windows on a year of 200 classes with 25 disciplines each (5,000 class disciplines, half of
// them a teacher's): the registry's list, a name typed into its search box (one statement a keystroke),
// a class's disciplines, the teacher's classes and the disciplines of a class open to her. Each list
// runs one statement whatever its size (the class window tests count them). The reference sends the
// very statements the windows sent, with the same values, recorded from one pass of the work, and reads
// every row of each to the end: `ratio` is what the windows add to their statements (models, grids,
// the row shown), and `statements` how many they sent in one pass.
#include "bench/BenchDatabase.h"

#include "students/TfrmCadTurma.h"
#include "students/TfrmListaDisciplinasDisponiveis.h"
#include "students/TfrmListaTurmas.h"
#include "ui/Grid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kYear = 2025;
const QString kTeacher = QStringLiteral("PROFESSOR DAS TURMAS");

struct Year {
    int teacher = 0;
    int someClass = 0;
};

// The year's classes, disciplines and the teacher's assignments, built once in this file's database.
bool EnsureYear(benchmark::State& state, Year& year) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return false;
    db::Database& db = shared->db();
    if (db.scalar(QStringLiteral("select count(*) from cadfunc where nome = :n"), {{"n", kTeacher}}).toInt() == 0) {
        db.exec(
            QStringLiteral("insert into caddisciplina (disciplina, coddisciplinah, ordemboletim) "
                           "select concat('DISCIPLINA ', lpad(seq, 2, '0')), 1, seq from seq_1_to_25"));
        db.exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo, grauhistorico, seriehistorico, "
                               "QtNotas, peso2) select concat('TURMA ', lpad(seq, 3, '0')), 'Matutino', :ano, 1, "
                               "mod(seq, 9) + 1, 3, 'N' from seq_1_to_200"),
                {{"ano", kYear}});
        db.exec(
            QStringLiteral("insert into disciplinas (codturma, coddisciplina, turno) "
                           "select t.codturmas, d.coddisciplina, t.turno from cadturmas t join caddisciplina d"));
        db.exec(QStringLiteral("insert into cadfunc (nome, Professor, ativo) values (:n, 'S', 'S')"),
                {{"n", kTeacher}});
        db.exec(QStringLiteral("insert into listadisciplina (CodDisplina, CodTurma, CodFunc) "
                               "select coddisciplina, codturma, (select codfunc from cadfunc where nome = :n) "
                               "from disciplinas where coddisciplina % 2 = 0"),
                {{"n", kTeacher}});
        bench::SettleStatistics(db);
    }
    year.teacher = db.scalar(QStringLiteral("select codfunc from cadfunc where nome = :n"), {{"n", kTeacher}}).toInt();
    year.someClass = db.scalar(QStringLiteral("select max(codturmas) from cadturmas")).toInt();
    return true;
}

struct Statement {
    QString sql;
    db::Params params;
    bool read = false;
};

void BM_ClassListsOfAYear(benchmark::State& state) {
    Year year;
    if (!EnsureYear(state, year)) return;
    db::Database& db = bench::SharedDatabase().db();
    students::TfrmCadTurma registry;
    registry.show();
    students::TfrmListaTurmas teacherClasses(year.teacher, kTeacher);
    students::TfrmListaDisciplinasDisponiveis open(year.teacher, kTeacher, year.someClass, QStringLiteral("TURMA"));
    const QString typed = QStringLiteral("TURMA 1");
    const auto prepare = [&] { registry.edtNome()->clear(); };
    const auto work = [&] {
        registry.refreshList();
        for (int i = 1; i <= typed.size(); ++i) registry.edtNome()->setText(typed.left(i));
        registry.loadRow(year.someClass);
        registry.reopenDisciplineList();
        teacherClasses.rgTurmas()->button(1)->click();
        teacherClasses.pesquisar();
        open.reload();
        benchmark::DoNotOptimize(registry.listModel()->rowCount() + registry.disciplineModel()->rowCount() +
                                 teacherClasses.model()->rowCount() + open.model()->rowCount());
    };

    // What one pass of the work sends, as it sends it.
    QList<Statement> sent;
    prepare();
    db.setStatementTrace([&](const QString& sql, const db::Params& params, bool read) {
        sent.append({sql, params, read});
    });
    work();
    db.setStatementTrace({});
    for (const Statement& s : sent)
        if (!s.read) {
            state.SkipWithError("the class lists wrote to the database");
            return;
        }

    bench::TimeBesideReference(state, prepare, work, [&] {
        for (const Statement& s : sent) benchmark::DoNotOptimize(bench::ReadEveryValue(db.read(s.sql, s.params)));
    });
    state.counters["statements"] = double(sent.size());
}
BENCHMARK(BM_ClassListsOfAYear)->Unit(benchmark::kMillisecond);

}  // namespace
