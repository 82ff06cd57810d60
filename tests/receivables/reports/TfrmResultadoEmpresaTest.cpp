/*
 * Checks the company result window and the helper that gives expense as a percentage of revenue in
 * hundredths. The window sums settled receivables and paid payables per registered account. It
 * opens on today's figures. A search reads both date boxes and refills both grids, the totals, the
 * result, the cost label and the two pies; a refused date leaves them all as they were. Printing
 * one side sends a single chart page to the capture sink.
 */
#include "SalesReportsFixture.h"

#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "receivables/reports/TfrmResultadoEmpresa.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QTableView>

using namespace tessaly;
using namespace tessaly::receivables::reports;

class CompanyResultTest : public test::SalesReportsFixture {
protected:
    ui::ScriptedDialogs dialogs;
};

TEST_F(CompanyResultTest, OperatingCostDividesByOneRealWithoutRevenue) {
    struct Case {
        const char* revenue;
        const char* expense;
        // Hundredths of a percent: 2500 is 25,00 %.
        qint64 hundredths;
    } cases[] = {{"1.000,00", "250,00", 2500}, {"0,00", "50,00", 500000}, {"0,00", "0,00", 0},
                 {"300,00", "100,00", 3333}, {"3,00", "2,00", 6667}};
    // 250 / 1.000 = 25 % gives 2500. A zero revenue counts as 1,00, so 50,00 gives 5000 %, or
    // 500000. Zero over zero gives 0, and 2 / 3 = 66,666… gives 6667, so the last hundredth is
    // rounded, not cut.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revenue);
        EXPECT_EQ(OperatingCostHundredths(Money::parse(c.revenue), Money::parse(c.expense)), c.hundredths);
    }
}

TEST_F(CompanyResultTest, RevenueAndExpenseOfThePeriodPerRegisteredAccount) {
    addAccount(3, "MATERIAL ESCOLAR");
    addAccount(4, "ÁGUA E LUZ");
    addSettledTitle(1, "400,00", QDate(2025, 1, 5));
    // The 200,00 on 31/01 is inside a period ending 31/01, so account 1 reaches 600,00.
    addSettledTitle(1, "200,00", QDate(2025, 1, 31));
    addSettledTitle(3, "400,00", QDate(2025, 1, 10));
    addSettledTitle(77, "999,00", QDate(2025, 1, 10));  // no such account: counts nowhere
    addSettledTitle(1, "50,00", QDate(2025, 2, 1));     // after the period
    addPaidPayable(4, "150,00", QDate(2025, 1, 2));
    addPaidPayable(2, "100,00", QDate(2025, 1, 20));
    addPaidPayable(88, "70,00", QDate(2025, 1, 20));  // no such account
    // The day before the period starts.
    addPaidPayable(2, "10,00", QDate(2024, 12, 31));

    TfrmResultadoEmpresa window;
    // Opening shows today's figures: only the 400,00 of account 3.
    EXPECT_EQ(window.revenueTotal()->text().toStdString(), "R$ 400,00");
    EXPECT_EQ(window.expenseTotal()->text().toStdString(), "R$ 0,00");
    // With no expense the cost is 0 / 400 = 0,00 %.
    EXPECT_EQ(window.costLabel()->text().toStdString(), "0,00 %");

    window.firstBox()->setText("01/01/2025");
    window.lastBox()->setText("31/01/2025");
    ASSERT_TRUE(window.btnPesquisarClick());
    // Shares of revenue are whole numbers: 400 / 1.000 = 40 and 600 / 1.000 = 60.
    EXPECT_EQ(rowsOf(window.findChild<QTableView*>("DBGridReceitas")),
              "3 | MATERIAL ESCOLAR | 400,00 | 40\n"
              "1 | MENSALIDADES | 600,00 | 60\n");
    // 150 / 250 = 60 and 100 / 250 = 40; the 70,00 and the 31/12 payable are left out.
    EXPECT_EQ(rowsOf(window.findChild<QTableView*>("DBGridDespesas")),
              "4 | ÁGUA E LUZ | 150,00 | 60\n"
              "2 | VALES DE FUNCIONÁRIOS | 100,00 | 40\n");
    EXPECT_EQ(window.revenueTotal()->text().toStdString(), "R$ 1.000,00");
    EXPECT_EQ(window.expenseTotal()->text().toStdString(), "R$ 250,00");
    EXPECT_EQ(window.resultLabel()->text().toStdString(), "R$ 750,00");
    // 250,00 / 1.000,00 = 25,00 %.
    EXPECT_EQ(window.costLabel()->text().toStdString(), "25,00 %");

    ASSERT_EQ(window.revenuePie()->count(), 2);
    EXPECT_EQ(window.revenuePie()->slices().at(0)->label().toStdString(), "MATERIAL ESCOLAR (40,00 %)");
    EXPECT_DOUBLE_EQ(window.revenuePie()->slices().at(1)->value(), 600.0);
    EXPECT_EQ(window.expensePie()->slices().at(0)->label().toStdString(), "ÁGUA E LUZ (60,00 %)");

    print::CapturePrintSink capture;
    window.btnImprimirReceitasClick();
    ASSERT_EQ(capture.count(), 1);
    // The header carries the login and the fixture's clock, and the chart is placed as a figure on
    // one page.
    EXPECT_EQ(capture.lastText().toStdString(),
              "=== página 1 de 1 ===\n"
              "   2.5   73.2 Gráfico de Resultado\n"
              "   3.0  235.7 Impresso por: MARIA\n"
              "   7.4  235.7 Impresso em: 10/01/2025 às 09:30:00\n"
              "  11.4   73.2 Tipo: Receitas\n"
              "  16.5   73.2 Período: 01/01/2025 a 31/01/2025\n"
              "  55.9    5.1 [figura 287.0 x 134.6]\n");
    window.btnImprimirDespesasClick();
    EXPECT_TRUE(capture.lastText().contains("Tipo: Despesas"));
}

TEST_F(CompanyResultTest, ExpenseWithoutRevenueAndABadDateKeepTheFigures) {
    addPaidPayable(2, "50,00", QDate(2025, 1, 10));
    TfrmResultadoEmpresa window;
    // Revenue 0 less expense 50,00 gives −50,00, with the sign before R$. The cost divides by
    // 1,00, giving 5000 %.
    EXPECT_EQ(window.resultLabel()->text().toStdString(), "-R$ 50,00");
    EXPECT_EQ(window.costLabel()->text().toStdString(), "5.000,00 %");

    // 31/02 is no date: the search fails with a message, and the grids and labels keep their
    // values.
    window.lastBox()->setText("31/02/2025");
    EXPECT_FALSE(window.btnPesquisarClick());
    EXPECT_TRUE(dialogs.last().text.contains("não é uma data válida"));
    EXPECT_EQ(window.expenseModel()->rowCount(), 1);
    EXPECT_EQ(window.costLabel()->text().toStdString(), "5.000,00 %");
    // An empty last box is refused too, with a second message.
    window.lastBox()->clear();
    EXPECT_FALSE(window.btnPesquisarClick());
    EXPECT_EQ(dialogs.count(), 2);
}
