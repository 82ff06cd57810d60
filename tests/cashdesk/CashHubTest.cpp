/*
 * Tests the cash desk hub: BillOrder turns an unbilled order into one pending receivable title
 * (parcela 0, acertado N), lowers the stock of product 10 but not service 11, writes one
 * extratoitens row per item and stamps the order's dtfatura. CheckReversal and ReverseBilling undo
 * that unless one of the listed refusals applies. The fixture resets the log, turns bordero
 * reversal off, and recreates currency 6 as type 'BD' and the two products, so every test starts
 * from known stock. addOrder builds the orders that tests bill, and stock and order read the
 * results back. The later tests drive the TfrmFaturamento window through scripted dialogs and
 * keys.
 */
#include "CashDeskFixture.h"

#include "cashdesk/CashHub.h"
#include "cashdesk/TfrmFaturamento.h"
#include "receivables/SalePlan.h"
#include "support/ModalKeys.h"
#include "support/TestDatabase.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

class CashHubTest : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        db().exec("delete from extratoitens");
        // EstornaBordero 'N' is the default here; the Reversals cases set it per case to check
        // both answers for a bordero title.
        db().exec("update cadparametos set EstornaBordero = 'N'");
        // Deleting code 6 first lets the insert below run on every SetUp without leaving a second
        // code-6 row.
        db().exec("delete from cadmoeda where codmoeda = 6");
        db().exec("insert into cadmoeda (codmoeda, moeda, tipo) values (6, 'BORDERÔ', 'BD')");
        // Product 10 is resale ('S') with 20 units and 11 is not ('N') with 5, so a test can tell
        // stock that moved from stock that did not.
        db().exec("insert into cadprod (codprod, descricao, revenda, und, qtestoque) values "
                  "(10, 'CADERNO', 'S', 'UN', 20), (11, 'AULA DE REFORÇO', 'N', 'UN', 5)");
    }
    // The log rows are expected to carry codusur 7 and usuario MARIA, both taken from this biller.
    Biller biller() const { return {kUser, QStringLiteral("MARIA")}; }
    // An unbilled order of `codcli`: two lines of CADERNO (2 and 3) and one service line.
    qint64 addOrder(qint64 codcli, const QString& total = QStringLiteral("123.45")) {
        // The order's vlliquido is stored as given and is not summed from the items; the default
        // 123.45 equals 20 + 30 + 73.45, but the "10.00" orders do not match their items.
        const qint64 numped = db().exec("insert into pedido (codcli, dtpedido, vlliquido) values (:c, :d, :v)",
                                        {{"c", codcli}, {"d", today()}, {"v", total}})
                                  .lastInsertId()
                                  .toLongLong();
        // Two CADERNO lines of 2 and 3 units, so billing must move 5 in total; each row binds its
        // own placeholder names.
        db().exec("insert into pedidoitens (numped, codprod, codcli, qt, punit, vlliq) values "
                  "(:n, 10, :c, 2, 10, 20), (:n2, 10, :c2, 3, 10, 30), (:n3, 11, :c3, 1, 73.45, 73.45)",
                  {{"n", numped}, {"c", codcli}, {"n2", numped}, {"c2", codcli}, {"n3", numped}, {"c3", codcli}});
        return numped;
    }
    int stock(int codprod) {
        return db().scalar("select qtestoque from cadprod where codprod = :p", {{"p", codprod}}).toInt();
    }
    // The column name is spliced into the SQL text, not bound, so callers pass fixed names. A null
    // value comes back as an empty QString, which is what an unbilled dtfatura compares equal to.
    QString order(qint64 numped, const char* column) {
        const QVariant v = db().scalar(QStringLiteral("select %1 from pedido where numped = :n").arg(column), {{"n", numped}});
        return v.isNull() ? QString() : v.toString();
    }
};

// Stock of product 10 goes from 20 to 15 (2 + 3), and each of the three items is logged as type
// 'SP'.
TEST_F(CashHubTest, BillingWritesOnePendingTitleMovesStockByProductAndLogsEachItem) {
    const qint64 numped = addOrder(addStudent("ANA"));
    const HubOutcome out = BillOrder(db(), numped, biller());
    ASSERT_TRUE(out.done) << out.refusal.toStdString();
    // concat_ws joins the key fields into one string, so one comparison checks numped, parcela 0,
    // the amount, the billing date and acertado N together.
    const auto title = db().first("select concat_ws('|', numped, parcela, vlliq, dtfaturamento, acertado) as t, "
                                  "moeda, dtvencimento, codusur from contasreceber");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->value("t").toString(),
              QStringLiteral("%1|0|123.45|%2|N").arg(numped).arg(today().toString(Qt::ISODate)));
    EXPECT_TRUE(title->value("moeda").isNull());
    EXPECT_TRUE(title->value("dtvencimento").isNull());
    EXPECT_EQ(count("contasreceber"), 1);
    EXPECT_EQ(stock(10), 15);  // both lines of the product
    EXPECT_EQ(stock(11), 5);   // a service does not move
    EXPECT_EQ(count("extratoitens", "tipo = 'SP' and numped = :n and codusur = 7 and usuario = 'MARIA'", {{"n", numped}}), 3);
    EXPECT_EQ(order(numped, "dtfatura"), today().toString(Qt::ISODate));

    // Billed already (on any day): refused, nothing more written.
    const HubOutcome again = BillOrder(db(), numped, biller());
    EXPECT_FALSE(again.done);
    EXPECT_EQ(again.refusal, QStringLiteral("Esse pedido já está faturado"));
    EXPECT_EQ(count("contasreceber"), 1);
    EXPECT_EQ(stock(10), 15);
}

// A second connection to the same server bills the order in a committed transaction. Billing on
// the main connection must then see it as billed, leaving one title, stock at 15 and three log
// rows.
TEST_F(CashHubTest, TwoDesksBillingOneOrderBillItOnce) {
    const qint64 numped = addOrder(addStudent("ANA"));
    db::Database other(QStringLiteral("segundo_caixa_hub"));
    ASSERT_TRUE(other.open(TestServer(shared().name())));
    {
        db::Transaction held(other);
        ASSERT_TRUE(BillOrder(other, numped, biller()).done);
        held.commit();
    }
    EXPECT_FALSE(BillOrder(db(), numped, biller()).done);
    EXPECT_EQ(count("contasreceber"), 1);
    EXPECT_EQ(stock(10), 15);
    EXPECT_EQ(count("extratoitens"), 3);
}

TEST_F(CashHubTest, Reversals) {
    struct Case {
        const char* name;
        const char* numnota;
        // Currency 6 is the 'BD' (bordero) code inserted in SetUp.
        int moeda;              // 0: none (a fresh billing row)
        const char* estorna;    // EstornaBordero
        bool takenMeanwhile;    // a plan deleted the pending row first
        const char* refusal;    // "" reversed
        bool askBordero;
    };
    // "0" counts as no invoice. A bordero title can be reversed only with EstornaBordero 'S', and
    // only then does the check ask about the bordero.
    const Case cases[] = {
        {"fresh billing", "", 0, "N", false, "", false},
        {"invoice number 0", "0", 0, "N", false, "", false},
        {"invoice issued", "123", 0, "N", false, "Para este pedido já foi emitido uma nota fiscal.", false},
        {"borderô refused", "", 6, "N", false, "Não posso estornar um borderô.", false},
        {"borderô allowed", "", 6, "S", false, "", true},
        {"taken by a plan", "", 0, "N", true, "Esse lançamento já foi parcelado ou estornado em outra estação.", false},
    };
    // Each case clears receivables, puts product 10 back to 20 and bills a fresh order, so no case
    // sees another's rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from contasreceber");
        db().exec("update cadprod set qtestoque = 20 where codprod = 10");
        db().exec("update cadparametos set EstornaBordero = :e", {{"e", c.estorna}});
        const qint64 numped = addOrder(addStudent("ANA"));
        const qint64 codrec = BillOrder(db(), numped, biller()).codrec;
        db().exec("update pedido set numnota = :n where numped = :p", {{"n", c.numnota}, {"p", numped}});
        if (c.moeda) db().exec("update contasreceber set moeda = :m where codrec = :c", {{"m", c.moeda}, {"c", codrec}});
        const ReversalCheck check = CheckReversal(db(), codrec);
        EXPECT_EQ(check.askBordero, c.askBordero);
        // A refusal from CheckReversal ends the case, so ReverseBilling runs only for cases the
        // check lets through.
        if (!check.refusal.isEmpty()) {
            EXPECT_EQ(check.refusal, QString::fromUtf8(c.refusal));
            continue;
        }
        // Deleting the title between the check and the reversal acts as another station taking it,
        // and ReverseBilling must then refuse on its own.
        if (c.takenMeanwhile) db().exec("delete from contasreceber where codrec = :c", {{"c", codrec}});
        const HubOutcome out = ReverseBilling(db(), codrec);
        EXPECT_EQ(out.refusal, QString::fromUtf8(c.refusal));
        // A done reversal removes the title, returns the 5 units (15 back to 20) and clears
        // dtfatura, but keeps the three log rows.
        if (out.done) {
            EXPECT_EQ(count("contasreceber"), 0);
            EXPECT_EQ(stock(10), 20);
            EXPECT_EQ(order(numped, "dtfatura"), QString());
            EXPECT_EQ(count("extratoitens", "numped = :n", {{"n", numped}}), 3);  // the log stays
        } else {
            // A refused reversal leaves the billing as it was: 15 units and today's dtfatura.
            EXPECT_EQ(stock(10), 15);
            EXPECT_EQ(order(numped, "dtfatura"), today().toString(Qt::ISODate));
        }
    }
}

// A pending title whose order is gone, or was never billed, is left alone without a word: deleting
// it would lose an amount nothing could bill again.
TEST_F(CashHubTest, ReversalOfATitleWhoseOrderIsGoneOrUnbilledChangesNothing) {
    const struct {
        const char* name;
        const char* change;  // what happened to the order meanwhile
    } cases[] = {
        {"order deleted", "delete from pedido where numped = :n"},
        {"order never billed", "update pedido set dtfatura = null where numped = :n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from contasreceber");
        db().exec("update cadprod set qtestoque = 20 where codprod = 10");
        const qint64 numped = addOrder(addStudent("ANA"));
        ASSERT_TRUE(BillOrder(db(), numped, biller()).done);
        // The change runs after billing, so the pending title exists while its order is gone or
        // looks unbilled.
        db().exec(QString::fromLatin1(c.change), {{"n", numped}});
        ui::ScriptedDialogs dialogs;
        TfrmFaturamento hub;
        hub.show();
        ASSERT_EQ(hub.pendingModel()->rowCount(), 1);
        hub.grdPendentes()->setCurrentIndex(hub.grdPendentes()->model()->index(0, 0));
        dialogs.answerYes();
        // Only the confirmation question may appear; the title row and the stock stay as billed.
        hub.Estornar1Click();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Deseja estorna o faturamento?")});
        EXPECT_EQ(count("contasreceber", "numped = :n and parcela = '0'", {{"n", numped}}), 1);
        EXPECT_EQ(stock(10), 15) << "no goods come back";
    }
}

TEST_F(CashHubTest, SelectionTextsListTheChosenCodes) {
    // The text form ends each code with a comma, giving "31,32,35,", while the list form is the
    // parenthesised SQL-style "(31,32,35)".
    const SelectedCodes three = BuildSelectedCodes({31, 32, 35});
    EXPECT_EQ(three.text, QStringLiteral("31,32,35,"));
    EXPECT_EQ(three.list, QStringLiteral("(31,32,35)"));
}

// Ctrl+Tab and Ctrl+PgDn go through the hub's tabs (Ctrl+PgUp back), the keyboard on each page's first
// box: the two searches, then the received values (their user choice is a closer's only).
TEST_F(CashHubTest, CtrlTabAndCtrlPgDnGoThroughTheTabs) {
    addOrder(addStudent("ANA"));
    ui::ScriptedDialogs dialogs;
    TfrmFaturamento hub;
    hub.show();
    QApplication::setActiveWindow(&hub);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
    ASSERT_EQ(hub.tabs()->currentIndex(), 0);
    // With the session's defaults, the user combo on the received-values page starts disabled.
    ASSERT_FALSE(hub.cmbUsuario()->isEnabled());
    hub.edtCliente()->setFocus();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int page;
        QWidget* focus;
    } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 1, hub.edtNome()},
                 {Qt::Key_PageDown, Qt::ControlModifier, 2, hub.grdSintetico()},
                 {Qt::Key_PageUp, Qt::ControlModifier, 1, hub.edtNome()},
                 {Qt::Key_PageUp, Qt::ControlModifier, 0, hub.edtCliente()}};
    for (const auto& step : steps) {
        PressKey(&hub, step.key, step.modifiers);
        EXPECT_EQ(hub.tabs()->currentIndex(), step.page);
        EXPECT_EQ(hub.focusWidget(), step.focus) << "on page " << step.page;
    }
}

// A name typed in the orders' search, Down to the list, and the first Enter opens the order's row: its
// commands ("Gerar"), not a billing at once.
TEST_F(CashHubTest, ANameTypedDownAndTheFirstEnterOfferTheOrdersCommands) {
    // BRUNO's order is added first, so selecting ANA's order depends on the typed name, not on it
    // being the only row.
    addOrder(addStudent("BRUNO"), "10.00");
    const qint64 numped = addOrder(addStudent("ANA"));
    ui::ScriptedDialogs dialogs;
    TfrmFaturamento hub;
    hub.show();
    QApplication::setActiveWindow(&hub);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
    hub.edtCliente()->setFocus();
    TypeKeys(&hub, "ANA");
    PressKey(&hub, Qt::Key_Down);
    ASSERT_EQ(hub.focusWidget(), hub.grdPedidos());
    EXPECT_EQ(hub.ordersModel()->value(hub.grdPedidos()->currentIndex().row(), "numped").toLongLong(), numped);
    PressKey(&hub, Qt::Key_Return);
    // The first Enter has to open the row's popup menu; Escape closes it, and the order stays
    // unbilled.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the first Enter did not open the row";
    EXPECT_EQ(menu->actions().value(0)->text(), "Gerar");
    PressMenuKey(Qt::Key_Escape);
    EXPECT_EQ(order(numped, "dtfatura"), QString());
}

TEST_F(CashHubTest, HubBillsReversesAndHandsThePendingOrderToThePlan) {
    const qint64 ana = addStudent("ANA");
    db().exec("update cadcliente set cpf = '123.456.789-09', cidade = 'RECIFE' where codcli = :c", {{"c", ana}});
    const qint64 numped = addOrder(ana);
    addOrder(addStudent("BRUNO"), "10.00");
    ui::ScriptedDialogs dialogs;
    TfrmFaturamento hub;
    hub.show();
    // Both orders are listed, and the items grid shows the three items of the first one.
    ASSERT_EQ(hub.ordersModel()->rowCount(), 2);
    EXPECT_EQ(hub.itemsModel()->rowCount(), 3);  // the first order's items
    // Billing from the button moves ANA's order out of the orders grid and into the pending grid.
    hub.btnGeraFaturamentoClick();
    EXPECT_EQ(hub.ordersModel()->rowCount(), 1);
    ASSERT_EQ(hub.pendingModel()->rowCount(), 1);
    EXPECT_EQ(hub.pendingModel()->value(0, "numped").toLongLong(), numped);

    // The plan gets the pending row, the customer and the items.
    receivables::SaleForPlan handed;
    // The opener is replaced so the sale handed to the plan can be captured. It is cleared right
    // after, so later code finds no opener.
    receivables::SetSalePlanOpener([&](QWidget*, const receivables::SaleForPlan& sale) { handed = sale; });
    dialogs.answerYes();
    hub.ParcelarPedido1Click();
    receivables::SetSalePlanOpener({});
    EXPECT_EQ(handed.numped, numped);
    EXPECT_EQ(handed.pendingCodrec, hub.pendingModel()->value(0, "codrec").toLongLong());
    EXPECT_EQ(handed.cliente, QStringLiteral("ANA"));
    EXPECT_EQ(handed.cidade, QStringLiteral("RECIFE"));
    // 12345 cents is the order's 123.45 total.
    EXPECT_EQ(handed.total, Money::fromCents(12345));
    ASSERT_EQ(handed.items.size(), 3);
    // The third item is the service line, passed on with revenda 'N'.
    EXPECT_EQ(handed.items.at(2).revenda, QStringLiteral("N"));

    dialogs.answerYes();
    // With the opener cleared, the hub reports that order plans are unavailable.
    hub.ParcelarPedido1Click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O parcelamento de pedidos não está disponível."));

    for (const char* entry : {"Conciliar Títulos deste Aluno", "Conciliar Títulos Selecionados", "Fazer Lançamento Avulso"})
        EXPECT_TRUE(hub.action(QString::fromUtf8(entry))->isEnabled()) << entry;
    EXPECT_TRUE(hub.action("Imprimir Recibo")->isEnabled());
    // With only one pending row, reconciling the selected titles is refused.
    hub.ConciliarPedidosSelecionados1Click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Não está selecionado mais de um lançamento para que possamos prosseguir."));

    TfrmDetPedido details(numped);
    EXPECT_EQ(details.model()->rowCount(), 3);

    // Receiving needs the cash means and the user's right.
    db().exec("update cadusuario set RecebeTitPeloCaixa = 'N' where codusur = 7");
    hub.btnRecebeClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permição para Receber Titulos pelo Caixa"));
    db().exec("update cadparametos set moedadinheiro = 0");
    // The user right is still 'N' here, yet the parameter message appears, so the cash means check
    // comes before the right check.
    hub.btnRecebeClick();
    EXPECT_TRUE(dialogs.last().text.startsWith("Por favor, verifique no cadastro de parâmetros do sistema"));

    dialogs.answerYes();
    // Confirming the reversal empties the pending grid and puts the order back with the other one,
    // giving two rows.
    hub.Estornar1Click();
    EXPECT_EQ(dialogs.shown().at(dialogs.shown().size() - 1).text, QStringLiteral("Deseja estorna o faturamento?"));
    EXPECT_EQ(hub.pendingModel()->rowCount(), 0);
    EXPECT_EQ(hub.ordersModel()->rowCount(), 2);
}

TEST_F(CashHubTest, UserChoiceOfTheReceivedValues) {
    // User 7 is made a cash closer, the only user for whom the combo can show their own name.
    db().exec("update cadusuario set fechaCaixa = 'S' where codusur = 7");
    struct Case {
        const char* profile;
        const char* user;
        const char* shown;
        bool enabled;
    };
    const Case cases[] = {{"1", "7", "<<TODOS>>", true}, {"2", "7", "MARIA", false}, {"2", "99", "<<TODOS>>", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + "/" + c.user);
        // The session values are written before each window is built, because the combo's text and
        // state are read right after construction.
        ui::Session::write().CurrentProfileCode = QString::fromLatin1(c.profile);
        ui::Session::write().CurrentUserCode = QString::fromLatin1(c.user);
        TfrmFaturamento hub;
        EXPECT_EQ(hub.cmbUsuario()->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(hub.cmbUsuario()->isEnabled(), c.enabled);
    }
}

}  // namespace
}  // namespace tessaly::test
