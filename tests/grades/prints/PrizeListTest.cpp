/*
 * Exercises the prize list. LoadPrizeList picks students whose marks in a discipline add up to at
 * least the annual points in cadparametos. PrizeListPage lays those students out as paged text.
 * TfrmRelPremio builds the same listing from year and class combos and prints it.
 * TfrmVisualizaNotasTurma steps through a hub's student list showing grade rows. The fixture sets
 * the threshold to 21 before every test. Each test then creates its own students, enrolments and
 * grade rows through the GradesFixture helpers, and checks the loaded rows, the printed lines or
 * the widgets.
 */
#include "grades/prints/PrizeList.h"

#include "../GradesFixture.h"
#include "core/Text.h"
#include "grades/HubTools.h"
#include "grades/prints/TfrmRelPremio.h"
#include "grades/prints/TfrmVisualizaNotasTurma.h"
#include "print/PrintSink.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace tessaly::test {

using namespace grades;
using namespace grades::prints;

class PrizeList : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        answerDialogs();
        // A threshold of 21 puts three marks of 7 exactly on the line, while 7, 7 and 6.9 (20.9)
        // fall short.
        db().exec("update cadparametos set pontuacaoanual = 21");
    }
    // Writes m1 to m4 and media into the grade row for the student, class, discipline, enrolment
    // and year, and returns that row's codnota. Entries missing from m bind as a null QString,
    // except m4, which defaults to "0", so three marks sum to their own total.
    int graded(int codcli, int codmatricula, int cls, int coddisciplina, const QStringList& m, int year = 2025) {
        const int r = gradeRow(codcli, cls, coddisciplina, codmatricula, year);
        db().exec("update notas set m1 = :a, m2 = :b, m3 = :c, m4 = :d, media = :e where codnota = :n",
                  {{"a", m.value(0)},
                   {"b", m.value(1)},
                   {"c", m.value(2)},
                   {"d", m.value(3, "0")},
                   {"e", m.value(4)},
                   {"n", r}});
        return r;
    }
    // Collects the cliente column of every row in model order, so list comparisons also check
    // ordering.
    static QStringList names(ui::QueryModel* m) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->value(r, "cliente").toString();
        return out;
    }
};

TEST_F(PrizeList, StudentsReachingTheAnnualPointsWithTheirDisciplines) {
    const int ana = addStudent("ANA");
    const int ma = enrol(ana, classA, "Cursando", 1);
    graded(ana, ma, classA, port, {"7", "7", "7"});   // 21: reaches
    graded(ana, ma, classA, mat, {"7", "7", "6.9"});  // 20.9: not
    const int beto = addStudent("BETO");
    const int mb = enrol(beto, classA, "Cursando", 2);
    graded(beto, mb, classA, port, {"7", "7", "6.9"});
    const int caio = addStudent("CAIO");  // qualifying row carries another class of the year
    const int mc = enrol(caio, classA, "Cursando", 3);
    graded(caio, mc, classB, geo, {"8", "8", "8"});
    const int dora = addStudent("DORA");
    // DORA's enrolment is Transferido, so she counts only when LoadPrizeList's last argument is
    // true.
    graded(dora, enrol(dora, classA, "Transferido", 4), classA, port, {"9", "9", "9"});

    // With the flag false only ANA and CAIO qualify; BETO's 20.9 never does.
    EXPECT_EQ(LoadPrizeList(db(), 2025, classA, false).size(), 2);
    const auto list = LoadPrizeList(db(), 2025, classA, true);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).cliente, "ANA");
    ASSERT_EQ(list.at(0).disciplines.size(), 1);
    EXPECT_EQ(list.at(0).disciplines.at(0).disciplina, "PORTUGUÊS");
    // The loaded points keep one decimal; the printed page shows the same value with two.
    EXPECT_EQ(list.at(0).disciplines.at(0).pontuacao.format(1), "21,0");
    // CAIO's qualifying row belongs to classB, yet he is listed under classA with GEOMETRIA.
    EXPECT_EQ(list.at(1).disciplines.at(0).disciplina, "GEOMETRIA");
    EXPECT_EQ(list.at(2).cliente, "DORA");

    const PrintStamp stamp{"ANA", QDateTime(QDate(2025, 6, 10), QTime(9, 0))};
    const QStringList text = PrizeListPage(list, "5º ANO A", "MATUTINO", 2025, stamp)->pageText(0);
    EXPECT_TRUE(text.at(0).contains("Alunos Aprovados por Premio"));
    EXPECT_TRUE(text.at(1).contains("Turma: 5º ANO A - MATUTINO"));
    EXPECT_TRUE(text.at(2).contains("Perido Letivo: 2025"));
    // After the header lines each student takes a separator, the call number zero-padded to two
    // digits with the name, another separator, one line per discipline with accents dropped and
    // points after a fixed gap, a blank line, and a closing separator.
    EXPECT_EQ(text.mid(5, 6),
              (QStringList{ReportSeparator(), "Numero  : 01            Aluno(a):ANA", ReportSeparator(),
                           QString(9, ' ') + "PORTUGUES" + QString(31, ' ') + "21,00", "", ReportSeparator()}));
}

TEST_F(PrizeList, PrintBreaksPagesWithoutSplittingAStudentsHead) {
    QList<PrizeStudent> many;
    for (int i = 1; i <= 60; ++i)
        many.append({i, i, QStringLiteral("ALUNO %1").arg(i), {{"PORTUGUÊS", Fixed4::fromInt(21)}}});
    // Sixty synthetic students with one 21-point discipline each, built without the database.
    const auto page = PrizeListPage(many, "5º ANO A", "MATUTINO", 2025, {"ANA", QDateTime(QDate(2025, 6, 10), {})});
    // Five lines a student, 61 body lines a page: 12 students a page.
    ASSERT_EQ(page->pageCount(), 5);
    EXPECT_TRUE(page->pageText(0).at(0).endsWith("Pagina: 1 de 5"));
    // Page two's first name line sits at the same offset as ANA's on page one, so students 1 to 12
    // filled the first page.
    EXPECT_TRUE(page->pageText(1).at(6).contains("Aluno(a):ALUNO 13"));
}

TEST_F(PrizeList, WindowListsAfterAYearAndAClass) {
    const int ana = addStudent("ANA");
    graded(ana, enrol(ana, classA, "Cursando", 1), classA, port, {"7", "7", "7"});
    const int dora = addStudent("DORA");
    graded(dora, enrol(dora, classA, "DESISTENTE", 2), classA, port, {"9", "9", "9"});
    TfrmRelPremio w;
    // The label shows the configured threshold with two decimals before any year is chosen.
    EXPECT_EQ(w.pointsLabel()->text(), "21,00");
    EXPECT_FALSE(w.classCombo()->isEnabled());
    EXPECT_EQ(w.model()->rowCount(), 0);
    w.yearCombo()->setCurrentIndex(0);  // 2025, the latest first
    // The handlers are called directly after moving each combo, here and for the class below.
    w.chooseYear(0);
    EXPECT_TRUE(w.classCombo()->isEnabled());
    EXPECT_EQ(w.classCombo()->itemText(0), "JARDIM II");
    const int i = w.classCombo()->findText("5º ANO A");
    w.classCombo()->setCurrentIndex(i);
    w.chooseClass(i);
    // DORA's DESISTENTE enrolment keeps her out until the withLeft box is ticked.
    EXPECT_EQ(names(w.model()), QStringList{"ANA"});
    w.withLeft()->click();
    EXPECT_EQ(names(w.model()), (QStringList{"ANA", "DORA"}));

    print::CapturePrintSink capture;
    // Printing follows the current listing, so DORA now appears on the page.
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.lastText().contains("Aluno(a):DORA"));

    // A year without classes of its own lists the classes with grade rows of that year.
    w.yearCombo()->setCurrentIndex(2);  // 2023
    w.chooseYear(2);
    EXPECT_EQ(w.classCombo()->count(), 0);
    // A 2023 grade row for classB, with enrolment 0, is enough for that class to appear once
    // chooseYear reloads.
    graded(ana, 0, classB, port, {"1", "1", "1"}, 2023);
    w.chooseYear(2);
    EXPECT_EQ(w.classCombo()->itemText(0), "5º ANO B");
}

TEST_F(PrizeList, ClassGradeViewBrowsesItsOwnCopyOfTheList) {
    const int ana = addStudent("ANA");
    // The fifth value sets media to 7.63, which the view shows with two decimals.
    graded(ana, enrol(ana, classA, "Cursando", 1), classA, port, {"7.5", "8", "6", "9", "7.63"});
    const int beto = addStudent("BETO");
    graded(beto, enrol(beto, classA, "Aprovado", 2), classA, mat, {"5", "5", "5", "5"});
    HubSelection hub;
    hub.year = 2025;
    hub.classRow = {{"codturmas", classA}};
    hub.student = {{"codcli", ana}};
    // The view browses this class list, where ANA is at index 0 and BETO at 1.
    hub.studentList = HubStudentList(2025, classA, StudentListKind::Class, false);
    TfrmVisualizaNotasTurma view(hub);
    EXPECT_EQ(view.studentLabel()->text(), "ANA");
    EXPECT_EQ(view.classLabel()->text(), "5º ANO A");
    // Every discipline of the class in report-card order; only ANA's PORTUGUÊS has a row.
    ASSERT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(view.model()->value(0, "disciplina").toString(), "PORTUGUÊS");
    EXPECT_EQ(Fixed4::fromVariant(view.model()->value(0, "media")).format(2), "7,63");
    view.proximoClick();
    EXPECT_EQ(view.studentLabel()->text(), "BETO");
    EXPECT_EQ(view.model()->rowCount(), 0);  // no 'Cursando' enrolment
    view.proximoClick();
    // proximoClick on the last student leaves the index at 1 instead of wrapping.
    EXPECT_EQ(view.current(), 1);  // stays on the last
    view.anteriorClick();
    EXPECT_EQ(view.studentLabel()->text(), "ANA");
}

}  // namespace tessaly::test
