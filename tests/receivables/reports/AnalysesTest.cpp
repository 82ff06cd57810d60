/*
 * Tests the receivable analyses: the monthly forecast, the result by class, the receipts by class
 * and the settled titles. Each is checked as a query function, as a window and as a text print
 * captured by CapturePrintSink. SetUp builds one March 2025 data set. Classes 5 ANO A and 7 ANO C
 * share account 981, and 6 ANO B has 982. The titles include some that must stay out: one of a
 * student not enrolled in 2025, and one on an account whose class its student is not in. The
 * expected totals in every test follow from these rows, and the prints are read page by page as
 * lists of lines, indexed from zero.
 */
#include "ReportsFixture.h"

#include "print/PrintSink.h"
#include "receivables/reports/ReceivableAnalyses.h"
#include "receivables/reports/TfrmAnalisePrevisaoMes.h"
#include "receivables/reports/TfrmRelTitulosTurma.h"
#include "receivables/reports/TfrmResultadoPorTurma.h"
#include "receivables/reports/TfrmTitulosLiquidadosPeriodo.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QTableWidget>

namespace tessaly::test {
namespace {

class AnalysesTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        // Deleted first so the fixed codes 981 and 982 can be inserted again on every run.
        db().exec("delete from cadcontagerencial where codconta in (981, 982)");
        db().exec("insert into cadcontagerencial (codconta, descricao) values (981, 'MENSALIDADE 5 ANO'),"
                  " (982, 'MENSALIDADE 6 ANO')");
        classA_ = addNamedClass("5 ANO A", 981);
        classB_ = addNamedClass("6 ANO B", 982);
        classC_ = addNamedClass("7 ANO C", 981);  // shares the account of 5 ANO A
        // Series 5 for class A, 6 for class B, and 7 for every other class, here class C.
        db().exec("update cadturmas set grauhistorico = 1, seriehistorico = case codturmas when :a then 5"
                  " when :b then 6 else 7 end",
                  {{"a", classA_}, {"b", classB_}});
        // The apostrophe in the name is what the settled-titles name search is tested with.
        s1_ = addNamedStudent("SOFIA D'ARC", "MAE");
        s2_ = addNamedStudent("SAMUEL", "PAI");
        s3_ = addNamedStudent("TIAGO", "PAI");
        enrol(s1_, classA_, 2025);
        // A duplicate enrolment: sums must not count SOFIA's title twice.
        enrol(s1_, classA_, 2025);  // enrolled twice in the year
        enrol(s2_, classB_, 2025);
        enrol(s3_, classA_, 2024);
        // Settled titles: 100,00 on 981 and 200,00 on 982, both in March, make the 300,00 seen
        // throughout.
        addTitle(s1_, {2025, 3, 10}, "100,00", {2025, 3, 12}, 981);
        addTitle(s2_, {2025, 3, 10}, "200,00", {2025, 3, 20}, 982);
        addTitle(s3_, {2025, 3, 10}, "50,00", {}, 981);   // not enrolled in 2025
        addTitle(s1_, {2025, 3, 15}, "30,00", {}, 982);   // account of a class S1 is not in
        // Payables of the month: 80 on account 982, and 500 with no account, which the class
        // result leaves out.
        db().exec("insert into contaspagar (codconta, dtvencimento, valor, vlpago, dtpagamento) values"
                  " (982, '2025-03-05', 80, 80, '2025-03-05'), (null, '2025-03-05', 500, 500, '2025-03-05')");
    }
    int classA_ = 0, classB_ = 0, classC_ = 0;
    qint64 s1_ = 0, s2_ = 0, s3_ = 0;
};

TEST_F(AnalysesTest, ForecastCountsEachTitleOncePerClass) {
    // One row per account and class. S3's 50,00 and S1's 30,00 stay out, giving 100,00 and 200,00.
    const auto rows = receivables::ForecastRows(db(), 2025, 3);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].turma, "MENSALIDADE 5 ANO");
    EXPECT_EQ(rows[0].total.format(), "100,00");
    EXPECT_EQ(rows[1].total.format(), "200,00");
    EXPECT_EQ(receivables::ForecastTotal(db(), 2025, 3).format(), "300,00");
    EXPECT_TRUE(receivables::ForecastRows(db(), 2025, 4).isEmpty());

    print::CapturePrintSink capture;
    receivables::TfrmAnalisePrevisaoMes w;
    // The year list opens on 2024 with an empty grid; index 1 is the year that holds the March
    // data.
    EXPECT_EQ(w.years()->currentText(), "2024");
    EXPECT_EQ(w.grid()->rowCount(), 0);
    w.years()->setCurrentIndex(1);
    w.chooseMonth(3);
    EXPECT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.totalLabel()->text(), "300,00");
    w.chooseMonth(4);
    w.btnImprimirClick();  // an empty month: "Mês: " alone and 0,00 on line 7
    const QStringList p = static_cast<const print::TextPage*>(capture.last())->pageText(0);
    // The print drops accents, so the label reads Mes.
    EXPECT_EQ(p[1].trimmed().left(6), "Mes:  ");
    EXPECT_EQ(p[6], "                                                 Total Geral:                       0,00");
}

// Two classes share an account and a student is in both: the title is on both lines, but the window
// and the print count it once in the total.
TEST_F(AnalysesTest, ForecastPrintShowsTheWindowsTotal) {
    // S1 is now in 7 ANO C as well, so 981 appears under both A and C.
    enrol(s1_, classC_, 2025);
    print::CapturePrintSink capture;
    receivables::TfrmAnalisePrevisaoMes w;
    w.years()->setCurrentIndex(1);
    w.chooseMonth(3);
    ASSERT_EQ(w.grid()->rowCount(), 3);
    EXPECT_EQ(w.totalLabel()->text(), "300,00");
    w.btnImprimirClick();
    const QStringList p = static_cast<const print::TextPage*>(capture.last())->pageText(0);
    // The three class lines show 100, 200 and 100, yet the total at index 9 is 300,00, not 400,00.
    EXPECT_TRUE(p[5].endsWith("100,00") && p[6].endsWith("200,00") && p[7].endsWith("100,00"));
    EXPECT_TRUE(p[9].contains("Total Geral:") && p[9].endsWith(" 300,00")) << p[9].toStdString();
}

TEST_F(AnalysesTest, ForecastPrintBreaksPages) {
    QList<receivables::ForecastRow> rows;
    // 70 rows of 10,00, which is 700,00.
    for (int i = 0; i < 70; ++i) rows.append({QStringLiteral("TURMA %1").arg(i + 1), Money::fromReais(10)});
    const auto page = receivables::ForecastListing(rows, Money::fromReais(700), "Março/2025", "MARIA", QDateTime({2025, 3, 5}, {8, 0}));
    // Rows sit at indexes 5 to 62 of page 1, which holds 58 rows. Page 2 repeats the head, puts
    // TURMA 59 at index 5, and has its last row at index 16 and the total at index 18.
    ASSERT_EQ(page->pageCount(), 2);
    const QStringList p1 = page->pageText(0), p2 = page->pageText(1);
    EXPECT_TRUE(p1[0].endsWith("Pagina:  1 de 2"));
    EXPECT_TRUE(p1[1].contains("Mes: Marco/2025"));
    EXPECT_TRUE(p1[5].startsWith("TURMA 1 "));
    EXPECT_TRUE(p1[62].startsWith("TURMA 58 "));
    EXPECT_TRUE(p2[3].startsWith("Turma"));
    EXPECT_TRUE(p2[5].startsWith("TURMA 59 "));
    EXPECT_TRUE(p2[18].contains("Total Geral:") && p2[18].endsWith("700,00")) << p2[18].toStdString();
}

TEST_F(AnalysesTest, ResultByClassCountsSharedAccountOnceInTotals) {
    const auto r = receivables::ClassResults(db(), {2025, 3, 1}, {2025, 3, 31});
    // Classes A and C each show the shared account's 100,00, but receiptsTotal counts it once: 100
    // + 200 = 300.
    ASSERT_EQ(r.receipts.size(), 3);  // 5 ANO A and 7 ANO C each show the shared account
    EXPECT_EQ(r.receipts[0].total.format(), "100,00");
    EXPECT_EQ(r.receipts[2].total.format(), "100,00");
    EXPECT_EQ(r.receiptsTotal.format(), "300,00");
    ASSERT_EQ(r.payments.size(), 1);
    // Only the 80 on account 982 counts, so the result is 300 − 80 = 220.
    EXPECT_EQ(r.paymentsTotal.format(), "80,00");
    EXPECT_EQ(r.result().format(), "220,00");

    receivables::TfrmResultadoPorTurma w;
    w.fromBox()->setText("01/03/2025");
    w.toBox()->setText("31/03/2025");
    ASSERT_TRUE(w.btnPesquisarClick());
    EXPECT_EQ(w.receiptsGrid()->rowCount(), 3);
    EXPECT_EQ(w.resultLabel()->text(), "220,00");
    auto* pie = qobject_cast<QPieSeries*>(w.pie(0)->chart()->series().value(0));
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->count(), 3);
    EXPECT_EQ(pie->slices()[1]->label(), "6 ANO B 50,00 %");
    // The slices sum 100 + 200 + 100 = 400, so B's 200 is labelled 50,00 %.
    EXPECT_DOUBLE_EQ(pie->slices()[1]->value(), 200.0);
}

TEST_F(AnalysesTest, ReceiptsByClassUseThisYearsEnrolments) {
    // The third date is today; its year picks the enrolments counted.
    receivables::ClassReceiptsSearch s{{2025, 3, 1}, {2025, 3, 31}, {2025, 6, 1}, std::nullopt, std::nullopt};
    auto q = receivables::ClassReceiptsQuery(s);
    // The query returns the SQL and its parameters; the two settled titles of enrolled students
    // match.
    EXPECT_EQ(db().rows(q.first, q.second).size(), 2);
    s.codturma = classB_;
    EXPECT_EQ(receivables::ClassReceiptsTotals(db(), s).total.format(), "200,00");
    s.codturma.reset();
    s.codconta = 981;
    EXPECT_EQ(receivables::ClassReceiptsTotals(db(), s).count, 1);
    s.codconta.reset();
    // Moving today into 2026 finds no enrolment, so nothing counts.
    s.today = {2026, 1, 10};  // nobody enrolled in 2026
    EXPECT_EQ(receivables::ClassReceiptsTotals(db(), s).count, 0);

    // 53 rows: the last on line 63; the closing on a new page under the repeated head.
    QList<db::Row> rows;
    for (int i = 0; i < 53; ++i)
        rows.append({{"dtvencimento", QDate(2025, 3, 10)}, {"dtquitacao", QDate(2025, 3, 12)}, {"atraso", 2},
                     {"cliente", QStringLiteral("ALUNO %1").arg(i + 1)}, {"codrec", 500 + i}, {"vlliq", "1.00"},
                     {"descricao", "MENSALIDADE"}});
    const auto page = receivables::ClassReceiptsListing(rows, {53, Money::fromReais(53)}, "5 ANO A", "TODAS",
                                                        "01/03/2025 a 31/03/2025");
    // Rows take indexes 10 to 62 of page 1. Page 2 repeats the head, and the closing follows at 11
    // to 13: a 96-dash rule, the count and the total.
    ASSERT_EQ(page->pageCount(), 2);
    const QStringList p1 = page->pageText(0), p2 = page->pageText(1);
    EXPECT_EQ(p1[2].trimmed(), "Turma: 5 ANO A");
    EXPECT_EQ(p1[6], "Titulos Quitados");
    EXPECT_TRUE(p1[10].contains("ALUNO 1 "));
    EXPECT_TRUE(p1[62].contains("ALUNO 53"));
    EXPECT_EQ(p2[6], "Titulos Quitados");
    EXPECT_EQ(p2[11], QString(96, '-'));
    EXPECT_EQ(p2[12], "Quantidade:   53");
    EXPECT_EQ(p2[13], "Total.....:       53,00");

    // The window takes its period from the fixed clock, so it opens on March.
    Clock::setFixed(QDateTime({2025, 3, 31}, {9, 0}));
    receivables::TfrmRelTitulosTurma w;
    EXPECT_EQ(w.classLabel()->text(), "5 ANO A");
    EXPECT_EQ(w.accountLabel()->text(), "TODAS");
    EXPECT_EQ(w.model()->rowCount(), 1);
    // Dropping the class filter shows both settled titles and 300,00.
    w.classFilter()->click();
    EXPECT_EQ(w.classLabel()->text(), "TODOS");
    EXPECT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.totalLabel()->text(), "300,00");
}

TEST_F(AnalysesTest, SettledTitlesByNameAndPrint) {
    EXPECT_EQ(receivables::SettledTitlesTotal(db(), {2025, 3, 1}, {2025, 3, 31}, {}).format(), "300,00");
    // The name is matched as a prefix, quote included, which leaves SOFIA's 100,00.
    EXPECT_EQ(receivables::SettledTitlesTotal(db(), {2025, 3, 1}, {2025, 3, 31}, "SOFIA D'").format(), "100,00");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    receivables::TfrmTitulosLiquidadosPeriodo w;
    w.fromBox()->setText("01/03/2025");
    w.toBox()->setText("31/03/2025");
    ASSERT_TRUE(w.btnPesquisarClick());
    EXPECT_EQ(w.model()->rowCount(), 2);
    // SA matches SAMUEL only, since SOFIA starts with SO.
    w.nameBox()->setText("SA");
    ASSERT_TRUE(w.btnPesquisarClick());
    EXPECT_EQ(w.totalLabel()->text(), "R$ 200,00");
    w.btnImprimirClick();
    const QString dump = capture.last()->dumpText();
    EXPECT_TRUE(dump.contains("Relação de Títulos Recebidos"));
    EXPECT_TRUE(dump.contains("SAMUEL"));
    EXPECT_TRUE(dump.contains("R$  200,00"));
    EXPECT_TRUE(dump.contains("Pagina 1 de 1"));
    // Nothing in the search or print raised a message box.
    EXPECT_TRUE(dialogs.empty());
}

}  // namespace
}  // namespace tessaly::test
