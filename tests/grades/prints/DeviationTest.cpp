#include "grades/prints/DeviationAnalysis.h"

#include "../GradesFixture.h"
#include "grades/prints/TfrmDesvioPadrao.h"
#include "print/PrintSink.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QRadioButton>

namespace tessaly::test {

using namespace grades::prints;

class Deviation : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        answerDialogs();
    }
    // A 'Cursando' student of `cls` with one grade row per value of the first bimester.
    void student(const QString& name, int cls, const QList<std::optional<QString>>& m1,
                 const QString& status = QStringLiteral("Cursando")) {
        const int c = addStudent(name);
        const int m = enrol(c, cls, status, 1);
        for (const auto& v : m1)
            db().exec("update notas set m1 = :v where codnota = :n",
                      {{"v", v ? QVariant(*v) : QVariant()}, {"n", gradeRow(c, cls, port, m)}});
    }
    QStringList list(const grades::ListStatement& s, const char* name) {
        QStringList out;
        for (const db::Row& r : db().rows(s.sql, s.params))
            out << QStringLiteral("%1 %2 %3")
                       .arg(r.value(name).toString(), DecimalText(r.value("desvio"), 6), r.value("count").toString());
        return out;
    }
};

TEST_F(Deviation, SampleDeviationOverTheRowsOfEachGroup) {
    student("ANA", classA, {"2", "4", "4", "4", "5", "5", "7", "9"});  // sample 2.138090 (population 2.0)
    student("BETO", classA, {"8"});                                    // one value: no deviation, listed last
    student("CAIO", classA, {"0", "10"});                              // zeros count
    student("DORA", classA, {"0", "0"});                               // mean not above zero: left out
    student("EDU", classA, {"6", std::nullopt, "8"});                  // a null is left out but counted
    student("FABI", classA, {"1", "9"}, "Transferido");                // not 'Cursando'
    student("GABI", classB, {"5", "7"});
    EXPECT_EQ(list(StudentDeviations(2025, 1), "cliente"),
              (QStringList{"CAIO 7,071068 2", "ANA 2,138090 8", "EDU 1,414214 3", "GABI 1,414214 2", "BETO  1"}));
    EXPECT_EQ(list(ClassDeviations(2025, 1), "turma"), (QStringList{"5º ANO A 3,277630 16", "5º ANO B 1,414214 2"}));
    EXPECT_EQ(list(DisciplineDeviations(2025, 1, classB), "disciplina"), QStringList{"PORTUGUÊS 1,414214 2"});
    EXPECT_TRUE(list(ClassDeviations(2025, 2), "turma").isEmpty());  // every m2 is zero
}

TEST_F(Deviation, WindowChecksTheYearDrillsDownAndPrintsAcrossPages) {
    for (int i = 1; i <= 60; ++i)
        student(QStringLiteral("ALUNO %1").arg(i, 2, 10, QLatin1Char('0')), classA, {QString::number(i % 9 + 1), "5"});
    TfrmDesvioPadrao w;
    EXPECT_EQ(w.yearEdit()->text(), "2025");
    EXPECT_EQ(w.classModel()->rowCount(), 1);
    EXPECT_EQ(w.studentModel()->rowCount(), 60);

    print::CapturePrintSink capture;
    w.printStudents();
    ASSERT_EQ(capture.count(), 1);
    const auto* page = capture.lastAs<print::TextPage>();
    ASSERT_EQ(page->pageCount(), 2);
    EXPECT_TRUE(page->pageText(0).at(3).contains("1º Bimestre - 2025"));
    EXPECT_TRUE(page->pageText(0).at(62).contains("ALUNO"));    // line 63: the 52nd row
    EXPECT_TRUE(page->pageText(1).at(9).contains("Aluno(a)"));  // headings again
    EXPECT_TRUE(page->pageText(1).at(18).contains("ALUNO"));    // the 8th row of the second page
    EXPECT_TRUE(page->pageText(1).at(19).isEmpty());

    const auto disciplines = w.disciplineList(0);
    ASSERT_EQ(disciplines.size(), 1);
    EXPECT_EQ(disciplines.first().value("disciplina").toString(), "PORTUGUÊS");
    EXPECT_EQ(w.averagesList(0).size(), 2);  // one line per grade row of the class's disciplines

    // Fewer than four characters: the current year; any other bad year: a message and empty lists.
    w.yearEdit()->setText("20");
    w.yearLeft();
    EXPECT_EQ(w.yearEdit()->text(), "2025");
    w.yearEdit()->setText("2O25");
    w.bimesterOption(false, 2)->click();
    EXPECT_EQ(shown.last().text, "Informe o ano letivo com quatro dígitos.");
    EXPECT_EQ(w.studentModel()->rowCount(), 0);
}

}  // namespace tessaly::test
