/*
 * Tests the payables rules, first as plain functions: parsing an amount, the balance of a partial
 * payment, and instalment due dates. Then, on the fixture's database: inserting a series of
 * instalments, and undoing it when one insert fails; paying in full only once; and splitting a
 * partial payment into a paid row and an open balance row. Finally, two connections paying one
 * title, the guards that act only on open titles, and where an account is referenced.
 */
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"

#include <QList>

using namespace tessaly;
using namespace tessaly::payables;

namespace tessaly::test {

// Amounts use dots for thousands and a comma for decimals, and surrounding spaces are trimmed.
// "12,5" is 12,50, or 1250 cents. Zero, blank, negative and non-numeric text give no value.
TEST(PayableValueRule, OnlyAmountsAboveZero) {
    const struct {
        const char* text;
        qint64 cents;  // -1: refused
    } cases[] = {
        {"2.500,75", 250075}, {"100", 10000}, {"0,01", 1}, {" 12,5 ", 1250}, {"0", -1},
        {"0,00", -1},         {"", -1},       {"  ", -1},  {"-5,00", -1},    {"abc", -1},
    };
    for (const auto& c : cases) {
        const auto v = PayableValue(QString::fromUtf8(c.text));
        if (c.cents < 0)
            EXPECT_FALSE(v.has_value()) << c.text;
        else
            EXPECT_EQ(v.value_or(Money()).cents(), c.cents) << c.text;
    }
}

// The balance is value − paid, and there is one only when the payment is above zero and below the
// value. 10000 − 9999 gives 1 cent; a payment equal to or above the value gives none.
TEST(PartialBalanceRule, PositiveBalanceOnly) {
    const struct {
        qint64 value, paid, balance;  // balance -1: refused
    } cases[] = {{10000, 3000, 7000}, {10000, 9999, 1}, {10000, 10000, -1}, {10000, 12000, -1}, {10000, 0, -1},
                 {10000, -100, -1}};
    for (const auto& c : cases) {
        const auto b = PartialBalance(Money::fromCents(c.value), Money::fromCents(c.paid));
        SCOPED_TRACE(c.paid);
        if (c.balance < 0)
            EXPECT_FALSE(b.has_value());
        else
            EXPECT_EQ(b.value_or(Money()).cents(), c.balance);
    }
}

// In Months mode the first date's day is kept, clamped to each month's length. Each date is
// counted from the first and not from the one before: 31 January gives 29 February and then 31
// March, not 29 March. The days argument is not used in this mode. In Days mode each step adds
// that many days: 10 March, +15 gives 25 March, +15 gives 9 April.
TEST(InstalmentSeriesRule, DueDates) {
    const struct {
        const char* name;
        QDate first;
        int count;
        StepMode mode;
        int days;
        QList<QDate> expected;
    } cases[] = {
        {"month end, leap February", QDate(2024, 1, 31), 3, StepMode::Months, 30,
         {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)}},
        {"month end, common February", QDate(2023, 1, 31), 3, StepMode::Months, 30,
         {QDate(2023, 1, 31), QDate(2023, 2, 28), QDate(2023, 3, 31)}},
        {"29 February to the next year", QDate(2024, 2, 29), 13, StepMode::Months, 30,
         {QDate(2024, 2, 29), QDate(2024, 3, 29), QDate(2024, 4, 29), QDate(2024, 5, 29), QDate(2024, 6, 29),
          QDate(2024, 7, 29), QDate(2024, 8, 29), QDate(2024, 9, 29), QDate(2024, 10, 29), QDate(2024, 11, 29),
          QDate(2024, 12, 29), QDate(2025, 1, 29), QDate(2025, 2, 28)}},
        {"day 30 across the year end", QDate(2024, 11, 30), 4, StepMode::Months, 30,
         {QDate(2024, 11, 30), QDate(2024, 12, 30), QDate(2025, 1, 30), QDate(2025, 2, 28)}},
        {"days, 15 apart", QDate(2025, 3, 10), 4, StepMode::Days, 15,
         {QDate(2025, 3, 10), QDate(2025, 3, 25), QDate(2025, 4, 9), QDate(2025, 4, 24)}},
        {"days over a leap day", QDate(2024, 2, 20), 3, StepMode::Days, 10,
         {QDate(2024, 2, 20), QDate(2024, 3, 1), QDate(2024, 3, 11)}},
        {"one instalment, months", QDate(2025, 5, 31), 1, StepMode::Months, 30, {QDate(2025, 5, 31)}},
        {"one instalment, days", QDate(2025, 5, 31), 1, StepMode::Days, 7, {QDate(2025, 5, 31)}},
    };
    // A series of one instalment gives just the first date, in either mode.
    for (const auto& c : cases) EXPECT_EQ(InstalmentDueDates(c.first, c.count, c.mode, c.days), c.expected) << c.name;
}

// Each instalment carries the full value and is not a share of a total: three rows of 100,00.
TEST_F(PayablesFixture, InstalmentsAreOpenSupplierTitlesOfTheFullValue) {
    const qint64 f = addSupplier("DISTRIBUIDORA ALFA");
    const qint64 c = addAccount("MATERIAL");
    InstalmentSeries s;
    s.codfornec = f;
    s.codconta = int(c);
    s.historico = "LIVROS DIDATICOS";
    s.firstDue = QDate(2024, 1, 31);
    s.count = 3;
    s.valor = Money::fromCents(10000);
    s.numnota = 4512;
    s.issued = QDate(2024, 1, 10);
    s.login = "ANA";
    s.userCode = "7";
    s.branchCode = "F-02";
    // Returns the number of rows written.
    EXPECT_EQ(InsertInstalments(db(), s), 3);
    const QList<db::Row> rows = db().rows(
        "select codfornec, codconta, historico, dtvencimento, valor, numnota, dtemissaonf, tipo, dtlancamento, Usuario, "
        "codusuario, CodFilial, dtpagamento, quitado, codfunc from contaspagar order by dtvencimento");
    ASSERT_EQ(rows.size(), 3);
    const QDate due[] = {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)};
    for (int i = 0; i < 3; ++i) {
        const db::Row& r = rows.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(r.value("dtvencimento").toDate(), due[i]);
        EXPECT_EQ(r.value("valor").toString(), "100.00");
        EXPECT_EQ(r.value("codfornec").toLongLong(), f);
        EXPECT_EQ(r.value("codconta").toLongLong(), c);
        EXPECT_EQ(r.value("historico").toString(), "LIVROS DIDATICOS");
        EXPECT_EQ(r.value("numnota").toInt(), 4512);
        EXPECT_EQ(r.value("dtemissaonf").toDate(), QDate(2024, 1, 10));
        // New instalments are of tipo "A". dtlancamento is today, and Usuario and codusuario come
        // from login and userCode.
        EXPECT_EQ(r.value("tipo").toString(), "A");
        EXPECT_EQ(r.value("dtlancamento").toDate(), today());
        EXPECT_EQ(r.value("Usuario").toString(), "ANA");
        EXPECT_EQ(r.value("codusuario").toInt(), 7);
        // The branch code "F-02" is stored as 2.
        EXPECT_EQ(r.value("CodFilial").toInt(), 2);
        EXPECT_TRUE(r.value("dtpagamento").isNull());
        // quitado stays null on a new instalment, unlike the balance row of a partial payment,
        // which gets "N".
        EXPECT_TRUE(r.value("quitado").isNull());
        EXPECT_TRUE(r.value("codfunc").isNull());
    }
}

// The trigger refuses the third due date: 10 July, plus two months, gives 2025-09-10. The DbError
// escapes, and no row remains, not even the two inserted before it.
TEST_F(PayablesFixture, InstalmentSeriesThatFailsMidwayWritesNothing) {
    InstalmentSeries s;
    s.codfornec = addSupplier("DISTRIBUIDORA ALFA");
    s.codconta = int(addAccount("MATERIAL"));
    s.historico = "LIVROS DIDATICOS";
    s.firstDue = QDate(2025, 7, 10);
    s.count = 5;
    s.valor = Money::fromCents(5000);
    s.issued = today();
    // The server refuses the third instalment.
    db().exec(
        "create trigger trg_recusa_parcela before insert on contaspagar for each row "
        "begin if new.dtvencimento = '2025-09-10' then signal sqlstate '45000' set message_text = 'recusado'; "
        "end if; end");
    EXPECT_THROW(InsertInstalments(db(), s), db::DbError);
    // Dropped right away, so the trigger cannot refuse inserts elsewhere in the fixture.
    db().exec("drop trigger trg_recusa_parcela");
    EXPECT_EQ(count("contaspagar"), 0);
}

TEST_F(PayablesFixture, FullPaymentWritesThePaymentColumnsOnce) {
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 id = addPayable(f, 0, addAccount("IMPRESSOS"), "350.40", QDate(2025, 6, 20));
    // Interest, discount, a closed-session date and a bank are set beforehand to show which
    // columns the payment writes and which it keeps.
    db().exec("update contaspagar set vljuros = 10, vldesconto = 5, cxencerrado = '2025-01-01', codbanco = 3 "
              "where coddebito = :id",
              {{"id", id}});
    ASSERT_EQ(PayInFull(db(), id, Money::fromCents(35040), "7"), FullResult::Done);
    const db::Row r = payable(id);
    EXPECT_EQ(r.value("dtpagamento").toDate(), today());
    EXPECT_EQ(r.value("vlpago").toString(), "350.40");  // interest and discount are not read
    EXPECT_EQ(r.value("moeda").toString(), "1");
    EXPECT_EQ(r.value("quitado").toString(), "S");
    EXPECT_EQ(r.value("codusurbaixa").toInt(), 7);
    // The payment clears cxencerrado and keeps codbanco.
    EXPECT_TRUE(r.value("cxencerrado").isNull());
    EXPECT_EQ(r.value("codbanco").toInt(), 3);

    // Paid once: a second payment (a later day, another user) changes nothing.
    Clock::setFixed(QDateTime(today().addDays(3), QTime(9, 0)));
    // A second call on a paid title returns AlreadyPaid, and the first payment's user stays
    // recorded.
    EXPECT_EQ(PayInFull(db(), id, Money::fromCents(35040), "9"), FullResult::AlreadyPaid);
    EXPECT_EQ(payable(id).value("dtpagamento").toDate(), today());
    EXPECT_EQ(payable(id).value("codusurbaixa").toInt(), 7);
}

TEST_F(PayablesFixture, PartialPaymentSettlesThePartAndLeavesTheBalanceOpen) {
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 c = addAccount("IMPRESSOS");
    const qint64 id = addPayable(f, 0, c, "100.00", QDate(2025, 6, 30), "APOSTILAS");
    // numnota and dtemissaonf are nulled to show what the balance row gets from them: numnota 0
    // and a null date.
    db().exec("update contaspagar set numnota = null, dtemissaonf = null where coddebito = :id", {{"id", id}});
    qint64 balanceId = 0;
    // From the assertions below: 2 becomes moeda and 4 becomes codbanco on the paid row. "7" is
    // the user code, and "ANA" is the login written to the balance row.
    PartialPayment p{id, Money::fromCents(10000), Money::fromCents(3000), 2, 4, "7", "ANA"};
    ASSERT_EQ(PayInPart(db(), p, &balanceId), PartialResult::Done);

    const db::Row paid = payable(id);
    // The paid row's valor is cut down to the 30,00 paid, and the balance row takes the 70,00 that
    // remain.
    EXPECT_EQ(paid.value("valor").toString(), "30.00");
    EXPECT_EQ(paid.value("vlpago").toString(), "30.00");
    EXPECT_EQ(paid.value("dtpagamento").toDate(), today());
    EXPECT_EQ(paid.value("quitado").toString(), "S");
    EXPECT_EQ(paid.value("moeda").toString(), "2");
    EXPECT_EQ(paid.value("codbanco").toInt(), 4);
    EXPECT_EQ(paid.value("codusurbaixa").toInt(), 7);

    const db::Row rest = payable(balanceId);
    EXPECT_EQ(rest.value("valor").toString(), "70.00");
    EXPECT_EQ(rest.value("codfornec").toLongLong(), f);
    EXPECT_EQ(rest.value("codconta").toLongLong(), c);
    EXPECT_EQ(rest.value("dtvencimento").toDate(), QDate(2025, 6, 30));
    // The balance keeps the original's due date, launch date and historico.
    EXPECT_EQ(rest.value("dtlancamento").toDate(), paid.value("dtlancamento").toDate());
    EXPECT_EQ(rest.value("historico").toString(), "APOSTILAS");
    EXPECT_EQ(rest.value("quitado").toString(), "N");
    EXPECT_EQ(rest.value("tipo").toString(), "A");
    EXPECT_EQ(rest.value("numnota").toInt(), 0);
    EXPECT_TRUE(rest.value("dtemissaonf").isNull());
    EXPECT_TRUE(rest.value("dtpagamento").isNull());
    EXPECT_TRUE(rest.value("vlpago").isNull());
    EXPECT_EQ(rest.value("codusur").toInt(), 7);
    EXPECT_EQ(rest.value("nomeusur").toString(), "ANA");
}

TEST_F(PayablesFixture, PartialPaymentRefusesAmountsWithoutBalance) {
    const qint64 id = addPayable(addSupplier("GRAFICA BETA"), 0, addAccount("IMPRESSOS"), "100.00", QDate(2025, 6, 30));
    // Zero, negative, the full value and more than the value each leave no balance.
    for (qint64 cents : {0LL, -500LL, 10000LL, 15000LL}) {
        PartialPayment p{id, Money::fromCents(10000), Money::fromCents(cents), 1, 1, "7", "ANA"};
        EXPECT_EQ(PayInPart(db(), p), PartialResult::NoBalance) << cents;
    }
    // No balance row was added, and the title is still unpaid.
    EXPECT_EQ(count("contaspagar"), 1);
    EXPECT_TRUE(payable(id).value("dtpagamento").isNull());
}

TEST_F(PayablesFixture, EmployeeTitleKeepsItsCreditorOnTheBalance) {
    const qint64 e = addEmployee("JOAO PEREIRA");
    // Supplier 0 makes this an employee's title.
    const qint64 id = addPayable(0, e, addAccount("SALARIOS"), "1000.00", QDate(2025, 6, 5));
    qint64 balanceId = 0;
    ASSERT_EQ(PayInPart(db(), PartialPayment{id, Money::fromCents(100000), Money::fromCents(40000), 1, 1, "7", "ANA"}, &balanceId),
              PartialResult::Done);
    EXPECT_EQ(payable(balanceId).value("codfunc").toLongLong(), e);
    // The balance row keeps the employee as its creditor, and codfornec stays null.
    EXPECT_TRUE(payable(balanceId).value("codfornec").isNull());
    EXPECT_EQ(payable(balanceId).value("valor").toString(), "600.00");
}

// Two workstations pay the same title from the lists they loaded: one payment, at most one balance.
TEST_F(PayablesFixture, TwoWorkstationsPayingOneTitle) {
    // The two payments run one after the other, the second on another connection with the value it
    // had loaded. The first must succeed and the second must be refused.
    enum Kind { Full, Part };
    const struct {
        const char* name;
        Kind first, second;
    } cases[] = {{"full and full", Full, Full}, {"full and partial", Full, Part}, {"partial and full", Part, Full},
                 {"partial and partial", Part, Part}};
    auto second = secondConnection();
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 c = addAccount("IMPRESSOS");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        db().exec("delete from contaspagar");
        const qint64 id = addPayable(f, 0, c, "100.00", QDate(2025, 6, 30));
        auto pay = [&](db::Database& on, Kind kind) {
            if (kind == Full) return PayInFull(on, id, Money::fromCents(10000), "7") == FullResult::Done;
            return PayInPart(on, PartialPayment{id, Money::fromCents(10000), Money::fromCents(2500), 1, 1, "7", "ANA"}) ==
                   PartialResult::Done;
        };
        const bool a = pay(db(), k.first);
        const bool b = pay(*second, k.second);
        EXPECT_TRUE(a);
        EXPECT_FALSE(b);
        EXPECT_EQ(count("contaspagar", "dtpagamento is not null"), 1);
        EXPECT_LE(count("contaspagar", "dtpagamento is null"), 1);
        // A partial payment first leaves two rows, the paid part and its balance; the refused
        // second payment adds none.
        EXPECT_EQ(count("contaspagar"), k.first == Part ? 2 : 1);
    }
}

TEST_F(PayablesFixture, GuardedChangesRefusePaidTitles) {
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 c = addAccount("IMPRESSOS");
    const qint64 open = addPayable(f, 0, c, "80.00", QDate(2025, 6, 30));
    const qint64 paid = addPayable(f, 0, c, "90.00", QDate(2025, 6, 30));
    // The title is paid on another connection before this connection checks it.
    ASSERT_TRUE(payAsListed(*secondConnection(), paid, "9"));
    EXPECT_TRUE(IsOpen(db(), open));
    EXPECT_FALSE(IsOpen(db(), paid));
    {
        // LockOpen is called inside a transaction, which ends at the closing brace. It is true
        // only for a title that exists and is open, and false for a missing id.
        db::Transaction t(db());
        EXPECT_TRUE(LockOpen(db(), open));
        EXPECT_FALSE(LockOpen(db(), paid));
        EXPECT_FALSE(LockOpen(db(), 999999));
    }
    // DeleteOpen refuses the paid title and deletes the open one, leaving one row.
    EXPECT_FALSE(DeleteOpen(db(), paid));
    EXPECT_TRUE(DeleteOpen(db(), open));
    EXPECT_EQ(count("contaspagar"), 1);
}

TEST_F(PayablesFixture, WhereAnAccountIsUsed) {
    const qint64 free = addAccount("LIVRE");
    const qint64 onPayable = addAccount("MATERIAL");
    const qint64 onParameters = addAccount("JUROS PAGOS");
    const qint64 onClass = addAccount("1º ANO");
    addPayable(addSupplier("GRAFICA BETA"), 0, onPayable, "10.00", QDate(2025, 6, 30));
    // The account is referenced from three places: a payable, the parameters row and a class.
    db().exec("update cadparametos set contajurospagos = :c", {{"c", onParameters}});
    db().exec("delete from cadturmas");
    db().exec("insert into cadturmas (turma, codconta) values ('1º ANO A', :c)", {{"c", onClass}});
    // An account referenced nowhere gives an empty string; otherwise the name of the place that
    // references it is returned.
    EXPECT_EQ(AccountUse(db(), free), "");
    EXPECT_EQ(AccountUse(db(), onPayable), "contas a pagar");
    EXPECT_EQ(AccountUse(db(), onParameters), "parâmetros");
    EXPECT_EQ(AccountUse(db(), onClass), "turmas");
    // The parameters row and the classes are cleared, so later tests find no references to these
    // accounts.
    db().exec("update cadparametos set contajurospagos = null");
    db().exec("delete from cadturmas");
}

}  // namespace tessaly::test
