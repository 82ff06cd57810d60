/*
 * Exercises the student list windows through their buttons, boxes and grid, using a fixture
 * database of two years, three classes and five enrolments. The tests check grid contents, sort
 * toggles, dialog texts, printed pages and exported spreadsheets. ScriptedDialogs records each
 * message box and supplies the scripted answers. CapturePrintSink collects whatever a print or
 * export produces, so it is created before the click whose output a test inspects. The last test
 * checks that registering the windows makes each action key resolve to a registered window class.
 */
#include "ListsFixture.h"
#include "print/PageReport.h"
#include "print/PdfTools.h"
#include "support/Typing.h"

#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/StudentPhoto.h"
#include "students/lists/FamilyListWindows.h"
#include "students/lists/ListWindowHelpers.h"
#include "students/lists/StudentListWindows.h"
#include "students/lists/TfrmImpressaoCarteirinhas.h"
#include "students/lists/TfrmRelAlunosTurma.h"
#include "students/lists/TfrmRelacaoAniversariantes.h"
#include "ui/ActionRegistry.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

using namespace tessaly;
using namespace tessaly::students;
using ui::ScriptedDialogs;

namespace tessaly::test {

namespace {

// The grid's texts of one column, in its order.
QStringList GridColumn(const QTableView* view, int column) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, column).data(Qt::DisplayRole).toString();
    return out;
}

// Header texts of the columns the view does not hide, left to right, so a test compares only the
// titles a user can see.
QStringList VisibleTitles(const QTableView* view) {
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c)) out << view->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

}  // namespace

// Seeds data shared by every window test: BIA is the one student with a 2024 enrolment, and DANI
// is the one whose status is not Cursando or Aprovado.
class StudentListWindows : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        addYear(2024);
        addYear(2025);
        lastYear_ = addClassAt("4º ANO A", 2024, 1, 4);
        classA_ = addClassAt("5º ANO A", 2025, 1, 5);
        // Only classB_ is given a shift here; classA_ prints as Matutino in the first test.
        classB_ = addClassAt("5º ANO B", 2025, 1, 5, "Vespertino");
        // BIA shares mother MÁRCIA with ANA, which gives one line in the mothers list, and has
        // PAULO as both father and guardian.
        const qint64 bia =
            enrol("BIA", classA_, 2025, 2, "Cursando",
                  {{"mae", "MÁRCIA"}, {"pai", "PAULO"}, {"reponsavel", "PAULO"}, {"dtnascimento", QDate(2014, 3, 9)}});
        enrol("ANA", classA_, 2025, 2, "Cursando", {{"mae", "MÁRCIA"}, {"dtnascimento", QDate(2014, 3, 11)}});
        enrol("CAIO", classA_, 2025, 1, "Aprovado", {{"reponsavel", "CLARA"}, {"dtnascimento", QDate(2013, 7, 1)}});
        // Transferido keeps DANI out of the class grid and the birthday search, but the
        // all-classes print still shows her.
        enrol("DANI", classA_, 2025, 3, "Transferido", {{"dtnascimento", QDate(2014, 3, 10)}});
        enrol("EDU", classB_, 2025, 1, "Cursando", {{"dtnascimento", QDate(2014, 3, 10)}});
        // This 2024 enrolment makes BIA a returning student in the export, and puts PAULO in the
        // 2024 guardian list.
        addEnrolment(bia, lastYear_, 2024, "Aprovado");
    }

    int lastYear_ = 0;
    int classA_ = 0;
    int classB_ = 0;
};

TEST_F(StudentListWindows, ClassListChoosesYearAndClassAndSortsByTheClickedTitle) {
    ScriptedDialogs dialogs;
    TfrmRelAlunosTurma window;
    // Before a year is chosen, the buttons only warn.
    window.btnTodosClick();
    EXPECT_EQ(dialogs.last().text, "Selecione o período letivo.");
    ASSERT_TRUE(window.chooseYear(2025));
    window.btnExcelClick();
    EXPECT_EQ(dialogs.last().text, "Selecione a turma.");
    dialogs.clear();
    // Only the two 2025 classes are offered; the 2024 class is not.
    EXPECT_EQ(window.classBox()->count(), 2);
    ASSERT_TRUE(window.classBox()->choose(classA_));
    EXPECT_EQ(VisibleTitles(window.grid()), (QStringList{"CHAMADA", "ALUNO"}));
    // The starting order is by call number: CAIO has 1, while ANA and BIA share 2.
    EXPECT_EQ(GridColumn(window.grid(), 1), (QStringList{"CAIO", "ANA", "BIA"}));  // DANI left out
    EXPECT_EQ(GridColumn(window.grid(), 0), (QStringList{"1", "2", "2"}));

    // A first click on a title sorts ascending by that column and puts the current row back at the
    // top; a second click on the same title reverses the order.
    window.titleClick(1);
    EXPECT_EQ(GridColumn(window.grid(), 1), (QStringList{"ANA", "BIA", "CAIO"}));
    EXPECT_EQ(window.grid()->currentIndex().row(), 0);
    window.titleClick(1);
    EXPECT_EQ(GridColumn(window.grid(), 1), (QStringList{"CAIO", "BIA", "ANA"}));
    window.titleClick(0);
    EXPECT_EQ(GridColumn(window.grid(), 1), (QStringList{"CAIO", "ANA", "BIA"}));
    EXPECT_TRUE(dialogs.empty());

    // The dot-matrix list follows the grid's order; the page report holds the same students.
    print::CapturePrintSink capture;
    // This is the second click on column 0, so the order is descending: BIA (2) comes before CAIO
    // (1).
    window.titleClick(0);  // descending by number
    // Answering No to the print question gives the plain text page, and answering Yes gives the
    // page report.
    dialogs.answerNo();
    window.btnImprimirClick();
    const auto* text = capture.lastAs<print::TextPage>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->title(), "Relação de Alunos por Turma");
    EXPECT_TRUE(text->pageText(0).at(6).startsWith("2             BIA"));
    EXPECT_TRUE(text->pageText(0).at(8).startsWith("1             CAIO"));
    dialogs.answerYes();
    window.btnImprimirClick();
    EXPECT_TRUE(capture.lastText().contains("Turma: 5º ANO A    Turno: Matutino"));

    // An empty class says so.
    window.classBox()->choose(classB_);
    db().exec("delete from cadmatricula where codturma = :t", {{"t", classB_}});
    window.classBox()->choose(classB_);
    EXPECT_EQ(dialogs.last().text, "Não foram encontrados alunos matriculados nessa turma e nesse período letivo");
    EXPECT_EQ(dialogs.last().caption, "Atenção");
}

TEST_F(StudentListWindows, AllClassesPrintEveryStatusAndTheExportFlagsNewAndReturningStudents) {
    ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    TfrmRelAlunosTurma window;
    window.chooseYear(2025);
    window.classBox()->choose(classA_);
    // Printing all classes ignores the chosen class and status, so DANI and classB_'s EDU appear
    // too.
    window.btnTodosClick();
    const QString all = capture.lastText();
    for (const char* name : {"CAIO", "ANA", "BIA", "DANI", "EDU"}) EXPECT_TRUE(all.contains(name)) << name;
    EXPECT_LT(all.indexOf(" DANI\n"), all.indexOf(" EDU\n"));

    // The export opens the written file, which is read back as a zip of spreadsheet parts.
    window.btnExcelClick();
    ASSERT_EQ(capture.entries().last().kind, print::CapturePrintSink::OpenedFile);
    const QString path = capture.entries().last().path;
    const QString strings = ZipMember(path, "xl/sharedStrings.xml");
    const QString sheet = ZipMember(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(strings.contains("5º ANO A - 2025"));
    // CAIO and ANA are new, BIA returns; the totals row under them.
    EXPECT_TRUE(sheet.contains("<c r=\"C6\"") && sheet.contains("<c r=\"D6\""));
    EXPECT_TRUE(QRegularExpression("<c r=\"C6\"[^>]*><v>2</v>").match(sheet).hasMatch());
    EXPECT_TRUE(QRegularExpression("<c r=\"D6\"[^>]*><v>1</v>").match(sheet).hasMatch());
}

TEST_F(StudentListWindows, ParentsOfAClassPrintAndExport) {
    print::CapturePrintSink capture;
    TfrmRelPais window;
    // The year box opens on 2025 without any choice being made.
    EXPECT_EQ(window.yearBox()->value(), 2025);
    ASSERT_TRUE(window.classBox()->choose(classA_));
    EXPECT_EQ(VisibleTitles(window.grid()), (QStringList{"CHAMADA", "MATRÍCULA", "ALUNO"}));
    EXPECT_EQ(GridColumn(window.grid(), 2), (QStringList{"ANA", "BIA"}));  // "Cursando" only, by name
    window.btnImprimirClick();
    EXPECT_TRUE(capture.lastText().contains("ALUNO(A): BIA"));
    window.btnExcelClick();
    EXPECT_TRUE(ZipMember(capture.entries().last().path, "xl/sharedStrings.xml").contains("2025 | 5º ANO A"));
}

TEST_F(StudentListWindows, MothersGuardiansAndBirthDates) {
    TfrmRelMaes mothers;
    // MÁRCIA is the mother of both ANA and BIA but appears on one line.
    EXPECT_EQ(GridColumn(mothers.grid(), 0), (QStringList{"MÁRCIA"}));  // two children, one line

    TfrmRelResponsaveis guardians;
    // PAULO is BIA's guardian and also her father, yet he is listed once; countLabel pads the
    // count to two digits.
    EXPECT_EQ(GridColumn(guardians.grid(), 0), (QStringList{"CLARA", "PAULO"}));
    EXPECT_EQ(guardians.countLabel()->text(), "02");
    // Typed text is upper-cased in the box and filters the guardians by name prefix.
    TypeText(guardians.nameBox(), "pa");
    EXPECT_EQ(guardians.nameBox()->text(), "PA");
    EXPECT_EQ(GridColumn(guardians.grid(), 0), (QStringList{"PAULO"}));
    guardians.yearBox()->setValue(2024);
    emit guardians.yearBox()->editingFinished();
    // In 2024 only BIA is enrolled, so her guardian PAULO is the only one left; the CL prefix then
    // matches no one.
    EXPECT_EQ(GridColumn(guardians.grid(), 0), (QStringList{"PAULO"}));  // BIA's guardian, enrolled in 2024 too
    Retype(guardians.nameBox(), "CL");
    EXPECT_TRUE(GridColumn(guardians.grid(), 0).isEmpty());
    guardians.yearBox()->setValue(2025);
    emit guardians.yearBox()->editingFinished();
    print::CapturePrintSink capture;
    guardians.btnImprimirClick();
    // After printing, the name box is empty and the output includes CLARA.
    EXPECT_TRUE(guardians.nameBox()->text().isEmpty());
    EXPECT_TRUE(capture.lastText().contains("Nome..: CLARA"));

    TfrmRelDtNascimento births;
    EXPECT_EQ(births.model()->rowCount(), 0);  // empty until a class is chosen
    ASSERT_TRUE(births.classBox()->choose(classA_));
    // The rows follow call-number order (CAIO 1, ANA 2, BIA 2), not birth-date order, and the name
    // sits in column 3.
    EXPECT_EQ(GridColumn(births.grid(), 3), (QStringList{"CAIO", "ANA", "BIA"}));
    EXPECT_EQ(births.model()->value(0, "dtnascimento").toDate(), QDate(2013, 7, 1));
    EXPECT_EQ(births.countLabel()->text(), "03");
}

TEST_F(StudentListWindows, IdCardWindowStartsOnNextYearFromNovemberAndPrintsTheRegistryPhoto) {
    ScriptedDialogs dialogs;
    // With the clock fixed in November 2024, the window opens on 2025, the year IdCardYear gives
    // from November on.
    Clock::setFixed(QDateTime(QDate(2024, 11, 5), QTime(10, 0)));
    std::unique_ptr<TfrmImpressaoCarteirinhas> window(TfrmImpressaoCarteirinhas::create());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->yearBox()->value(), 2025);
    // Every 2025 enrolment is listed by name, whatever its status or class.
    EXPECT_EQ(GridColumn(window->grid(), 1), (QStringList{"ANA", "BIA", "CAIO", "DANI", "EDU"}));
    // The lower-case "e" matches as a name prefix, so only EDU remains.
    TypeText(window->nameBox(), "e");
    EXPECT_EQ(GridColumn(window->grid(), 1), (QStringList{"EDU"}));
    window->nameBox()->clear();
    window->classFilter()->click();
    ASSERT_TRUE(window->classBox()->choose(classB_));
    EXPECT_EQ(GridColumn(window->grid(), 1), (QStringList{"EDU"}));

    // A photo stored through the registry shows in the photo box and on the card.
    const qint64 edu = window->model()->value(0, "codcli").toLongLong();
    StudentPhoto::store(db(), edu, jpegOf(Qt::green, 80));
    // showPhoto reads the current row, so the row is selected before the call.
    window->grid()->setCurrentIndex(window->model()->index(0, 1));
    window->showPhoto();
    EXPECT_FALSE(window->photoBox()->pixmap().isNull());
    print::CapturePrintSink capture;
    window->btnImprimirClick();
    // The card is a PageReport whose named items carry the student's photo, name and class shift.
    const auto* card = capture.lastAs<print::PageReport>();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->find("fotocli"), nullptr);
    EXPECT_EQ(card->find("fotocli")->kind, print::ReportItem::Picture);
    EXPECT_EQ(card->find("cliente")->text, "EDU");
    EXPECT_EQ(card->find("turno")->text, "Vespertino");
    EXPECT_TRUE(dialogs.empty());

    // Without the logo file the window does not open.
    db().exec("update cadempresa set logotipo = 'falta.bmp'");
    EXPECT_EQ(TfrmImpressaoCarteirinhas::create(), nullptr);
    EXPECT_EQ(dialogs.last().text, "Logomarca da empresa não encontrada, verifique!");
}

TEST_F(StudentListWindows, BirthdayWindowSearchesRefusesBadDatesAndPrintsAllClasses) {
    ScriptedDialogs dialogs;
    TfrmRelacaoAniversariantes window;  // yesterday to tomorrow: 09/03 to 11/03
    // The default range runs from yesterday to tomorrow, and the rows are ordered by birthday
    // within it: BIA 09/03, EDU 10/03, ANA 11/03.
    EXPECT_EQ(window.firstDate()->text(), "09/03/2025");
    EXPECT_EQ(GridColumn(window.grid(), 1), (QStringList{"BIA", "EDU", "ANA"}));  // DANI left: transferred
    EXPECT_EQ(VisibleTitles(window.grid()), (QStringList{"Código", "Aluno"}));
    EXPECT_TRUE(window.previousButton()->isHidden());

    // An impossible date makes the search return false, names the bad text in the message, and
    // leaves the grid as it was.
    window.secondDate()->setText("31/02/2025");
    EXPECT_FALSE(window.btnPesquisarClick());
    EXPECT_TRUE(dialogs.last().text.contains("31/02/2025"));
    EXPECT_EQ(window.model()->rowCount(), 3);  // the list as it was
    window.firstDate()->clear();
    EXPECT_FALSE(window.btnPesquisarClick());
    EXPECT_EQ(dialogs.last().text, "Informe as duas datas no formato dd/mm/aaaa.");
    window.firstDate()->setText("09/03/2025");

    window.secondDate()->setText("10/03/2025");
    // With the class filter checked, only classB_'s EDU is born on 10/03; unchecking the filter
    // restores all classes before printing.
    window.classFilter()->click();
    window.classBox()->choose(classB_);
    EXPECT_EQ(GridColumn(window.grid(), 1), (QStringList{"EDU"}));
    window.classFilter()->click();

    print::CapturePrintSink capture;
    window.btnImprimirClick();
    const auto* report = capture.lastAs<print::PageReport>();
    ASSERT_NE(report, nullptr);
    // Without the class filter, the report's turma parameter reads TODAS.
    EXPECT_EQ(report->parameter("turma"), "TODAS");
    EXPECT_EQ(report->parameter("d2"), "10/03/2025");
    EXPECT_TRUE(capture.lastText().contains(" BIA\n"));

    window.grid()->setCurrentIndex(window.model()->index(1, 0));
    // showDetails opens tab 1 on the current row; move(-1) steps back one row, where detail box 11
    // shows the birth date.
    window.showDetails();
    EXPECT_EQ(window.tabs()->currentIndex(), 1);
    EXPECT_EQ(window.detailBoxes().at(1)->text(), "EDU");
    window.move(-1);
    EXPECT_EQ(window.detailBoxes().at(1)->text(), "BIA");
    EXPECT_EQ(window.detailBoxes().at(11)->text(), "09/03/2014");

    // Filtering by class in a year without classes.
    db().exec("delete from cadturmas where codperiodoletivo = 2025");
    TfrmRelacaoAniversariantes noClasses;
    noClasses.classFilter()->click();
    EXPECT_EQ(dialogs.last().text, "Não há Turma selecionada");
    EXPECT_FALSE(noClasses.classFilter()->isChecked());
}

TEST_F(StudentListWindows, ActionsOpenTheWindows) {
    // Registration must run before the lookups, and each key must map to a definition whose window
    // class is registered.
    RegisterStudentListWindows();
    for (const char* key :
         {"RelAlunosTurma", "RelPais", "RelMaes", "RelResponsaveis", "Action2", "OpImpCarteirinha", "RelAniversario"}) {
        SCOPED_TRACE(key);
        const ui::ActionDef* def = ui::ActionRegistry::find(key);
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(ui::ActionRegistry::hasWindow(def->windowClass));
    }
}

}  // namespace tessaly::test
