#include "../GradesFixture.h"
#include "grades/TfrmManutencaoNotas.h"
#include "print/PrintSink.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QPushButton>

namespace tessaly::test {

using namespace grades;

class GradeSheetPrintTest : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        ui::Session::reset();
        ui::Session::write().CurrentMayChangeGrades = QStringLiteral("S");
        answerDialogs();
        const int ana = addStudent("ANA");
        const int m = enrol(ana, classA, "Cursando", 1);
        for (const int discipline : {port, mat, geo}) gradeRow(ana, classA, discipline, m);
    }
    void TearDown() override {
        ui::Session::reset();
        GradesFixture::TearDown();
    }
};

// "Bloco de Notas" sends one sheet per discipline straight to the printer: once the printer did
// not take a sheet (the print layer told the user why), the others are not sent after it.
TEST_F(GradeSheetPrintTest, ASheetThePrinterDidNotTakeStopsTheRest) {
    TfrmManutencaoNotas hub;
    hub.resize(1366, 768);
    const int i = hub.classCombo()->findText("5º ANO A");
    hub.classCombo()->setCurrentIndex(i);
    hub.chooseClass(i);
    hub.selectStudent(0);
    print::CapturePrintSink capture;

    hub.button("btnBlocoNotas")->click();
    EXPECT_EQ(capture.count(), 3);

    capture.clear();
    capture.setPrintResult(false);
    hub.button("btnBlocoNotas")->click();
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.entries().first().kind, print::CapturePrintSink::Printed);
}

}  // namespace tessaly::test
