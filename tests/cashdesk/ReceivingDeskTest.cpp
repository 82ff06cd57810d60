/*
 * Tests how the receiving desk reads and writes contasreceber titles. listed() reads a tab through
 * DeskListQuery in pages of two and checks those rows against the query's whole statement, so
 * paging and printout agree. DeskTotal, the searches and the parameters read at opening are all
 * checked on one set of titles. Each payoff (in full, different amount, unified, with interest,
 * partial) is checked by the exact set of columns it changes, using changed() on a row read before
 * and after. A second connection shows that two desks paying one title settle it once.
 */
#include "CashDeskFixture.h"

#include "cashdesk/ReceivingDesk.h"
#include "cashdesk/UnifiedPayoff.h"
#include "support/TestDatabase.h"
#include "ui/PagedModel.h"

#include <QSet>

using namespace tessaly;
using namespace tessaly::cashdesk;
using tessaly::test::CashDeskFixture;

namespace {

// Parses Brazilian amounts such as 1.500,00.
Money amount(const char* text) { return Money::parse(QString::fromUtf8(text)); }

}  // namespace

class ReceivingDeskTest : public CashDeskFixture {
protected:
    db::Row row(qint64 codrec) {
        // The result is dereferenced directly, so the title must exist.
        return *db().first("select * from contasreceber where codrec = :c", {{"c", codrec}});
    }
    // The columns whose values differ between two readings of a row.
    static QSet<QString> changed(const db::Row& before, const db::Row& after) {
        QSet<QString> out;
        // Null-ness is compared as well as the value, so a change between null and a value is
        // caught whatever QVariant equality makes of it. Names are lower-cased to match the
        // expected sets.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()).isNull() != it.value().isNull() || before.value(it.key()) != it.value())
                out << it.key().toLower();
        return out;
    }
    // The titles of a tab's list as the desk reads it, a page of two rows at a time (so that every
    // step of the list's order crosses a page), checked against the printout's one statement.
    QList<qint64> listed(DeskTab tab, const QDate& from, const QDate& to, DeskSearchBy by = DeskSearchBy::Name,
                         const QString& text = {}) {
        // The means of each tab come from the parameters, as the desk reads them at opening.
        const db::PagedQuery query = DeskListQuery(db(), DeskParameters::read(db()).means, tab, from, to, by, text);
        // Pages of two rows; fetchMore is called until no page is left.
        ui::PagedModel model(nullptr, 2, 1000);
        model.load(query, &db());
        while (model.canFetchMore()) model.fetchMore();
        QList<qint64> paged;
        for (int r = 0; r < model.rowCount(); ++r) paged << model.value(r, "codrec").toLongLong();
        // The single statement the printout runs, with its parameters.
        const auto [sql, params] = query.wholeStatement();
        QList<qint64> whole;
        for (const db::Row& r : db().rows(sql, params)) whole << r.value("codrec").toLongLong();
        EXPECT_EQ(paged, whole) << "pages and printout read the same rows in the same order";
        return paged;
    }
};

TEST_F(ReceivingDeskTest, EachTabListsExactlyItsTitlesAndTotalsThem) {
    const QDate t = today();
    const qint64 ana = addStudent("ANA SOUZA");
    const qint64 bia = addStudent("BIA LIMA");
    const qint64 tuition = addTitle(ana, "350.00", t.addDays(-5));
    const qint64 tuitionLater = addTitle(ana, "350.00", t.addDays(25));
    // Ties in the due date: the title's code orders them.
    const qint64 tieA = addTitle(bia, "100.00", t.addDays(25));
    const qint64 tieB = addTitle(ana, "100.00", t.addDays(25));
    // Cash and cheque titles show on the sales tab; the card and voucher titles below appear on
    // none of the lists checked here.
    const qint64 sale = addTitle(ana, "80.00", t, kCheque, "1");
    const qint64 cashSale = addTitle(ana, "20.00", t.addDays(1), kCash, "0");
    addTitle(ana, "99.00", t, kCard, "1");
    addTitle(ana, "15.00", t, kVoucher, "1");
    const qint64 paid = addTitle(ana, "350.00", t.addDays(-40));
    const qint64 paidSameDay = addTitle(bia, "50.00", t.addDays(-40));
    const qint64 paidEarlier = addTitle(bia, "60.00", t.addDays(-70));
    // Three payments: two on the same day and one a month earlier.
    for (const auto& [codrec, on] : {std::pair{paid, t.addDays(-1)}, {paidSameDay, t.addDays(-1)}, {paidEarlier, t.addDays(-30)}})
        db().exec("update contasreceber set dtquitacao = :d where codrec = :c", {{"d", on}, {"c", codrec}});
    // Scheduled: the latest due first, the title's code (ascending) among equal due dates.
    const qint64 scheduled = addTitle(ana, "120.00", t.addDays(3), kCheque, "2");
    const qint64 scheduledTie = addTitle(bia, "20.00", t.addDays(3), kBooklet, "4/12");
    const qint64 scheduledLater = addTitle(bia, "30.00", t.addDays(9), kBooklet, "5/12");
    // Scheduled titles also stay in their open tab: scheduled is listed under sales, and
    // scheduledTie and scheduledLater under tuition.
    db().exec("update contasreceber set dtagendamento = :d where codrec in (:a, :b, :c)",
              {{"d", t}, {"a", scheduled}, {"b", scheduledTie}, {"c", scheduledLater}});
    // Not billed, created by a user who is not registered, of a student who is gone, out of range.
    db().exec("update contasreceber set dtfaturamento = null where codrec = :c",
              {{"c", addTitle(ana, "1.00", t)}});
    db().exec("update contasreceber set codusur = 99 where codrec = :c", {{"c", addTitle(ana, "2.00", t)}});
    // 987654 names no student.
    addTitle(987654, "3.00", t);
    addTitle(ana, "4.00", t.addYears(2));

    const QDate from = t.addYears(-1), to = t.addYears(1);
    // Tuition in due-date order, with codes breaking the tie. 350 + 20 + 30 + 350 + 100 + 100
    // gives the 950,00 total below.
    EXPECT_EQ(listed(DeskTab::Tuition, from, to),
              (QList<qint64>{tuition, scheduledTie, scheduledLater, tuitionLater, tieA, tieB}));
    EXPECT_EQ(listed(DeskTab::Sales, from, to), (QList<qint64>{sale, cashSale, scheduled}));
    // Latest payment first; of the two paid on the same day, the title created later comes first.
    EXPECT_EQ(listed(DeskTab::Paid, from, to), (QList<qint64>{paidSameDay, paid, paidEarlier}));
    EXPECT_EQ(listed(DeskTab::Scheduled, from, to), (QList<qint64>{scheduledLater, scheduled, scheduledTie}));
    EXPECT_EQ(DeskTotal(db(), DeskParameters::read(db()).means, DeskTab::Tuition, from, to), amount("950,00"));
    // Each total sums its tab's list: sales 80 + 20 + 120 = 220, paid 350 + 50 + 60 = 460,
    // scheduled 120 + 20 + 30 = 170.
    EXPECT_EQ(DeskTotal(db(), DeskParameters::read(db()).means, DeskTab::Sales, from, to), amount("220,00"));
    EXPECT_EQ(DeskTotal(db(), DeskParameters::read(db()).means, DeskTab::Paid, from, to), amount("460,00"));
    EXPECT_EQ(DeskTotal(db(), DeskParameters::read(db()).means, DeskTab::Scheduled, from, to), amount("170,00"));
    // The dates of a tab bound its rows, both included.
    EXPECT_EQ(listed(DeskTab::Tuition, t.addDays(-5), t.addDays(-5)), (QList<qint64>{tuition}));

    // Searches: by name (a name few students carry is read from the students), by the student's code
    // on the open tabs, by the title's code (its digits) on the others.
    EXPECT_EQ(listed(DeskTab::Tuition, from, to, DeskSearchBy::Name, "souza"),
              (QList<qint64>{tuition, tuitionLater, tieB}));
    // Name search ignores case and matches part of the name, so LIMA and Lima both find Bia's
    // titles.
    EXPECT_EQ(listed(DeskTab::Paid, from, to, DeskSearchBy::Name, "LIMA"), (QList<qint64>{paidSameDay, paidEarlier}));
    EXPECT_EQ(listed(DeskTab::Scheduled, from, to, DeskSearchBy::Name, "Lima"),
              (QList<qint64>{scheduledLater, scheduledTie}));
    // On an open tab a code search means the student's code, so letters find nothing.
    EXPECT_EQ(listed(DeskTab::Tuition, from, to, DeskSearchBy::Code, QString::number(bia)),
              (QList<qint64>{scheduledTie, scheduledLater, tieA}));
    EXPECT_EQ(listed(DeskTab::Tuition, from, to, DeskSearchBy::Code, "BIA"), QList<qint64>{});
    // On the paid tab the code is the title's, taken from the digits of the text, so the "Nº "
    // before it does not matter.
    EXPECT_EQ(listed(DeskTab::Paid, from, to, DeskSearchBy::Code, "Nº " + QString::number(paidEarlier)),
              (QList<qint64>{paidEarlier}));
    // A name that many students carry walks the titles in the list's order.
    db().exec("insert into cadcliente (cliente) select concat('ANA SOUZA ', seq) from seq_1_to_400");
    // With 400 more students named ANA SOUZA n, the name matches many students, yet the results
    // must stay the same.
    EXPECT_EQ(listed(DeskTab::Tuition, from, to, DeskSearchBy::Name, "ANA SOUZA"),
              (QList<qint64>{tuition, tuitionLater, tieB}));
    // On the paid tab only Ana's paid title matches.
    EXPECT_EQ(listed(DeskTab::Paid, from, to, DeskSearchBy::Name, "ANA SOUZA"), (QList<qint64>{paid}));

    // What the desk reads at opening: the parameters and the same means.
    const DeskParameters opening = DeskParameters::read(db());
    EXPECT_EQ(opening.cashMeans, kCash);
    EXPECT_FALSE(opening.receiptPrinterAtOpening);
    // Booklet for tuition, and cash and cheque for sales: the means behind which titles each tab
    // showed above.
    EXPECT_EQ(opening.means.tuition, (QList<int>{kBooklet}));
    EXPECT_EQ(opening.means.sales, (QList<int>{kCash, kCheque}));

    // Days past due by the server's date, the creating user's employee.
    const auto [sql, params] = DeskListQuery(db(), DeskParameters::read(db()).means, DeskTab::Tuition, from, to).wholeStatement();
    const db::Row first = db().rows(sql, params).first();
    // atraso counts the days past due by the server's date; this title fell due five days ago.
    EXPECT_EQ(first.value("atraso").toInt(), 5);
    EXPECT_EQ(first.value("nome").toString(), QStringLiteral("MARIA CAIXA"));
    EXPECT_EQ(first.value("moeda").toString(), QStringLiteral("CARNÊ"));
}

TEST_F(ReceivingDeskTest, SettlingInFullWritesThePaymentColumnsOnly) {
    const qint64 codrec = addTitle(addStudent("ANA"), "180.00", today().addDays(-3));
    // A closing stamp and a discount of 4 are already on the title. The payoff clears the stamp
    // and leaves the discount alone.
    db().exec("update contasreceber set cxencerrado = '2024-01-31', vldesc = 4 where codrec = :c", {{"c", codrec}});
    const db::Row before = row(codrec);
    ASSERT_EQ(SettleInFull(db(), seen(codrec), cashier()), Payoff::Settled);
    const db::Row after = row(codrec);
    // Exactly these columns change: the means becomes cash, the stamp is cleared, and the desk,
    // today's date and the cashier's user are written.
    EXPECT_EQ(changed(before, after),
              (QSet<QString>{"moeda", "cxencerrado", "codbanco", "dtquitacao", "codusurbaixa"}));
    EXPECT_EQ(after.value("moeda").toInt(), kCash);
    EXPECT_TRUE(after.value("cxencerrado").isNull());
    EXPECT_EQ(after.value("codbanco").toInt(), kDesk);
    EXPECT_EQ(after.value("dtquitacao").toDate(), today());
    EXPECT_EQ(after.value("codusurbaixa").toInt(), kUser);
    // Paid once: a second payoff changes nothing.
    EXPECT_EQ(SettleInFull(db(), seen(codrec), cashier()), Payoff::AlreadyPaid);
}

TEST_F(ReceivingDeskTest, DifferentAmountKeepsTheDifferenceAsDiscount) {
    const qint64 codrec = addTitle(addStudent("ANA"), "180.00", today());
    const db::Row before = row(codrec);
    // 150,00 received on 180,00: vlliq becomes 150.00 and the 30.00 difference is kept as vldesc.
    ASSERT_EQ(SettleDifferentAmount(db(), seen(codrec), amount("150,00"), cashier()), Payoff::Settled);
    EXPECT_EQ(changed(before, row(codrec)),
              (QSet<QString>{"moeda", "codbanco", "dtquitacao", "codusurbaixa", "vldesc", "vlliq"}));
    EXPECT_EQ(column(codrec, "vlliq"), QStringLiteral("150.00"));
    EXPECT_EQ(column(codrec, "vldesc"), QStringLiteral("30.00"));
    // A thousands point is read as such: 1.500,00 is fifteen hundred.
    const qint64 big = addTitle(addStudent("BIA"), "1600.00", today());
    ASSERT_EQ(SettleDifferentAmount(db(), seen(big), amount("1.500,00"), cashier()), Payoff::Settled);
    EXPECT_EQ(column(big, "vlliq"), QStringLiteral("1500.00"));
    // 1.600,00 − 1.500,00 = 100,00 of discount.
    EXPECT_EQ(column(big, "vldesc"), QStringLiteral("100.00"));
}

TEST_F(ReceivingDeskTest, UnifiedPayoffSettlesTheTypedOpenTitlesOrNone) {
    const qint64 ana = addStudent("ANA");
    const qint64 a = addTitle(ana, "350.00", today(), kBooklet, "1/3");
    const qint64 b = addTitle(ana, "350.00", today().addMonths(1), kBooklet, "2/3");
    const qint64 c = addTitle(ana, "350.00", today().addMonths(2), kBooklet, "3/3");
    // b carries a closing stamp that the unified payoff must clear.
    db().exec("update contasreceber set cxencerrado = '2024-01-31' where codrec = :c", {{"c", b}});
    const db::Row before = row(a);

    // Spaces are trimmed, and a repeated code counts once.
    EXPECT_EQ(ParseCodeList(QStringLiteral(" 12, 13 ,12")), (QList<qint64>{12, 13}));
    // Empty text, a trailing comma, another separator, letters, SQL text and a negative number are
    // each refused as a whole.
    for (const char* bad : {"", "12,", "12;13", "12,abc", "1) or (1=1", "-4"})
        EXPECT_FALSE(ParseCodeList(QString::fromLatin1(bad))) << bad;

    // A discount that would bring a title to zero, an unknown title, a paid one: nothing written.
    const UnifiedOutcome zero = SettleUnified(db(), ReadUnified(db(), {a, b}, amount("350,00")), QDate(2024, 3, 5), cashier());
    EXPECT_FALSE(zero.done);
    EXPECT_TRUE(zero.refusal.contains(QString::number(a)));
    // 999999 is no title, so the known title is not settled either.
    EXPECT_FALSE(SettleUnified(db(), ReadUnified(db(), {a, 999999}, amount("10")), QDate(2024, 3, 5), cashier()).done);
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null"), 0);

    // The 10,00 discount applies to each title (350 − 10 = 340.00), which is settled on the date
    // passed in rather than today.
    const UnifiedOutcome done = SettleUnified(db(), ReadUnified(db(), {a, b}, amount("10")), QDate(2024, 3, 5), cashier());
    ASSERT_TRUE(done.done) << done.refusal.toStdString();
    EXPECT_EQ(changed(before, row(a)),
              (QSet<QString>{"moeda", "vlliq", "vldesc", "codbanco", "dtquitacao", "codusurbaixa"}));
    for (const qint64 code : {a, b}) {
        EXPECT_EQ(column(code, "vlliq"), QStringLiteral("340.00"));
        EXPECT_EQ(column(code, "vldesc"), QStringLiteral("10.00"));
        EXPECT_EQ(column(code, "dtquitacao"), QStringLiteral("2024-03-05"));
        EXPECT_EQ(column(code, "cxencerrado"), QString());
    }
    EXPECT_EQ(column(c, "dtquitacao"), QString());
    // a is already paid, so c, listed first, is left open too: the payoff is all or none.
    const UnifiedOutcome again = SettleUnified(db(), ReadUnified(db(), {c, a}, amount("10")), QDate(2024, 3, 5), cashier());
    EXPECT_FALSE(again.done);
    EXPECT_TRUE(again.refusal.contains(QString::number(a)));
    EXPECT_EQ(column(c, "dtquitacao"), QString());
}

TEST_F(ReceivingDeskTest, PaymentWithInterestSettlesAndBooksTheCharges) {
    struct Case {
        const char* name;
        const char* parcela;
        const char* discount;
        const char* vlliq;  // of the settled title
        const char* interestTitle;  // "" when none
        const char* interestParcela;
    };
    // With a discount beyond the charges, the balance goes into vlliq: 300,00 + 5,70 − 10,00 =
    // 295,70.
    const Case cases[] = {
        {"charges booked as a paid title", "3/12", "0,00", "300.00", "5.70", "3/12"},
        {"billing row gives instalment 1", "0", "0,00", "300.00", "5.70", "1"},
        {"discount of every charge", "3/12", "5,70", "300.00", "", ""},
        {"discount beyond the charges records the balance", "3/12", "10,00", "295.70", "", ""},
    };
    // 2 %, a daily late fee of 0,50 and a fine of 5,00: one day on 300,00 gives 0,20 of interest,
    // 0,50 of late fee and 5,70 of charges.
    const LateChargeRates rates = LateChargeRates::fromValues("2", "0.50", "5.00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from contasreceber");
        const qint64 codrec = addTitle(addStudent("ANA"), "300.00", today().addDays(-1), kBooklet,
                                       QString::fromLatin1(c.parcela));
        const LateCharges charges = CalculateLateCharges(amount("300,00"), 1, rates);
        const db::Row before = row(codrec);
        ASSERT_EQ(SettleWithInterest(db(), seen(codrec), charges, amount(c.discount), cashier(), kInterestAccount),
                  Payoff::Settled);
        // txjuros takes the interest and txadministrativa the late fee; vlliq changes only when
        // the discount passes the charges.
        QSet<QString> expected{"moeda",   "codbanco",         "dtquitacao", "codusurbaixa", "codcaixa",
                               "txjuros", "txadministrativa", "vldesc"};
        if (QString::fromLatin1(c.vlliq) != QLatin1String("300.00")) expected << "vlliq";
        EXPECT_EQ(changed(before, row(codrec)), expected);
        EXPECT_EQ(column(codrec, "vlliq"), QString::fromLatin1(c.vlliq));
        EXPECT_EQ(column(codrec, "txjuros"), QStringLiteral("0.20"));
        EXPECT_EQ(column(codrec, "txadministrativa"), QStringLiteral("0.50"));
        EXPECT_EQ(column(codrec, "vldesc"), amount(c.discount).toSql());
        EXPECT_EQ(column(codrec, "acertado"), QStringLiteral("S"));
        // The only other row is the interest title, absent when the discount covers every charge.
        const auto interest = db().first("select * from contasreceber where codrec <> :c", {{"c", codrec}});
        if (QString::fromLatin1(c.interestTitle).isEmpty()) {
            EXPECT_FALSE(interest);
            continue;
        }
        ASSERT_TRUE(interest);
        const db::Row& i = *interest;
        EXPECT_EQ(i.value("vlliq").toString(), QString::fromLatin1(c.interestTitle));
        // The instalment text is copied from the title, or becomes 1 when the title is the billing
        // row 0.
        EXPECT_EQ(i.value("parcela").toString(), QString::fromLatin1(c.interestParcela));
        EXPECT_EQ(i.value("numped").toInt(), 40);
        EXPECT_EQ(i.value("codconta").toInt(), kInterestAccount);
        EXPECT_EQ(i.value("moeda").toInt(), kCash);
        // moeda is cash while moedaorig keeps the settled title's booklet means; the due date is
        // the title's, and payment and billing are today.
        EXPECT_EQ(i.value("moedaorig").toString(), QString::number(kBooklet));
        EXPECT_EQ(i.value("dtquitacao").toDate(), today());
        EXPECT_EQ(i.value("dtfaturamento").toDate(), today());
        EXPECT_EQ(i.value("dtvencimento").toDate(), today().addDays(-1));
        EXPECT_EQ(i.value("codbanco").toInt(), kDesk);
        EXPECT_EQ(i.value("codcaixa").toInt(), kDesk);
        EXPECT_EQ(i.value("codusurbaixa").toInt(), kUser);
        EXPECT_EQ(i.value("codusur").toInt(), kUser);
        EXPECT_EQ(i.value("nomeusur").toString(), QStringLiteral("MARIA"));
        EXPECT_EQ(i.value("lote").toString(), QStringLiteral("L1"));
        EXPECT_EQ(i.value("numerodocumento").toString(), QStringLiteral("D1"));
        EXPECT_EQ(i.value("acertado").toString(), QStringLiteral("S"));
        EXPECT_EQ(i.value("txadministrativa").toString(), QStringLiteral("0.00"));
        EXPECT_TRUE(i.value("cxencerrado").isNull());
    }
}

TEST_F(ReceivingDeskTest, PartialPaymentSettlesThePartAndKeepsTheRemainderOpen) {
    struct Case {
        const char* name;
        const char* parcela;
        const char* cxencerrado;
        const char* received;
        const char* remainder;
        const char* remainderParcela;
    };
    // A parcela of '0' becomes 1 for the remainder. A closing stamp is cleared on the settled part
    // and copied to the remainder.
    const Case cases[] = {
        {"a third", "3/12", "", "100,00", "200.00", "3/12"},
        {"billing row, stamped by a closing", "0", "2024-05-31", "0,01", "299.99", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from contasreceber");
        const qint64 codrec =
            addTitle(addStudent("ANA"), "300.00", today().addDays(4), kCheque, QString::fromLatin1(c.parcela));
        const QString stamp = QString::fromLatin1(c.cxencerrado);
        if (!stamp.isEmpty())
            db().exec("update contasreceber set cxencerrado = :d where codrec = :c", {{"d", stamp}, {"c", codrec}});
        const db::Row before = row(codrec);
        // The received part stays on the original row under the given account; the remainder goes
        // to a new row.
        ASSERT_EQ(SettlePartial(db(), seen(codrec), amount(c.received), cashier(), kSalesAccount), Payoff::Settled);
        QSet<QString> expected{"moeda", "codbanco", "dtquitacao", "codusurbaixa", "codconta", "codcaixa", "vlliq"};
        if (!stamp.isEmpty()) expected << "cxencerrado";
        EXPECT_EQ(changed(before, row(codrec)), expected);
        EXPECT_EQ(column(codrec, "vlliq"), amount(c.received).toSql());
        EXPECT_EQ(column(codrec, "codconta"), QString::number(kSalesAccount));
        const db::Row rest = *db().first("select * from contasreceber where codrec <> :c", {{"c", codrec}});
        // 300,00 − 100,00 = 200.00 and 300,00 − 0,01 = 299.99.
        EXPECT_EQ(rest.value("vlliq").toString(), QString::fromLatin1(c.remainder));
        EXPECT_EQ(rest.value("parcela").toString(), QString::fromLatin1(c.remainderParcela));
        EXPECT_TRUE(rest.value("dtquitacao").isNull());
        EXPECT_EQ(rest.value("dtvencimento").toDate(), today().addDays(4));
        EXPECT_EQ(rest.value("moeda").toInt(), kCheque);
        EXPECT_EQ(rest.value("moedaorig").toString(), QString::number(kCheque));
        EXPECT_EQ(rest.value("dtfaturamento").toDate(), today());
        EXPECT_EQ(rest.value("cxencerrado").toString(), stamp);
        // The remainder is open, with no bank, no account and no payment date.
        EXPECT_TRUE(rest.value("codbanco").isNull());
        EXPECT_TRUE(rest.value("codconta").isNull());
        EXPECT_EQ(rest.value("acertado").toString(), QStringLiteral("S"));
    }
    // Nothing, all or more than the value cannot be received in part.
    const qint64 codrec = addTitle(addStudent("BIA"), "300.00", today());
    // Zero, a negative amount, the whole value and more each throw db::DbError, and the title
    // stays unpaid.
    for (const char* bad : {"0,00", "-1,00", "300,00", "301,00"})
        EXPECT_THROW(SettlePartial(db(), seen(codrec), amount(bad), cashier(), kSalesAccount), db::DbError) << bad;
    EXPECT_EQ(column(codrec, "dtquitacao"), QString());
}

TEST_F(ReceivingDeskTest, TwoDesksReceivingOneTitleOnlyOneDoes) {
    db::Database other(QStringLiteral("segundo_caixa"));
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    // Charges for the interest case: 5,70 on 300,00 for one day.
    const LateCharges charges = CalculateLateCharges(amount("300,00"), 1, LateChargeRates::fromValues("2", "0.5", "5"));
    struct Case {
        const char* name;
        std::function<bool(db::Database&, const SeenTitle&)> pay;
    };
    const Case cases[] = {
        {"in full", [&](db::Database& d, const SeenTitle& c) { return SettleInFull(d, c, cashier()) == Payoff::Settled; }},
        {"different amount",
         [&](db::Database& d, const SeenTitle& c) {
             return SettleDifferentAmount(d, c, amount("250"), cashier()) == Payoff::Settled;
         }},
        {"with interest",
         [&](db::Database& d, const SeenTitle& c) {
             return SettleWithInterest(d, c, charges, Money(), cashier(), 61) == Payoff::Settled;
         }},
        {"in part",
         [&](db::Database& d, const SeenTitle& c) { return SettlePartial(d, c, amount("100"), cashier(), 62) == Payoff::Settled; }},
        {"unified", [&](db::Database& d, const SeenTitle& c) { return SettleUnified(d, ReadUnified(d, {c.codrec}, amount("1")), today(), cashier()).done; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from contasreceber");
        const qint64 codrec = addTitle(addStudent("ANA"), "300.00", today().addDays(-1));
        // The other desk holds the row while this one waits on it.
        db::Transaction held(other);
        other.exec("select codrec from contasreceber where codrec = :c for update", {{"c", codrec}});
        const SeenTitle shown = seen(codrec);
        EXPECT_TRUE(c.pay(other, shown));
        held.commit();
        // After the commit, this desk's payment on the same snapshot fails.
        EXPECT_FALSE(c.pay(db(), shown));
        // The interest and partial payoffs each add one row: the interest title or the remainder.
        EXPECT_EQ(count("contasreceber"), QString(c.name) == "with interest" || QString(c.name) == "in part" ? 2 : 1);
    }
}

TEST_F(ReceivingDeskTest, CashAccountNamedByATitleIsInUse) {
    // Before any payoff, account 2 is not in use.
    EXPECT_FALSE(CashAccountInUse(db(), 2));
    const qint64 codrec = addTitle(addStudent("ANA"), "10.00", today());
    ASSERT_EQ(SettleInFull(db(), seen(codrec), cashier()), Payoff::Settled);
    // After one payoff, account 2 counts as in use.
    EXPECT_TRUE(CashAccountInUse(db(), 2));
    // A payable naming bank 1 puts account 1 in use, so payables count as well.
    db().exec("insert into contaspagar (valor, codbanco) values (5, 1)");
    EXPECT_TRUE(CashAccountInUse(db(), 1));
}

TEST_F(ReceivingDeskTest, SchedulingAndNotesChangeOpenTitles) {
    const qint64 codrec = addTitle(addStudent("ANA"), "10.00", today());
    EXPECT_TRUE(ScheduleTitle(db(), codrec, QDate(2026, 3, 1)));
    // Scheduling the same date twice succeeds both times.
    EXPECT_TRUE(ScheduleTitle(db(), codrec, QDate(2026, 3, 1)));
    EXPECT_EQ(column(codrec, "dtagendamento"), QStringLiteral("2026-03-01"));
    // The accents, the ordinal sign and the apostrophe are stored as typed.
    EXPECT_TRUE(SetTitleNote(db(), codrec, QStringLiteral("PAGA DIA 1º, D'ÁVILA")));
    EXPECT_EQ(column(codrec, "historico"), QStringLiteral("PAGA DIA 1º, D'ÁVILA"));
    EXPECT_TRUE(UnscheduleTitle(db(), codrec));
    EXPECT_EQ(column(codrec, "dtagendamento"), QString());
    ASSERT_EQ(SettleInFull(db(), seen(codrec), cashier()), Payoff::Settled);
    // Once paid, a title can no longer be scheduled.
    EXPECT_FALSE(ScheduleTitle(db(), codrec, QDate(2026, 3, 1)));
}

TEST_F(ReceivingDeskTest, ACashierWithoutACashDeskIsToldBeforeAnythingIsWritten) {
    // The fixture's cashier passes: an empty text means no problem.
    EXPECT_TRUE(CashierProblem(db(), cashier()).isEmpty());
    // Each altered record (a zero or 42 in the first field, or a zero in the last) gets a problem
    // text.
    EXPECT_FALSE(CashierProblem(db(), {0, 7, "MARIA", 1}).isEmpty());
    EXPECT_FALSE(CashierProblem(db(), {42, 7, "MARIA", 1}).isEmpty());
    EXPECT_FALSE(CashierProblem(db(), {2, 7, "MARIA", 0}).isEmpty());
}
