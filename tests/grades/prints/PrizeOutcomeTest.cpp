/*
 * Tests TfrmRelAlunosPremio, which lists a class's students by the premio text on their grade rows
 * in the chosen discipline. The same data prints either as a per-class report or as a summary
 * across classes. The fixture's student helper enrols a Cursando student and writes premio and m4
 * into the PORTUGUÊS grade row. The kind radio buttons switch between the passed and not-passed
 * listings. When the typed year has no matches, printing yields only a message.
 */
#include "grades/prints/TfrmRelAlunosPremio.h"

#include "../GradesFixture.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tessaly::test {

using namespace grades::prints;

class PrizeOutcome : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        answerDialogs();
    }
    // m4 defaults to 8; only ANA overrides it, with 9.5.
    void student(const QString& name, int cls, int numchamada, const QVariant& premio, const QString& m4 = "8") {
        const int c = addStudent(name);
        const int m = enrol(c, cls, "Cursando", numchamada);
        // premio is bound as a QVariant so an empty string and a null value stay distinct.
        db().exec("update notas set premio = :p, m4 = :m4 where codnota = :n",
                  {{"p", premio}, {"m4", m4}, {"n", gradeRow(c, cls, port, m)}});
    }
    static QStringList names(ui::QueryModel* m) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->value(r, "cliente").toString();
        return out;
    }
};

TEST_F(PrizeOutcome, WordsBeginningWithPPassEmptyDoesNotNullIsNeither) {
    student("ANA", classA, 1, "PASSOU POR PRÊMIO", "9.5");
    // A leading space and lower case still count as passed.
    student("BETO", classA, 2, " passou por premio");
    student("CAIO", classA, 3, "NÃO PASSOU POR PRÊMIO");
    student("DORA", classA, 4, "");
    // A null premio falls into neither listing.
    student("EDU", classA, 5, QVariant());
    // FABI passes in classB, so she shows only in the summary across classes.
    student("FABI", classB, 1, "PASSOU POR PREMIO");
    TfrmRelAlunosPremio w;
    w.classCombo()->setCurrentIndex(w.classCombo()->findText("5º ANO A"));
    w.chooseClass(w.classCombo()->currentIndex());
    EXPECT_EQ(w.disciplineCombo()->currentText(), "PORTUGUÊS");
    EXPECT_EQ(names(w.model()), (QStringList{"ANA", "BETO"}));
    EXPECT_EQ(Fixed4::fromVariant(w.model()->value(0, "media")).format(2), "9,50");  // the fourth bimester
    w.kindButton(RecoveryKind::PrizeNotPassed)->click();
    EXPECT_EQ(names(w.model()), (QStringList{"CAIO", "DORA"}));

    print::CapturePrintSink capture;
    w.imprimirClick();
    ASSERT_EQ(capture.count(), 1);
    const QStringList text = capture.lastAs<print::TextPage>()->pageText(0);
    EXPECT_TRUE(text.at(1).contains("RELACAO DE ALUNOS NAO APROVADOS POR PREMIO"));
    EXPECT_TRUE(text.at(3).contains("DISCIPLINA: PORTUGUES"));
    // The call number starts the row and the name follows at a fixed column.
    EXPECT_EQ(text.at(11), "3          CAIO");
    EXPECT_TRUE(capture.lastText().contains("Total:02"));

    w.kindButton(RecoveryKind::PrizePassed)->click();
    w.sinteticoClick();  // every class of the discipline
    ASSERT_EQ(capture.count(), 2);
    // Each class row gives the class name, the shift and a two-digit count of passed students.
    EXPECT_TRUE(capture.lastText().contains("5º ANO A                     Matutino            02"));
    EXPECT_TRUE(capture.lastText().contains("5º ANO B                     Matutino            01"));
    EXPECT_TRUE(capture.lastText().contains("Total:  03"));

    w.yearEdit()->setText("2024");
    w.imprimirClick();
    // No students match 2024, so no page is captured and the window shows a message instead.
    EXPECT_EQ(capture.count(), 2);
    EXPECT_EQ(shown.last().text, "Não há alunos que passaram por prêmio ainda.");
}

}  // namespace tessaly::test
