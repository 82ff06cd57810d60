#include "grades/prints/PedagogicalAnalysis.h"

#include "../GradesFixture.h"
#include "grades/prints/DeviationAnalysis.h"
#include "grades/prints/TfrmAnaliseDesempenhoPedagogico.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

using namespace grades;
using namespace grades::prints;
using Window = TfrmAnaliseDesempenhoPedagogico;

class PedagogicalAnalysisTest : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        answerDialogs();
        db().exec("delete from frequencia");
        ana = addStudent("ANA");
        bia = addStudent("BIA");
        caio = addStudent("CAIO");
        davi = addStudent("DAVI");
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
    QStringList rows(const ListStatement& s, const QStringList& fields) {
        QStringList out;
        for (const db::Row& r : db().rows(s.sql, s.params)) {
            QStringList cells;
            for (const QString& f : fields)
                cells << (QStringList{"nota", "media", "max_nota", "soma_pontos"}.contains(f) ? DecimalText(r.value(f), 2)
                                                                                             : r.value(f).toString());
            out << cells.join('|');
        }
        return out;
    }
    int ana = 0, bia = 0, caio = 0, davi = 0;
};

TEST_F(PedagogicalAnalysisTest, GradeViewsOfTheYearsCursandoRows) {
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
        {PedagogicalView::BestGrades, seven, 0, named,
         {"5º ANO A|ANA|MATEMÁTICA|9,00", "5º ANO A|BIA|MATEMÁTICA|8,00", "5º ANO A|ANA|PORTUGUÊS|7,00"}},
        {PedagogicalView::LowestGrades, seven, 0, named,
         {"5º ANO A|ANA|GEOMETRIA|0,00", "5º ANO B|DAVI|PORTUGUÊS|5,00", "5º ANO A|BIA|PORTUGUÊS|6,50"}},
        // A pass grade with decimals.
        {PedagogicalView::BestGrades, sixAndHalf, 0, {"cliente", "nota"}, {"ANA|9,00", "BIA|8,00", "ANA|7,00", "BIA|6,50"}},
        {PedagogicalView::LowestGrades, sixAndHalf, 0, {"cliente", "nota"}, {"ANA|0,00", "DAVI|5,00"}},
        // One class only.
        {PedagogicalView::LowestGrades, seven, classB, {"cliente"}, {"DAVI"}},
        // Zeros are a grade value of their own.
        {PedagogicalView::GradeCounts, seven, 0, {"turma", "disciplina", "nota", "Quantidade"},
         {"5º ANO A|GEOMETRIA|0,00|1", "5º ANO A|MATEMÁTICA|9,00|1", "5º ANO A|MATEMÁTICA|8,00|1",
          "5º ANO A|PORTUGUÊS|7,00|1", "5º ANO A|PORTUGUÊS|6,50|1", "5º ANO B|PORTUGUÊS|5,00|1"}},
        {PedagogicalView::AverageByClass, seven, 0, {"turma", "disciplina", "media"},
         {"5º ANO A|GEOMETRIA|0,00", "5º ANO A|MATEMÁTICA|8,50", "5º ANO A|PORTUGUÊS|6,75", "5º ANO B|PORTUGUÊS|5,00"}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(rows(PedagogicalAnalysis(c.view, 2025, 1, c.pass, c.codturma), c.fields), c.expected);
    }
    // Another year has none of them.
    EXPECT_TRUE(rows(PedagogicalAnalysis(PedagogicalView::GradeCounts, 2024, 1, seven, 0), named).isEmpty());
}

TEST_F(PedagogicalAnalysisTest, PerformancesAndAbsences) {
    const QStringList fields{"cliente", "media", "max_nota", "soma_pontos"};
    EXPECT_EQ(rows(BestPerformances(2025, 1, Fixed4::fromInt(7)), fields), QStringList{"BIA|7,25|8,00|14,50"});
    EXPECT_EQ(rows(BestPerformances(2025, 1, Fixed4::fromInt(5)), fields),
              (QStringList{"BIA|7,25|8,00|14,50", "ANA|5,33|9,00|16,00", "DAVI|5,00|5,00|5,00"}));

    for (const auto& [c, day, kind] : {std::tuple{ana, "2025-03-03", "FALTOU"}, {ana, "2025-03-04", "FALTOU"},
                                      {ana, "2024-03-04", "FALTOU"}, {bia, "2025-03-03", "FALTOU"},
                                      {bia, "2025-03-04", "PRESENTE"}, {davi, "2025-03-03", "FALTA JUSTIFICADA"},
                                      {caio, "2025-03-03", "FALTOU"}, {caio, "2025-03-04", "FALTOU"},
                                      {caio, "2025-03-05", "FALTOU"}})
        db().exec("insert into frequencia (codcli, data, tipo) values (:c, :d, :t)", {{"c", c}, {"d", day}, {"t", kind}});
    EXPECT_EQ(rows(MostAbsences(2025), {"turma", "cliente", "Faltas"}),
              (QStringList{"5º ANO A|ANA|2", "5º ANO A|BIA|1"}));
}

TEST_F(PedagogicalAnalysisTest, WindowShowsTheFirstBimesterUntilOneIsChosen) {
    Window w;
    EXPECT_EQ(w.yearEdit()->text(), "2025");
    EXPECT_EQ(w.targetEdit()->text(), "7,00");
    EXPECT_EQ(listed(w.model(Window::BestGradesTab), {"cliente", "nota"}).size(), 3);
    EXPECT_EQ(w.bimesterLabel(Window::LowestGradesTab)->text(), "Resultado baseado no 1º Bimestre");
    EXPECT_EQ(w.countLabel()->text(), "Alunos Listados: 01");

    // A class of the lowest grades; then a bimester of the best grades runs at once.
    const int b = w.classCombo(Window::LowestGradesTab)->findText("5º ANO B (2025)");
    ASSERT_GE(b, 0);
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

}  // namespace
}  // namespace tessaly::test
