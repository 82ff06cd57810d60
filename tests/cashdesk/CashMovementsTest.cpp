/*
 * Exercises the cash-movement functions that sit beneath the windows: SaveWithdrawal, SaveSupply,
 * DeleteWithdrawal, DeleteSupply, FreeChequeValue and FreeChequesSql, all on the fixture database.
 * The checks cover the stored row, its cadmovimento journal row and the codsangria link on each
 * cheque, and refusals are returned as text. Statement and session-write counters confirm two
 * things: a save's statement count does not grow with the number of cheques, and a refused save
 * leaves nothing written.
 */
#include "CashDeskFixture.h"

#include "cashdesk/CashMovements.h"
#include "support/RoundTrips.h"

namespace tessaly::test {
namespace {

using cashdesk::MovementAuthor;
using cashdesk::Supply;
using cashdesk::Withdrawal;

class CashMovementsTest : public CashDeskFixture {
protected:
    // Empties the movement tables and adds employee 4, who is used as the origin or destination in
    // every save.
    void SetUp() override {
        CashDeskFixture::SetUp();
        db().exec("delete from cadsangria");
        db().exec("delete from cadabastecimento");
        db().exec("delete from cadmovimento");
        db().exec("insert into cadfunc (codfunc, nome) values (4, 'JOAO GERENTE')");
    }
    MovementAuthor author() const { return {kUser, QStringLiteral("MARIA"), kDesk, 1}; }
    qint64 cheque(const QString& value) { return addTitle(addStudent("ANA"), value, today(), kCheque, "1"); }
    static Money amount(const char* text) { return Money::parse(QString::fromLatin1(text)); }
    // Returns the given journal columns of the first matching cadmovimento row, joined by "|", or
    // an empty string when no row matches.
    QString movement(const QString& where, const char* columns) {
        const auto row = db().first(QStringLiteral("select concat_ws('|', %1) from cadmovimento where ").arg(columns) + where);
        return row ? row->first().toString() : QString();
    }
};

TEST_F(CashMovementsTest, WithdrawalsAndTheirCheques) {
    // One withdrawal scenario. An empty `storedValue` means the save must be refused; `chequeLink`
    // says whether both cheques end up linked to the new withdrawal or stay at "0".
    struct Case {
        const char* name;
        bool ofCheques;
        const char* typed;
        int cashier;
        const char* storedValue;  // "" refused
        const char* chequeLink;   // "own" or "0"
    };
    const Case cases[] = {
        {"cheques replace the typed value", true, "999,00", 3, "230.00", "own"},
        {"box unchecked: cheques stay free", false, "50,00", 3, "50.00", "0"},
        {"no value and no cashier is accepted", false, "0", 0, "0.00", "0"},
        {"money out needs the cashier", false, "10,00", 0, "", "0"},
        {"cheques out need the cashier", true, "0", 0, "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh cheques, so links from an earlier case cannot leak into this one.
        db().exec("delete from contasreceber");
        const qint64 a = cheque("150.00"), b = cheque("80.00");
        Withdrawal w{4, c.cashier, "troco do banco", amount(c.typed), c.ofCheques, {a, b}};
        const auto out = cashdesk::SaveWithdrawal(db(), w, author());
        if (QString::fromLatin1(c.storedValue).isEmpty()) {
            EXPECT_FALSE(out.saved());
            EXPECT_FALSE(out.refusal.isEmpty());
            EXPECT_EQ(count("cadsangria", "1=1"), 0);
        } else {
            ASSERT_TRUE(out.saved()) << out.refusal.toStdString();
            // The stored history is upper-cased: "troco do banco" reads back as TROCO DO BANCO.
            EXPECT_EQ(db().scalar("select concat(Valor, Historico) from cadsangria where CodSangria = :s", {{"s", out.code}})
                          .toString(),
                      QString::fromLatin1(c.storedValue) + "TROCO DO BANCO");
            // A withdrawal is journalled as money out: EntSai "S", Tipo "S", with NumDoc set to
            // the withdrawal code.
            EXPECT_EQ(movement("CodSangria = " + QString::number(out.code),
                               "NumDoc, VlLiquido, CodMoeda, CodUsur, Usuario, EntSai, Tipo"),
                      QStringLiteral("%1|%2|1|7|MARIA|S|S").arg(out.code).arg(QString::fromLatin1(c.storedValue)));
        }
        // For a refused save `out.code` is not used, because the expected link is "0".
        const QString link = QString::fromLatin1(c.chequeLink) == "own" ? QString::number(out.code) : "0";
        EXPECT_EQ(column(a, "codsangria"), link);
        EXPECT_EQ(column(b, "codsangria"), link);
        db().exec("delete from cadsangria");
        db().exec("delete from cadmovimento");
    }
}

TEST_F(CashMovementsTest, AChequeTakenMeanwhileRefusesTheSaveNamingIt) {
    const qint64 a = cheque("150.00"), b = cheque("80.00");
    // A second connection to the same server plays another cash desk. Its save commits separately
    // and takes cheque b first.
    db::Database other(QStringLiteral("segundo_caixa"));
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    const Withdrawal first{4, 3, "", Money(), true, {b}};
    ASSERT_TRUE(cashdesk::SaveWithdrawal(other, first, author()).saved());
    // FreeChequeValue returns no value for a linked cheque, and the cheque's own amount for a free
    // one.
    EXPECT_FALSE(cashdesk::FreeChequeValue(db(), b));
    EXPECT_EQ(cashdesk::FreeChequeValue(db(), a), amount("150"));

    const qint64 writes = test::SessionWrites(db());
    const auto out = cashdesk::SaveWithdrawal(db(), {4, 3, "", Money(), true, {a, b}}, author());
    EXPECT_FALSE(out.saved());
    EXPECT_TRUE(out.refusal.contains(QString::number(b))) << out.refusal.toStdString();
    EXPECT_EQ(test::SessionWrites(db()), writes) << "the refusal came after a write, undone only by the rollback";
    // The rollback also frees a, which was valid on its own: only the other desk's withdrawal and
    // its single journal row remain.
    EXPECT_EQ(column(a, "codsangria"), "0");
    EXPECT_EQ(count("cadsangria"), 1);
    EXPECT_EQ(count("cadmovimento"), 1);
    // The picker offers the free cheque only.
    const auto free = db().rows(cashdesk::FreeChequesSql(false), {{"texto", "AN"}});
    ASSERT_EQ(free.size(), 1);
    EXPECT_EQ(free.first().value("codrec").toLongLong(), a);
}

// A withdrawal sends the same statements for two cheques as for thirty, and still takes them all or
// none: a cheque listed twice is refused by name, as one another withdrawal took.
TEST_F(CashMovementsTest, AWithdrawalOfManyChequesCostsWhatOneOfTwoCosts) {
    // Saves a withdrawal of `cheques` new cheques of 10.00 each, so 30 cheques store 300.00. It
    // returns the statements the save sent.
    const auto statementsOf = [&](int cheques) {
        QList<qint64> chosen;
        for (int i = 0; i < cheques; ++i) chosen << cheque("10.00");
        const qint64 before = db().statementCount();
        const auto out = cashdesk::SaveWithdrawal(db(), {4, 3, "", Money(), true, chosen}, author());
        EXPECT_TRUE(out.saved()) << out.refusal.toStdString();
        EXPECT_EQ(count("contasreceber", "codsangria = :s", {{"s", out.code}}), cheques);
        EXPECT_EQ(db().scalar("select Valor from cadsangria where CodSangria = :s", {{"s", out.code}}).toString(),
                  QString::number(cheques * 10) + ".00");
        return db().statementCount() - before;
    };
    EXPECT_EQ(statementsOf(30), statementsOf(2));

    const qint64 a = cheque("150.00"), b = cheque("80.00");
    // Listing a twice is refused by name, like a taken cheque, and no cheque is linked.
    const auto out = cashdesk::SaveWithdrawal(db(), {4, 3, "", Money(), true, {a, b, a}}, author());
    EXPECT_FALSE(out.saved());
    EXPECT_TRUE(out.refusal.contains(QString::number(a))) << out.refusal.toStdString();
    EXPECT_EQ(column(a, "codsangria"), "0");
    EXPECT_EQ(column(b, "codsangria"), "0");
}

TEST_F(CashMovementsTest, SupplyIsJournalledAsMoneyIn) {
    // A supply with cashier 0 is refused.
    EXPECT_FALSE(cashdesk::SaveSupply(db(), {4, 0, "", amount("20")}, author()).saved());
    const auto out = cashdesk::SaveSupply(db(), {4, 3, "fundo de troco", amount("200,00")}, author());
    ASSERT_TRUE(out.saved());
    // A supply is journalled as money in: EntSai "E", Tipo "A".
    EXPECT_EQ(movement("CodAbastecimento = " + QString::number(out.code),
                       "NumDoc, Historico, VlLiquido, CodMoeda, CodUsur, EntSai, Tipo"),
              QStringLiteral("%1|FUNDO DE TROCO|200.00|1|7|E|A").arg(out.code));
}

TEST_F(CashMovementsTest, DeletingNeedsTheRightAndAnOpenEntry) {
    const qint64 a = cheque("150.00");
    const qint64 w = cashdesk::SaveWithdrawal(db(), {4, 3, "", Money(), true, {a}}, author()).code;
    const qint64 s = cashdesk::SaveSupply(db(), {4, 3, "", amount("10")}, author()).code;
    // Both "N" and an empty right refuse, and both journal rows stay.
    EXPECT_EQ(cashdesk::DeleteWithdrawal(db(), w, "N"),
              "Seu usuário não tem permissão para excluir esse tipo de lançamento");
    EXPECT_FALSE(cashdesk::DeleteSupply(db(), s, "").isEmpty());
    EXPECT_EQ(count("cadmovimento"), 2);

    // Once the register has a closing date, the supply cannot be deleted even with the right.
    db().exec("update cadabastecimento set DtEncerramentoCaixa = current_date");
    EXPECT_FALSE(cashdesk::DeleteSupply(db(), s, "S").isEmpty());
    EXPECT_EQ(count("cadabastecimento"), 1);

    // A successful delete returns an empty text, frees the cheque and removes its journal row.
    // Deleting the same code again returns an error.
    EXPECT_EQ(cashdesk::DeleteWithdrawal(db(), w, "S"), QString());
    EXPECT_EQ(count("cadsangria"), 0);
    EXPECT_EQ(column(a, "codsangria"), "0");
    EXPECT_EQ(count("cadmovimento", "CodSangria is not null"), 0);
    EXPECT_FALSE(cashdesk::DeleteWithdrawal(db(), w, "S").isEmpty());
}

}  // namespace
}  // namespace tessaly::test
