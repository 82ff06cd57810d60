/*
 * Test fixture for the grades windows and stores. SetUp empties the grade tables and seeds a fixed
 * date, grading parameters, three school years, four disciplines, a product and five classes,
 * keeping their ids in members for the tests. The helpers insert one row each and return its id.
 * answerDialogs records every box and answers it. AtTwoWorkstations runs two units of work on two
 * connections at the same moment and returns what each one raised.
 */
#include "GradesFixture.h"

#include "grades/GradeStore.h"
#include "grades/prints/RowsModel.h"
#include "students/LockOrder.h"
#include "support/TestDatabase.h"
#include "ui/Grid.h"

#include <exception>
#include <latch>
#include <thread>

namespace tessaly::test {

std::pair<QString, QString> AtTwoWorkstations(const QString& database, const StationWork& a, const StationWork& b) {
    // Both threads wait on this latch after connecting, so their work starts together.
    std::latch start(2);
    QString errors[2];
    auto run = [&](int i, const StationWork& work) {
        // Each thread owns a connection named estacao_0 or estacao_1, opened and closed on that
        // thread.
        db::Database db(QStringLiteral("estacao_%1").arg(i));
        QString error;
        const bool open = db.open(TestServer(database), &error);
        students::GuardLockOrder(db);
        // Reached even when the connection failed, because the other thread would otherwise wait
        // on the latch forever.
        start.arrive_and_wait();
        if (!open) {
            errors[i] = QStringLiteral("connection refused: ") + error;
            return;
        }
        try {
            // An exception ends only that thread's work; its text goes into the thread's entry,
            // and an entry stays default-constructed when its work raised nothing.
            work(db);
        } catch (const db::DbError& e) {
            // The driver's message, followed by its native code in parentheses.
            errors[i] = e.message() + QStringLiteral(" (") + e.nativeCode() + ')';
        } catch (const std::exception& e) {
            errors[i] = QString::fromUtf8(e.what());
        }
        db.close();
    };
    // std::cref passes the work by reference; both threads are joined before returning, so the
    // references outlive them.
    std::thread ta(run, 0, std::cref(a)), tb(run, 1, std::cref(b));
    ta.join();
    tb.join();
    return {errors[0], errors[1]};
}

void GradesFixture::SetUp() {
    startWithEmpty({"cadperiodoletivo", "cadturmas", "disciplinas", "notasaux", "notasauxconexao", "caddisciplina",
                    "listadisciplina", "caddisciplinahistorico", "cadprod", "cadmatricula", "cadcliente", "notas",
                    "cadhistorico", "notasconceito"});
    // Fixed at 10 June 2025, which falls between the second and third bimester starts set below.
    fixToday(QDate(2025, 6, 10));
    // Averages of 7 and the four bimester start dates read by the windows; the concept window's
    // bimester is derived from these dates.
    db().exec(
        "update cadparametos set codcolegio = 3, mediabimestre = 7, mediaanual = 7, QtDigNotas = 1, "
        "b1_inicio = '2025-02-01', b2_inicio = '2025-04-20', b3_inicio = '2025-07-25', b4_inicio = '2025-10-01'");
    db().exec(
        "insert into cadperiodoletivo (codletivo, descricao, inicio, fim) values "
        "(2025, 'PERIODO LETIVO DE 2025', '2025-01-01', '2025-12-31'), "
        "(2024, 'PERIODO LETIVO DE 2024', '2024-01-01', '2024-12-31'), "
        "(2023, 'PERIODO LETIVO DE 2023', '2023-01-01', '2023-12-31')");
    // Two history disciplines: PORTUGUÊS maps to the first, MATEMÁTICA and GEOMETRIA to the
    // second, and REDAÇÃO to neither (0).
    h1 = db().exec("insert into caddisciplinahistorico (disciplinah) values ('LÍNGUA PORTUGUESA')")
             .lastInsertId()
             .toInt();
    h2 = db().exec("insert into caddisciplinahistorico (disciplinah) values ('MATEMÁTICA')").lastInsertId().toInt();
    port = addDiscipline("PORTUGUÊS", h1, 1);
    mat = addDiscipline("MATEMÁTICA", h2, 2);
    geo = addDiscipline("GEOMETRIA", h2, 3);
    red = addDiscipline("REDAÇÃO", 0, 4);
    // The product that every class's serie column points to; its description appears on the
    // printed report card.
    product = db().exec("insert into cadprod (descricao, revenda) values ('5º ANO - ENSINO FUNDAMENTAL', 'C')")
                  .lastInsertId()
                  .toInt();
    classA = addClass("5º ANO A", 2025, 1, 5);
    classB = addClass("5º ANO B", 2025, 1, 5);
    class9 = addClass("9º ANO", 2025, 1, 9, "VESPERTINO");
    // JARDIM II has grade 0 and series 0, the one preschool class.
    jardim = addClass("JARDIM II", 2025, 0, 0);
    shortName = addClass("AB", 2025, 1, 1);
    // Classes A and B get all three graded disciplines, the 9th-year class only PORTUGUÊS, and
    // JARDIM II and "AB" none.
    for (int d : {port, mat, geo}) {
        db().exec("insert into disciplinas (codturma, coddisciplina) values (:t, :d)", {{"t", classA}, {"d", d}});
        db().exec("insert into disciplinas (codturma, coddisciplina) values (:t, :d)", {{"t", classB}, {"d", d}});
    }
    db().exec("insert into disciplinas (codturma, coddisciplina) values (:t, :d)", {{"t", class9}, {"d", port}});
    // Links REDAÇÃO as the auxiliary of PORTUGUÊS in class A, from which the class check writes
    // auxiliary rows.
    db().exec("insert into notasauxconexao (CodDisciplina, CodTurma, CodAux) values (:p, :t, :r)",
              {{"p", port}, {"t", classA}, {"r", red}});
}

void GradesFixture::TearDown() {
    // Restores the real clock and removes the answerer, so no later test sees this test's date or
    // boxes.
    Clock::reset();
    ui::Dialogs::setAnswerer(nullptr);
}

int GradesFixture::addStudent(const QString& name) {
    return db().exec("insert into cadcliente (cliente) values (:n)", {{"n", name}}).lastInsertId().toInt();
}

// Returns the new codmatricula; the year is stored in periodoletivo.
int GradesFixture::enrol(int codcli, int codturma, const QString& status, int numchamada, int year) {
    return db()
        .exec(
            "insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) values (:c, :t, :a, :s, "
            ":n)",
            {{"c", codcli}, {"t", codturma}, {"a", year}, {"s", status}, {"n", numchamada}})
        .lastInsertId()
        .toInt();
}

// Every class gets QtNotas 2 and the fixture's product as its serie.
int GradesFixture::addClass(const QString& name, int year, int grau, int serie, const QString& turno,
                            const QString& peso2) {
    return db()
        .exec(
            "insert into cadturmas (turma, turno, codperiodoletivo, grauhistorico, seriehistorico, peso2, QtNotas, "
            "serie) "
            "values (:n, :t, :a, :g, :s, :p, 2, :prod)",
            {{"n", name}, {"t", turno}, {"a", year}, {"g", grau}, {"s", serie}, {"p", peso2}, {"prod", product}})
        .lastInsertId()
        .toInt();
}

int GradesFixture::addDiscipline(const QString& name, int coddisciplinah, int ordem) {
    return db()
        .exec("insert into caddisciplina (disciplina, coddisciplinah, ordemboletim) values (:n, :h, :o)",
              {{"n", name}, {"h", coddisciplinah}, {"o", ordem}})
        .lastInsertId()
        .toInt();
}

// A grade row with all four bimester marks set to zero; returns the new row's id.
int GradesFixture::gradeRow(int codcli, int codturma, int coddisciplina, int codmatricula, int year) {
    return db()
        .exec(
            "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, m1, m2, m3, m4) "
            "values (:c, :d, :t, :a, :m, 0, 0, 0, 0)",
            {{"c", codcli}, {"d", coddisciplina}, {"t", codturma}, {"a", year}, {"m", codmatricula}})
        .lastInsertId()
        .toInt();
}

namespace {
template <class Model>
QStringList ListedRows(Model* model, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) cells << model->value(r, f).toString();
        out << cells.join('|');
    }
    return out;
}
}  // namespace

QStringList GradesFixture::listed(ui::QueryModel* model, const QStringList& fields) {
    // Fetches every row first, so rows past the first fetch are listed as well.
    model->fetchAll();
    return ListedRows(model, fields);
}

QStringList GradesFixture::listed(grades::prints::RowsModel* model, const QStringList& fields) {
    return ListedRows(model, fields);
}

void GradesFixture::answerDialogs(bool yes) {
    answerYes = yes;
    shown.clear();
    // The lambda reads answerYes at each box, so a later call with another answer applies to boxes
    // already pending; each box is appended to `shown`.
    ui::Dialogs::setAnswerer([this](const ui::ShownDialog& d) {
        shown << d;
        return ui::DialogAnswer{answerYes, {}};
    });
}

// A row context for class A in 2025, first bimester, with the right to change grades granted;
// recalculating is passed through as given.
grades::StudentRowContext GradesFixture::studentContext(bool recalculating) {
    grades::StudentRowContext ctx;
    ctx.p = grades::ReadGradeParameters(db());
    ctx.grading = grades::ReadClassGrading(db(), classA);
    ctx.today = Clock::today();
    ctx.year = 2025;
    ctx.bimester = 1;
    ctx.mayChangeGrades = true;
    ctx.recalculating = recalculating;
    return ctx;
}

}  // namespace tessaly::test
