/*
 * Tests ComputeItemValues on pedidoitens rows written straight into the database. The gross, net,
 * commission and cost values must be truncated towards zero to whole cents. A call may also be
 * limited to one seller's lines, with a special commission rate replacing the product's. The call
 * returns how many rows it updated, and the tests check that count as well as the stored values.
 */
#include "ReceivablesFixture.h"

#include "receivables/Orders.h"

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class ItemValuesTest : public ReceivablesFixture {
protected:
    // An item as stored (prices with up to four decimals, as the sales windows keep them).
    void addItem(qint64 numped, int codprod, int codfunc, const QString& ptabela, const QString& punit,
                 const QString& qt, const QString& pcusto) {
        // Prices and quantities are passed as text, so digits beyond the cents reach
        // ComputeItemValues unrounded.
        db().exec(
            "insert into pedidoitens (numped, codprod, codfunc, ptabela, punit, qt, pcusto) "
            "values (:n, :p, :f, :t, :u, :q, :c)",
            {{"n", numped}, {"p", codprod}, {"f", codfunc}, {"t", ptabela}, {"u", punit}, {"q", qt}, {"c", pcusto}});
    }
    // The row is dereferenced without a check, so the order and seller pair must exist.
    db::Row item(qint64 numped, int codfunc) {
        return *db().first(
            "select vlbruto, vlliq, vlcomissao, vlcusto from pedidoitens where numped = :n and codfunc = :f",
            {{"n", numped}, {"f", codfunc}});
    }
};

TEST_F(ItemValuesTest, TruncatesTowardsZeroToCents) {
    // Worked cases: 0.333 × 3 = 0.999 gives 0.99, and 10 % of it gives 0.09. A cost of 0.3333 × 3
    // gives 0.99. The fifth case takes the gross from ptabela (2.50 × 0.5 = 1.25) and the net from
    // punit (1.999 × 0.5 = 0.9995, giving 0.99). For -0.335 × 3 = -1.005, the result is -1.00, not
    // -1.01.
    const struct {
        const char* ptabela;
        const char* punit;
        const char* qt;
        const char* pcusto;
        const char* percomis;
        const char* vlbruto;
        const char* vlliq;
        const char* vlcomissao;
        const char* vlcusto;
    } cases[] = {
        {"1.99", "1.99", "3", "0.50", "0", "5.97", "5.97", "0.00", "1.50"},
        {"0.333", "0.333", "3", "0.3333", "10", "0.99", "0.99", "0.09", "0.99"},
        {"10.01", "10.01", "1", "4.1299", "7.5", "10.01", "10.01", "0.75", "4.12"},
        {"12.349", "12.349", "1", "0", "0", "12.34", "12.34", "0.00", "0.00"},
        {"2.50", "1.999", "0.5", "1.00", "3.3333", "1.25", "0.99", "0.03", "0.50"},
        {"-0.335", "-0.335", "3", "0", "10", "-1.00", "-1.00", "-0.10", "0.00"},
    };
    int numped = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.punit) + " x " + c.qt);
        ++numped;
        // Each case gets its own product, so that case's commission percentage applies.
        const int product = addCourse("PRODUTO", "0", c.percomis, "N");
        addItem(numped, product, 3, c.ptabela, c.punit, c.qt, c.pcusto);
        // Only the one line just inserted matches the order and product, so exactly one row is
        // updated.
        EXPECT_EQ(ComputeItemValues(db(), {.numped = numped, .codprod = product}), 1);
        const db::Row r = item(numped, 3);
        EXPECT_EQ(r.value("vlbruto").toString(), c.vlbruto);
        EXPECT_EQ(r.value("vlliq").toString(), c.vlliq);
        EXPECT_EQ(r.value("vlcomissao").toString(), c.vlcomissao);
        EXPECT_EQ(r.value("vlcusto").toString(), c.vlcusto);
    }
}

// Seller 3 has lines of 100.10 and 2 × 20.00. At 12.5 % these give 12.5125, truncated to 12.51,
// and 5.00, which sum to 17.51. Seller 4's line must stay uncomputed until its own call.
TEST_F(ItemValuesTest, RestrictedToTheSellerWithTheSellersRate) {
    const int product = addCourse("CURSO", "0", "5");
    addItem(1, product, 3, "100.10", "100.10", "1", "0");
    addItem(1, product, 4, "100.10", "100.10", "1", "0");
    addItem(1, product, 3, "20.00", "20.00", "2", "0");  // the same seller's second line is recomputed too

    EXPECT_EQ(ComputeItemValues(db(), {.numped = 1, .codprod = product, .codfunc = 3, .specialRate = "12.5"}), 2);
    EXPECT_EQ(db().scalar("select sum(vlcomissao) from pedidoitens where codfunc = 3").toString(), "17.51");
    EXPECT_TRUE(item(1, 4).value("vlliq").isNull());

    ComputeItemValues(db(), {.numped = 1, .codprod = product, .codfunc = 4});
    EXPECT_EQ(item(1, 4).value("vlcomissao").toString(), "5.00");  // the product's 5 % of 100,10, truncated
}
