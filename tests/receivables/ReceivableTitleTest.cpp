/*
 * Tests ChangeOpenTitle on one open receivable title. Two connections paying the same title leave
 * only the first payment, and a title once paid rejects later changes. Column names that are not
 * the title's own raise a DbError instead of returning false.
 */
#include "ReceivablesFixture.h"

#include "receivables/ReceivableTitle.h"
#include "support/TestDatabase.h"

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class ReceivableTitleTest : public ReceivablesFixture {
protected:
    // Inserts a single open 1/12 instalment of 350 and returns its key through the connection's
    // last insert id.
    qint64 openTitle() {
        ReceivableTitle t = ReceivableTitle::bookletInstalment(1, 12, bookletCurrency(), QDate(2025, 1, 10));
        t.codcli = 9;
        t.vlliq = Money::fromReais(350);
        t.dtvencimento = QDate(2025, 2, 10);
        InsertTitles(db(), {t});
        return db().lastInsertId();
    }
};

TEST_F(ReceivableTitleTest, TwoWorkstationsPayingTheSameTitleOnlyOneDoes) {
    const qint64 codrec = openTitle();
    db::Database other(QStringLiteral("segundo_caixa"));
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    auto pay = [&](db::Database& station, int user) {
        return ChangeOpenTitle(station, codrec,
                               {{"dtquitacao", QDate(2025, 1, 10)}, {"moeda", 1}, {"codusurbaixa", user}});
    };
    // The payment on the other connection wins, so the second call returns false and codusurbaixa
    // stays 5.
    EXPECT_TRUE(pay(other, 5));
    EXPECT_FALSE(pay(db(), 7));
    const ReceivableTitle paid = *FindTitle(db(), codrec);
    EXPECT_FALSE(paid.isOpen());
    EXPECT_EQ(db().scalar("select codusurbaixa from contasreceber").toInt(), 5);
    // A paid title is not changed any more.
    EXPECT_FALSE(ChangeOpenTitle(db(), codrec, {{"vlliq", "1.00"}}));
    EXPECT_EQ(FindTitle(db(), codrec)->vlliq, Money::fromReais(350));
}

TEST_F(ReceivableTitleTest, OnlyTheTitlesColumnsCanBeChanged) {
    const qint64 codrec = openTitle();
    // The key, an SQL fragment and a name that is no column of the title must each throw.
    for (const char* column : {"codrec", "dtquitacao = null, vlliq", "senha"})
        EXPECT_THROW(ChangeOpenTitle(db(), codrec, {{QString::fromLatin1(column), 1}}), db::DbError) << column;
    EXPECT_TRUE(ChangeOpenTitle(db(), codrec, {{"historico", QStringLiteral("ACORDO: PAGA DIA 20")}}));
    EXPECT_EQ(FindTitle(db(), codrec)->historico, QStringLiteral("ACORDO: PAGA DIA 20"));
}
