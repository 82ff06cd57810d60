/*
 * Checks the pedagogical analysis: PedagogicalGrades reads grade rows once and builds each grade
 * view and the best-performance list in code, while MostAbsences yields a statement over
 * frequencia. ServerView and ServerPerformances build reference SQL on kServerFrame, and one test
 * compares their results field by field with the code-built tables across bimesters, pass grades
 * and classes. The fixture empties frequencia and seeds ANA and BIA in classA, CAIO as
 * transferred, and DAVI in classB, each with m1 and m2 values. The window tests cover defaults,
 * statement counts, per-tab class and bimester choices, the target field, and year and target
 * messages.
 */
#include "grades/prints/PedagogicalAnalysis.h"

#include "../GradesFixture.h"
#include "grades/prints/DeviationAnalysis.h"
#include "grades/prints/TfrmAnaliseDesempenhoPedagogico.h"
#include "support/ModalKeys.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

using namespace grades;
using namespace grades::prints;
using Window = TfrmAnaliseDesempenhoPedagogico;

// The statements the views were first computed with by the server: the views built in code must
// give the same rows, values and order.
const QString kServerFrame = QStringLiteral(
    " from notas join cadturmas on cadturmas.codturmas = notas.codturma "
    "join cadcliente on cadcliente.codcli = notas.codcli "
    "join caddisciplina on caddisciplina.coddisciplina = notas.coddisciplina "
    "join cadmatricula on cadmatricula.codmatricula = notas.codmatricula and cadmatricula.codcli = notas.codcli "
    "where notas.codperiodo = :ano and cadmatricula.status = 'Cursando'");

// The reference statement for one view: kServerFrame restricted to `codturma` when it is positive,
// then one grouping per view. The best view keeps per-group maxima at or above the pass grade in
// descending order; the lowest view keeps minima below it in ascending order. Both break ties by
// discipline, class and student.
ListStatement ServerView(PedagogicalView view, int bimester, Fixed4 passGrade, int codturma) {
    // The grade column of the bimester, for example notas.m2 for bimester 2.
    const QString m = QStringLiteral("notas.m%1").arg(bimester);
    db::Params params{{"ano", 2025}};
    QString where = kServerFrame;
    if (codturma > 0) {
        where += " and cadturmas.codturmas = :turma";
        params.insert("turma", codturma);
    }
    switch (view) {
        case PedagogicalView::BestGrades:
        case PedagogicalView::LowestGrades: {
            const bool best = view == PedagogicalView::BestGrades;
            // The pass grade is bound as text and cast to decimal(10,4), so the comparison stays
            // exact at four decimals.
            params.insert("media", passGrade.toSql());
            // Placeholders: %1 is max or min, %2 the column, %3 the from/where frame placed after
            // the select list, %4 the comparison and %5 the direction.
            return {QStringLiteral("select min(cadturmas.turma) turma, min(cadcliente.cliente) cliente, "
                                   "min(caddisciplina.disciplina) disciplina, %1(%2) nota%3 "
                                   "group by cadturmas.codturmas, caddisciplina.coddisciplina, cadcliente.codcli "
                                   "having %1(%2) %4 cast(:media as decimal(10,4)) order by nota %5, disciplina, "
                                   "turma, cliente")
                        .arg(best ? "max" : "min", m, where, best ? ">=" : "<", best ? "desc" : "asc"),
                    params};
        }
        // One row per class, discipline and distinct grade value, with its count, so a zero forms
        // a group of its own.
        case PedagogicalView::GradeCounts:
            return {QStringLiteral("select min(cadturmas.turma) turma, min(caddisciplina.disciplina) disciplina, "
                                   "%1 nota, count(*) Quantidade%2 "
                                   "group by cadturmas.codturmas, caddisciplina.coddisciplina, %1 "
                                   "order by disciplina, turma, nota desc")
                        .arg(m, where),
                    params};
        // avg skips NULL grades, so a missing grade does not lower a class's mean.
        case PedagogicalView::AverageByClass:
            return {QStringLiteral("select min(cadturmas.turma) turma, min(caddisciplina.disciplina) disciplina, "
                                   "avg(%1) media%2 group by cadturmas.codturmas, caddisciplina.coddisciplina "
                                   "order by turma, disciplina")
                        .arg(m, where),
                    params};
    }
    return {};
}

// sum skips NULL grades but count(*) counts every row, so a missing grade lowers the mean: 6 and
// NULL give 6 / 2 = 3. HAVING filters on the alias `media`, and ties are ordered by name and then
// by student id.
ListStatement ServerPerformances(int bimester, Fixed4 target) {
    return {QStringLiteral("select min(cadturmas.turma) turma, min(cadcliente.cliente) cliente, sum(notas.m%1) / "
                           "count(*) media, max(notas.m%1) max_nota, sum(notas.m%1) soma_pontos, cadcliente.codcli, "
                           "notas.codturma, count(*) qt_disciplinas%2 group by cadcliente.codcli, notas.codturma "
                           "having media >= cast(:media as decimal(10,4)) order by media desc, cliente, "
                           "cadcliente.codcli")
                .arg(bimester)
                .arg(kServerFrame),
            {{"ano", 2025}, {"media", target.toSql()}}};
}

class PedagogicalAnalysisTest : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        answerDialogs();
        // frequencia is emptied so the absence list holds only the rows PerformancesAndAbsences
        // inserts.
        db().exec("delete from frequencia");
        ana = addStudent("ANA");
        bia = addStudent("BIA");
        caio = addStudent("CAIO");
        davi = addStudent("DAVI");
        // CAIO is enrolled as transferred, so his 10s must never appear, because the frame keeps
        // only 'Cursando' enrolments.
        const int mAna = enrol(ana, classA), mBia = enrol(bia, classA), mCaio = enrol(caio, classA, "Transferido"),
                  mDavi = enrol(davi, classB);
        averages(ana, classA, port, mAna, "7", "0");
        averages(ana, classA, mat, mAna, "9", "0");
        averages(ana, classA, geo, mAna, "0", "0");
        averages(bia, classA, port, mBia, "6.5", "0");
        averages(bia, classA, mat, mBia, "8", "0");
        averages(caio, classA, port, mCaio, "10", "10");
        averages(davi, classB, port, mDavi, "5", "9");
    }
    void averages(int codcli, int cls, int disc, int m, const QString& m1, const QString& m2) {
        db().exec("update notas set m1 = :a, m2 = :b where codnota = :r",
                  {{"a", m1}, {"b", m2}, {"r", gradeRow(codcli, cls, disc, m)}});
    }
    QStringList rows(const RowTable& table, const QStringList& fields) { return rows(table.toRows(), fields); }
    // Grade-like fields go through DecimalText with two places and the rest print as strings; the
    // cells are joined with '|'.
    QStringList rows(const QList<db::Row>& list, const QStringList& fields) {
        QStringList out;
        for (const db::Row& r : list) {
            QStringList cells;
            for (const QString& f : fields)
                cells << (QStringList{"nota", "media", "max_nota", "soma_pontos"}.contains(f)
                              ? DecimalText(r.value(f), 2)
                              : r.value(f).toString());
            out << cells.join('|');
        }
        return out;
    }
    // Every field of every row, NULL apart from empty text.
    static QStringList texts(const QList<db::Row>& list) {
        QStringList out;
        for (const db::Row& r : list) {
            QStringList cells;
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                cells << it.key() + "=" + (it.value().isNull() ? QStringLiteral("NULL") : it.value().toString());
            out << cells.join('|');
        }
        return out;
    }
    int ana = 0, bia = 0, caio = 0, davi = 0;
};

// At pass 7, ANA's PORTUGUÊS 7 is among the best and BIA's 6,5 among the lowest; at pass 6,5 BIA's
// grade moves to the best. The class averages are (9 + 8) / 2 = 8,5 and (7 + 6,5) / 2 = 6,75, with
// CAIO's 10 excluded.
TEST_F(PedagogicalAnalysisTest, GradeViewsOfTheYearsCursandoRows) {
    // sixAndHalf is 6.5 built from 65000 raw units, so raw values carry four decimal places.
    const Fixed4 seven = Fixed4::fromInt(7), sixAndHalf = Fixed4::fromRaw(65000);
    const QStringList named{"turma", "cliente", "disciplina", "nota"};
    struct Case {
        PedagogicalView view;
        Fixed4 pass;
        int codturma;
        QStringList fields;
        QStringList expected;
    };
    const QList<Case> cases = {
        // A grade of exactly the pass grade is among the best, not the lowest; a transferred student never.
        {PedagogicalView::BestGrades,
         seven,
         0,
         named,
         {"5º ANO A|ANA|MATEMÁTICA|9,00", "5º ANO A|BIA|MATEMÁTICA|8,00", "5º ANO A|ANA|PORTUGUÊS|7,00"}},
        {PedagogicalView::LowestGrades,
         seven,
         0,
         named,
         {"5º ANO A|ANA|GEOMETRIA|0,00", "5º ANO B|DAVI|PORTUGUÊS|5,00", "5º ANO A|BIA|PORTUGUÊS|6,50"}},
        // A pass grade with decimals.
        {PedagogicalView::BestGrades,
         sixAndHalf,
         0,
         {"cliente", "nota"},
         {"ANA|9,00", "BIA|8,00", "ANA|7,00", "BIA|6,50"}},
        {PedagogicalView::LowestGrades, sixAndHalf, 0, {"cliente", "nota"}, {"ANA|0,00", "DAVI|5,00"}},
        // One class only.
        {PedagogicalView::LowestGrades, seven, classB, {"cliente"}, {"DAVI"}},
        // Zeros are a grade value of their own.
        {PedagogicalView::GradeCounts,
         seven,
         0,
         {"turma", "disciplina", "nota", "Quantidade"},
         {"5º ANO A|GEOMETRIA|0,00|1", "5º ANO A|MATEMÁTICA|9,00|1", "5º ANO A|MATEMÁTICA|8,00|1",
          "5º ANO A|PORTUGUÊS|7,00|1", "5º ANO A|PORTUGUÊS|6,50|1", "5º ANO B|PORTUGUÊS|5,00|1"}},
        {PedagogicalView::AverageByClass,
         seven,
         0,
         {"turma", "disciplina", "media"},
         {"5º ANO A|GEOMETRIA|0,00", "5º ANO A|MATEMÁTICA|8,50", "5º ANO A|PORTUGUÊS|6,75", "5º ANO B|PORTUGUÊS|5,00"}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // The rows are read once for bimester 1 (and one class when codturma is set), then viewed
        // with the case's pass grade.
        EXPECT_EQ(rows(PedagogicalGrades::read(db(), 2025, {1}, c.codturma).view(c.view, 1, c.pass), c.fields),
                  c.expected);
    }
    // Another year has none of them.
    EXPECT_TRUE(PedagogicalGrades::read(db(), 2024, {1}).view(PedagogicalView::GradeCounts, 1, seven).rows.isEmpty());
}

// Performance is the bimester mean per student: BIA (6,5 + 8) / 2 = 7,25, the only one at target
// 7; at target 5 ANA's (7 + 9 + 0) / 3 = 5,33 and DAVI's 5,00 join, since equality passes.
TEST_F(PedagogicalAnalysisTest, PerformancesAndAbsences) {
    const QStringList fields{"cliente", "media", "max_nota", "soma_pontos"};
    const PedagogicalGrades grades = PedagogicalGrades::read(db(), 2025, {1});
    EXPECT_EQ(rows(grades.bestPerformances(1, Fixed4::fromInt(7)), fields), QStringList{"BIA|7,25|8,00|14,50"});
    EXPECT_EQ(rows(grades.bestPerformances(1, Fixed4::fromInt(5)), fields),
              (QStringList{"BIA|7,25|8,00|14,50", "ANA|5,33|9,00|16,00", "DAVI|5,00|5,00|5,00"}));

    // Only FALTOU in 2025 counts: ANA has 2 (her 2024 absence is left out), BIA 1, DAVI's
    // justified absence none, and CAIO's three are excluded because he is transferred.
    for (const auto& [c, day, kind] : {std::tuple{ana, "2025-03-03", "FALTOU"},
                                       {ana, "2025-03-04", "FALTOU"},
                                       {ana, "2024-03-04", "FALTOU"},
                                       {bia, "2025-03-03", "FALTOU"},
                                       {bia, "2025-03-04", "PRESENTE"},
                                       {davi, "2025-03-03", "FALTA JUSTIFICADA"},
                                       {caio, "2025-03-03", "FALTOU"},
                                       {caio, "2025-03-04", "FALTOU"},
                                       {caio, "2025-03-05", "FALTOU"}})
        db().exec("insert into frequencia (codcli, data, tipo) values (:c, :d, :t)",
                  {{"c", c}, {"d", day}, {"t", kind}});
    const ListStatement absences = MostAbsences(2025);
    EXPECT_EQ(rows(db().rows(absences.sql, absences.params), {"turma", "cliente", "Faltas"}),
              (QStringList{"5º ANO A|ANA|2", "5º ANO A|BIA|1"}));
}

TEST_F(PedagogicalAnalysisTest, ViewsBuiltInCodeGiveWhatTheServersStatementsGave) {
    // Ties of grade and mean, missing grades, zeros, a repeated grade row, a student in two classes, a
    // mean whose sixth place is rounded, and names whose order is not the order of their bytes.
    const int agata = addStudent("ÁGATA"), elisa = addStudent("ELISA"), fabio = addStudent("FÁBIO");
    const int alg = addDiscipline("ÁLGEBRA", h2, 5);
    const int mAgata = enrol(agata, classA), mElisa = enrol(elisa, classB), mFabio = enrol(fabio, classA),
              mAna9 = enrol(ana, class9);
    // BIA's enrolment id is looked up because SetUp keeps it local.
    const int mBia = db().scalar("select codmatricula from cadmatricula where codcli = :c", {{"c", bia}}).toInt();
    const auto set = [&](int codcli, int cls, int disc, int m, const QVariant& m1, const QVariant& m2) {
        db().exec("update notas set m1 = :a, m2 = :b where codnota = :r",
                  {{"a", m1}, {"b", m2}, {"r", gradeRow(codcli, cls, disc, m)}});
    };
    // A null QVariant binds NULL, giving the missing grades the comparison needs.
    const QVariant none;
    set(agata, classA, port, mAgata, "7", "6.99");
    set(agata, classA, mat, mAgata, none, "7");
    set(agata, classA, alg, mAgata, "8.34", "0.01");
    set(fabio, classA, alg, mFabio, "0.02", none);
    set(bia, classA, alg, mBia, "0", "0");
    set(ana, classA, alg, 0, "0.01", none);  // a row without its enrolment: left out
    set(elisa, classB, port, mElisa, "5", none);
    set(elisa, classB, port, mElisa, "9", "5");  // the same discipline twice
    set(elisa, classB, geo, mElisa, "0", none);
    set(elisa, classB, mat, mElisa, "7", none);
    set(fabio, classA, port, mFabio, none, none);
    set(fabio, classA, mat, mFabio, none, none);
    set(ana, class9, port, mAna9, "7.25", "1");

    for (int k : {1, 2}) {
        // `all` reads bimesters k and 2 together, while per-class reads take only k, so reading an
        // extra bimester must not change any view.
        const PedagogicalGrades all = PedagogicalGrades::read(db(), 2025, {k, 2});
        // Pass grades 7, 6.5 and 6.99, plus a default Fixed4, so each view's comparison is checked
        // on both sides of values that occur in the data.
        for (const Fixed4 pass : {Fixed4::fromInt(7), Fixed4::fromRaw(65000), Fixed4::fromRaw(69900), Fixed4()}) {
            for (const int codturma : {0, classA, classB, class9, jardim}) {
                const PedagogicalGrades one = codturma ? PedagogicalGrades::read(db(), 2025, {k}, codturma) : all;
                for (const PedagogicalView view : {PedagogicalView::BestGrades, PedagogicalView::LowestGrades,
                                                   PedagogicalView::GradeCounts, PedagogicalView::AverageByClass}) {
                    SCOPED_TRACE(QStringLiteral("bimester %1, pass %2, class %3, view %4")
                                     .arg(k)
                                     .arg(pass.format(2))
                                     .arg(codturma)
                                     .arg(int(view))
                                     .toStdString());
                    const ListStatement server = ServerView(view, k, pass, codturma);
                    // Whole rows are compared, including field names and NULLs, so a missing or
                    // extra field fails as well as a wrong value.
                    EXPECT_EQ(texts(one.view(view, k, pass).toRows()), texts(db().rows(server.sql, server.params)));
                }
            }
            SCOPED_TRACE(
                QStringLiteral("performances, bimester %1, target %2").arg(k).arg(pass.format(2)).toStdString());
            const ListStatement server = ServerPerformances(k, pass);
            EXPECT_EQ(texts(all.bestPerformances(k, pass).toRows()), texts(db().rows(server.sql, server.params)));
        }
        // One more target with decimals that is not in the pass list above.
        const ListStatement server = ServerPerformances(k, Fixed4::fromRaw(72500));
        EXPECT_EQ(texts(all.bestPerformances(k, Fixed4::fromRaw(72500)).toRows()),
                  texts(db().rows(server.sql, server.params)));
    }
    // The means at six places, rounded half away from zero: (8,34 + 0,02 + 0) / 3, (7 + 6,5 + 7) / 3.
    EXPECT_EQ(
        texts(PedagogicalGrades::read(db(), 2025, {1}, classA).view(PedagogicalView::AverageByClass, 1, {}).toRows()),
        (QStringList{"disciplina=ÁLGEBRA|media=2.786667|turma=5º ANO A",
                     "disciplina=GEOMETRIA|media=0.000000|turma=5º ANO A",
                     "disciplina=MATEMÁTICA|media=8.500000|turma=5º ANO A",
                     "disciplina=PORTUGUÊS|media=6.833333|turma=5º ANO A"}));
}

// The window opens on 2025 with a target of 7,00, showing three best grades and one listed
// student: BIA, whose 7,25 is the only mean at or above 7.
TEST_F(PedagogicalAnalysisTest, WindowShowsTheFirstBimesterUntilOneIsChosen) {
    Window w;
    EXPECT_EQ(w.yearEdit()->text(), "2025");
    EXPECT_EQ(w.targetEdit()->text(), "7,00");
    EXPECT_EQ(listed(w.model(Window::BestGradesTab), {"cliente", "nota"}).size(), 3);
    EXPECT_EQ(w.bimesterLabel(Window::LowestGradesTab)->text(), "Resultado baseado no 1º Bimestre");
    EXPECT_EQ(w.countLabel()->text(), "Alunos Listados: 01");
    // "Pesquisar": the class and discipline names, one read of the grade rows for every grade tab,
    // one of the absences.
    const qint64 before = db::Database::main().statementCount();
    // "Pesquisar" must cost exactly three statements, as the comment above lists.
    w.btnPesquisarClick();
    EXPECT_EQ(db::Database::main().statementCount() - before, 3);

    // A class of the lowest grades; then a bimester of the best grades runs at once.
    const int b = w.classCombo(Window::LowestGradesTab)->findText("5º ANO B (2025)");
    ASSERT_GE(b, 0);
    // Choosing classB on the lowest tab leaves only DAVI; bimester 2 on the best tab gives DAVI's
    // 9 alone, since everyone else enrolled has 0 there.
    w.chooseClass(Window::LowestGradesTab, b);
    EXPECT_EQ(listed(w.model(Window::LowestGradesTab), {"cliente"}), QStringList{"DAVI"});
    w.chooseBimester(Window::BestGradesTab, 2);
    EXPECT_EQ(listed(w.model(Window::BestGradesTab), {"cliente"}), QStringList{"DAVI"});
    EXPECT_EQ(w.bimesterLabel(Window::BestGradesTab)->text(), "Resultado baseado no 2º Bimestre");

    // "Média Pretendida:" left empty takes the pass grade back; a lower one lists more.
    w.targetEdit()->setText("5");
    w.targetExit();
    EXPECT_EQ(w.countLabel()->text(), "Alunos Listados: 03");
    w.targetEdit()->clear();
    w.targetExit();
    EXPECT_EQ(w.targetEdit()->text(), "7,00");
    EXPECT_TRUE(shown.isEmpty());

    // A year that is not four digits: a message and empty lists.
    w.yearEdit()->setText("25");
    w.btnPesquisarClick();
    ASSERT_EQ(shown.size(), 1);
    for (auto tab : {Window::BestGradesTab, Window::MostAbsencesTab, Window::PerformancesTab})
        EXPECT_EQ(w.model(tab)->rowCount(), 0);
}

// F5 while "Média Pretendida:" holds a text that is no number, with real message boxes answered by
// Enter: the list says once which target to give and takes the pass grade; the box, which the message
// takes the focus from, does not say it again.
TEST_F(PedagogicalAnalysisTest, F5WithATargetThatIsNoNumberSaysItOnce) {
    // Dialogs are no longer answered automatically, so real boxes open and ModalKeys closes them
    // with Enter.
    ui::Dialogs::setAnswerer(nullptr);  // real message boxes
    Window w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* tabs = w.findChild<QTabWidget*>("PageControl1");
    // The last tab holds the target field, which must be visible before it can be typed into.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->count() - 1).center());
    ASSERT_TRUE(w.targetEdit()->isVisible());
    QTest::mouseClick(w.targetEdit(), Qt::LeftButton);
    QTest::keyClick(w.targetEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.targetEdit(), "sete");

    // ModalKeys expects exactly one box with this text.
    ModalKeys modal;
    modal.box(QStringLiteral("Informe a média pretendida como um número, por exemplo 7,00."));
    PressKey(&w, Qt::Key_F5);
    // A few event-loop passes let the box open and be closed before the checks.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    modal.expectDone();
    EXPECT_EQ(modal.seen().size(), 1) << modal.seen().join(" | ").toStdString();
    // The non-number target is replaced by the pass grade, and the list shows BIA alone again.
    EXPECT_EQ(w.targetEdit()->text(), "7,00");
    EXPECT_EQ(w.countLabel()->text(), "Alunos Listados: 01");
}

}  // namespace
}  // namespace tessaly::test
