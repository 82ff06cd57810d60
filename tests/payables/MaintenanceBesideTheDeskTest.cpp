// A title maintenance at one workstation while the cash desk receives the same title at another: each
// writes only while the title still holds what its window showed (its value, its state, its paid parts).
// Whichever comes second is refused when the first changed what it was shown, and nothing of it is
// written: the family never owes more than its titles, and the closing journals what entered the drawer.
#include "PayablesFixture.h"

#include "cashdesk/CashSession.h"
#include "cashdesk/ReceivingDesk.h"
#include "receivables/TitleMaintenance.h"
#include "support/Workstation.h"

#include <functional>
#include <latch>

using namespace tessaly;

namespace tessaly::test {

// Fixture for races between a receivable's maintenance and the cash desk, built on the payables
// fixture's database with one customer whose titles every check sums.
class MaintenanceBesideTheDesk : public PayablesFixture {
protected:
    void SetUp() override {
        PayablesFixture::SetUp();
        startWithEmpty({"contasreceber", "extratocaixa", "log_sistema", "pagtitulo", "cadsangria", "cadabastecimento"});
        // The customer is inserted fresh and its id kept, so familyTitles and receivedAtTheDesk
        // count only titles this test adds.
        family_ = db().exec("insert into cadcliente (cliente) values ('FAMILIA SOUZA')").lastInsertId().toLongLong();
        // Titles are created in booklet_, the lowest currency code of type 'CN'. The cashier works
        // in cash_, the money currency named by the parameters row, and "Alterar Moeda" moves the
        // title to cash_.
        cash_ = db().scalar("select moedadinheiro from cadparametos limit 1").toInt();
        booklet_ = db().scalar("select min(codmoeda) from cadmoeda where tipo = 'CN'").toInt();
    }
    void TearDown() override {
        // Only the customer is deleted here, before the base fixture tears down.
        db().exec("delete from cadcliente where codcli = :c", {{"c", family_}});
        PayablesFixture::TearDown();
    }
    // An open instalment of 100,00, of a cash session closed before.
    qint64 addTitle() {
        // The stored values match cashierSaw: 100 as both vlliq and vltotal, and a due date of
        // 2025-06-10. moeda is bound as a number and moedaorig as its text, and cxencerrado gives
        // the title a closed session.
        return db()
            .exec("insert into contasreceber (codcli, parcela, vlliq, vltotal, dtfaturamento, dtvencimento, moeda, "
                  "moedaorig, cxencerrado, codconta) values (:c, '1/12', 100, 100, '2025-06-01', '2025-06-10', :m, :m2, "
                  "'2025-06-01', 41)",
                  {{"c", family_}, {"m", booklet_}, {"m2", QString::number(booklet_)}})
            .lastInsertId()
            .toLongLong();
    }
    Money familyTitles() {
        // Sums vlliq over all of the family's titles, settled or not; coalesce turns "no rows"
        // into 0 instead of null.
        return Money::fromVariant(
            db().scalar("select coalesce(sum(vlliq), 0) from contasreceber where codcli = :c", {{"c", family_}}));
    }
    Money receivedAtTheDesk() {
        // Only rows with dtquitacao set count, so this is what the desk settled; it is compared
        // with drawer after every round.
        return Money::fromVariant(db().scalar(
            "select coalesce(sum(vlliq), 0) from contasreceber where codcli = :c and dtquitacao is not null",
            {{"c", family_}}));
    }

    qint64 family_ = 0;
    int cash_ = 0, booklet_ = 0;
};

// Races each of the four maintenances against each of the two payoffs, 20 rounds apiece, for 160
// races over fresh titles. After every round the family total and the settled total are checked,
// then the closing at the end.
TEST_F(MaintenanceBesideTheDesk, EachSideWritesOnlyWhatItWasShown) {
    const cashdesk::Cashier cashier{1, 9, QStringLiteral("CAIXA"), cash_};
    // An empty problem list rules out a misconfigured cashier as the reason a settlement is
    // refused below.
    ASSERT_TRUE(cashdesk::CashierProblem(db(), cashier).isEmpty());
    // With Value or Title, exactly one side may write. With Nothing, the desk must settle
    // whichever side runs first.
    enum class Changes { Value, Nothing, Title };  // what of the desk's shown title a maintenance changes
    const struct {
        const char* what;
        Changes changes;
        // Receives the clerk's own connection and what the clerk was shown; done() on the result
        // tells whether it wrote.
        std::function<receivables::Correction(db::Database&, const receivables::ShownReceivable&)> run;
    } maintenances[] = {
        {"Editar Valor do Lançamento", Changes::Value,
         [](db::Database& d, const receivables::ShownReceivable& s) {
             return receivables::EditReceivableValue(d, s, Money::parse("90,00"), QStringLiteral("MARIA"));
         }},
        {"Excluir Lançamento", Changes::Title,
         [](db::Database& d, const receivables::ShownReceivable& s) {
             return receivables::DeleteReceivable(d, s, QStringLiteral("MARIA"));
         }},
        {"Alterar Vencimento", Changes::Nothing,
         [](db::Database& d, const receivables::ShownReceivable& s) {
             return receivables::ChangeDueDate(d, s, QDate(2025, 7, 10), QStringLiteral("MARIA"));
         }},
        {"Alterar Moeda", Changes::Nothing,
         [this](db::Database& d, const receivables::ShownReceivable& s) {
             return receivables::ChangeReceivableCurrency(d, s, cash_);
         }},
    };
    const struct {
        const char* what;
        // The amount added to drawer when this payoff reports Settled.
        Money received;
        std::function<cashdesk::Payoff(db::Database&, const cashdesk::SeenTitle&)> run;
    } payoffs[] = {
        {"receive 40,00 of it", Money::parse("40,00"),
         [&cashier](db::Database& d, const cashdesk::SeenTitle& s) {
             return cashdesk::SettlePartial(d, s, Money::parse("40,00"), cashier, std::nullopt);
         }},
        {"receive it in full", Money::parse("100,00"),
         [&cashier](db::Database& d, const cashdesk::SeenTitle& s) { return cashdesk::SettleInFull(d, s, cashier); }},
    };
    // Accumulates every settled amount over all rounds; it is checked against the settled titles
    // and against the closing's journal.
    Money drawer;
    for (const auto& maintenance : maintenances) {
        for (const auto& payoff : payoffs) {
            for (int round = 0; round < 20; ++round) {
                SCOPED_TRACE(std::string(maintenance.what) + " beside " + payoff.what + ", round " +
                             std::to_string(round));
                // Read before the new title exists, so the expected total is familyBefore plus
                // whatever the round leaves of the new title.
                const Money familyBefore = familyTitles();
                const qint64 codrec = addTitle();
                // What each window showed: the same title, read before either writes.
                const receivables::ShownReceivable clerkSaw = *receivables::ReadShownReceivable(db(), codrec);
                const cashdesk::SeenTitle cashierSaw{codrec, Money::parse("100,00"), QDate(2025, 6, 10), {}};
                // Each workstation waits here until both have arrived, so the two writes begin as
                // close together as possible.
                std::latch together(2);
                bool corrected = false;
                cashdesk::Payoff paid = cashdesk::Payoff::AlreadyPaid;
                // Each workstation opens its own connection to the shared database by name. Its
                // lambda captures by reference, and the results are read only after finished().
                Workstation clerk(QStringLiteral("manutencao"), shared().name(), [&](db::Database& d) {
                    together.arrive_and_wait();
                    corrected = maintenance.run(d, clerkSaw).done();
                });
                Workstation desk(QStringLiteral("caixa"), shared().name(), [&](db::Database& d) {
                    together.arrive_and_wait();
                    paid = payoff.run(d, cashierSaw);
                });
                clerk.start();
                desk.start();
                // Up to 30000 ms for each side; a hang fails the round instead of blocking the
                // run.
                ASSERT_TRUE(clerk.finished(30000));
                ASSERT_TRUE(desk.finished(30000));
                // An empty error means no exception escaped the workstation's function.
                EXPECT_EQ(clerk.error(), QString());
                EXPECT_EQ(desk.error(), QString());
                const bool received = paid == cashdesk::Payoff::Settled;
                if (received) drawer += payoff.received;
                // The desk's payment changes the state the clerk was shown: after it, no maintenance writes.
                // A maintenance that changed what the cashier was shown leaves the desk nothing to receive.
                if (maintenance.changes == Changes::Nothing)
                    EXPECT_TRUE(received);
                else
                    EXPECT_NE(received, corrected);
                // The family total is expected to rise by this much. A clerk that wrote under
                // Value leaves 90,00, and one that wrote under Title leaves 0. Otherwise it is
                // 100,00, also after a partial payoff of 40,00, which must therefore leave the
                // 40,00 in a settled row.
                const Money value = !corrected                          ? Money::parse("100,00")
                                    : maintenance.changes == Changes::Value ? Money::parse("90,00")
                                    : maintenance.changes == Changes::Title ? Money()
                                                                            : Money::parse("100,00");
                EXPECT_EQ(familyTitles().cents(), (familyBefore + value).cents());
                EXPECT_EQ(receivedAtTheDesk().cents(), drawer.cents());
                // Stops at the first failing round: drawer and the totals would no longer agree,
                // and every later round would fail as well.
                if (HasFailure()) return;
            }
        }
    }
    // Non-zero in any case, since the Nothing maintenances must always let the desk settle.
    EXPECT_GT(drawer, Money());
    // Closes the session, and the journal rows it wrote are then summed.
    const cashdesk::ClosingOutcome closing = cashdesk::CloseCashSession(db(), {7, QStringLiteral("ANA"), 0});
    EXPECT_GT(closing.receipts, 0);
    // The cash journal rows tied to a title must sum to exactly what the desk settled over all
    // rounds.
    EXPECT_EQ(Money::fromVariant(db().scalar("select coalesce(sum(valor), 0) from extratocaixa where codrec is not null"))
                  .cents(),
              drawer.cents());
}

}  // namespace tessaly::test
