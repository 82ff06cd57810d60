#include "ClassesFixture.h"

#include "students/timetable/Timetable.h"
#include "support/DemoFiles.h"
#include "ui/Dialogs.h"

namespace tessaly::test {

void ClassesFixture::SetUp() {
    // Every table that a test here inserts into or counts is listed, so rows left by an earlier
    // test of the suite cannot shift counts such as count("aulas").
    startWithEmpty({"cadperiodoletivo", "cadcurso", "cadturmas", "disciplinas", "notasaux", "notasauxconexao",
                    "caddisciplina", "listadisciplina", "cadcontagerencial", "cadfunc", "caddisciplinahistorico",
                    "cadprod", "cadmatricula", "cadhorarios", "aulas"});
    // 10 March 2025 is a Monday, so code that reads the current date through Clock sees the same
    // day whenever the suite runs.
    fixToday(QDate(2025, 3, 10));
}

// Puts the real clock back, so later tests outside this fixture are not left on the pinned date.
void ClassesFixture::TearDown() { Clock::reset(); }

int ClassesFixture::addTranscriptDiscipline(const QString& name) {
    return db()
        .exec("insert into caddisciplinahistorico (disciplinah, tipo, ordem) values (:n, 'Base Nacional Comum', 1)",
              {{"n", name}})
        .lastInsertId()
        .toInt();
}

int ClassesFixture::addDiscipline(const QString& name, int coddisciplinah, int ordem) {
    return db()
        .exec("insert into caddisciplina (disciplina, coddisciplinah, ordemboletim) values (:n, :h, :o)",
              {{"n", name}, {"h", coddisciplinah}, {"o", ordem}})
        .lastInsertId()
        .toInt();
}

// The year argument goes into codperiodoletivo, and the serie argument into seriehistorico, while
// the serie column itself is always stored as 0.
int ClassesFixture::addClass(const QString& name, int year, const QString& turno, int grau, int serie) {
    return db()
        .exec(
            "insert into cadturmas (turma, turno, codperiodoletivo, grauhistorico, seriehistorico, "
            "peso2, QtNotas, Colegio, serie, codconta, cargaHoraria) "
            "values (:n, :t, :a, :g, :s, 'N', 3, 'S', 0, 7, 800)",
            {{"n", name}, {"t", turno}, {"a", year}, {"g", grau}, {"s", serie}})
        .lastInsertId()
        .toInt();
}

void ClassesFixture::addClassDiscipline(int codturma, int coddisciplina, const QString& turno) {
    db().exec("insert into disciplinas (codturma, coddisciplina, turno) values (:t, :d, :s)",
              {{"t", codturma}, {"d", coddisciplina}, {"s", turno}});
}

int ClassesFixture::addCourseProduct(const QString& descricao, int codcurso) {
    return db()
        .exec("insert into cadprod (descricao, revenda, codcurso) values (:d, 'C', :c)",
              {{"d", descricao}, {"c", codcurso}})
        .lastInsertId()
        .toInt();
}

int ClassesFixture::addAccount(const QString& descricao) {
    return db()
        .exec("insert into cadcontagerencial (descricao) values (:d)", {{"d", descricao}})
        .lastInsertId()
        .toInt();
}

int ClassesFixture::addTeacher(const QString& nome, const QString& ativo) {
    return db()
        .exec("insert into cadfunc (nome, Professor, ativo) values (:n, 'S', :a)", {{"n", nome}, {"a", ativo}})
        .lastInsertId()
        .toInt();
}

// The workload column stores the slot's minutes, e.g. "07:00" to "07:50" stores 50; times that do
// not parse give nullopt, stored as 0.
int ClassesFixture::addSlot(const QString& start, const QString& end) {
    return db()
        .exec("insert into cadhorarios (horainicial, horafinal, cargahoraria) values (:s, :e, :c)",
              {{"s", start}, {"e", end}, {"c", students::ComputeSlotWorkload(start, end).value_or(0)}})
        .lastInsertId()
        .toInt();
}

// Every enrolment is for codcli 1 and periodoletivo 2025, whatever year the class belongs to.
void ClassesFixture::addEnrolment(int codturma, const QString& status) {
    db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status) values (1, :t, 2025, :s)",
              {{"t", codturma}, {"s", status}});
}

void ClassesFixture::loadDemoFile(const QString& name) { LoadDemoFile(db(), name); }

}  // namespace tessaly::test
