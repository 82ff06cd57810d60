/*
 * Tests the settlement of credit-card titles: open titles whose means has tipo 'CC' and whose due
 * date falls in the period. Each is marked paid on the current day in currency 1, with vltotal
 * keeping the gross value and vlliq the gross less the txadministrativa percentage, cut (not
 * rounded) to the cent. Each means gets one paid fee payable in contaspagar.
 * SettleCardsOneFeeAtATime is a plain-SQL form of that settlement, and one test compares the bytes
 * it stores with the service's. The fixture adds a VISA means as code 6, clears the bank and
 * account parameters and fixes the clock.
 */
#include "CashDeskFixture.h"

#include "cashdesk/CardSettlement.h"
#include "cashdesk/TfrmControleCartoes.h"
#include "core/Clock.h"
#include "support/RoundTrips.h"
#include "support/StoredBytes.h"
#include "support/TestDatabase.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QLineEdit>
#include <QMap>
#include <QTableView>

#include <algorithm>
#include <functional>

namespace tessaly::test {
namespace {

using cashdesk::CardSettlementOutcome;

// The settlement of a period's card titles as it was written: the titles settled in one guarded update,
// then each means' fee payable by its own insert and its key read on its own.
void SettleCardsOneFeeAtATime(db::Database& db, const QDate& from, const QDate& to, const cashdesk::Cashier& who) {
    // truncate(..., 2) cuts the net: 10.00 at 3.33 gives 9.667, so the net is 9.66 and the fee
    // 0.34. A null rate counts as zero.
    const char* const net = "truncate(contasreceber.vlliq * (100 - coalesce(contasreceber.txadministrativa, 0)) / 100, 2)";
    const QString open = QStringLiteral(" from contasreceber join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda "
                                        "where cadmoeda.tipo = 'CC' and contasreceber.dtquitacao is null "
                                        "and contasreceber.dtvencimento between :d1 and :d2");
    // Everything happens in one transaction, so an exception before commit() leaves no title
    // settled and no payable written.
    db::Transaction tx(db);
    // A null parameter reads as 0, and max() turns a negative one into 0 too. Both then fall back
    // to bank 2 and account 9.
    const int bank = std::max(db.scalar("select bancorecebimentocartao from cadparametos limit 1").toInt(), 0);
    const int account = std::max(db.scalar("select contaadmcartao from cadparametos limit 1").toInt(), 0);
    // Keyed by means code, so the payables are inserted in ascending code order. The fees must be
    // summed before the update, which sets moeda to 1 and would leave these rows outside the
    // filter.
    QMap<int, std::pair<QString, Money>> fees;
    // "for update" locks the titles about to be settled until the commit.
    for (const db::Row& t : db.rows(QStringLiteral("select contasreceber.moeda, cadmoeda.moeda as nome, "
                                                   "contasreceber.vlliq - %1 as fee")
                                            .arg(QLatin1String(net)) +
                                        open + QStringLiteral(" for update"),
                                    {{"d1", from}, {"d2", to}})) {
        auto& f = fees[t.value("moeda").toInt()];
        f.first = t.value("nome").toString();
        f.second += Money::fromVariant(t.value("fee"));
    }
    // The update repeats the select's filter, including "dtquitacao is null", so a title settled
    // elsewhere in the meantime is skipped. The tests expect vltotal to hold the gross and vlliq
    // the net afterwards.
    db.exec(QStringLiteral("update contasreceber join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda "
                           "set contasreceber.dtquitacao = :hoje, contasreceber.moeda = 1, "
                           "contasreceber.vltotal = contasreceber.vlliq, contasreceber.codbanco = :banco, "
                           "contasreceber.vlliq = %1 where cadmoeda.tipo = 'CC' and contasreceber.dtquitacao is null "
                           "and contasreceber.dtvencimento between :d1 and :d2")
                .arg(QLatin1String(net)),
            {{"hoje", Clock::today()}, {"banco", bank > 0 ? bank : 2}, {"d1", from}, {"d2", to}});
    // One insert per means. The means' name is appended to the history text with no space between
    // them, which the tests' expected strings reproduce.
    for (const auto& [name, fee] : fees) {
        db.exec("insert into contaspagar (dtlancamento, dtvencimento, dtpagamento, valor, vlpago, moeda, historico, "
                "codconta, quitado, codusur, codusurbaixa, nomeusur, codbanco) values (:hoje, :hoje2, :hoje3, :fee, "
                ":fee2, '1', :hist, :conta, 'S', :usur, :usur2, :login, 1)",
                {{"hoje", Clock::today()}, {"hoje2", Clock::today()}, {"hoje3", Clock::today()},
                 {"fee", fee.toSql()}, {"fee2", fee.toSql()},
                 {"hist", QStringLiteral("LANÇAMENTO REF. TAXA ADMINISTRATIVA DE CARTÃO DE CRÉDITO") + name},
                 {"conta", account > 0 ? account : 9}, {"usur", who.user}, {"usur2", who.user}, {"login", who.login}});
        db.lastInsertId();
    }
    tx.commit();
}

class CardSettlementTest : public CashDeskFixture {
protected:
    // Matches the means code 6 inserted in SetUp.
    static constexpr int kVisa = 6;
    void SetUp() override {
        CashDeskFixture::SetUp();
        db().exec("insert into cadmoeda (codmoeda, moeda, txadministrativa, tipo) values (6, 'VISA', 2.99, 'CC')");
        // With both parameters null, settlement falls back to bank 2 and account 9, as the
        // expected strings show.
        db().exec("update cadparametos set bancorecebimentocartao = null, contaadmcartao = null");
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        student_ = addStudent(QStringLiteral("ANA CARTÃO"));
    }
    // Adds a title for the fixture's student with the given means (a card by default) and sets its
    // rate, which is passed as SQL text.
    qint64 card(const QString& value, const QString& rate, const QDate& due, int means = kCard) {
        const qint64 codrec = addTitle(student_, value, due, means);
        db().exec("update contasreceber set txadministrativa = :t where codrec = :c", {{"t", rate}, {"c", codrec}});
        return codrec;
    }
    // The fee payables as "valor|vlpago|codconta|quitado|moeda|codbanco|codusur|nomeusur|historico", by key.
    QStringList payables() {
        QStringList out;
        for (const db::Row& r : db().rows(
                 "select concat_ws('|', valor, vlpago, codconta, quitado, moeda, codbanco, codusur, nomeusur, "
                 "historico) as r from contaspagar order by coddebito"))
            out << r.value("r").toString();
        return out;
    }
    // "vltotal|vlliq|moeda|codbanco|dtquitacao" of one title.
    QString settled(qint64 codrec) {
        return db().scalar("select concat_ws('|', vltotal, vlliq, moeda, codbanco, dtquitacao) from contasreceber "
                           "where codrec = :c",
                           {{"c", codrec}})
            .toString();
    }
    cashdesk::Cashier who() const { return cashier(); }
    qint64 student_ = 0;
};

const QString kFeeHistory = QStringLiteral("LANÇAMENTO REF. TAXA ADMINISTRATIVA DE CARTÃO DE CRÉDITO");

// For 33.33 at 2.99, 33.33 × 97.01 / 100 = 32.333433, so the net is 32.33 and the fee 1.00. Each
// payable is paid in full, on account 9, bank 1 and user 7, with the cashier's login.
TEST_F(CardSettlementTest, NetIsCutToTheCentAndGrossIsNetPlusFee) {
    struct Case {
        const char* gross;
        const char* rate;
        const char* net;
        const char* fee;
    } cases[] = {
        {"100.00", "3.50", "96.50", "3.50"},  // exact
        {"33.33", "2.99", "32.33", "1.00"},   // 32,333433 cut, where a double loses the cent
        {"10.00", "3.33", "9.66", "0.34"},    // 9,667 cut, not rounded
        {"0.01", "50.00", "0.00", "0.01"},
        {"1234.56", "0.00", "1234.56", "0.00"},
        {"19.99", "4.99", "18.99", "1.00"},   // 18,992499 cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gross + std::string(" at ") + c.rate);
        const qint64 codrec = card(c.gross, c.rate, QDate(2026, 3, 5));
        const CardSettlementOutcome out = cashdesk::SettleCardTitle(db(), codrec, who());
        EXPECT_EQ(out.settled, 1);
        EXPECT_TRUE(out.message.isEmpty());
        EXPECT_EQ(settled(codrec), QStringLiteral("%1|%2|1|2|2026-03-10").arg(c.gross, c.net));
        EXPECT_EQ(payables(), QStringList{QStringLiteral("%1|%1|9|S|1|1|7|MARIA|").arg(c.fee) + kFeeHistory + "CARTÃO"});
        // Emptied so the next case's payables() holds only its own fee.
        db().exec("delete from contaspagar");
    }
}

// Three CARTÃO titles of 10,00 at 3,33 settle to 9.66 each, 28.98 in all, so their single payable
// is 30.00 - 28.98 = 1.02. The two VISA fees add up to 1.00 + 3.50 = 4.50.
TEST_F(CardSettlementTest, PeriodSettlesEveryMeansAndRateWithOneFeePerMeans) {
    const QDate in(2026, 3, 8), out(2026, 4, 8);
    const qint64 a = card("10.00", "3.33", in), b = card("10.00", "3.33", in), c = card("10.00", "3.33", in);
    const qint64 d = card("33.33", "2.99", in, kVisa), e = card("100.00", "3.50", in, kVisa);
    const qint64 later = card("50.00", "3.50", out);
    const qint64 cheque = addTitle(student_, "70.00", in, kCheque);

    // The summary cuts its sum once; each title is cut on its own.
    const QList<db::Row> summary = db().rows(cashdesk::CardSummarySql(true), {{"d1", in}, {"d2", in}});
    ASSERT_EQ(summary.size(), 3);
    QStringList groups;
    for (const db::Row& r : summary)
        groups << QStringLiteral("%1 %2 %3 %4")
                      .arg(r.value("moeda").toString(), Money::fromVariant(r.value("txadministrativa")).format(),
                           Money::fromVariant(r.value("vlliq")).format(), Money::fromVariant(r.value("total")).format());
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"CARTÃO 3,33 30,00 29,00", "VISA 2,99 33,33 32,33", "VISA 3,50 100,00 96,50"}));
    // Without date parameters the detail lists all six open card titles, leaving out the cheque.
    EXPECT_EQ(db().rows(cashdesk::CardDetailSql(false)).size(), 6);

    // The April title and the cheque fall outside the period or the card means and stay open.
    const CardSettlementOutcome done = cashdesk::SettleCardPeriod(db(), QDate(2026, 3, 1), QDate(2026, 3, 31), who());
    EXPECT_EQ(done.settled, 5);
    ASSERT_EQ(done.fees.size(), 2);
    for (qint64 t : {a, b, c}) EXPECT_EQ(settled(t), "10.00|9.66|1|2|2026-03-10");
    EXPECT_EQ(settled(d), "33.33|32.33|1|2|2026-03-10");
    EXPECT_EQ(settled(e), "100.00|96.50|1|2|2026-03-10");
    EXPECT_EQ(column(later, "dtquitacao"), QString());
    EXPECT_EQ(column(cheque, "dtquitacao"), QString());
    EXPECT_EQ(payables(), (QStringList{"1.02|1.02|9|S|1|1|7|MARIA|" + kFeeHistory + "CARTÃO",
                                       "4.50|4.50|9|S|1|1|7|MARIA|" + kFeeHistory + "VISA"}));
    // Gross = net + fee, to the cent, over what this settlement wrote.
    EXPECT_EQ(db().scalar("select sum(vltotal - vlliq) from contasreceber where dtquitacao is not null").toString(),
              db().scalar("select sum(valor) from contaspagar").toString());

    // Settling again (or a period with no card title) writes nothing.
    const CardSettlementOutcome again = cashdesk::SettleCardPeriod(db(), QDate(2026, 3, 1), QDate(2026, 3, 31), who());
    EXPECT_EQ(again.settled, 0);
    EXPECT_TRUE(again.fees.isEmpty());
    EXPECT_EQ(count("contaspagar"), 2);
}

// The titles and fee payables stored are those a fee payable per means left, whatever the means.
TEST_F(CardSettlementTest, LeavesWhatAFeePerMeansLeft) {
    // A third means whose name holds a quote. The test runs once with null parameters and once
    // with a bank and an account set.
    db().exec("insert into cadmoeda (codmoeda, moeda, txadministrativa, tipo) values (7, 'MASTER D''ÁVILA', 4.99, 'CC')");
    for (const char* parameters : {"bancorecebimentocartao = null, contaadmcartao = null",
                                   "bancorecebimentocartao = 5, contaadmcartao = 77"}) {
        SCOPED_TRACE(parameters);
        db().exec(QStringLiteral("update cadparametos set %1").arg(QLatin1String(parameters)));
        // Each run truncates both tables, which also resets their keys, so both runs give the same
        // codrec and coddebito to the same rows. It then adds the same titles, settles them with
        // `settle`, and returns every stored row keyed by table and key.
        const auto run = [&](const std::function<void()>& settle) {
            for (const char* table : {"contasreceber", "contaspagar"})
                db().exec(QStringLiteral("truncate table %1").arg(QLatin1String(table)));
            const QDate in(2026, 3, 8);
            card("10.00", "3.33", in);
            card("33.33", "2.99", in, kVisa);
            card("19.99", "4.99", in, 7);
            card("1234.56", "0.00", in, 7);
            card("100.00", "3.50", in, kVisa);
            card("50.00", "3.50", QDate(2026, 4, 8));  // another period
            addTitle(student_, "70.00", in, kCheque);
            settle();
            QMap<QString, QString> out;
            for (const char* table : {"contasreceber", "contaspagar"}) {
                const QMap<QString, QString> rows = RowBytes(db(), QLatin1String(table), "1=1");
                for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                    out.insert(QLatin1String(table) + QLatin1Char('.') + it.key(), it.value());
            }
            return out;
        };
        const QMap<QString, QString> oneAtATime =
            run([&] { SettleCardsOneFeeAtATime(db(), QDate(2026, 3, 1), QDate(2026, 3, 31), who()); });
        const QMap<QString, QString> stored = run([&] {
            const CardSettlementOutcome out = cashdesk::SettleCardPeriod(db(), QDate(2026, 3, 1), QDate(2026, 3, 31), who());
            EXPECT_EQ(out.settled, 5);
            // An ASSERT inside the lambda only leaves the lambda; the comparison below still runs.
            ASSERT_EQ(out.fees.size(), 3);
            // Each fee returned points, through coddebito, at the payable holding that fee.
            for (const cashdesk::CardFee& f : out.fees)
                EXPECT_EQ(db().scalar("select valor from contaspagar where coddebito = :c", {{"c", f.coddebito}}).toString(),
                          f.fee.toSql());
        });
        // On a mismatch, ChangedBytesText puts the differing rows in the failure message.
        EXPECT_EQ(stored, oneAtATime) << ChangedBytesText(oneAtATime, stored);
    }
}

// A period of one card means or of four: the same statements.
TEST_F(CardSettlementTest, SettlingFourMeansCostsWhatOneCosts) {
    // One means or four, each with one title of 100,00 at 3,50, so each means' fee is 3.50.
    db().exec("insert into cadmoeda (codmoeda, moeda, txadministrativa, tipo) values (7, 'MASTER', 4.99, 'CC'), "
              "(8, 'ELO', 1.99, 'CC')");
    QList<qint64> trips;
    for (const QList<int>& means : {QList<int>{kCard}, QList<int>{kCard, kVisa, 7, 8}}) {
        db().exec("delete from contasreceber");
        db().exec("delete from contaspagar");
        for (int m : means) card("100.00", "3.50", QDate(2026, 3, 8), m);
        // Counts round trips from here. The settlement must cost the same number for four means as
        // for one, so no statement is issued per means.
        RoundTrips counted(db());
        const CardSettlementOutcome out = cashdesk::SettleCardPeriod(db(), QDate(2026, 3, 1), QDate(2026, 3, 31), who());
        trips << counted.sinceLast();
        EXPECT_EQ(out.settled, means.size());
        EXPECT_EQ(out.fees.size(), means.size());
        EXPECT_EQ(count("contaspagar", "valor = 3.50"), means.size());
    }
    EXPECT_EQ(trips[0], trips[1]);
}

TEST_F(CardSettlementTest, AccountsComeFromTheParametersWhenSet) {
    // With the parameters set, titles carry bank 5 and the payable goes to account 77.
    db().exec("update cadparametos set bancorecebimentocartao = 5, contaadmcartao = 77");
    const qint64 t = card("100.00", "3.50", QDate(2026, 3, 5));
    cashdesk::SettleCardTitle(db(), t, who());
    EXPECT_EQ(settled(t), "100.00|96.50|1|5|2026-03-10");
    EXPECT_EQ(db().scalar("select codconta from contaspagar").toInt(), 77);
}

TEST_F(CardSettlementTest, ATitleSettledOnAnotherWorkstationIsSettledOnce) {
    const qint64 t = card("100.00", "3.50", QDate(2026, 3, 5));
    // A second connection to the same test server settles the title first.
    db::Database other(QStringLiteral("segundo_caixa"));
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    EXPECT_EQ(cashdesk::SettleCardTitle(other, t, who()).settled, 1);
    // The title is no longer open, so this call settles nothing and says so. The period settlement
    // finds nothing either, and only the first payable exists.
    const CardSettlementOutcome late = cashdesk::SettleCardTitle(db(), t, who());
    EXPECT_EQ(late.settled, 0);
    EXPECT_EQ(late.message, QStringLiteral("Este título já está quitado."));
    EXPECT_EQ(cashdesk::SettleCardPeriod(db(), QDate(2026, 3, 1), QDate(2026, 3, 31), who()).settled, 0);
    EXPECT_EQ(count("contaspagar"), 1);
    EXPECT_EQ(settled(t), "100.00|96.50|1|2|2026-03-10");
}

TEST_F(CardSettlementTest, SettlementThatFailsMidwayLeavesNothing) {
    const qint64 t = card("100.00", "3.50", QDate(2026, 3, 5));
    // Dropped first in case an earlier run left it behind.
    db().exec("drop trigger if exists falha_cartao");
    // Every insert into contaspagar fails, so the settlement fails at the fee payable. The title's
    // unchanged date and value show that its update was undone as well.
    db().exec("create trigger falha_cartao before insert on contaspagar for each row "
              "signal sqlstate '45000' set message_text = 'falha no meio'");
    EXPECT_THROW(cashdesk::SettleCardPeriod(db(), QDate(2026, 3, 1), QDate(2026, 3, 31), who()), db::DbError);
    db().exec("drop trigger falha_cartao");
    EXPECT_EQ(column(t, "dtquitacao"), QString());
    EXPECT_EQ(column(t, "vlliq"), "100.00");
    EXPECT_EQ(count("contaspagar"), 0);
}

// The window opens listing every open card title and refuses empty dates. A March search shows one
// title and one summary row. Answering No cancels the settlement; Yes settles the title and
// removes it from the list.
TEST_F(CardSettlementTest, WindowListsSearchesAndSettles) {
    const qint64 t = card("100.00", "3.50", QDate(2026, 3, 5));
    card("50.00", "3.50", QDate(2026, 6, 5));
    ui::ScriptedDialogs dialogs;
    cashdesk::TfrmControleCartoes w;
    w.show();
    EXPECT_EQ(w.detail()->rowCount(), 2);  // every open card title at opening
    w.findChild<QLineEdit*>("edtDataIni")->clear();
    w.findChild<QLineEdit*>("edtDataFim")->clear();
    w.btnPesquisarClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Por favor, digite um valor válido para as datas"));
    w.findChild<QLineEdit*>("edtDataIni")->setText("01/03/2026");
    w.findChild<QLineEdit*>("edtDataFim")->setText("31/03/2026");
    w.btnPesquisarClick();
    ASSERT_EQ(w.detail()->rowCount(), 1);
    EXPECT_EQ(w.summary()->rowCount(), 1);

    // The current row of the detail grid is the title btnQuitarSelecionadoClick settles.
    w.detailGrid()->setCurrentIndex(w.detail()->index(0, 0));
    dialogs.answerNo();
    w.btnQuitarSelecionadoClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação cancelada com sucesso."));
    EXPECT_EQ(column(t, "dtquitacao"), QString());
    dialogs.answerYes();
    w.btnQuitarSelecionadoClick();
    EXPECT_EQ(settled(t), "100.00|96.50|1|2|2026-03-10");
    EXPECT_EQ(w.detail()->rowCount(), 0);
    EXPECT_EQ(count("contaspagar"), 1);
}

}  // namespace
}  // namespace tessaly::test
