/*
 * Drives the grade-maintenance hub TfrmManutencaoNotas, its discipline chooser TfrmRelDisciplinas
 * and its concept window TFrmManutencaoNotacao against the database that GradesFixture seeds. The
 * GradeWindows fixture enrols four students in class A, each with a different status, grants both
 * session rights and records every box shown in `shown`. Tests then compare the hub's student
 * list, the row counts of grade tables and the texts shown. SetModalRunner lets a test inspect a
 * modal dialog instead of running it, and CapturePrintSink collects printed pages. TearDown
 * removes the runner and resets the session, so one test's hooks and rights never reach the next.
 */
#include "GradesFixture.h"

#include "grades/GradeStore.h"
#include "grades/GradeWindows.h"
#include "grades/TFrmManutencaoNotacao.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/TfrmRelDisciplinas.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "support/ModalKeys.h"
#include "support/Typing.h"
#include "ui/ActionRegistry.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

// Fixture for the hub: ANA (Cursando), BIA (Transferido), CAIO (DESISTENTE) and DORA (Aprovado),
// all in class A with roll numbers 1 to 4; only ANA and DORA are listed without a filter.
class GradeWindows : public test::GradesFixture {
protected:
    void SetUp() override {
        // The base SetUp runs first, because it empties and seeds the tables that the students and
        // enrolments below point into.
        GradesFixture::SetUp();
        ui::Session::reset();
        // Both rights start as "S"; tests that check a refusal set one of them to "N" and put it
        // back afterwards.
        ui::Session::write().CurrentMayChangeGrades = QStringLiteral("S");
        ui::Session::write().CurrentMayDeleteDiscipline = QStringLiteral("S");
        // Clears `shown` and installs the answerer before anything can open a box, so boxes raised
        // while enrolling or opening the hub are recorded too.
        answerDialogs();
        ana = addStudent("ANA");
        bia = addStudent("BIA");
        caio = addStudent("CAIO");
        dora = addStudent("DORA");
        // Each enrol returns the new cadmatricula id, which tests use as codmatricula when they
        // add grade rows or read roll numbers.
        mAna = enrol(ana, classA, "Cursando", 1);
        mBia = enrol(bia, classA, "Transferido", 2);
        mCaio = enrol(caio, classA, "DESISTENTE", 3);
        mDora = enrol(dora, classA, "Aprovado", 4);
    }
    void TearDown() override {
        // Removes the modal runner first, because tests install runners whose lambdas capture
        // their own locals.
        SetModalRunner(nullptr);
        ui::Session::reset();
        GradesFixture::TearDown();
    }

    // The hub is built but not shown; tests that need focus, keys or visibility call show()
    // themselves.
    std::unique_ptr<TfrmManutencaoNotas> openHub() {
        auto hub = std::make_unique<TfrmManutencaoNotas>();
        hub->resize(1366, 768);
        return hub;
    }
    // The combo index is set, then chooseClass is called with that same index, so the hub handles
    // the choice the way a user's pick would. ASSERT_GE returns only from this helper, not from
    // the calling test.
    static void pickClass(TfrmManutencaoNotas& hub, const QString& name) {
        const int i = hub.classCombo()->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        hub.classCombo()->setCurrentIndex(i);
        hub.chooseClass(i);
    }
    static void pickYear(TfrmManutencaoNotas& hub, int year) {
        // The year text is looked up and not asserted, so a year that is not listed passes -1 on
        // to chooseYear.
        const int i = hub.yearCombo()->findText(QStringLiteral("PERIODO LETIVO DE %1").arg(year));
        hub.yearCombo()->setCurrentIndex(i);
        hub.chooseYear(i);
    }
    // The student model's "cliente" column, read row by row in model order, so comparisons also
    // check the order of the list.
    static QStringList names(TfrmManutencaoNotas& hub) {
        QStringList out;
        for (int r = 0; r < hub.studentModel()->rowCount(); ++r)
            out << hub.studentModel()->value(r, QStringLiteral("cliente")).toString();
        return out;
    }
    static QStringList items(QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
    // Exact match against the text of any recorded box.
    bool wasShown(const QString& text) const {
        for (const ui::ShownDialog& d : shown)
            if (d.text == text) return true;
        return false;
    }
    // Calls selectStudent for every row whose codcli matches, so with duplicates the last match
    // stays selected; with no match the selection is left unchanged.
    void selectStudent(TfrmManutencaoNotas& hub, int codcli) {
        for (int r = 0; r < hub.studentModel()->rowCount(); ++r)
            if (hub.studentModel()->value(r, QStringLiteral("codcli")).toInt() == codcli) hub.selectStudent(r);
    }

    // The hub shown and active on class A, which lists ANA and DORA: 108 more 'Cursando' students, none
    // with grade rows, make it a class of 110.
    std::unique_ptr<TfrmManutencaoNotas> openHubOnAClassOf110() {
        // Roll numbers 5 to 112 follow DORA's 4; the names are zero-padded to three digits, e.g. i
        // = 0 gives "ALUNO 001" with roll number 5.
        for (int i = 0; i < 108; ++i)
            enrol(addStudent(QStringLiteral("ALUNO %1").arg(i + 1, 3, 10, QLatin1Char('0'))), classA, "Cursando",
                  5 + i);
        auto hub = openHub();
        hub->show();
        QApplication::setActiveWindow(hub.get());
        // EXPECT rather than ASSERT, because this helper returns a value and gtest's ASSERT macros
        // need a void function.
        EXPECT_TRUE(QTest::qWaitForWindowActive(hub.get()));
        return hub;
    }
    // An item of the student list's popup chosen by keys: Shift+F10 on the list, Down to the item,
    // Enter. False when no menu opened.
    static bool chooseFromPopup(TfrmManutencaoNotas& hub, const QString& objectName) {
        // The list must have focus so that Shift+F10 opens its own context menu and not another
        // widget's.
        hub.studentView()->setFocus();
        test::PressKey(&hub, Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        QAction* item = hub.popupAction(objectName);
        // At most 30 Down presses; if the item is never reached, the expectation fails and Escape
        // closes the menu. Either way the helper returns true, because a menu did open.
        for (int i = 0; i < 30 && menu->activeAction() != item; ++i) QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_EQ(menu->activeAction(), item) << objectName.toStdString();
        QTest::keyClick(menu, menu->activeAction() == item ? Qt::Key_Return : Qt::Key_Escape);
        return true;
    }

    // codcli of the four students, set in SetUp.
    int ana = 0, bia = 0, caio = 0, dora = 0;
    // Enrolment ids (codmatricula) of the same four students.
    int mAna = 0, mBia = 0, mCaio = 0, mDora = 0;
};

}  // namespace

TEST(GradeColours, AnySpellingOfTheWordsColoursTheLine) {
    // Case and a trailing space do not matter; the accented and unaccented spellings of the
    // recovery word colour the same way. An invalid QColor means the line keeps its default
    // colour.
    EXPECT_EQ(StudentStatusColour("Transferido"), QColor(Qt::red));
    EXPECT_EQ(StudentStatusColour("TRANSFERIDO "), QColor(Qt::red));
    EXPECT_EQ(StudentStatusColour("Desistente"), QColor(Qt::blue));
    EXPECT_FALSE(StudentStatusColour("Cursando").isValid());
    EXPECT_EQ(DisciplineLineColour("RECUPERACAO"), QColor(Qt::red));
    EXPECT_EQ(DisciplineLineColour("RECUPERAÇÃO"), QColor(Qt::red));
    EXPECT_FALSE(DisciplineLineColour("REPROVADO").isValid());
}

// Every command of the hub, its buttons and the items of the student list's popup (found by their
// object names, whatever their captions say), is enabled once a class with students is chosen, and
// does something when used: a preview, a box, a window or a panel. Questions are answered No.
TEST_F(GradeWindows, EveryHubCommandIsEnabledAndRuns) {
    int transcriptRows = 0;  // the transcript rows window belongs to the transcripts: a stand-in here
    // The hub opens the transcript rows window by this name through the registry; this factory
    // counts each opening and returns a dialog that accepts itself on the next turn of the event
    // loop.
    ui::ActionRegistry::registerWindow("TfrmManutencaoHistorico", [&](QWidget* owner) -> QDialog* {
        ++transcriptRows;
        auto* d = new QDialog(owner);
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    // Registers the grade windows after the transcript factory, so the hub's popup finds a
    // registered window for that name.
    RegisterGradeWindows();
    // Gives ANA her 2025 rows in class A, so commands that act on the selected student have rows
    // to work on.
    EnsureStudentGradeRows(db(), 2025, classA, {ana, mAna});
    auto hub = openHub();
    hub->show();
    selectStudent(*hub, ana);
    // Each print job sent while this object lives is counted by capture.count().
    print::CapturePrintSink capture;
    int modals = 0;
    // The runner only counts: the dialog is not executed, so no command waits on a modal window.
    SetModalRunner([&](QDialog&) { ++modals; });
    // Answering No stops each command at its question; the question is still recorded in `shown`
    // and counts as an effect.
    answerDialogs(false);
    // Visible child frames whose object names begin with "pnl", the hub's panels.
    const auto panels = [&] {
        int n = 0;
        for (QFrame* f : hub->findChildren<QFrame*>())
            if (f->objectName().startsWith("pnl") && f->isVisible()) ++n;
        return n;
    };
    // Any print, modal dialog, transcript window, box or visible panel raises this sum.
    const auto effects = [&] { return capture.count() + modals + transcriptRows + int(shown.size()) + panels(); };
    const auto ran = [&](const QString& name, const std::function<void()>& run) {
        SCOPED_TRACE(name.toStdString());
        // Every panel is hidden before each command, so a command that shows a panel already left
        // open by an earlier one still raises the count.
        for (QFrame* f : hub->findChildren<QFrame*>())
            if (f->objectName().startsWith("pnl")) f->hide();
        const int before = effects();
        run();
        EXPECT_GT(effects(), before) << "nothing happened";
    };

    for (const char* name : {"btnMapaNotas", "btnRelacaoNotas", "btnRecuperacaoSemestral", "btnChecarDisciplinas",
                             "btnBlocoNotas", "btnClassificacao"}) {
        QPushButton* b = hub->button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isEnabled()) << name;
        // The button's enabled state is checked before the click, because clicking a disabled
        // button does nothing.
        ran(name, [&] { b->click(); });
    }
    // This button toggles between two list modes; each click swaps its caption, and two clicks
    // bring back the first one.
    QPushButton* recovery = hub->button("btnRecuperacao");
    ASSERT_TRUE(recovery->isEnabled());
    recovery->click();
    EXPECT_EQ(recovery->text(), "Mostrar Todos os Alunos");
    recovery->click();
    EXPECT_EQ(recovery->text(), "Mostrar Alunos em Recuperação");
    // The list is rebuilt by the toggles, so ANA is selected again before the popup items that act
    // on her.
    selectStudent(*hub, ana);

    // The recovery list's link, shown with its check box.
    hub->check("chkRecuperacao")->click();
    auto* link = hub->findChild<QLabel*>("lblImprimirRecuperacao");
    ASSERT_TRUE(link && link->isVisible());
    // The signal is emitted directly with the "imprimir" link, as a click on the label's link
    // would emit it.
    ran("lblImprimirRecuperacao", [&] { emit link->linkActivated("imprimir"); });
    hub->check("chkRecuperacao")->click();
    selectStudent(*hub, ana);

    int used = 0;
    // findChildren searches recursively, so items of submenus are visited as well; separators, the
    // actions that only hold a submenu, and unnamed actions are skipped.
    for (QAction* a : hub->popup()->findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu() || a->objectName().isEmpty()) continue;
        // "Imprimir o Conceito(Notação)" prints nothing: it stays off.
        if (a->objectName() == "ImprimiroConceitoNotao1") {
            EXPECT_FALSE(a->isEnabled());
            continue;
        }
        ++used;
        // popupAction must return this same object for its name, because chooseFromPopup relies on
        // that lookup.
        EXPECT_EQ(hub->popupAction(a->objectName()), a);
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        ran(a->objectName(), [&] { a->trigger(); });
        // ANA is selected again after each item, because some items rebuild or move the list.
        selectStudent(*hub, ana);
    }
    EXPECT_EQ(used, 20);  // twelve items and the four bimesters of the two concept submenus
    // Of all the items, exactly one opens the transcript rows window.
    EXPECT_EQ(transcriptRows, 1);
    // Unregistered before the test ends, because the factory captures the local counter by
    // reference.
    ui::ActionRegistry::unregisterWindow("TfrmManutencaoHistorico");
}

TEST_F(GradeWindows, TheActionOpensTheHub) {
    // Registering also builds the "OpBoletim" action that opens the hub.
    RegisterGradeWindows();
    EXPECT_TRUE(ui::ActionRegistry::hasWindow("TfrmManutencaoNotas"));
    EXPECT_TRUE(ui::ActionRegistry::isBuilt(*ui::ActionRegistry::find("OpBoletim")));
    ui::ActionRegistry::unregisterWindow("TfrmManutencaoNotas");
}

TEST_F(GradeWindows, HubListsClassesAndFallsBackToClassesWithGradeRows) {
    // A 2023 grade row in JARDIM II; no class is created for 2023, so this row is the only way the
    // 2023 choice below can list a class.
    db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo) values (1, :d, :t, 2023)",
              {{"d", port}, {"t", jardim}});
    auto hub = openHub();
    EXPECT_EQ(hub->windowTitle(), "Manutenção do Boletim");
    EXPECT_EQ(hub->yearCombo()->currentText(), "PERIODO LETIVO DE 2025");
    // The 9th-year class is listed with its shift appended after " - "; JARDIM II does not appear
    // until the preschool box is checked.
    EXPECT_EQ(items(hub->classCombo()), QStringList({"5º ANO A", "5º ANO B", "9º ANO - VESPERTINO"}));
    // BIA (Transferido) and CAIO (DESISTENTE) are left out of the default list.
    EXPECT_EQ(names(*hub), QStringList({"ANA", "DORA"}));
    // The count is padded to two digits.
    EXPECT_EQ(hub->studentCountLabel()->text(), "Qt. Alunos: 02");
    EXPECT_TRUE(hub->button("btnChecarDisciplinas")->isEnabled());
    EXPECT_TRUE(hub->button("btnMapaNotas")->isEnabled());  // enabled by the class choice

    hub->check("chkInfantil")->click();
    EXPECT_EQ(items(hub->classCombo()), QStringList({"JARDIM II"}));
    // JARDIM II has no enrolled students yet, so choosing it raises this box.
    EXPECT_TRUE(wasShown("Não foram encontrados alunos matriculados nessa turma e nesse período letivo"));
    hub->check("chkInfantil")->click();

    // A year choice lists that year's classes; the student list waits for a class choice.
    pickYear(*hub, 2023);
    EXPECT_EQ(items(hub->classCombo()), QStringList({"JARDIM II"}));
    EXPECT_EQ(names(*hub), QStringList({"ANA", "DORA"}));
    EXPECT_EQ(hub->studentCountLabel()->text(), "Qt. Alunos: 02");
}

// Choosing a year by its keys keeps the student list of the class chosen before, until a class is
// chosen: it still counts, the window says which year and class it lists, and a student opened from it
// is opened on the year and class it lists, not on the year just chosen (no grade row of 2024 is made
// for a student of 2025).
TEST_F(GradeWindows, AYearChoiceKeepsTheStudentListUntilAClassIsChosen) {
    // A 2024 class with the same grade and series as class A, holding a single student, ELIAS.
    const int old = addClass("5º ANO 2024", 2024, 1, 5);
    enrol(addStudent("ELIAS"), old, "Cursando", 1, 2024);
    HubSelection opened;
    // When the hub opens a student, the runner copies the chooser's selection to show which year
    // and class it was opened on.
    SetModalRunner([&](QDialog& d) {
        if (auto* chooser = qobject_cast<TfrmRelDisciplinas*>(&d)) opened = chooser->selection();
    });
    auto hub = openHub();
    hub->show();
    QApplication::setActiveWindow(hub.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub.get()));
    ASSERT_EQ(names(*hub), QStringList({"ANA", "DORA"}));
    auto* listOrigin = hub->findChild<QLabel*>("lblListaMantida");
    ASSERT_NE(listOrigin, nullptr);
    EXPECT_FALSE(listOrigin->isVisible());
    hub->yearCombo()->setFocus(Qt::TabFocusReason);
    test::PressKey(hub.get(), Qt::Key_Down);  // the newest year first: 2024 comes next
    ASSERT_EQ(hub->yearCombo()->currentText(), "PERIODO LETIVO DE 2024");
    EXPECT_EQ(items(hub->classCombo()), QStringList({"5º ANO 2024"}));
    EXPECT_EQ(names(*hub), QStringList({"ANA", "DORA"}));
    EXPECT_TRUE(listOrigin->isVisible());
    // The label names the year and class the kept list came from, not the year now in the combo.
    EXPECT_EQ(listOrigin->text(), "Lista de alunos do ano letivo 2025, turma 5º ANO A");
    EXPECT_EQ(hub->studentCountLabel()->text(), "Qt. Alunos: 02");
    // The hub's selection keeps the kept list's year and class, 2025 and class A.
    EXPECT_EQ(hub->selection().year, 2025);
    EXPECT_EQ(hub->selection().codturma(), classA);

    hub->studentView()->setFocus(Qt::TabFocusReason);
    // Return on the list opens the selected student, ANA, the first row.
    test::PressKey(hub.get(), Qt::Key_Return);
    EXPECT_EQ(opened.codcli(), ana);
    EXPECT_EQ(opened.year, 2025);
    EXPECT_EQ(opened.codturma(), classA);
    // Opening ANA creates her three rows, one for each of class A's disciplines in 2025, and none
    // for 2024.
    EXPECT_EQ(count("notas", "codcli = :c and codperiodo = 2025 and codturma = :t", {{"c", ana}, {"t", classA}}), 3);
    EXPECT_EQ(count("notas", "codcli = :c and codperiodo = 2024", {{"c", ana}}), 0);

    // A class choice replaces the kept list with that year's students and hides the label.
    pickClass(*hub, "5º ANO 2024");
    EXPECT_EQ(names(*hub), QStringList({"ELIAS"}));
    EXPECT_EQ(hub->studentCountLabel()->text(), "Qt. Alunos: 01");
    EXPECT_EQ(hub->selection().year, 2024);
    EXPECT_FALSE(listOrigin->isVisible());
}

TEST_F(GradeWindows, HubFilters) {
    // ANA gets a row in recovery, DORA a row in final assessment with a prize text; the filters
    // below select by these rows and by the students' statuses.
    db().exec(
        "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, situacao, recuperacao, premio) "
        "values (:a, :d, :t, 2025, :ma, 'RECUPERACAO', 0, null), "
        "(:o, :d, :t, 2025, :mo, 'AVALIACAO FINAL', 0, 'NAO PASSOU POR PREMIO')",
        {{"a", ana}, {"o", dora}, {"d", port}, {"t", classA}, {"ma", mAna}, {"mo", mDora}});
    auto hub = openHub();
    // Checking this box also brings in the Transferido and DESISTENTE students, in roll-number
    // order.
    hub->check("chkTransferidos")->click();
    EXPECT_EQ(names(*hub), QStringList({"ANA", "BIA", "CAIO", "DORA"}));
    hub->check("chkTransferidos")->click();
    // Only ANA has a row whose situacao is RECUPERACAO.
    hub->check("chkRecuperacao")->click();
    EXPECT_EQ(names(*hub), QStringList({"ANA"}));
    hub->check("chkRecuperacao")->click();
    // DORA is the one student left out by this filter.
    hub->check("chkMedia")->click();
    EXPECT_EQ(names(*hub), QStringList({"ANA", "BIA", "CAIO"}));
    hub->check("chkMedia")->click();

    QPushButton* recovery = hub->button("btnRecuperacao");
    // The first click lists only students in recovery and changes the caption to the other mode.
    recovery->click();
    EXPECT_EQ(recovery->text(), "Mostrar Todos os Alunos");
    EXPECT_EQ(names(*hub), QStringList({"ANA"}));
    recovery->click();
    EXPECT_EQ(recovery->text(), "Mostrar Alunos em Recuperação");
    EXPECT_EQ(names(*hub), QStringList({"ANA"}));  // every 'Cursando' student
}

TEST_F(GradeWindows, AnotherYearIsRefusedWithoutTheRightAndKeepsTheList) {
    const int old = addClass("5º ANO 2024", 2024, 1, 5);
    enrol(addStudent("ELIAS"), old, "Cursando", 1, 2024);
    // Without the right, a choice of a year other than the current one is refused.
    ui::Session::write().CurrentMayChangeGrades = QStringLiteral("N");
    auto hub = openHub();
    // Cleared so that only boxes raised by the choices below are checked.
    shown.clear();
    pickYear(*hub, 2024);
    pickClass(*hub, "5º ANO 2024");
    EXPECT_TRUE(wasShown("Você não tem permissão para alterar notas fora do período letivo"));
    // The choice stops: the list stays as it was, on its own year and class.
    EXPECT_EQ(names(*hub), QStringList({"ANA", "DORA"}));
    EXPECT_EQ(hub->selection().year, 2025);
    EXPECT_EQ(hub->selection().codturma(), classA);
    // With the right back, the same class choice goes through, with the combo still on 2024.
    ui::Session::write().CurrentMayChangeGrades = QStringLiteral("S");
    pickClass(*hub, "5º ANO 2024");
    EXPECT_EQ(names(*hub), QStringList({"ELIAS"}));
}

TEST_F(GradeWindows, OpeningAGradedAndAPreschoolStudent) {
    QStringList opened;
    int lines = -1;
    // Records the object name of every modal dialog, and the number of chooser lines when the
    // dialog is the chooser.
    SetModalRunner([&](QDialog& d) {
        opened << d.objectName();
        if (auto* chooser = qobject_cast<TfrmRelDisciplinas*>(&d)) lines = chooser->lines()->rowCount();
    });
    auto hub = openHub();
    // Opens the selected student, ANA by default, and creates her rows before the chooser is
    // shown.
    hub->openStudent();
    EXPECT_EQ(opened, QStringList({"frmRelDisciplinas"}));
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(count("notas", "codcli = :c", {{"c", ana}}), 3);
    // Two history rows for series 5, because PORTUGUÊS maps to one history discipline and both
    // MATEMÁTICA and GEOMETRIA map to the other.
    EXPECT_EQ(count("cadhistorico", "codcli = :c and seriehistorico = 5", {{"c", ana}}), 2);
    // Opening again finds the rows already there and adds none.
    hub->openStudent();
    EXPECT_EQ(count("notas", "codcli = :c", {{"c", ana}}), 3);

    // A student in JARDIM II; with the preschool box checked, opening a student shows the concept
    // window instead of the chooser.
    enrol(addStudent("EVA"), jardim, "Cursando", 1);
    hub->check("chkInfantil")->click();
    hub->openStudent();
    EXPECT_EQ(opened.last(), "FrmManutencaoNotacao");
}

TEST_F(GradeWindows, ChooserRestrictsTeachersGuardsDeletesAndPrintsTheCard) {
    auto hub = openHub();
    // Rows for ANA and DORA in all three of class A's disciplines, so each discipline has two
    // rows.
    FillStudentGradeRows(db(), 2025, classA, {{ana, mAna}, {dora, mDora}});
    // ANA's PORTUGUÊS row is put in recovery with a 7.5 average, which the printed card shows
    // below.
    db().exec(
        "update notas set m1 = 7.5, f1 = 2, media = 7.5, situacao = 'RECUPERACAO' where codcli = :c and "
        "coddisciplina = :d",
        {{"c", ana}, {"d", port}});
    // Employee 5 is assigned MATEMÁTICA in class A; employee 6 is assigned PORTUGUÊS only in the
    // 9th-year class.
    db().exec("insert into listadisciplina (CodDisplina, CodTurma, CodFunc) values (:d, :t, 5), (:p, :o, 6)",
              {{"d", mat}, {"t", classA}, {"p", port}, {"o", class9}});

    // As employee 5, the chooser lists only the disciplines assigned to that employee in class A.
    ui::Session::write().CurrentEmployeeCode = QStringLiteral("5");
    {
        TfrmRelDisciplinas chooser(*hub);
        EXPECT_EQ(chooser.lines()->rowCount(), 1);
        EXPECT_EQ(chooser.lines()->value(0, "disciplina").toString(), "MATEMÁTICA");
        // The recovery filter lists PORTUGUÊS, ANA's recovery row, although it is not assigned to
        // employee 5.
        chooser.recoveryOnly()->click();  // the recovery filter ignores the assignment
        ASSERT_EQ(chooser.lines()->rowCount(), 1);
        EXPECT_EQ(chooser.lines()->value(0, "disciplina").toString(), "PORTUGUÊS");
    }
    // Employee 6 has nothing assigned in class A, so the list is empty and a box explains why.
    ui::Session::write().CurrentEmployeeCode = QStringLiteral("6");
    shown.clear();
    {
        TfrmRelDisciplinas chooser(*hub);
        EXPECT_EQ(chooser.lines()->rowCount(), 0);
        EXPECT_TRUE(wasShown("Você não tem acesso suficiente para modificar as notas desta turma"));
        chooser.ChooseGradeEntryWindow();  // an empty list opens nothing
    }
    // With no employee code set, the chooser lists every discipline.
    ui::Session::write().CurrentEmployeeCode = QString();
    TfrmRelDisciplinas chooser(*hub);
    EXPECT_EQ(chooser.studentLabel()->text(), "ANA");
    ASSERT_EQ(chooser.lines()->rowCount(), 3);

    print::CapturePrintSink capture;
    // One print job, whose dump must contain the student, the class, the product's description,
    // the disciplines, the 7.5 average written with a decimal comma, and the page footer.
    chooser.printReportCardClick();
    ASSERT_EQ(capture.count(), 1);
    const QString dump = capture.last()->dumpText();
    for (const char* text : {"Aluno(a):", "ANA", "5º ANO A", "5º ANO - ENSINO FUNDAMENTAL", "PORTUGUÊS", "7,50",
                             "GEOMETRIA", "Recuperação", "Página 1 de 1"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(text))) << text << "\n" << dump.toStdString();

    // Without the delete right, the removal is refused and both PORTUGUÊS rows remain.
    ui::Session::write().CurrentMayDeleteDiscipline = QStringLiteral("N");
    shown.clear();
    chooser.removeFromClass();
    EXPECT_TRUE(wasShown("Você não possui acesso para excluir esta disciplina."));
    EXPECT_EQ(count("notas", "coddisciplina = :d", {{"d", port}}), 2);
    ui::Session::write().CurrentMayDeleteDiscipline = QStringLiteral("S");
    // In February 2026 the 2025 rows belong to a previous period, so removal is refused.
    fixToday(QDate(2026, 2, 1));
    shown.clear();
    chooser.removeFromClass();
    EXPECT_TRUE(wasShown("Não posso apagar uma disciplina do período anterior."));
    fixToday(QDate(2025, 6, 10));
    // Removes only ANA's PORTUGUÊS row; DORA's row remains.
    chooser.removeFromStudent();  // the first line: PORTUGUÊS
    EXPECT_EQ(count("notas", "coddisciplina = :d", {{"d", port}}), 1);
    // The removals act on the chooser's current first line, now MATEMÁTICA, and remove it for both
    // students; only GEOMETRIA is left listed.
    chooser.removeFromClass();  // now MATEMÁTICA, of both students
    EXPECT_EQ(count("notas", "coddisciplina = :d", {{"d", mat}}), 0);
    EXPECT_EQ(chooser.lines()->rowCount(), 1);
}

TEST_F(GradeWindows, TransferRenumberAndRollCallFromTheHub) {
    // FABIO holds roll number 7 in class B, so a student transferred there should get 8.
    enrol(addStudent("FABIO"), classB, "Cursando", 7);
    auto hub = openHub();
    // ANA's grade row must move with her to the new class.
    gradeRow(ana, classA, port, mAna);
    hub->transferClick();
    ASSERT_TRUE(hub->transferPanel()->isVisibleTo(hub.get()));
    // The list is disabled while the transfer panel is open and enabled again once the transfer is
    // done.
    EXPECT_FALSE(hub->studentView()->isEnabled());
    EXPECT_EQ(items(hub->transferTarget()), QStringList({"5º ANO B"}));
    const QPoint before = hub->transferPanel()->pos();
    // Pressing at (5, 5) and releasing at (45, 25) drags the panel by its body.
    QTest::mousePress(hub->transferPanel(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(hub->transferPanel(), QPoint(45, 25));
    QTest::mouseRelease(hub->transferPanel(), Qt::LeftButton, {}, QPoint(45, 25));
    EXPECT_NE(hub->transferPanel()->pos(), before);  // the panel can be dragged
    // ANA moves to class B with roll number 8, her grade row now points at class B, and class A
    // lists only DORA.
    hub->confirmTransfer();
    EXPECT_TRUE(wasShown("Transferência de turma realizada com sucesso!!!"));
    EXPECT_EQ(names(*hub), QStringList({"DORA"}));
    EXPECT_EQ(db().scalar("select numchamada from cadmatricula where codmatricula = :m", {{"m", mAna}}).toInt(), 8);
    EXPECT_EQ(count("notas", "codturma = :t", {{"t", classB}}), 1);
    EXPECT_TRUE(hub->studentView()->isEnabled());

    // The roll-call panel acts on the selected student, DORA, the only one left listed.
    hub->rollCallClick();
    ASSERT_TRUE(hub->rollCallPanel()->isVisibleTo(hub.get()));
    hub->rollCallEdit()->setText("X1");
    shown.clear();
    // A value that is not a number raises the box and keeps the panel open for a new entry.
    hub->rollCallLeft();
    EXPECT_TRUE(wasShown(RollCallNotANumberMessage()));
    EXPECT_TRUE(hub->rollCallPanel()->isVisibleTo(hub.get()));
    hub->rollCallEdit()->setText("9");
    // A valid number is saved when the edit is left, and the panel closes.
    hub->rollCallLeft();
    EXPECT_FALSE(hub->rollCallPanel()->isVisibleTo(hub.get()));
    EXPECT_EQ(db().scalar("select numchamada from cadmatricula where codmatricula = :m", {{"m", mDora}}).toInt(), 9);

    // AARÃO, with roll number 5, sorts before DORA by name.
    enrol(addStudent("AARÃO"), classA, "Cursando", 5);
    // After renumbering, AARÃO and DORA are listed in that order and DORA gets 2; BIA, who is not
    // listed, keeps her 2.
    hub->renumberClick();
    EXPECT_EQ(names(*hub), QStringList({"AARÃO", "DORA"}));
    EXPECT_EQ(db().scalar("select numchamada from cadmatricula where codmatricula = :m", {{"m", mDora}}).toInt(), 2);
    EXPECT_EQ(db().scalar("select numchamada from cadmatricula where codmatricula = :m", {{"m", mBia}}).toInt(), 2);
}

TEST_F(GradeWindows, EveryCheckRunTwiceAddsNothingTheSecondTime) {
    auto hub = openHub();
    // Row counts of the three tables that the checks write into.
    auto totals = [&] { return QList<int>{count("notas"), count("notasaux"), count("cadhistorico")}; };
    // The report-card check disables its own button once it has run.
    hub->checkReportCardClick();
    EXPECT_FALSE(hub->button("btnChecarDisciplinas")->isEnabled());
    const QList<int> afterCheck = totals();
    // 6 grade rows for two listed students times three disciplines, and 4 history rows for two
    // students times two history disciplines.
    EXPECT_EQ(afterCheck, (QList<int>{6, 0, 4}));
    hub->checkReportCardClick();
    EXPECT_EQ(totals(), afterCheck);
    // The class check adds 2 auxiliary rows, one for each listed student, from the single
    // auxiliary link that SetUp makes for PORTUGUÊS in class A.
    hub->checkClassClick();
    const QList<int> afterClass = totals();
    EXPECT_EQ(afterClass, (QList<int>{6, 2, 4}));
    // Running every check again leaves all three totals unchanged, while each still shows its
    // success box.
    hub->checkClassClick();
    hub->checkStudentClick();
    hub->checkTranscriptClick();
    hub->correctGradesClick();
    EXPECT_EQ(totals(), afterClass);
    EXPECT_TRUE(wasShown("Processo concluído com sucesso!!!"));
    EXPECT_TRUE(wasShown("Verificação de histórico feita com sucesso."));
    EXPECT_TRUE(wasShown("Notas corrigidas com sucesso!!!"));
}

TEST_F(GradeWindows, TheReportCardCheckAddsNothingForAnotherYear) {
    // No period covers 2026, so the hub opens on 2025; the check then writes nothing, because the
    // current date's year is not the hub's year.
    fixToday(QDate(2026, 3, 2));  // 2026 has no period: the hub opens on 2025
    auto hub = openHub();
    EXPECT_EQ(hub->selection().year, 2025);
    shown.clear();
    hub->checkReportCardClick();
    EXPECT_EQ(count("notas"), 0);
    EXPECT_TRUE(wasShown("Processo concluído com sucesso!!!"));
    EXPECT_FALSE(hub->button("btnChecarDisciplinas")->isEnabled());
}

TEST_F(GradeWindows, ConceptWindowSavesBrowsesAndKeepsTypedText) {
    const int eva = addStudent("EVA");
    // EVA and FABIO in JARDIM II with roll numbers 1 and 2, so Next from EVA reaches FABIO, the
    // last one.
    const int mEva = enrol(eva, jardim, "Cursando", 1);
    const int mFabio = enrol(addStudent("FABIO"), jardim, "Cursando", 2);
    auto hub = openHub();
    hub->check("chkInfantil")->click();
    TFrmManutencaoNotacao concepts(*hub);
    concepts.show();
    EXPECT_EQ(concepts.bimester(), 2);  // today between the 2nd and 3rd bimesters' start
    EXPECT_TRUE(concepts.bimesterOption(2)->isChecked());
    // The student is shown as name followed by codcli in brackets.
    EXPECT_EQ(concepts.studentLabel()->text(), QStringLiteral("EVA[%1]").arg(eva));

    // An apostrophe, double quotes and a line break must survive the save and the reload.
    const QString text = QStringLiteral("Brinca com os colegas.\nReconhece as cores; d'Ávila \"ajuda\".");
    concepts.memo()->setPlainText(text);
    concepts.saveClick();
    // The save button turns off after a save and waits for a change.
    EXPECT_FALSE(concepts.button("btnSalvar")->isEnabled());
    EXPECT_EQ(db().scalar("select conceito2b from notasconceito where codmatricula = :m", {{"m", mEva}}).toString(),
              text);
    concepts.memo()->setPlainText(QStringLiteral("Outro texto"));
    // A second save for the same enrolment updates its row and adds none.
    concepts.saveClick();
    EXPECT_EQ(count("notasconceito"), 1);

    concepts.move(StudentMove::Next);
    EXPECT_EQ(hub->selection().codmatricula(), mFabio);
    EXPECT_TRUE(concepts.memo()->toPlainText().isEmpty());
    // On the last student, Last is disabled and First stays enabled.
    EXPECT_FALSE(concepts.button("btnUltimo")->isEnabled());
    EXPECT_TRUE(concepts.button("btnPrimeiro")->isEnabled());
    concepts.move(StudentMove::Next);  // the last student stays
    EXPECT_EQ(hub->selection().codmatricula(), mFabio);

    // A failed save keeps the text, also through the error box and a new activation.
    db().exec(
        "create trigger trg_conceito before insert on notasconceito for each row "
        "signal sqlstate '45000' set message_text = 'disco cheio'");
    concepts.memo()->setPlainText(text);
    shown.clear();
    concepts.saveClick();
    db().exec("drop trigger trg_conceito");
    // The failure shows exactly one box.
    EXPECT_EQ(shown.size(), 1);
    QEvent activate(QEvent::WindowActivate);
    // A window activation must not reload the memo and wipe the unsaved text.
    QApplication::sendEvent(&concepts, &activate);
    EXPECT_EQ(concepts.memo()->toPlainText(), text);
    EXPECT_TRUE(concepts.button("btnSalvar")->isEnabled());
    // With the trigger dropped, the same save succeeds: EVA and FABIO now have one row each.
    concepts.saveClick();
    EXPECT_EQ(count("notasconceito"), 2);

    concepts.move(StudentMove::First);
    concepts.move(StudentMove::Next);
    EXPECT_EQ(concepts.memo()->toPlainText(), text);  // apostrophes, quotes and the line break come back
    concepts.move(StudentMove::First);
    // Bimester 1 has no text for EVA, and switching back to 2 reloads her saved text.
    concepts.chooseBimester(1);
    EXPECT_TRUE(concepts.memo()->toPlainText().isEmpty());
    concepts.chooseBimester(2);
    EXPECT_EQ(concepts.memo()->toPlainText(), "Outro texto");
}

// "Verificar as disciplinas desta turma" chosen by keys from the hub's menu, on a class of 110 whose
// students all lack their rows: forty to a pass, so three passes. The student bar, as long as the list,
// stands after each pass at the students done, exactly those whose rows are written by then, and is
// hidden at the end.
TEST_F(GradeWindows, CheckingTheClassAdvancesTheStudentBarAsItsPassesEnd) {
    auto hub = openHubOnAClassOf110();
    auto* bar = hub->findChild<QProgressBar*>("pbAlunos");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(hub->studentModel()->rowCount(), 110);
    QList<int> steps, withRows;
    int maximum = 0;
    // At each change of the bar, records its value, its maximum, and how many of class A's
    // students have grade rows at that moment.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        steps << value;
        maximum = bar->maximum();
        withRows
            << db().scalar("select count(distinct codcli) from notas where codturma = :t", {{"t", classA}}).toInt();
    });
    ASSERT_TRUE(chooseFromPopup(*hub, "Verificarasdisciplinasdestaturma1"));
    EXPECT_EQ(maximum, 110);
    // 110 students at forty per pass: 40, 80, then the remaining 30 reach 110.
    EXPECT_EQ(steps, (QList<int>{0, 40, 80, 110}));
    EXPECT_EQ(withRows, (QList<int>{0, 40, 80, 110}));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(wasShown("Processo concluído com sucesso!!!"));
    const int disciplines = count("disciplinas", "codturma = :t", {{"t", classA}});
    // Every one of the 110 students ends with one row per discipline of class A.
    for (int r = 0; r < 110; ++r)
        EXPECT_EQ(count("notas", "codcli = :c and codturma = :t",
                        {{"c", hub->studentModel()->value(r, "codcli")}, {"t", classA}}),
                  disciplines);
}

// While the class check runs, a second "Verificar" (by the menu's keys, and as its menu item triggers
// it), Esc, a close and reject() arrive from a timer that its loop lets run. The check goes on alone:
// no menu opens, the hub stays open, one question and one closing message, and the bar advances once.
TEST_F(GradeWindows, TheClassCheckStartsNothingElseAndStaysOpenWhileItRuns) {
    auto hub = openHubOnAClassOf110();
    auto* bar = hub->findChild<QProgressBar*>("pbAlunos");
    ASSERT_NE(bar, nullptr);
    QList<int> steps;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { steps << value; });
    bool fired = false, menuOpened = true, stayed = false;
    int firedAt = -1;
    // A zero-delay timer fires only once the check lets the event loop run, here after its first
    // pass; it then tries a second check by keys and by trigger, Esc, close and reject.
    QTimer::singleShot(0, hub.get(), [&] {
        fired = true;
        firedAt = bar->value();
        menuOpened = chooseFromPopup(*hub, "Verificarasdisciplinasdestaturma1");
        hub->popupAction("Verificarasdisciplinasdestaturma1")->trigger();  // as its menu item does
        test::PressKey(hub.get(), Qt::Key_Escape);
        hub->close();
        hub->reject();
        stayed = hub->isVisible();
    });
    shown.clear();
    ASSERT_TRUE(chooseFromPopup(*hub, "Verificarasdisciplinasdestaturma1"));
    ASSERT_TRUE(fired) << "the check let no timer run";
    // The timer ran after the first pass, when the bar stood at 40.
    EXPECT_EQ(firedAt, 40);
    EXPECT_FALSE(menuOpened);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(hub->isVisible());
    EXPECT_EQ(steps, (QList<int>{0, 40, 80, 110}));
    QStringList texts;
    for (const ui::ShownDialog& d : shown) texts << d.text;
    // The second check added neither its question nor another closing box.
    EXPECT_EQ(texts.join(" | ").toStdString(),
              "Deseja verificar as disciplinas desta turma? | Processo concluído com sucesso!!!");
}
