/*
 * Exercises the sale order functions on the test database: opening orders, adding and removing
 * items, finishing staff sales, cancelling and deleting, plus the cost sheet arithmetic. Each item
 * added recomputes that item's values and the order's sums, and returns the totals. A refusal
 * throws SaleRefused and leaves no rows behind. Staff sales are billed at once; finishing one
 * writes a voucher, a settled payable and the stock change, all together or not at all. Several
 * cases use a second connection or a Workstation thread to see what happens while another
 * workstation holds the same rows.
 */
#include "SalesFixture.h"

#include "receivables/sales/CostSheet.h"
#include "receivables/sales/SaleOrders.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"


#include <memory>

using namespace tessaly;
using namespace tessaly::receivables::sales;
using tessaly::test::SalesFixture;

namespace {

// Builds a counter item sold by seller 3 under user "7", for client 1 unless told otherwise.
NewSaleItem counterItem(qint64 numped, int codprod, const char* qt, const char* price, qint64 codcli = 1) {
    NewSaleItem item;
    item.kind = SaleKind::Counter;
    item.numped = numped;
    item.codprod = codprod;
    item.qt = Fixed4::parse(qt);
    item.price = Money::parse(price);
    item.codcli = codcli;
    item.seller = 3;
    item.codusur = "7";
    return item;
}

// A staff item has no client and no seller; it is debited to the given employee.
NewSaleItem staffItem(qint64 numped, int codprod, const char* qt, const char* price, int employee) {
    NewSaleItem item = counterItem(numped, codprod, qt, price, 0);
    item.kind = SaleKind::Staff;
    item.seller = 0;
    item.codfuncdeb = employee;
    return item;
}

}  // namespace

class SaleOrdersTest : public SalesFixture {};

TEST_F(SaleOrdersTest, CounterItemsFollowTheItemRuleAndTheOrderSums) {
    const struct {
        const char* name;
        const char* table;
        const char* price;
        const char* qt;
        const char* special;  // the seller's special rate
        const char* vldesc;
        const char* vlbruto;
        const char* vlliq;
        const char* vlcomissao;
        const char* vldesconto;  // on the order
        int comanda;             // -1: the order number
    } cases[] = {
        {"negotiated below the table", "10.00", "9,00", "3", "0", "10.0000", "30.00", "27.00", "2.70", "3.00", -1},
        {"above the table", "10.00", "10,50", "3", "0", "0.0000", "30.00", "31.50", "3.15", "-1.50", -1},
        {"seller with a special rate", "9.99", "9,99", "3", "5", "0.0000", "29.97", "29.97", "1.49", "0.00", 0},
        {"a third off", "3.00", "2,00", "1", "0", "33.3333", "3.00", "2.00", "0.20", "1.00", -1},
    };
    // First case: gross is 10,00 × 3 = 30,00 and net is 9,00 × 3 = 27,00. The item discount is (10
    // − 9) / 10 = 10 %, the order discount is 30 − 27 = 3,00, and the commission is 10 % of the
    // net, 2,70. Above the table the order discount turns negative. A special rate of 5 gives
    // truncate(29,97 × 5 / 100) = 1,49.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A special rate of "0" means none applies.
        db().exec("update cadfunc set comissaoespecial = :s where codfunc = 3", {{"s", c.special}});
        const int codprod = addProduct("CANETA", c.table, "S", 10, "10", 77);
        const qint64 numped = OpenSaleOrder(db(), "7");
        const OrderTotals totals = AddSaleItem(db(), counterItem(numped, codprod, c.qt, c.price));
        const db::Row item = *db().first("select * from pedidoitens where numped = :n", {{"n", numped}});
        EXPECT_EQ(item.value("vldesc").toString(), c.vldesc);
        EXPECT_EQ(item.value("vlbruto").toString(), c.vlbruto);
        EXPECT_EQ(item.value("vlliq").toString(), c.vlliq);
        EXPECT_EQ(item.value("vlcomissao").toString(), c.vlcomissao);
        // The special-rate case stores comanda 0 and fills codcurso; the others store the order
        // number and leave codcurso null.
        EXPECT_EQ(item.value("comanda").toInt(), c.comanda < 0 ? numped : c.comanda);
        EXPECT_EQ(item.value("codfunc").toInt(), 3);
        EXPECT_EQ(item.value("codcurso").isNull(), c.comanda != 0);
        const db::Row o = order(numped);
        EXPECT_EQ(o.value("vldesconto").toString(), c.vldesconto);
        EXPECT_EQ(o.value("vlliquido").toString(), c.vlliq);
        EXPECT_EQ(o.value("vlcomissao").toString(), c.vlcomissao);
        // A counter sale leaves the order unbilled.
        EXPECT_TRUE(o.value("dtfatura").isNull());
        EXPECT_EQ(totals.net, Money::fromSql(c.vlliq));
        EXPECT_EQ(product(codprod).value("dtultvenda").toDate(), QDate(2025, 1, 10));
    }
}

// A seller's special rate is exact: truncate(truncate(price × quantity, 2) × rate / 100, 2), worked by
// hand. Computed in floating point, 29 % of 1,00 gave 0,28 and 57 % gave 0,56.
TEST_F(SaleOrdersTest, SpecialCommissionRatesGiveExactCentavos) {
    const struct {
        const char* rate;
        const char* price;
        const char* commission;
    } cases[] = {
        {"5", "1,00", "0.05"},        {"29", "1,00", "0.29"},       {"57", "1,00", "0.57"},
        {"33.33", "1,00", "0.33"},    {"5", "9,99", "0.49"},        {"29", "9,99", "2.89"},
        {"57", "9,99", "5.69"},       {"33.33", "9,99", "3.32"},    {"5", "1.234,56", "61.72"},
        {"29", "1.234,56", "358.02"}, {"57", "1.234,56", "703.69"}, {"33.33", "1.234,56", "411.47"},
    };
    // For example, 29 % of 9,99 = 2,8971 gives 2,89, and 33,33 % of 1.234,56 = 411,4788… gives
    // 411,47.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + "% of " + c.price);
        db().exec("update cadfunc set comissaoespecial = :s where codfunc = 3", {{"s", c.rate}});
        const int codprod = addProduct("CANETA", "1.00", "S", 10, "10", 77);
        const qint64 numped = OpenSaleOrder(db(), "7");
        AddSaleItem(db(), counterItem(numped, codprod, "1", c.price));
        EXPECT_EQ(db().scalar("select vlcomissao from pedidoitens where numped = :n", {{"n", numped}}).toString(),
                  c.commission);
        EXPECT_EQ(order(numped).value("vlcomissao").toString(), c.commission);
    }
    // Puts the special rate back to none for what runs afterwards.
    db().exec("update cadfunc set comissaoespecial = 0 where codfunc = 3");
}

TEST_F(SaleOrdersTest, TheSameProductTwiceCountsTwiceAndGoesAsOne) {
    const int pen = addProduct("CANETA", "2.50");
    const int book = addProduct("CADERNO", "12.00");
    const qint64 numped = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), counterItem(numped, pen, "2", "2,50"));
    AddSaleItem(db(), counterItem(numped, book, "1", "12,00"));
    // Net is 5,00 + 12,00 + 2,00 = 19,00; gross at the table price is 3 × 2,50 + 12,00 = 19,50;
    // the discount is 0,50.
    OrderTotals totals = AddSaleItem(db(), counterItem(numped, pen, "1", "2,00"));
    EXPECT_EQ(totals.net, Money::parse("19,00"));
    EXPECT_EQ(totals.gross, Money::parse("19,50"));
    EXPECT_EQ(totals.discount, Money::parse("0,50"));
    EXPECT_EQ(totals.cost, Money::parse("4,00"));

    // Removing a product drops both of its lines at once.
    totals = RemoveSaleProduct(db(), SaleKind::Counter, numped, pen, "7");
    EXPECT_EQ(count("pedidoitens", "numped = :n", {{"n", numped}}), 1);
    EXPECT_EQ(totals.net, Money::parse("12,00"));
    EXPECT_EQ(order(numped).value("vlliquido").toString(), "12.00");

    // The last product gone: the order stays, worth 0, for the shell's clean-up.
    totals = RemoveSaleProduct(db(), SaleKind::Counter, numped, book, "7");
    EXPECT_TRUE(totals.net.isZero());
    EXPECT_EQ(order(numped).value("vlliquido").toString(), "0.00");
}

TEST_F(SaleOrdersTest, RefusalsWriteNothing) {
    const int pen = addProduct("CANETA", "2.50");
    const struct {
        const char* name;
        std::function<void(qint64 numped)> before;
        const char* qt;
        int codprod;  // 0: the pen
    } cases[] = {
        {"billed meanwhile",
         [&](qint64 n) {
             db().exec("update pedido set dtfatura = '2025-01-10' where numped = :n", {{"n", n}});
         },
         "1", 0},
        {"deleted meanwhile",
         [&](qint64 n) {
             db().exec("delete from pedido where numped = :n", {{"n", n}});
         },
         "1", 0},
        {"negative special rate",
         [&](qint64) { db().exec("update cadfunc set comissaoespecial = -1 where codfunc = 3"); }, "1", 0},
        {"no such product", [](qint64) {}, "1", 999},
        {"quantity zero", [](qint64) {}, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("update cadfunc set comissaoespecial = 0");
        db().exec("update cadprod set dtultvenda = null");
        const qint64 numped = OpenSaleOrder(db(), "7");
        c.before(numped);
        // A codprod of 0 in the table selects the pen.
        EXPECT_THROW(AddSaleItem(db(), counterItem(numped, c.codprod ? c.codprod : pen, c.qt, "2,50")), SaleRefused);
        EXPECT_EQ(count("pedidoitens", "numped = :n", {{"n", numped}}), 0);
        EXPECT_TRUE(product(pen).value("dtultvenda").isNull());
    }
    // A billed order is neither changed nor deleted by the sales window.
    const qint64 billed = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), counterItem(billed, pen, "1", "2,50"));
    db().exec("update pedido set dtfatura = '2025-01-10' where numped = :n", {{"n", billed}});
    EXPECT_THROW(RemoveSaleProduct(db(), SaleKind::Counter, billed, pen, "7"), SaleRefused);
    EXPECT_THROW(DeleteSaleOrder(db(), SaleKind::Counter, billed), SaleRefused);
    EXPECT_EQ(count("pedidoitens", "numped = :n", {{"n", billed}}), 1);
    // Deleting an order that does not exist raises no error.
    EXPECT_NO_THROW(DeleteSaleOrder(db(), SaleKind::Counter, 987654));
}

TEST_F(SaleOrdersTest, StaffSaleWritesOrderVoucherPayableAndStock) {
    const int employee = addEmployee("CARLOS PEREIRA");
    const int pen = addProduct("CANETA", "2.50", "S", 10);
    const int copy = addProduct("COPIA", "4.99", "N", 0);
    const int folder = addProduct("PASTA", "3.00", "S", 1);
    const qint64 numped = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), staffItem(numped, pen, "2", "2,50", employee));
    AddSaleItem(db(), staffItem(numped, copy, "1", "4,99", employee));
    AddSaleItem(db(), staffItem(numped, pen, "1", "2,50", employee));
    const OrderTotals totals = AddSaleItem(db(), staffItem(numped, folder, "2", "3,00", employee));
    // 5,00 + 4,99 + 2,50 + 6,00 = 18,49.
    EXPECT_EQ(totals.net, Money::parse("18,49"));
    db::Row o = order(numped);
    EXPECT_EQ(o.value("dtfatura").toDate(), QDate(2025, 1, 10));
    EXPECT_EQ(o.value("codfuncdeb").toInt(), employee);
    EXPECT_TRUE(o.value("vlcomissao").isNull());
    // All four lines carry comanda 999999 and the debited employee, with no client, seller or
    // commission.
    EXPECT_EQ(count("pedidoitens",
                    "numped = :n and comanda = 999999 and codfuncdeb = :f and codcli is null and "
                    "codfunc is null and vlcomissao is null",
                    {{"n", numped}, {"f", employee}}),
              4);
    // The folder back to one line: 3 × 2,50 and 1 × 4,99.
    RemoveSaleProduct(db(), SaleKind::Staff, numped, folder, "7");

    // Without the folder: 18,49 − 6,00 = 12,49.
    const Money net = FinishStaffSale(db(), {.numped = numped, .codfunc = employee, .codusur = "7", .login = "MARIA"});
    EXPECT_EQ(net, Money::parse("12,49"));
    const db::Row vale = *db().first("select * from vale where codfunc = :f", {{"f", employee}});
    EXPECT_EQ(vale.value("valor").toString(), "12.49");
    EXPECT_EQ(vale.value("quitado").toString(), "N");
    // The voucher stays open on account 2, due today.
    EXPECT_EQ(vale.value("codconta").toInt(), 2);
    EXPECT_EQ(vale.value("dtvenc").toDate(), QDate(2025, 1, 10));
    EXPECT_EQ(vale.value("historico").toString(), QString(" - CONSUMO DA LOJA REF. PEDIDO %1").arg(numped));
    // The payable is written already paid, today, from cash account 1 in currency 1 by user 7.
    const db::Row pay = *db().first("select * from contaspagar where codfunc = :f", {{"f", employee}});
    EXPECT_EQ(pay.value("valor").toString(), "12.49");
    EXPECT_EQ(pay.value("vlpago").toString(), "12.49");
    EXPECT_EQ(pay.value("quitado").toString(), "S");
    EXPECT_EQ(pay.value("moeda").toString(), "1");
    EXPECT_EQ(pay.value("codbanco").toInt(), 1);
    EXPECT_EQ(pay.value("codusurbaixa").toInt(), 7);
    EXPECT_EQ(pay.value("dtpagamento").toDate(), QDate(2025, 1, 10));
    EXPECT_EQ(pay.value("historico").toString(),
              "LANÇAMENTO REF. VALE DO FUNCIONARIO CARLOS PEREIRA - CONSUMO DA LOJA");
    // Both lines of the pen count; the service keeps its stock.
    EXPECT_EQ(product(pen).value("qtestoque").toInt(), 7);
    EXPECT_EQ(product(copy).value("qtestoque").toInt(), 0);
    // The folder was removed before finishing, so its stock is unchanged.
    EXPECT_EQ(product(folder).value("qtestoque").toInt(), 1);
}

TEST_F(SaleOrdersTest, StaffSaleRefusalsAndAFailureLeaveNothing) {
    const int employee = addEmployee("CARLOS PEREIRA");
    const int pen = addProduct("CANETA", "2.50", "S", 10);
    const qint64 empty = OpenSaleOrder(db(), "7");
    // An order with no items is refused.
    EXPECT_THROW(FinishStaffSale(db(), {.numped = empty, .codfunc = employee}), SaleRefused);

    const qint64 numped = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), staffItem(numped, pen, "3", "2,50", employee));
    const struct {
        const char* name;
        const char* breakIt;
        const char* mendIt;
        bool refused;  // a clear refusal rather than a server error
    } cases[] = {
        {"account 2 missing", "delete from cadcontagerencial where codconta = 2",
         "insert into cadcontagerencial (codconta, descricao) values (2, 'VALES')", true},
        {"currency 1 missing", "update cadmoeda set codmoeda = 91 where codmoeda = 1",
         "update cadmoeda set codmoeda = 1 where codmoeda = 91", true},
        {"cash account 1 missing", "update cadbanco set codbanco = 91 where codbanco = 1",
         "update cadbanco set codbanco = 1 where codbanco = 91", true},
        {"the payable fails",
         "create trigger trg_recusa_pagar before insert on contaspagar for each row "
         "signal sqlstate '45000' set message_text = 'recusado'",
         "drop trigger trg_recusa_pagar", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(c.breakIt);
        if (c.refused)
            EXPECT_THROW(FinishStaffSale(db(), {.numped = numped, .codfunc = employee}), SaleRefused);
        else
            EXPECT_THROW(FinishStaffSale(db(), {.numped = numped, .codfunc = employee}), db::DbError);
        db().exec(c.mendIt);
        EXPECT_EQ(count("vale"), 0);
        EXPECT_EQ(count("contaspagar"), 0);
        EXPECT_EQ(product(pen).value("qtestoque").toInt(), 10);
    }
    // An unknown employee is refused.
    EXPECT_THROW(FinishStaffSale(db(), {.numped = numped, .codfunc = 4321}), SaleRefused);
    // Three pens at 2,50 make 7,50.
    EXPECT_EQ(FinishStaffSale(db(), {.numped = numped, .codfunc = employee}), Money::parse("7,50"));
}

TEST_F(SaleOrdersTest, TwoStaffSalesOfTheLastUnitBothCount) {
    const int employee = addEmployee("CARLOS PEREIRA");
    const int last = addProduct("GARRAFA", "20.00", "S", 1);
    const qint64 first = OpenSaleOrder(db(), "7");
    const qint64 second = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), staffItem(first, last, "1", "20,00", employee));
    AddSaleItem(db(), staffItem(second, last, "1", "20,00", employee));

    // The first sale holds the product's row, not yet committed, while the second finishes.
    db::Database other("staff_sale_b");
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    auto holding = std::make_unique<db::Transaction>(other);
    FinishStaffSale(other, {.numped = first, .codfunc = employee});
    test::Workstation ws("staff_sale_c", shared().name(),
                         [&](db::Database& c) { FinishStaffSale(c, {.numped = second, .codfunc = employee}); });
    ws.start();
    // The second sale is seen waiting on its stock update before the first commits.
    EXPECT_TRUE(test::WaitForStatement(db(), "update cadprod c join%"));
    holding->commit();
    ASSERT_TRUE(ws.finished(30000));
    EXPECT_TRUE(ws.error().isEmpty()) << ws.error().toStdString();
    // 1 − 1 − 1 = −1: the second sale is not refused for lack of stock, and it does not overwrite
    // the first's decrement.
    EXPECT_EQ(product(last).value("qtestoque").toInt(), -1);
    EXPECT_EQ(count("vale"), 2);
}

TEST_F(SaleOrdersTest, AnItemAddedWhileTheOrderIsBilledIsRefused) {
    const int pen = addProduct("CANETA", "2.50");
    const qint64 numped = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), counterItem(numped, pen, "1", "2,50"));

    // The cash desk bills the order on another workstation, holding the row until it commits.
    db::Database desk("billing_desk");
    ASSERT_TRUE(desk.open(test::TestServer(shared().name())));
    // The billing update runs inside an open transaction, keeping the order row locked.
    auto billing = std::make_unique<db::Transaction>(desk);
    ASSERT_EQ(desk.execAffected("update pedido set dtfatura = '2025-01-10' where numped = :n and dtfatura is null",
                                {{"n", numped}}),
              1);
    QString refusal;
    test::Workstation counter("counter_add", shared().name(), [&](db::Database& c) {
        try {
            AddSaleItem(c, counterItem(numped, pen, "5", "2,50"));
        } catch (const SaleRefused& r) {
            refusal = r.message();
        }
    });
    counter.start();
    // The counter's locking read is seen waiting on the billing.
    EXPECT_TRUE(test::WaitForStatement(db(), "select numped, dtfatura from pedido%for update"));
    billing->commit();
    ASSERT_TRUE(counter.finished(30000));
    EXPECT_TRUE(counter.error().isEmpty()) << counter.error().toStdString();
    // Once billing commits, the add sees the order as billed and refuses it as a SaleRefused, not
    // a server error, and writes no item.
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(count("pedidoitens", "numped = :n", {{"n", numped}}), 1);
    EXPECT_EQ(order(numped).value("vlliquido").toString(), "2.50");
}

TEST_F(SaleOrdersTest, CancellationDeletesOnlyAnUnbilledOrderOnce) {
    const int pen = addProduct("CANETA", "2.50");
    const qint64 open = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), counterItem(open, pen, "1", "2,50"));
    const qint64 billed = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), counterItem(billed, pen, "1", "2,50"));
    db().exec("update pedido set dtfatura = '2025-01-10' where numped = :n", {{"n", billed}});

    db::Database other("cancel_b");
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    // The first cancel deletes the order; another connection then finds it Gone, and a billed
    // order is reported Billed and kept.
    EXPECT_EQ(CancelUnbilledOrder(db(), open), CancelOutcome::Deleted);
    EXPECT_EQ(CancelUnbilledOrder(other, open), CancelOutcome::Gone);
    EXPECT_EQ(CancelUnbilledOrder(other, billed), CancelOutcome::Billed);
    EXPECT_EQ(count("pedidoitens", "numped = :n", {{"n", open}}), 0);
    EXPECT_EQ(count("pedidoitens", "numped = :n", {{"n", billed}}), 1);
    EXPECT_FALSE(order(billed).isEmpty());
}

TEST_F(SaleOrdersTest, AProductInAnyOrderIsNotDeleted) {
    const int used = addProduct("CANETA", "2.50");
    const int unused = addProduct("LAPIS", "1.00");
    const qint64 numped = OpenSaleOrder(db(), "7");
    AddSaleItem(db(), counterItem(numped, used, "1", "2,50"));
    db().exec("update pedido set dtfatura = '2025-01-10' where numped = :n", {{"n", numped}});
    // Even a billed order counts as a use of the product.
    EXPECT_FALSE(DeleteUnusedProduct(db(), used));
    EXPECT_TRUE(DeleteUnusedProduct(db(), unused));
    EXPECT_EQ(count("cadprod"), 1);
}

TEST(CostSheet, ThePartsCostMarginAndProfit) {
    const struct {
        const char* name;
        const char *p, *c, *commission, *operating, *iss;
        bool computed;
        const char *cost, *margin, *profit;  // profit "": none
    } cases[] = {
        {"all parts", "100,00", "40,00", "5", "10", "2", true, "57,00", "43,00", "75,4385964912281"},
        {"only the purchase", "0,00", "30,00", "0", "0", "0", true, "30,00", "-30,00", "-100"},
        {"nothing to compute", "0,00", "0,00", "5", "0", "0", false, "0,00", "0,00", ""},
        {"no cost at all", "50,00", "0,00", "0", "0", "0", true, "0,00", "50,00", ""},
        {"parts rounded to the centavo", "9,99", "1,00", "7,5", "0", "0,25", true, "1,77", "8,22", "464,406779661017"},
    };
    // Cost is the purchase plus percentages of the price: 40 + 5 + 10 + 2 = 57. The margin is 100
    // − 57 = 43 and the profit is 43 / 57 × 100 = 75,43…. Parts are rounded: 9,99 × 7,5 % =
    // 0,74925 becomes 0,75, and 0,024975 becomes 0,02. A zero cost leaves no profit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CostResult r = ComputeCost({Money::parse(c.p), Money::parse(c.c), Fixed4::parse(c.commission),
                                          Fixed4::parse(c.operating), Fixed4::parse(c.iss)});
        EXPECT_EQ(r.computed, c.computed);
        EXPECT_EQ(r.cost.format(), c.cost);
        EXPECT_EQ(r.margin.format(), c.margin);
        EXPECT_EQ(r.profit ? r.profit->display() : QString(), c.profit);
    }
    const CostResult r = ComputeCost(
        {Money::parse("100,00"), Money::parse("40,00"), Fixed4::parse("5"), Fixed4::parse("10"), Fixed4::parse("2")});
    EXPECT_EQ(r.commissionPart, Money::parse("5,00"));
    EXPECT_EQ(r.operatingPart, Money::parse("10,00"));
    EXPECT_EQ(r.taxPart, Money::parse("2,00"));
    EXPECT_EQ(r.purchasePart, Money::parse("40,00"));
    // The profit is kept in full (75,438596...), not at four decimals, and gives the price back.
    ASSERT_TRUE(r.profit);
    // The profit is kept to fifteen decimals, and parsing it back gives the same value.
    EXPECT_EQ(r.profit->toSql(), "75.438596491228070");
    EXPECT_EQ(ProfitPercent::parse(r.profit->toSql()), r.profit);
    EXPECT_EQ(PriceFromProfit(r.cost, *r.profit), Money::parse("100,00"));
    // A cost of a few centavos gives a percentage beyond any four-digit field.
    const CostResult service = ComputeCost({Money::parse("100,00"), Money(), Fixed4(), Fixed4(), Fixed4::parse("0,5")});
    // (100,00 − 0,50) / 0,50 × 100 = 19900.
    EXPECT_EQ(service.profit->toSql(), "19900.000000000000000");
    EXPECT_EQ(service.profit->display(), "19900");
    // (0,01 − 3,00) / 3,00 × 100 = −99,666…
    EXPECT_EQ(ComputeCost({Money::parse("0,01"), Money::parse("3,00"), Fixed4(), Fixed4(), Fixed4()}).profit->display(),
              "-99,6666666666667");
    // 57,00 × 1,5 = 85,50; 0,33 × 1,5 = 0,495 rounds to 0,50; −100 % gives 0,00.
    EXPECT_EQ(PriceFromProfit(r.cost, Fixed4::parse("50")), Money::parse("85,50"));
    EXPECT_EQ(PriceFromProfit(Money::parse("0,33"), Fixed4::parse("50")), Money::parse("0,50"));
    EXPECT_EQ(PriceFromProfit(Money::parse("10,00"), Fixed4::parse("-100")), Money::parse("0,00"));
}

TEST_F(SaleOrdersTest, AnItemRunsAsManyStatementsOnALongOrderAsOnAnEmptyOne) {
    const int pen = addProduct("CANETA", "2.50");
    auto statements = [&] {
        return db()
            .scalar(
                "select variable_value from information_schema.session_status "
                "where variable_name = 'QUESTIONS'")
            .toLongLong();
    };
    auto itemCost = [&](qint64 numped) {
        const qint64 start = statements();
        AddSaleItem(db(), counterItem(numped, pen, "1", "2,50"));
        return statements() - start;
    };
    const qint64 empty = OpenSaleOrder(db(), "7");
    const qint64 onEmpty = itemCost(empty);
    const qint64 longOrder = OpenSaleOrder(db(), "7");
    // Lines of the same product and seller: the item rule recomputes every one of them.
    db().exec(
        "insert into pedidoitens (numped, codprod, codfunc, punit, ptabela, qt, pcusto) "
        "select :n, :p, 3, 2.50, 2.50, 1, 1 from seq_1_to_200",
        {{"n", longOrder}, {"p", pen}});
    // Equal counts mean the cost of adding an item does not grow with the order's length; the
    // order then holds 200 × 2,50 + 2,50 = 502,50.
    EXPECT_EQ(itemCost(longOrder), onEmpty);
    EXPECT_EQ(order(longOrder).value("vlliquido").toString(), "502.50");
}
