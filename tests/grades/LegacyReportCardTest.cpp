/*
 * Tests the legacy report card window and the page it prints, using one student whose 2019 grades
 * sit in two classes. SetUp empties cadnotas, replaces the company row that heads the page, enrols
 * ANA in 5º ANO A and 5º ANO B, and writes four assessments. The window tests set the year, then
 * the class, then the student, and check the listed assessments, the averages, the red-row flags
 * and the captured print. The last test builds a page directly from forty made-up rows to check
 * the page break.
 */
#include "GradesFixture.h"

#include "grades/reportcards/LegacyReportCard.h"
#include "grades/reportcards/TfrmEmissaoBoletim.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>

using namespace tessaly;
using namespace tessaly::grades;

namespace legacy_card_test {

class LegacyCard : public test::GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        // The counts below assume cadnotas holds only the four assessments written in this SetUp.
        startWithEmpty({"cadnotas"});
        answerDialogs();
        db().exec("delete from cadempresa");
        db().exec(
            "insert into cadempresa (fantasia, mensagem, endereco, bairro, cep, cidade, uf, telefone, telefone2, fax) "
            "values ('COLÉGIO LUMIAR', '', 'RUA A, 10', 'CENTRO', '65000-000', 'SÃO LUÍS', 'MA', '3333', '4444', '')");
        ana = addStudent("ANA");
        // ANA is enrolled with call number 1 in both classes in 2019, so the averages span both
        // classes while the assessments list only the chosen one.
        enrol(ana, classA, "Cursando", 1, 2019);
        enrol(ana, classB, "Cursando", 1, 2019);
        // Two classes in 2019: 5º ANO A (PORTUGUÊS twice in bimester 1, MATEMÁTICA) and 5º ANO B (GEOMETRIA).
        note(1, port, classA, "6.50");
        note(1, port, classA, "7.49");
        note(1, mat, classA, "8.00");
        note(2, geo, classB, "5.00");
    }
    // Every assessment belongs to ANA in 2019 and is dated 2019-04-10; the note is bound as text.
    void note(int bimestre, int disciplina, int turma, const char* nota) {
        db().exec(
            "insert into cadnotas (ano, bimestre, dtavaliacao, nota, disciplina, turma, codcli) values "
            "(2019, :b, '2019-04-10', :n, :d, :t, :c)",
            {{"b", bimestre}, {"n", nota}, {"d", disciplina}, {"t", turma}, {"c", ana}});
    }
    // In Qt, setCurrentIndex alone does not emit activated, so the signal is emitted by hand to
    // run the window's handler; a text that is not found selects index -1.
    static void choose(QComboBox* combo, const QString& text) {
        combo->setCurrentIndex(combo->findText(text));
        emit combo->activated(combo->currentIndex());
    }
    int ana = 0;
};

TEST_F(LegacyCard, WindowListsTheClassAssessmentsAndEveryClassAverage) {
    TfrmEmissaoBoletim w;
    EXPECT_EQ(w.yearEdit()->text(), "2025");
    // The year field starts from the fixed today (2025); it must hold 2019 before the class is
    // chosen, because choosing the class reads it.
    w.yearEdit()->setText("2019");
    choose(w.classCombo(), "5º ANO A");
    ASSERT_EQ(w.studentCombo()->count(), 1);
    choose(w.studentCombo(), "ANA");
    // Two PORTUGUÊS notes and one MATEMÁTICA note; the 5º ANO B GEOMETRIA note is left out.
    ASSERT_EQ(w.assessments()->rowCount(), 3);  // only the chosen class
    EXPECT_EQ(w.assessments()->value(0, "disciplina").toString(), "MATEMÁTICA");
    ASSERT_EQ(w.averages()->rowCount(), 3);  // both classes
    EXPECT_EQ(w.averages()->value(1, "disciplina").toString(), "PORTUGUÊS");
    EXPECT_EQ(Fixed4::fromVariant(w.averages()->value(1, "media")).format(2), "6,99");  // 6,995 truncated
    EXPECT_EQ(w.averages()->value(2, "disciplina").toString(), "GEOMETRIA");
    // Red rows below mediabimestre (7).
    EXPECT_FALSE(w.assessmentIsLow(0));
    EXPECT_TRUE(w.assessmentIsLow(1));
    EXPECT_TRUE(w.averageIsLow(1));
    EXPECT_FALSE(w.averageIsLow(0));

    print::CapturePrintSink capture;
    w.btnImprimirClick();
    const auto* page = capture.lastAs<print::TextPage>();
    ASSERT_NE(page, nullptr);
    const QStringList l = page->pageText(0);
    EXPECT_EQ(l.at(2).trimmed(), "Boletim Escolar");
    EXPECT_EQ(l.at(4), "COLÉGIO LUMIAR");
    EXPECT_EQ(l.at(6), "Endereço:RUA A, 10 - CENTRO - 65000-000");  // no message: the address on line 7
    EXPECT_EQ(l.at(8), "Telefone:3333   4444");
    EXPECT_EQ(l.at(10), QString(96, QLatin1Char('-')));
    EXPECT_EQ(l.at(12), "Aluno(a).:  ANA                                                      Ano Letivo:    2019");
    EXPECT_EQ(l.at(13), "Turma....:  5º ANO A                                                 Turno.....:    Matutino");
    EXPECT_EQ(l.at(16), "Médias");
    // Count 2,0, sum 6.50 + 7.49 = 13,99, and average 6,99 after truncation.
    EXPECT_EQ(l.at(21), "1                  PORTUGUÊS           2,0                 13,99               6,99");
    EXPECT_EQ(l.at(22), "2                  GEOMETRIA           1,0                 5,00                5,00");
    EXPECT_EQ(l.at(26), QString(96, QLatin1Char('-')));  // three lines after the last average
    EXPECT_EQ(l.at(27), "Detalhes das Notas");
    EXPECT_EQ(l.at(31), "1                  MATEMÁTICA          8,00");
    EXPECT_EQ(l.at(34), "");  // GEOMETRIA belongs to the other class
}

TEST_F(LegacyCard, YearMustHaveFourDigits) {
    TfrmEmissaoBoletim w;
    for (const char* typed : {"19", "20a9", "abcd", ""}) {
        w.yearEdit()->setText(QString::fromLatin1(typed));
        // The list is cleared each round, so a size of 1 means exactly one dialog for that typed
        // text.
        shown.clear();
        choose(w.classCombo(), "5º ANO A");
        ASSERT_EQ(shown.size(), 1) << typed;
        EXPECT_EQ(shown.first().text, "Informe o ano letivo com quatro dígitos.");
        EXPECT_EQ(w.studentCombo()->count(), 0);
    }
}

TEST_F(LegacyCard, LongCardGoesOnOverASecondPage) {
    QList<LegacyAverage> averages;
    QList<LegacyAssessment> assessments;
    // Bimesters cycle 1 to 4; each average has count 2, sum 14 and average 7. Forty of each cannot
    // fit on one 66-line page.
    for (int i = 0; i < 40; ++i) {
        averages.append(
            {1 + i % 4, QStringLiteral("DISCIPLINA %1").arg(i), 2, Fixed4::fromInt(14), Fixed4::fromInt(7)});
        assessments.append({1 + i % 4, QStringLiteral("DISCIPLINA %1").arg(i), Fixed4::fromInt(7), "ANA", "5º ANO A",
                            "MATUTINO", 2019, QDate(2019, 4, 1)});
    }
    // The company row carries only fantasia.
    const print::TextPage page = LegacyCardPage({{"fantasia", "COLÉGIO"}}, assessments, averages);
    ASSERT_EQ(page.pageCount(), 2);
    EXPECT_EQ(page.pageText(0).size(), 66);
    EXPECT_TRUE(page.dumpText().contains("Detalhes das Notas"));
    EXPECT_TRUE(page.pageText(1).join('\n').contains("DISCIPLINA 39"));
}

}  // namespace legacy_card_test
