/*
 * Drives the grade hub window TfrmManutencaoNotas through its print buttons, panels and link, and
 * checks what reaches a CapturePrintSink. SetUp resets the session, allows grade changes, sets a
 * login, and seeds ANA in classA with a PORTUGUÊS row in recovery plus BETO in classB with a
 * MATEMÁTICA average of 9. Each test loads a class by setting the combo and calling chooseClass,
 * clicks through a print command, and checks the captured count and page text along with the
 * visibility and enabled state of panels.
 */
#include "grades/prints/HubPrintCommands.h"

#include "../GradesFixture.h"
#include "grades/TfrmManutencaoNotas.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace tessaly::test {

using namespace grades;
using namespace grades::prints;

class HubPrintCommandsTest : public GradesFixture {
protected:
    // answerDialogs is called so the hub's questions do not block; the second test reads those
    // questions back from `shown`.
    void SetUp() override {
        GradesFixture::SetUp();
        ui::Session::reset();
        ui::Session::write().CurrentMayChangeGrades = QStringLiteral("S");
        // The login reappears in the ranking header as "Impresso por: SECRETARIA".
        ui::Session::write().CurrentLogin = QStringLiteral("SECRETARIA");
        answerDialogs();
        const int ana = addStudent("ANA");
        const int m = enrol(ana, classA, "Cursando", 1);
        const int row = gradeRow(ana, classA, port, m);
        // ANA's m1 + m2 = 6 + 7 = 13 and her RECUPERAÇÃO situation put her on both recovery
        // prints, and her average of 8 ranks her below BETO's 9.
        db().exec("update notas set m1 = 6, m2 = 7, media = 8, situacao = 'RECUPERAÇÃO' where codnota = :n",
                  {{"n", row}});
        const int beto = addStudent("BETO");
        const int mb = enrol(beto, classB, "Cursando", 1);
        db().exec("update notas set media = 9 where codnota = :n", {{"n", gradeRow(beto, classB, mat, mb)}});
    }
    // The session is reset again so later tests do not inherit the grade rights or the login.
    void TearDown() override {
        ui::Session::reset();
        GradesFixture::TearDown();
    }
};

TEST_F(HubPrintCommandsTest, HubButtonsAndLinkPrintTheClassTools) {
    TfrmManutencaoNotas hub;
    hub.resize(1366, 768);
    // Setting the combo index is followed by chooseClass, the same pair each test here uses to
    // load a class.
    const int i = hub.classCombo()->findText("5º ANO A");
    hub.classCombo()->setCurrentIndex(i);
    hub.chooseClass(i);
    ASSERT_TRUE(hub.button("btnClassificacao")->isEnabled());
    ASSERT_TRUE(hub.button("btnRecuperacaoSemestral")->isEnabled());
    print::CapturePrintSink capture;

    hub.button("btnClassificacao")->click();
    HubPrintCommands* commands = hub.printCommands();
    EXPECT_TRUE(commands->classificationPanel()->isVisibleTo(&hub));
    EXPECT_TRUE(commands->classificationPanel()->findChild<QLabel*>()->text().endsWith("2025"));
    // "All classes" ranks both classes together, so BETO (9, 5º ANO B) is at index 5, ahead of ANA
    // at index 6.
    commands->classificationOption(ClassificationOption::AllClasses)->click();
    commands->classificationPanel()->findChild<QPushButton*>("btnImprimirClassificacao")->click();
    ASSERT_EQ(capture.count(), 1);
    const QStringList ranking = capture.lastAs<print::TextPage>()->pageText(0);
    EXPECT_TRUE(ranking.at(2).endsWith("Impresso por: SECRETARIA"));
    EXPECT_TRUE(ranking.at(5).contains("BETO") && ranking.at(5).contains("5º ANO B"));
    EXPECT_TRUE(ranking.at(6).contains("ANA"));
    EXPECT_TRUE(commands->classificationPanel()->isVisibleTo(&hub));  // open until its "X"

    // Semester recovery prints immediately, with no panel, because ANA's 13 points fall short of
    // 14.
    hub.button("btnRecuperacaoSemestral")->click();
    ASSERT_EQ(capture.count(), 2);
    EXPECT_TRUE(capture.lastText().contains("CHAMADA: 01          ALUNO(A): ANA"));

    // The recovery checkbox reveals the print link, and activating it prints the recovery list, in
    // which the discipline appears without its accent.
    hub.check("chkRecuperacao")->click();
    auto* link = hub.findChild<QLabel*>("lblImprimirRecuperacao");
    ASSERT_TRUE(link->isVisibleTo(&hub));
    emit link->linkActivated("imprimir");
    ASSERT_EQ(capture.count(), 3);
    EXPECT_EQ(capture.lastAs<print::TextPage>()->pageText(0).mid(5, 2), (QStringList{"01  ANA", "    PORTUGUES"}));
}

TEST_F(HubPrintCommandsTest, MapListAndSheetsFromTheHub) {
    TfrmManutencaoNotas hub;
    hub.resize(1366, 768);
    const auto pick = [&hub](const QString& name) {
        const int i = hub.classCombo()->findText(name);
        hub.classCombo()->setCurrentIndex(i);
        hub.chooseClass(i);
    };
    print::CapturePrintSink capture;
    // A class with no students brings up a message, disables the map button, and sends nothing to
    // the printer.
    pick("9º ANO - VESPERTINO");
    hub.button("btnMapaNotas")->click();
    EXPECT_EQ(shown.last().text, "Não existem alunos para essa turma.");
    EXPECT_FALSE(hub.button("btnMapaNotas")->isEnabled());
    EXPECT_EQ(capture.count(), 0);

    pick("5º ANO A");
    // `shown` is cleared so that the map's two questions are found at indices 0 and 1.
    shown.clear();
    hub.button("btnMapaNotas")->click();
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(shown.at(0).text, "Mostrar com as disciplinas do boletim?");
    EXPECT_EQ(shown.at(1).text, "Imprimir com as Médias Finais?");
    EXPECT_TRUE(capture.lastText().contains("Aluno(a): ANA"));
    EXPECT_EQ(hub.studentCount(), 1);

    // The grade-list panel disables the student view until closeGradeList re-enables it, as
    // checked below.
    hub.button("btnRelacaoNotas")->click();
    HubPrintCommands* commands = hub.printCommands();
    EXPECT_TRUE(commands->gradeListPanel()->isVisibleTo(&hub));
    EXPECT_FALSE(hub.studentView()->isEnabled());
    commands->bimesterOption(3)->click();
    commands->gradeListPanel()->findChild<QPushButton*>("btnImprimirNotas")->click();
    ASSERT_EQ(capture.count(), 2);
    EXPECT_TRUE(capture.lastText().contains("Bimestre: 3º Bimestre"));
    commands->closeGradeList();
    EXPECT_TRUE(hub.studentView()->isEnabled());
    EXPECT_FALSE(commands->gradeListPanel()->isVisibleTo(&hub));

    // A student has to be selected before "Bloco de Notas"; ANA has one discipline, so exactly one
    // sheet is sent straight to the printer.
    hub.selectStudent(0);
    hub.button("btnBlocoNotas")->click();
    ASSERT_EQ(capture.count(), 3);
    EXPECT_EQ(capture.entries().last().kind, print::CapturePrintSink::Printed);
    EXPECT_TRUE(capture.lastText().contains("Disciplina: PORTUGUÊS"));
}

}  // namespace tessaly::test
