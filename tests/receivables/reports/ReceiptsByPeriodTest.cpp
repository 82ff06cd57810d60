/*
 * Exercises the receipts-by-period report over March and April 2025: settled titles split into on
 * time and late by month, branch filters, summary blocks with their percentages, the printed
 * listing's line layout across pages, the window's buttons, and two connections making the same
 * branch move. SetUp adds three accounts and eight titles for ANA and BRUNO whose due and
 * settlement dates sit on either side of month and period bounds. It saves the two account
 * parameters of cadparametos so that TearDown can put them back after the tests that null them.
 */
#include "ReportsFixture.h"

#include "print/PrintSink.h"
#include "receivables/reports/ReceiptsByPeriod.h"
#include "receivables/reports/TfrmRelRecebimentoPeriodo.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <memory>

namespace tessaly::test {
namespace {

using receivables::Branch;
using receivables::ReceiptsSearch;

class ReceiptsByPeriodTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        db().exec("delete from cadcontagerencial where codconta in (971, 972, 973)");
        db().exec("insert into cadcontagerencial (codconta, descricao) values (971, 'MENSALIDADES'), (972, 'TAXAS'),"
                  " (973, 'MATRICULAS')");
        // Kept as a whole row so TearDown writes back whatever was there, nulls included.
        saved_ = *db().first("select codcontataxa, CodContaRecebimentoAvulso from cadparametos limit 1");
        const qint64 ana = addNamedStudent("ANA", "JOSE"), bruno = addNamedStudent("BRUNO", "JOSE");
        // On time although settled 21 days after its due date: both dates fall in March.
        onTimeDay_ = addTitle(ana, {2025, 3, 10}, "100,00", {2025, 3, 31}, 971, "S");
        // Late after a single day because settlement moves into April; colegio N places it in the
        // Escola branch.
        lateOneDay_ = addTitle(bruno, {2025, 3, 31}, "200,00", {2025, 4, 1}, 971, "N");
        addTitle(ana, {2025, 4, 15}, "50,00", {2025, 3, 20}, 971, "S");  // before the due date
        addTitle(bruno, {2025, 2, 10}, "30,00", {2025, 3, 5}, 972, QString());  // fee, late, no branch
        addTitle(ana, {2025, 3, 10}, "80,00", {2025, 3, 10}, 973, "S");  // enrolment
        addTitle(ana, {2025, 3, 10}, "999,00", {2025, 5, 1}, 971, "S");  // settled after the period
        addTitle(ana, {2025, 3, 10}, "999,00", {}, 971, "S");             // open
        // Settled within the period but with its account cleared, so no list or total below takes
        // it in.
        db().exec("update contasreceber set codconta = null where codrec = :c",
                  {{"c", addTitle(ana, {2025, 3, 10}, "999,00", {2025, 3, 15}, 971, "S")}});  // no account
    }
    void TearDown() override {
        db().exec("update cadparametos set codcontataxa = :t, CodContaRecebimentoAvulso = :a",
                  {{"t", saved_.value("codcontataxa")}, {"a", saved_.value("CodContaRecebimentoAvulso")}});
        ReportsFixture::TearDown();
    }
    // Every search spans 01/03/2025 to 30/04/2025; only the branch varies.
    ReceiptsSearch search(Branch b = Branch::All) { return {{2025, 3, 1}, {2025, 4, 30}, b}; }
    db::Row saved_;
    qint64 onTimeDay_ = 0, lateOneDay_ = 0;
};

TEST_F(ReceiptsByPeriodTest, MonthRuleSplitsListsAndTotals) {
    struct Case {
        Branch branch;
        int onTimeRows, lateRows;
        const char *onTime, *late;
    } cases[] = {
        {Branch::All, 3, 2, "230,00", "230,00"},
        {Branch::Colegio, 3, 0, "230,00", "0,00"},
        {Branch::Escola, 0, 1, "0,00", "200,00"},
    };
    // On time under All: 100,00 + 50,00 + 80,00 = 230,00, including the 50,00 settled in March for
    // an April due date. Late: 200,00 + 30,00 = 230,00. The 30,00 fee has an empty branch, so it
    // shows under All but under neither Colegio nor Escola.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.branch));
        const auto titles = receivables::ReadSettledTitles(db(), search(c.branch));
        EXPECT_EQ(titles.onTime.size(), c.onTimeRows);
        EXPECT_EQ(titles.late.size(), c.lateRows);
        for (bool late : {false, true}) {
            // ReceiptsListQuery gives a statement and its bound values, and the rows they fetch
            // must match in number what ReadSettledTitles split out.
            const auto q = receivables::ReceiptsListQuery(search(c.branch), late);
            EXPECT_EQ(db().rows(q.first, q.second).size(), late ? c.lateRows : c.onTimeRows);
        }
        const auto totals = receivables::ReceiptsPeriodTotals(db(), search(c.branch));
        EXPECT_EQ(totals.onTime.format(), c.onTime);
        EXPECT_EQ(totals.late.format(), c.late);
        // The totals summed in SQL and those summed from the fetched titles agree to the cent.
        EXPECT_EQ(titles.totals().onTime.cents(), totals.onTime.cents());
        EXPECT_EQ(titles.totals().late.cents(), totals.late.cents());
    }
    // Day counts are the settlement date minus the due date: onTime[0] is the 100,00, onTime[2]
    // the 50,00 settled 26 days early, and late[1] is BRUNO's 200,00.
    const auto titles = receivables::ReadSettledTitles(db(), search());
    EXPECT_EQ(titles.onTime[0].days, 21);   // due 10/03, settled 31/03
    EXPECT_EQ(titles.onTime[2].days, -26);  // due 15/04, settled 20/03
    EXPECT_EQ(titles.late[1].days, 1);
    EXPECT_EQ(titles.late[1].codrec, lateOneDay_);
    EXPECT_EQ(titles.late[1].student, "BRUNO");
    EXPECT_EQ(titles.late[1].account, "MENSALIDADES");
}

TEST_F(ReceiptsByPeriodTest, SummaryBlocksAndMissingParameter) {
    // With either parameter null the summary accounts are refused, and each call names the column
    // that is null.
    db().exec("update cadparametos set codcontataxa = null, CodContaRecebimentoAvulso = 973");
    QString missing;
    EXPECT_FALSE(receivables::ReadSummaryAccounts(db(), &missing));
    EXPECT_EQ(missing, "codcontataxa");
    db().exec("update cadparametos set codcontataxa = 972, CodContaRecebimentoAvulso = null");
    EXPECT_FALSE(receivables::ReadSummaryAccounts(db(), &missing));
    EXPECT_EQ(missing, "CodContaRecebimentoAvulso");

    // Fee account 972, enrolment account 973. The blocks are Colegio, Escola and the whole.
    // Enrolments and fees are kept out of the on-time and late figures, so Colegio's on time is
    // 100,00 + 50,00 = 150,00, the total's late stays 200,00, and the branchless 30,00 fee appears
    // only in the third block.
    const auto blocks = receivables::ReceiptsSummary(db(), {2025, 3, 1}, {2025, 4, 30}, 972, 973);
    ASSERT_EQ(blocks.size(), 3);
    const char* expected[3][4] = {{"80,00", "0,00", "150,00", "0,00"},
                                  {"0,00", "0,00", "0,00", "200,00"},
                                  {"80,00", "30,00", "150,00", "200,00"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blocks[i].enrolments.format(), expected[i][0]);
        EXPECT_EQ(blocks[i].fees.format(), expected[i][1]);
        EXPECT_EQ(blocks[i].onTime.format(), expected[i][2]);
        EXPECT_EQ(blocks[i].late.format(), expected[i][3]);
    }
    // Percentages are of each block's own sum: 150,00 of 80,00 + 150,00 = 230,00 is 65,22 %,
    // Escola's 200,00 of 200,00 is 100 %, and 150,00 of the grand 460,00 is 32,61 %.
    const QStringList p = receivables::ReceiptsSummaryPage("01/03/2025 a 30/04/2025", blocks)->pageText(0);
    EXPECT_EQ(p[1].trimmed(), "Resumo dos Recebimentos");
    EXPECT_EQ(p[4], "Resumo do Colegio:");
    EXPECT_EQ(p[6], "Total das Matriculas:            80,00");
    EXPECT_EQ(p[8], "Total Quitacao:                 150,00      65,22 %");
    EXPECT_EQ(p[11], QString(96, '-'));
    EXPECT_EQ(p[12], "Resumo da Escola:");
    EXPECT_EQ(p[17], "Total Inadimplencia:            200,00      100,00 %");
    EXPECT_EQ(p[24], "Total Quitacao:                 150,00      32,61 %");
    EXPECT_EQ(p[26], "Total Geral:                    460,00");
    EXPECT_EQ(p[27], QString(96, '-'));
}

TEST_F(ReceiptsByPeriodTest, TwoWorkstationsMakeTheSameMoveOnce) {
    using receivables::BranchMove;
    // The first workstation moves the Escola's title to the Colégio and holds its row until it
    // commits; the second makes the same move meanwhile, waits for the row, then changes nothing.
    db::Database first("receipts_move_a");
    // A separate connection to the shared test database, so its transaction is apart from db()'s.
    ASSERT_TRUE(first.open(test::TestServer(shared().name())));
    // The open transaction keeps the moved row locked until commit.
    auto holding = std::make_unique<db::Transaction>(first);
    EXPECT_EQ(receivables::MoveReceiptToBranch(first, lateOneDay_, true), BranchMove::Moved);
    // Starts as Moved so the expectation below fails if the workstation's callback never assigns
    // it.
    BranchMove second = BranchMove::Moved;
    test::Workstation ws("receipts_move_b", shared().name(),
                         [&](db::Database& c) { second = receivables::MoveReceiptToBranch(c, lateOneDay_, true); });
    ws.start();
    // The workstation's update is seen under way before the commit, so it waits on the locked row
    // instead of running after the first move is visible.
    EXPECT_TRUE(test::WaitForStatement(db(), "update contasreceber set colegio%"));
    holding->commit();
    // Up to 30000 ms for the blocked move to finish once the row is released.
    ASSERT_TRUE(ws.finished(30000));
    EXPECT_TRUE(ws.error().isEmpty()) << ws.error().toStdString();
    // The second move found the row already in Colegio and wrote nothing, and no title is left
    // with colegio N.
    EXPECT_EQ(second, BranchMove::AlreadyThere);
    EXPECT_EQ(count("contasreceber", "colegio = 'S' and codrec = :c", {{"c", lateOneDay_}}), 1);
    EXPECT_EQ(count("contasreceber", "colegio = 'N'"), 0);

    // The window tells the second user; a title deleted meanwhile is told apart.
    ui::ScriptedDialogs dialogs;
    receivables::TfrmRelRecebimentoPeriodo w;
    w.fromBox()->setText("01/03/2025");
    w.toBox()->setText("30/04/2025");
    ASSERT_TRUE(w.btnPesquisarClick());
    // Row 1 of the late list is still this title: the month rule ignores the branch, and the
    // search covers all branches.
    ASSERT_EQ(w.model(w.Late)->value(1, "codrec").toLongLong(), lateOneDay_);
    w.view(w.Late)->setCurrentIndex(w.model(w.Late)->index(1, 0));
    dialogs.answerYes();
    // After the yes, the move finds nothing to change and says so in place of a success message.
    w.moveCurrentTitle(w.Late, true);
    EXPECT_EQ(dialogs.last().text, QString("O lançamento %1 já está no Colégio: nada foi alterado.").arg(lateOneDay_));
    // A codrec with no row is reported as Gone, not as already moved.
    EXPECT_EQ(receivables::MoveReceiptToBranch(db(), lateOneDay_ + 100000, false), BranchMove::Gone);
}

// A listing row for hand-built pages: 10,00, settled two days after a due date in the same month,
// lancamento 1000 + n.
receivables::SettledTitle receiptRow(int n) {
    return {QDate(2025, 3, 10), QDate(2025, 3, 12), 2, QStringLiteral("ALUNO %1").arg(n), 1000 + n,
            Money::fromCents(1000), QStringLiteral("MENSALIDADES")};
}

TEST_F(ReceiptsByPeriodTest, ListingLines) {
    using receivables::ReceiptsListing;
    // Nothing settled: the header and "Resumo:" on lines 9 to 13.
    QStringList p = ReceiptsListing("Relação de Recebimentos Geral", "01/03/2025 a 31/03/2025", {})->pageText(0);
    // The page text drops accents: the title given as Relação prints as Relacao.
    EXPECT_EQ(p[1].trimmed(), "Relacao de Recebimentos Geral");
    EXPECT_EQ(p[2].trimmed(), "Periodo: 01/03/2025 a 31/03/2025");
    EXPECT_EQ(p[8], "Resumo:");
    EXPECT_EQ(p[10], "Total Quitacao:                   0,00      0,00 %");
    EXPECT_EQ(p[12], "Total Geral:                      0,00");

    // One on-time title: row on line 10, closing on 12 to 14, "Resumo:" on 18.
    p = ReceiptsListing("Relação de Recebimentos Geral", "x", {{receiptRow(1)}, {}})->pageText(0);
    EXPECT_EQ(p[5], "Titulos Quitados");
    // Each column has a fixed width and values are clipped to it, which is why the dates and the
    // header words run together.
    EXPECT_EQ(p[7], "VencimentQuitacao AtrasoAluno(a)                 Lancamento  Valor     Historico");
    EXPECT_EQ(p[9], "10/03/20212/03/2022     ALUNO 1                  1001          10,00   MENSALIDADES");
    EXPECT_EQ(p[11], QString(96, '-'));
    EXPECT_EQ(p[12], "Total:          10,00");
    EXPECT_EQ(p[13], QString(96, '-'));
    EXPECT_EQ(p[17], "Resumo:");

    // 54 on-time and 60 late titles: sections across pages, head repeated, closing on the next page.
    receivables::SettledTitles titles;
    for (int i = 0; i < 54; ++i) titles.onTime << receiptRow(i);
    for (int i = 0; i < 60; ++i) titles.late << receiptRow(100 + i);
    const auto page = ReceiptsListing("T", "x", titles);
    const QStringList p1 = page->pageText(0), p2 = page->pageText(1), p3 = page->pageText(2);
    EXPECT_TRUE(p1[62].contains("ALUNO 53"));
    EXPECT_EQ(p2[5], "Titulos Quitados");
    EXPECT_EQ(p2[10], QString(96, '-'));
    // 54 × 10,00 = 540,00.
    EXPECT_EQ(p2[11], "Total:         540,00");
    EXPECT_EQ(p2[15], QString(96, '-'));  // the late section three lines further
    EXPECT_EQ(p2[16], "Titulos Inadimplentes");
    EXPECT_TRUE(p2[20].contains("ALUNO 100"));
    EXPECT_TRUE(p2[62].contains("ALUNO 142"));
    EXPECT_TRUE(p3[9].contains("ALUNO 143")) << p3[9].toStdString();
    EXPECT_EQ(p3[5], "Titulos Inadimplentes");
    for (const QStringList& pg : {p1, p2, p3})
        for (int l = 63; l < 66; ++l) EXPECT_TRUE(pg[l].isEmpty() || pg[l].startsWith("Total")) << l;
    const QString dump = page->dumpText();
    // 540,00 + 600,00 = 1.140,00, and the late share is 600 / 1140 = 52,63 %.
    EXPECT_TRUE(dump.contains("Total Geral:                  1.140,00"));
    EXPECT_TRUE(dump.contains("Total Inadimplencia:            600,00      52,63 %"));
}

TEST_F(ReceiptsByPeriodTest, WindowSearchesMovesAndPrints) {
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    receivables::TfrmRelRecebimentoPeriodo w;
    w.fromBox()->setText("01/03/2025");
    w.toBox()->setText("30/04/2025");
    ASSERT_TRUE(w.btnPesquisarClick());
    EXPECT_EQ(w.model(w.OnTime)->rowCount(), 3);
    EXPECT_EQ(w.onTimeTotal()->text(), "230,00");
    // The late share is 230,00 of 460,00, which gives 50,00 %.
    EXPECT_EQ(w.latePercent()->text(), "50,00 %");
    EXPECT_EQ(w.grandTotal()->text(), "460,00");

    // Filter 2 is Escola: only BRUNO's 200,00 late title remains, so the on-time share drops to
    // 0,00 %.
    w.filterClick(2);  // Escola
    EXPECT_EQ(w.model(w.OnTime)->rowCount(), 0);
    EXPECT_EQ(w.lateTotal()->text(), "200,00");
    EXPECT_EQ(w.onTimePercent()->text(), "0,00 %");
    // The Escola's late title goes to the Colégio: one row changes.
    w.view(w.Late)->setCurrentIndex(w.model(w.Late)->index(0, 0));
    dialogs.answerYes();
    w.moveCurrentTitle(w.Late, true);
    EXPECT_EQ(dialogs.last().text, "Deseja transformar para Colégio esse lançamento?");
    EXPECT_EQ(count("contasreceber", "colegio = 'S' and codrec = :c", {{"c", lateOneDay_}}), 1);
    EXPECT_EQ(count("contasreceber", "colegio = 'N'"), 0);
    // The late list is read again after the move, and the title, now in Colegio, drops out of the
    // Escola view.
    EXPECT_EQ(w.model(w.Late)->rowCount(), 0);

    w.filterClick(0);
    w.toBox()->setText("31/13/2025");
    // Month 13 fails the search, and the lists keep what they held.
    EXPECT_FALSE(w.btnPesquisarClick());
    EXPECT_EQ(w.model(w.OnTime)->rowCount(), 3);  // as they were
    w.toBox()->setText("30/04/2025");

    db().exec("update cadparametos set codcontataxa = null, CodContaRecebimentoAvulso = 973");
    // With codcontataxa null the summary prints nothing, and the dialog names the missing
    // parameter.
    w.btnResumoClick();
    EXPECT_EQ(capture.count(), 0);
    EXPECT_TRUE(dialogs.last().text.contains("codcontataxa"));
    db().exec("update cadparametos set codcontataxa = 972, CodContaRecebimentoAvulso = 973");
    w.btnResumoClick();
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.last()->dumpText().contains("Resumo Geral"));
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 2);
    EXPECT_TRUE(capture.last()->dumpText().contains("Relacao de Recebimentos Geral"));
}

}  // namespace
}  // namespace tessaly::test
