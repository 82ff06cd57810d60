/*
 * Tests the currency swap, in which open receivable titles are replaced by one new title for each
 * means the customer hands over (cheque, card, cash, collection slip). Any amount handed over
 * beyond what is due becomes customer credit, and the replaced commission is spread over the new
 * titles. ConcludeOneMeansAtATime writes a conclusion one statement at a time, and its stored
 * bytes are compared with those ConcludeCurrencySwap leaves. Other tests count the statements and
 * round trips a conclusion sends and check the refusals when a title was settled elsewhere or
 * another desk concluded first. They also check that a failing statement leaves nothing written,
 * and they drive the desk window through to the printed receipt. In each test twoTitles must run
 * before context, because context loads the totals of titles a and b.
 */
#include "CashDeskFixture.h"

#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/TfrmTrocaNumerarios.h"
#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "receivables/ReceivableTitle.h"
#include "support/RoundTrips.h"
#include "support/StoredBytes.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

// Parses SQL-style decimal text with a point, such as "60.00", so the tests can write amounts as
// literals; the window itself takes commas.
Money brl(const char* text) { return Money::fromSql(QString::fromLatin1(text)); }

// The conclusion of a swap that goes through as it was written: the replaced titles deleted, the
// customer's credit, then for each means its title and its carrier row, one statement each.
void ConcludeOneMeansAtATime(db::Database& db, const SwapContext& swap, const SwapClerk& clerk) {
    // Nothing below is committed until tx.commit() at the end, so an ASSERT that returns early
    // from this void function leaves the conclusion uncommitted.
    db::Transaction tx(db);
    // The means drafted for the order with AddSwapMeans; their order here fixes the parcela
    // numbers written below.
    const QList<SwapMeans> drafts = SwapDrafts(db, swap.numped);
    // The replaced titles are locked first, and the delete is guarded by dtquitacao being null, so
    // only titles still unsettled go. This reference path expects the guarded delete to report 0.
    const QList<qint64> locked = receivables::LockTitles(db, swap.totals.codrecs);
    ASSERT_EQ(receivables::DeleteTitlesWhile(db, swap.totals.codrecs, locked,
                                             QStringLiteral("contasreceber.dtquitacao is null")),
              0);
    const SwapTotals& stored = swap.totals;
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    // The total handed over decides the credit, and the values are kept in draft order so each
    // commission lines up with its means at the same index.
    Money handed;
    QList<Money> values;
    for (const SwapMeans& d : drafts) {
        handed += d.valor;
        values << d.valor;
    }
    // A credit row is written only when strictly more than the amount due is handed over. For
    // example, 100,00 handed over for 90,00 due stores 10,00; an exact amount stores no row.
    if (handed > swap.totals.amountToPay)
        db.exec("insert into credcli (NumPedOrig, codcli, valor, codusuario, usuario, dtlancamento, hrlancamento) "
                "values (:numped, :codcli, :valor, :codusur, :login, :d, :t)",
                {{"numped", swap.numped}, {"codcli", swap.codcli}, {"valor", (handed - swap.totals.amountToPay).toSql()},
                 {"codusur", clerk.codusur}, {"login", clerk.login}, {"d", today}, {"t", now.time()}});
    // Judging by the commission test, the commission is split in proportion to value over S, and
    // the last means absorbs the rounding only when the values reach S. For example, 30, 30, 20
    // and 20 over S 90 with a commission of 10,00 give 3,33, 3,33, 2,22 and 2,22, a total of 11,10
    // with no absorption.
    const QList<Money> commissions = SpreadSwapCommission(values, stored.S, stored.commission);
    // Built once from the same `now`, so every carrier row of one swap carries the same history
    // text.
    const QString logText = QStringLiteral("Troca de numerários dia %1 às %2 por %3")
                                .arg(today.toString(QStringLiteral("dd/MM/yyyy")),
                                     now.time().toString(QStringLiteral("HH:mm:ss")), clerk.login);
    // parcela is i + 1 in draft order; the mixed-means test expects that order to follow the due
    // date.
    for (int i = 0; i < drafts.size(); ++i) {
        const SwapMeans& d = drafts.at(i);
        // A means of type "D" (cash) is settled on the spot. It gets today's settlement date, the
        // clerk's desk, user and sales account. The other means stay open, with those columns
        // null.
        const bool cash = d.tipo == QLatin1String("D");
        // Typed null variants, so the bound nulls keep a date or integer type.
        const QVariant noDate{QMetaType(QMetaType::QDate)}, noNumber{QMetaType(QMetaType::Int)};
        // StatusCH is CA when the means is due today or earlier and CP when it falls due later.
        // cxencerrado stays null while the clerk's cash session is open and is stamped today
        // otherwise. The rate is rounded to 4 decimals, half away from zero. The history has its
        // accents stripped, so "MARÇO" becomes "MARCO".
        const QSqlQuery q = db.exec(
            "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, acertado, dtvencimento, "
            "txadministrativa, moeda, lote, codusur, nomeusur, moedaorig, numerodocumento, autorizacao, NumCheque, "
            "NumBanco, cxencerrado, StatusCH, historico, VlComissao, PERCCOMISS, NumPedOrig, NossoNumero, "
            "dtquitacao, codbanco, codusurbaixa, codconta, codcaixa) values (:numped, :codcli, :parcela, :vlliq, "
            ":fat, 'S', :due, :tx, :moeda, '0', :codusur, :login, :moedaorig, :doc, :aut, :cheque, :banco, :cx, "
            ":status, :hist, :comissao, :perc, :pedorig, :nosso, :quit, :codbanco, :baixa, :conta, :caixa)",
            {{"numped", swap.numped}, {"codcli", swap.codcli}, {"parcela", QString::number(i + 1)},
             {"vlliq", d.valor.toSql()}, {"fat", stored.firstBilling}, {"due", d.dtvencimento},
             {"tx", Money::fromScaled(d.txadministrativa.raw(), 4, Rounding::HalfAwayFromZero).toSql()},
             {"moeda", d.codmoeda}, {"codusur", clerk.codusur}, {"login", clerk.login},
             {"moedaorig", QString::number(d.codmoeda)}, {"doc", d.documento}, {"aut", d.autorizacao},
             {"cheque", d.numCheque}, {"banco", QString::number(d.numBanco)},
             {"cx", clerk.cashSessionOpen ? noDate : QVariant(today)},
             {"status", today >= d.dtvencimento ? QStringLiteral("CA") : QStringLiteral("CP")},
             {"hist", StripAccents(swap.historico)}, {"comissao", commissions.at(i).toSql()},
             {"perc", stored.percent.toSql()}, {"pedorig", stored.numPedOrig}, {"nosso", d.nossoNumero},
             {"quit", cash ? QVariant(today) : noDate}, {"codbanco", cash ? QVariant(clerk.cashDesk) : noNumber},
             {"baixa", cash ? QVariant(clerk.codusur) : noNumber},
             {"conta", cash && clerk.salesAccount ? QVariant(*clerk.salesAccount) : noNumber},
             {"caixa", cash ? QVariant(clerk.cashDesk) : noNumber}});
        // One carrier row for each new title, linked by the codrec the insert above generated.
        db.exec("insert into portador (DtPorte, HrPorte, CodFunc, Historico, CodUsuario, Usuario, CodRec) "
                "values (:d, :t, :codfunc, :hist, :codusur, :login, :codrec)",
                {{"d", today}, {"t", now.time()}, {"codfunc", clerk.codfunc}, {"hist", logText},
                 {"codusur", clerk.codusur}, {"login", clerk.login}, {"codrec", q.lastInsertId()}});
    }
    // Drops the drafted means for the order, leaving the means table as the real conclusion leaves
    // it, with no rows for the order.
    AbandonSwap(db, swap.numped);
    tx.commit();
}

class CurrencySwapTest : public CashDeskFixture {
protected:
    // Only bank 341 exists afterwards, so a cheque on bank 999 is refused, and means 6 is
    // registered as type 'DS' for the collection slip.
    void SetUp() override {
        CashDeskFixture::SetUp();
        emptySwapTables();
        db().exec("delete from bancos");
        db().exec("insert into bancos (codbanco, banco) values (341, 'ITAU')");
        db().exec("delete from cadmoeda where codmoeda = 6");
        db().exec("insert into cadmoeda (codmoeda, moeda, tipo) values (6, 'BOLETO', 'DS')");
        ana = addStudent("ANA");
    }
    // Two titles of 60,00 and 40,00 with commissions 6,00 and 4,00, due `due`.
    void twoTitles(const QDate& due) {
        // Both titles belong to order 40 and are booklet instalments 1/2 and 2/2, so the desk
        // lists them in the tuition grid.
        a = addTitle(ana, "60.00", due, kBooklet, "1/2", 40);
        b = addTitle(ana, "40.00", due, kBooklet, "2/2", 40);
        // The commission is a tenth of vlliq (6,00 and 4,00, 10,00 in all), and every title gets
        // NumPedOrig 40, which the new titles must copy.
        db().exec("update contasreceber set VlComissao = vlliq / 10, NumPedOrig = 40");
    }
    // Loads the totals of titles a and b for the given discount and due date. Call it only after
    // twoTitles, and again after changing the titles, because the totals are read from the
    // database at that moment.
    SwapContext context(const Money& discount, const QDate& due) {
        return {40, ana, QStringLiteral("MENSALIDADE MARÇO"), LoadSwapTotals(db(), {a, b}, discount, due), discount, a};
    }
    // A bare means: only the bank, document, cheque and slip fields a test needs are set
    // afterwards.
    SwapMeans means(int codmoeda, const char* value, const QDate& due, int parcela = 1) {
        SwapMeans m;
        m.parcela = parcela;
        m.codmoeda = codmoeda;
        m.valor = brl(value);
        m.dtvencimento = due;
        return m;
    }
    // Function code 3 and an open cash session; the cash means takes kDesk and kSalesAccount from
    // here.
    SwapClerk clerk() { return {kUser, QStringLiteral("MARIA"), 3, kDesk, kSalesAccount, true}; }
    qint64 ana = 0, a = 0, b = 0;
};

// With the titles overdue and a discount of 10,00, S is 100 − 10 = 90. The percent is 1000 / 90 =
// 11,1111, held as raw 111111 at four decimals.
TEST_F(CurrencySwapTest, TotalsFollowTheDueDateAndTheDiscount) {
    twoTitles(today().addDays(-5));
    SwapContext s = context(brl("10.00"), today().addDays(-5));
    EXPECT_EQ(s.totals.S, brl("90.00"));
    EXPECT_EQ(s.totals.amountToPay, brl("90.00"));
    EXPECT_EQ(s.totals.percent, Fixed4::fromRaw(111111));  // 1000 / 90
    // A second discount is taken from the stored titles again (100 − 30 = 70), not from the
    // previous 90. A discount of 100 leaves S at 0, and the percent comes out 0.
    EXPECT_EQ(context(brl("30.00"), today().addDays(-5)).totals.amountToPay, brl("70.00"));  // replaces, not adds
    EXPECT_EQ(context(brl("100.00"), today().addDays(-5)).totals.percent, Fixed4());          // S at 0

    // Not yet due: the punctual values, whatever the discount.
    db().exec("update contasreceber set VlDescontado = vlliq - 5");
    // VlDescontado set to vlliq − 5 sums to 55 + 35 = 90; with the due date in the future that sum
    // is paid for a discount of 10 and of 0 alike.
    EXPECT_EQ(context(brl("10.00"), today().addDays(3)).totals.amountToPay, brl("90.00"));
    EXPECT_EQ(context(brl("0.00"), today().addDays(3)).totals.amountToPay, brl("90.00"));
}

TEST_F(CurrencySwapTest, CommissionSpreadAddsUpToTheReplacedOne) {
    const struct {
        QList<const char*> values;
        const char* S;
        const char* commission;
        QList<const char*> expected;
    } cases[] = {
        {{"45.00", "45.00"}, "90.00", "10.00", {"5.00", "5.00"}},
        {{"33.33", "33.33", "33.34"}, "100.00", "10.00", {"3.33", "3.33", "3.34"}},
        {{"10.00", "10.00", "10.00"}, "30.00", "1.00", {"0.33", "0.33", "0.34"}},
        {{"50.00"}, "100.00", "7.77", {"3.89"}},  // short of S: no absorption
        {{"10.00"}, "0.00", "5.00", {"0.00"}},
    };
    // Each case is traced by its S and commission. For example, 50 of S 100 takes 7,77 × 0,5 =
    // 3,885, which rounds to 3,89; a means short of S absorbs nothing. With S at 0 the share is 0.
    for (const auto& c : cases) {
        QList<Money> values, expected;
        for (const char* v : c.values) values << brl(v);
        for (const char* v : c.expected) expected << brl(v);
        EXPECT_EQ(SpreadSwapCommission(values, brl(c.S), brl(c.commission)), expected) << c.S << " " << c.commission;
    }
}

TEST_F(CurrencySwapTest, ChequeCardCashAndCollectionReplaceTheTitlesWithCredit) {
    twoTitles(today().addDays(-5));
    const SwapContext s = context(brl("10.00"), today().addDays(-5));
    SwapMeans cheque = means(kCheque, "30.00", today().addDays(30), 1);
    cheque.numCheque = QStringLiteral("000123");
    cheque.numBanco = 999;
    // A cheque on a bank that is not registered is refused with a message and not drafted; with
    // bank 341 it is accepted.
    EXPECT_EQ(AddSwapMeans(db(), 40, cheque), QStringLiteral("O banco informado não existe."));
    cheque.numBanco = 341;
    ASSERT_EQ(AddSwapMeans(db(), 40, cheque), QString());
    SwapMeans card = means(kCard, "30.00", today(), 2);
    card.documento = QStringLiteral("DOC9");
    card.autorizacao = QStringLiteral("AUT7");
    ASSERT_EQ(AddSwapMeans(db(), 40, card), QString());
    ASSERT_EQ(AddSwapMeans(db(), 40, means(kCash, "20.00", today(), 3)), QString());
    SwapMeans slip = means(6, "20.00", today().addDays(60), 4);
    slip.nossoNumero = QStringLiteral("778899");
    // 30 + 30 + 20 + 20 = 100,00 handed over for 90,00 due, so 10,00 of credit is expected.
    ASSERT_EQ(AddSwapMeans(db(), 40, slip), QString());  // 100,00 for 90,00 due

    const SwapOutcome done = ConcludeCurrencySwap(db(), s, clerk());
    ASSERT_TRUE(done.done) << done.refusal.toStdString();
    EXPECT_EQ(done.credit, brl("10.00"));
    EXPECT_EQ(count("credcli", "codcli = :c and valor = 10.00 and NumPedOrig = 40", {{"c", ana}}), 1);
    EXPECT_EQ(count("contasreceber", "codrec in (:a, :b)", {{"a", a}, {"b", b}}), 0);
    EXPECT_EQ(count("cadformapag"), 0);
    // Four carrier rows, one for each means, all with CodFunc 3 and the history text naming the
    // clerk.
    EXPECT_EQ(count("portador", "CodFunc = 3 and Historico like 'Troca de numerários dia %por MARIA'"), 4);
    const QList<db::Row> rows = db().rows(
        "select parcela, moeda, StatusCH, NumCheque, NumBanco, numerodocumento, autorizacao, NossoNumero, dtquitacao, "
        "codconta, codcaixa, VlComissao, PERCCOMISS, NumPedOrig, historico, acertado from contasreceber "
        "order by parcela");
    ASSERT_EQ(rows.size(), 4);  // numbered by due date: card, cash, cheque, collection slip
    EXPECT_EQ(rows.at(0).value("StatusCH").toString(), "CA");
    EXPECT_EQ(rows.at(0).value("autorizacao").toString(), "AUT7");
    EXPECT_EQ(rows.at(0).value("numerodocumento").toString(), "DOC9");
    EXPECT_TRUE(rows.at(0).value("dtquitacao").isNull());  // a card stays open
    EXPECT_EQ(rows.at(1).value("dtquitacao").toDate(), today());  // cash: paid at the user's desk
    EXPECT_EQ(rows.at(1).value("codconta").toInt(), kSalesAccount);
    EXPECT_EQ(rows.at(1).value("codcaixa").toInt(), kDesk);
    EXPECT_EQ(rows.at(2).value("StatusCH").toString(), "CP");
    EXPECT_EQ(rows.at(2).value("NumCheque").toString(), "000123");
    EXPECT_EQ(rows.at(2).value("NumBanco").toString(), "341");
    EXPECT_TRUE(rows.at(2).value("dtquitacao").isNull());
    EXPECT_EQ(rows.at(3).value("NossoNumero").toString(), "778899");
    EXPECT_EQ(rows.at(3).value("historico").toString(), "MENSALIDADE MARCO");
    EXPECT_EQ(rows.at(0).value("NumPedOrig").toLongLong(), 40);
    // Every new title carries the swap's percent with four decimals.
    EXPECT_EQ(rows.at(0).value("PERCCOMISS").toString(), "11.1111");
    // 3,33 + 3,33 + 2,22 + 2,22; since the values exceed S, no means absorbs the cent left over.
    EXPECT_EQ(db().scalar("select sum(VlComissao) from contasreceber").toString(), "11.10");  // 100,00 handed over 90,00: no absorption
}

TEST_F(CurrencySwapTest, ATitleReceivedElsewhereOrAFailureLeavesNothingWritten) {
    twoTitles(today().addDays(-5));
    const SwapContext s = context(Money(), today().addDays(-5));
    ASSERT_EQ(AddSwapMeans(db(), 40, means(kCash, "110.00", today())), QString());
    // Checks that the two original titles remain, that no credit or carrier row was written and
    // that the single drafted means is still there.
    auto untouched = [&] {
        EXPECT_EQ(count("contasreceber"), 2);
        EXPECT_EQ(count("credcli") + count("portador"), 0);
        EXPECT_EQ(count("cadformapag"), 1);
    };
    // A trigger makes every insert into portador fail, so the conclusion throws partway and
    // everything written before it must be undone.
    db().exec("create trigger swap_fails before insert on portador for each row "
              "signal sqlstate '45000' set message_text = 'falha de teste'");
    EXPECT_THROW(ConcludeCurrencySwap(db(), s, clerk()), db::DbError);
    db().exec("drop trigger swap_fails");
    untouched();

    // A second connection settles title b and commits, as another desk would. The conclusion here
    // must then refuse, name b and leave everything as it was.
    db::Database other(QStringLiteral("segundo_caixa_troca"));
    ASSERT_TRUE(other.open(TestServer(shared().name())));
    {
        db::Transaction held(other);
        ASSERT_EQ(other.execAffected("update contasreceber set dtquitacao = current_date where codrec = :b and "
                                     "dtquitacao is null",
                                     {{"b", b}}),
                  1);
        held.commit();
    }
    const SwapOutcome late = ConcludeCurrencySwap(db(), s, clerk());
    EXPECT_FALSE(late.done);
    EXPECT_TRUE(late.refusal.contains(QString::number(b))) << late.refusal.toStdString();
    untouched();
}

// Ten titles swapped send the statements two do: one guarded delete takes them all.
TEST_F(CurrencySwapTest, SwappingTenTitlesCostsWhatSwappingTwoCosts) {
    // For each run, resets the titles, creates `titles` open titles and counts the statements a
    // single conclusion sends.
    const auto statementsOf = [&](int titles) {
        db().exec("delete from contasreceber");
        QList<qint64> codrecs;
        for (int i = 0; i < titles; ++i)
            codrecs << addTitle(ana, "10.00", today().addDays(-5), kBooklet, QStringLiteral("%1/12").arg(i + 1), 40);
        const SwapContext s{40, ana, {}, LoadSwapTotals(db(), codrecs, Money(), today().addDays(-5)), Money(),
                            codrecs.first()};
        EXPECT_EQ(s.totals.codrecs.size(), titles);
        // One cash means equal to the total, for example "100.00" for ten titles, so no credit row
        // is involved.
        EXPECT_EQ(AddSwapMeans(db(), 40, means(kCash, QByteArray::number(titles * 10).append(".00").constData(), today())),
                  QString());
        const qint64 before = db().statementCount();
        const SwapOutcome out = ConcludeCurrencySwap(db(), s, clerk());
        const qint64 sent = db().statementCount() - before;
        EXPECT_TRUE(out.done) << out.refusal.toStdString();
        EXPECT_EQ(count("contasreceber", "parcela like '%/12'"), 0);
        // Clears the swap tables so the second call starts from the same state.
        emptySwapTables();
        return sent;
    };
    EXPECT_EQ(statementsOf(10), statementsOf(2));
}

// Whatever the means handed over, the titles, carrier rows and credit stored are those a title and a
// carrier row per means left.
TEST_F(CurrencySwapTest, LeavesWhatATitlePerMeansLeft) {
    // A fixed clock makes both runs stamp the same date and time, which the byte comparison needs.
    Clock::setFixed(QDateTime(today(), QTime(10, 30, 15)));
    struct Case {
        const char* what;
        const char* discount;
        QDate currentDue;
        SwapClerk clerk;
        std::function<QList<SwapMeans>()> handed;
    };
    const Case cases[] = {
        {"cheque, card, cash and a slip, with credit", "10.00", today().addDays(-5), clerk(),
         [&] {
             SwapMeans cheque = means(kCheque, "30.00", today().addDays(30), 1);
             cheque.numCheque = QStringLiteral("000123");
             cheque.numBanco = 341;
             SwapMeans card = means(kCard, "30.00", today(), 2);
             card.documento = QStringLiteral("DOC9");
             card.autorizacao = QStringLiteral("AUT7");
             SwapMeans slip = means(6, "20.00", today().addDays(60), 4);
             slip.nossoNumero = QStringLiteral("778899");
             return QList<SwapMeans>{cheque, card, means(kCash, "20.00", today(), 3), slip};
         }},
        {"one cash means, the cash session closed, no sales account", "0", today().addDays(3),
         {kUser, QStringLiteral("maria"), 0, kDesk, std::nullopt, false},
         [&] { return QList<SwapMeans>{means(kCash, "100.00", today())}; }},
        {"texts with accents and quotes, due before and after today", "0.01", today().addDays(-1), clerk(),
         [&] {
             SwapMeans a = means(kCard, "49.99", today().addDays(-2), 1);
             a.documento = QStringLiteral("Nº 7 D'ÁVILA");
             a.autorizacao = QStringLiteral("ção");
             SwapMeans b = means(kCard, "50.00", today().addDays(1), 2);
             return QList<SwapMeans>{a, b};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Truncating restarts the generated codes, so both conclusions produce the same codrecs
        // and carrier links.
        const auto run = [&](const std::function<void(const SwapContext&)>& conclude) {
            for (const char* table : {"contasreceber", "portador", "credcli", "cadformapag"})
                db().exec(QStringLiteral("truncate table %1").arg(QLatin1String(table)));
            twoTitles(today().addDays(-5));
            // The doubled quote stores a single quote, testing quotes and accents in the history.
            db().exec("update contasreceber set historico = 'MENSALIDADE MARÇO D''ÁVILA'");
            for (const SwapMeans& m : c.handed()) EXPECT_EQ(AddSwapMeans(db(), 40, m), QString());
            SwapContext s = context(brl(c.discount), c.currentDue);
            s.historico = QStringLiteral("MENSALIDADE MARÇO D'ÁVILA");
            conclude(s);
            QMap<QString, QString> out;
            for (const char* table : {"contasreceber", "portador", "credcli", "cadformapag"}) {
                // Stored bytes of every row, keyed by table, so any difference in any column shows
                // up.
                const QMap<QString, QString> rows = RowBytes(db(), QLatin1String(table), "1=1");
                for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                    out.insert(QLatin1String(table) + QLatin1Char('.') + it.key(), it.value());
            }
            return out;
        };
        // The reference runs first and the real conclusion second, each on freshly truncated
        // tables.
        const QMap<QString, QString> oneAtATime =
            run([&](const SwapContext& s) { ConcludeOneMeansAtATime(db(), s, c.clerk); });
        const QMap<QString, QString> stored = run([&](const SwapContext& s) {
            const SwapOutcome out = ConcludeCurrencySwap(db(), s, c.clerk);
            EXPECT_TRUE(out.done) << out.refusal.toStdString();
            EXPECT_EQ(out.created.size(), c.handed().size());
        });
        // Guards against two empty maps comparing equal.
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored, oneAtATime) << ChangedBytesText(oneAtATime, stored);
    }
}

// One means handed over or eight: the same statements.
TEST_F(CurrencySwapTest, SwappingForEightMeansCostsWhatOneCosts) {
    QList<qint64> trips;
    for (int n : {1, 8}) {
        for (const char* table : {"contasreceber", "portador", "credcli", "cadformapag"})
            db().exec(QStringLiteral("truncate table %1").arg(QLatin1String(table)));
        twoTitles(today().addDays(-5));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(AddSwapMeans(db(), 40, means(kCard, "12.50", today().addDays(30 * i), i + 1)), QString());
        const SwapContext s = context(Money(), today().addDays(-5));
        // Counts the round trips to the server, so one means and eight must cost the same.
        RoundTrips counted(db());
        const SwapOutcome out = ConcludeCurrencySwap(db(), s, clerk());
        trips << counted.sinceLast();
        ASSERT_TRUE(out.done) << out.refusal.toStdString();
        EXPECT_EQ(out.created.size(), n);
        EXPECT_EQ(count("portador", "CodRec in (select codrec from contasreceber where numped = 40)"), n);
        EXPECT_EQ(count("contasreceber", "numped = 40 and parcela between 1 and :n", {{"n", n}}), n);
    }
    EXPECT_EQ(trips[0], trips[1]);
}

TEST_F(CurrencySwapTest, TwoDesksConcludingOneSwapConcludeItOnce) {
    twoTitles(today().addDays(-5));
    const SwapContext s = context(Money(), today().addDays(-5));
    ASSERT_EQ(AddSwapMeans(db(), 40, means(kCash, "60.00", today(), 1)), QString());
    ASSERT_EQ(AddSwapMeans(db(), 40, means(kCard, "40.00", today().addDays(30), 2)), QString());
    db::Database other(QStringLiteral("segunda_troca"));
    ASSERT_TRUE(other.open(TestServer(shared().name())));
    // The other connection concludes first, writing a cash title, a card title and their two
    // carrier rows and no credit.
    const SwapOutcome first = ConcludeCurrencySwap(other, s, clerk());
    ASSERT_TRUE(first.done) << first.refusal.toStdString();
    // This desk still shows the same swap: it finds it concluded and writes nothing.
    const SwapOutcome late = ConcludeCurrencySwap(db(), s, clerk());
    EXPECT_FALSE(late.done);
    EXPECT_EQ(late.refusal, QStringLiteral("Esta troca de numerários já foi gravada em outra estação."));
    EXPECT_EQ(count("contasreceber"), 2);
    EXPECT_EQ(count("contasreceber", "codrec in (:a, :b)", {{"a", a}, {"b", b}}), 0);
    EXPECT_EQ(count("portador"), 2);
    EXPECT_EQ(count("credcli"), 0);
}

TEST_F(CurrencySwapTest, DeskEntryOpensTheSwapWhichConcludesAndPrintsTheReceipt) {
    twoTitles(today().addDays(-5));
    db().exec("update contasreceber set historico = 'MENSALIDADE'");
    db().exec("update cadempresa set fantasia = 'ESCOLA MODELO', cidade = 'PALMAS'");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    TfrmRecebimentoCaixa desk;
    desk.show();
    // A two-year window so both titles, due five days ago, are listed.
    desk.fromDate(DeskTab::Tuition)->setDate(today().addYears(-1));
    desk.toDate(DeskTab::Tuition)->setDate(today().addYears(1));
    ASSERT_EQ(desk.rowCount(DeskTab::Tuition), 2);
    desk.selectRow(DeskTab::Tuition, 0);
    // Both titles are selected, so the swap window receives the pair.
    desk.grid(DeskTab::Tuition)->selectionModel()->select(
        desk.grid(DeskTab::Tuition)->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QString amount, afterSecondDiscount;
    // The swap window runs modally inside TrocaNumerarios, so the script is queued to run once its
    // event loop has started.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmTrocaNumerarios*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->edtDesconto()->setText("10,00");
        w->edtDescontoExit();
        amount = w->lblValor()->text();
        // A discount is checked against the titles' 90,00 after the first discount and replaces
        // it, giving 70,00; the last discount of 10,00 brings the amount back to 90,00.
        w->edtDesconto()->setText("30,00");  // checked against 90,00, replaces the first
        w->edtDescontoExit();
        afterSecondDiscount = w->lblValor()->text();
        w->edtDesconto()->setText("10,00");
        w->edtDescontoExit();
        // A cheque enables the bank number and disables the document field; choosing a card
        // reverses this and resets the bank to 0.
        w->chooseMeans(kCheque);
        EXPECT_FALSE(w->edtDocumento()->isEnabled());
        EXPECT_TRUE(w->edtNumBanco()->isEnabled());
        w->edtNumBanco()->setText("341");
        w->edtNumCheque()->setText("55");
        w->edtValor()->setText("45,00");
        w->edtVencimento()->setText(today().addDays(30).toString("dd/MM/yyyy"));
        w->btnAdicionarClick();
        w->chooseMeans(kCard);
        EXPECT_TRUE(w->edtDocumento()->isEnabled());
        EXPECT_EQ(w->edtNumBanco()->text(), "0");
        w->edtVencimento()->setText(today().toString("dd/MM/yyyy"));
        // The card is added with no value typed; with the cheque's 45,00 that leaves a balance of
        // 0,00, and the discount is locked once means are listed.
        w->btnAdicionarClick();
        EXPECT_EQ(w->lblSaldo()->text(), "0,00");
        EXPECT_FALSE(w->edtDesconto()->isEnabled());
        w->btnSairClick();
    });
    desk.TrocaNumerarios(DeskTab::Tuition);
    EXPECT_EQ(amount, "90,00");
    EXPECT_EQ(afterSecondDiscount, "70,00");
    EXPECT_EQ(count("contasreceber", "codrec in (:a, :b)", {{"a", a}, {"b", b}}), 0);
    // A commission of 10,00 spread over two means of 45,00 of 90,00 gives 5,00 each, and the
    // history is copied from the replaced titles.
    EXPECT_EQ(count("contasreceber", "VlComissao = 5.00 and historico = 'MENSALIDADE'"), 2);
    EXPECT_EQ(desk.rowCount(DeskTab::Tuition), 0);  // the new titles carry no booklet instalment
    ASSERT_EQ(capture.count(), 1);
    const QStringList receipt = capture.lastAs<print::TextPage>()->pageText(0);
    EXPECT_TRUE(receipt.at(2).contains("RECIBO"));
    EXPECT_TRUE(receipt.at(5).contains("ESCOLA MODELO"));
    EXPECT_EQ(receipt.at(14), "   Recebemos de ANA");
    // The receipt states the amount due after the discount, in figures and in words.
    EXPECT_EQ(receipt.at(15), "a quantia de 90,00 (noventa reais)");
    EXPECT_EQ(receipt.at(16), "referente ao titulo pedido 40, parcela 1/2, 2/2.");
    EXPECT_TRUE(receipt.at(20).startsWith("PALMAS, ") || receipt.at(20).contains("PALMAS, ")) << receipt.at(20).toStdString();
}

}  // namespace
}  // namespace tessaly::test
