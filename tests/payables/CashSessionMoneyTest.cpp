/*
 * Checks that payables money passing through the drawer is counted by the open cash session. The
 * open statement must list it, and CloseCashSession must journal it into extratocaixa exactly
 * once. The fixture empties the payables, receivables, voucher and statement tables before each
 * test. close() and openStatement() fix the arguments each call passes. Each test ends by checking
 * that a second closing journals nothing, so a repeated closing cannot count the same money twice.
 */
#include "PayablesFixture.h"

#include "cashdesk/CashSession.h"
#include "payables/PayableTitle.h"
#include "payables/staff/StaffVouchers.h"
#include "receivables/TitleMaintenance.h"

using namespace tessaly;
using namespace tessaly::payables;

namespace tessaly::test {

// Money that leaves or enters the drawer through the payables side belongs to the open cash
// session: the conference statement shows it and the next closing journals it, each once.
class CashSessionMoney : public PayablesFixture {
protected:
    void SetUp() override {
        PayablesFixture::SetUp();
        // Emptying extratocaixa and the voucher tables here makes every journal count below
        // reflect only the closings this test performs.
        startWithEmpty({"contaspagar", "contasreceber", "vale", "extratocaixa", "cadsangria", "cadabastecimento"});
    }
    cashdesk::CashStatement openStatement() { return cashdesk::LoadOpenCashStatement(db(), 0, 1); }
    cashdesk::ClosingOutcome close() { return cashdesk::CloseCashSession(db(), {7, QStringLiteral("ANA"), 0}); }
    // The journal rows of the last closing (dtlancamento today) with this value.
    int journalled(const char* column, qint64 code, const char* value) {
        // The value is matched as stored, with a dot decimal such as "30.00", not the comma form
        // that Money::format gives. The column name is placed into the SQL text, while the code
        // and value are bound.
        return count("extratocaixa", QStringLiteral("%1 = :c and valor = :v").arg(QLatin1String(column)),
                     {{"c", code}, {"v", QString::fromLatin1(value)}});
    }
};

// A full payment of 100,00 is journalled and stamped cxencerrado, then reversed. A later partial
// payment of 30,00 must clear that stamp, so that the next closing journals 30.00 and not the
// reversed 100.00.
TEST_F(CashSessionMoney, APayablePaidInPartAfterItsPaymentWasJournalledAndReversed) {
    const qint64 supplier = addSupplier(QStringLiteral("PAPELARIA"));
    const qint64 account = addAccount(QStringLiteral("MATERIAL"));
    const qint64 title = addPayable(supplier, 0, account, "100.00", today());
    ASSERT_TRUE(payAsListed(db(), title, QStringLiteral("7")));
    EXPECT_EQ(close().payables, 1);  // journalled and stamped
    EXPECT_FALSE(payable(title).value("cxencerrado").isNull());
    ASSERT_TRUE(receivables::ReversePayable(db(), *receivables::ReadShownPayable(db(), title), QStringLiteral("ANA")).done());

    PartialPayment part;
    part.coddebito = title;
    part.shown = Money::parse("100,00");
    part.paid = Money::parse("30,00");
    part.codmoeda = 1;
    part.codbanco = 1;
    part.userCode = QStringLiteral("7");
    part.login = QStringLiteral("ANA");
    ASSERT_EQ(PayInPart(db(), part), PartialResult::Done);
    EXPECT_TRUE(payable(title).value("cxencerrado").isNull()) << "the part paid joins the open session";

    const cashdesk::CashStatement s = openStatement();
    ASSERT_EQ(s.payables.size(), 1);
    EXPECT_EQ(s.payables.first().coddebito, title);
    EXPECT_EQ(s.payablesTotal.format(), "30,00");
    // Removing the first closing's rows leaves the table holding only what the second closing
    // writes. That lets the counts of 1 below prove the partial payment was journalled once.
    db().exec("delete from extratocaixa");
    EXPECT_EQ(close().payables, 1);
    EXPECT_EQ(journalled("coddebito", title, "30.00"), 1);
    EXPECT_EQ(count("extratocaixa"), 1) << "the open balance of 70,00 is not money of the drawer";
    EXPECT_EQ(close().total(), 0) << "a second closing finds nothing";
}

// A voucher handed out and repaid in full appears on both sides of the statement. The hand-out is
// a payable and the repayment a receipt of the employee, so the drawer nets 150,50 in minus 150,50
// out, giving 0,00.
TEST_F(CashSessionMoney, AVoucherIssuedAndSettledIsInTheStatementAndTheJournalOnce) {
    const qint64 ana = addEmployee(QStringLiteral("ANA PROFESSORA"));
    const qint64 v = IssueVoucher(db(), {ana, QStringLiteral("ADIANTAMENTO"), today().addDays(30),
                                         Money::parse("150,50"), QStringLiteral("7"), QStringLiteral("ANA")});
    ASSERT_EQ(SettleVoucher(db(), v, Money::parse("150,50"), QStringLiteral("7"), QStringLiteral("ANA")), SettleResult::Settled);

    const cashdesk::CashStatement s = openStatement();
    ASSERT_EQ(s.payables.size(), 1);  // the hand-out
    EXPECT_EQ(s.payablesTotal.format(), "150,50");
    ASSERT_EQ(s.receipts.size(), 1);  // the repayment
    EXPECT_EQ(s.receipts.first().value.format(), "150,50");
    EXPECT_EQ(s.receipts.first().cliente, "ANA PROFESSORA");
    EXPECT_EQ(s.receiptsTotal.format(), "150,50");
    EXPECT_EQ(s.cashReceipts.format(), "150,50");
    EXPECT_EQ(s.cash().format(), "0,00") << "what left the drawer came back";

    const cashdesk::ClosingOutcome closed = close();
    EXPECT_EQ(closed.payables, 1);
    EXPECT_EQ(closed.receipts, 1);
    // SettleVoucher returns only a result, so the repayment's receivable is found through the
    // employee's code in contasreceber.
    const qint64 repayment =
        db().scalar("select codrec from contasreceber where codfunc = :f", {{"f", ana}}).toLongLong();
    EXPECT_EQ(journalled("codrec", repayment, "150.50"), 1);
    // The hand-out is journalled under its coddebito, while the repayment is journalled under
    // codrec. The condition coddebito <> 0 therefore counts only the hand-out's row.
    EXPECT_EQ(count("extratocaixa", "coddebito <> 0 and valor = 150.50"), 1);
    EXPECT_EQ(close().total(), 0);
    // Reprinting today's closed statement must still show the employee's name on the receipt and
    // the 150,50 paid out.
    const cashdesk::CashStatement reprint = cashdesk::LoadClosedCashStatement(db(), Clock::today(), 0, 1);
    ASSERT_EQ(reprint.receipts.size(), 1);
    EXPECT_EQ(reprint.receipts.first().cliente, "ANA PROFESSORA");
    EXPECT_EQ(reprint.payablesTotal.format(), "150,50");
}

}  // namespace tessaly::test
