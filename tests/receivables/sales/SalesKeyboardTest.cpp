// The counter sale and the staff sale as a clerk types them: key events through the real focus
// chain (function keys as each window gives them), boxes answered with keys, up to the stored rows.
#include "SalesFixture.h"

#include "receivables/SalePlan.h"
#include "receivables/sales/CostSheet.h"
#include "receivables/sales/TfrmCalculoDeCustos.h"
#include "receivables/sales/TfrmVendaFunc.h"
#include "receivables/sales/SalePickers.h"
#include "receivables/sales/TfrmVendas.h"
#include "support/ModalKeys.h"
#include "support/TypedAhead.h"
#include "support/Workstation.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tessaly;
using namespace tessaly::receivables;
using namespace tessaly::receivables::sales;
using tessaly::test::ModalKeys;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

class SalesKeyboardTest : public test::SalesFixture {
protected:
    void TearDown() override {
        SetSalePlanOpener(nullptr);
        SalesFixture::TearDown();
    }
    static void activate(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Types into the focused box what replaces its text.
    static void retype(QWidget* w, const QString& text) {
        PressKey(w, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(w, text);
    }
    // A counter sale begun by F1 for the student `who`, or a staff sale by "Novo" for the employee `who`,
    // by keys, up to the product box.
    struct OpenSale {
        std::unique_ptr<ui::BaseWindow> window;
        QWidget* product = nullptr;
        QLineEdit* quantity = nullptr;
        const QAbstractItemModel* items = nullptr;
    };
    static OpenSale openSale(bool staff, qint64 who) {
        OpenSale sale;
        if (staff) {
            auto* w = new TfrmVendaFunc;
            sale.window.reset(w);
            activate(w);
            PressKey(w, Qt::Key_Return);  // "Novo"
            sale.product = w->productField()->edit();
            sale.quantity = w->quantityEdit();
            sale.items = w->itemsModel();
        } else {
            auto* w = new TfrmVendas;
            sale.window.reset(w);
            activate(w);
            PressKey(w, Qt::Key_F1);
            sale.product = w->productField()->edit();
            sale.quantity = w->quantityEdit();
            sale.items = w->itemsModel();
        }
        TypeKeys(sale.window.get(), QString::number(who));
        PressKey(sale.window.get(), Qt::Key_Return);
        QApplication::processEvents();
        return sale;
    }
};

// F1, the student's code, the product's code, quantity and price each closed with Enter, Enter on
// "Inserir" (where Enter after the price leads), a second item the same way, F5 and Enter on the
// boxes: the order and its items are stored and the plan receives the order.
TEST_F(SalesKeyboardTest, CounterSaleByKeys) {
    const qint64 ana = addStudent("ANA SOUZA");
    const int pen = addProduct("CANETA AZUL", "10.00", "S", 5);
    const int copy = addProduct("COPIA", "0.50", "N", 0);
    std::optional<SaleForPlan> handed;
    SetSalePlanOpener([&](QWidget*, const SaleForPlan& sale) { handed = sale; });

    ModalKeys modal;  // a box no step expects fails the test instead of hanging it
    TfrmVendas w;
    activate(&w);
    PressKey(&w, Qt::Key_F1);
    ASSERT_NE(w.currentOrder(), 0);
    ASSERT_EQ(w.focusWidget(), w.studentField()->edit());
    TypeKeys(&w, QString::number(ana));
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.studentField()->description()->text(), "ANA SOUZA");
    ASSERT_EQ(w.focusWidget(), w.productField()->edit());

    TypeKeys(&w, QString::number(pen));
    PressKey(&w, Qt::Key_Return);  // found: the price is proposed and the quantity takes the focus
    ASSERT_EQ(w.focusWidget(), w.quantityEdit());
    EXPECT_EQ(w.priceEdit()->text(), "10,00");
    retype(&w, "3");
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.priceEdit());
    retype(&w, "9,00");
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.insertButton());
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.itemsModel()->rowCount(), 1);
    EXPECT_EQ(w.totalLabel()->text(), "27,00");
    ASSERT_EQ(w.focusWidget(), w.productField()->edit());

    TypeKeys(&w, QString::number(copy));
    PressKey(&w, Qt::Key_Return);
    PressKey(&w, Qt::Key_Return);  // quantity 1
    PressKey(&w, Qt::Key_Return);  // price 0,50
    ASSERT_EQ(w.focusWidget(), w.insertButton());
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.itemsModel()->rowCount(), 2);
    EXPECT_EQ(w.totalLabel()->text(), "27,50");

    const qint64 numped = w.currentOrder();
    modal.box("Tem certeza de que quer encerrar o pedido?");
    modal.box("Pedido gravado com sucesso.");
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(handed->numped, numped);
    EXPECT_EQ(handed->total, Money::fromCents(2750));
    EXPECT_EQ(order(numped).value("codcli").toLongLong(), ana);
    EXPECT_EQ(money(order(numped).value("vlliquido")), Money::fromCents(2750));
    EXPECT_EQ(db().scalar("select vlliq from pedidoitens where numped = :n and codprod = :p", {{"n", numped}, {"p", pen}})
                  .toString(),
              "27.00");
    EXPECT_TRUE(w.newButton()->isEnabled());
}

// Staff sale: the buttons carry no keys, so Tab and Enter reach "Novo"; the employee's and the
// product's codes, quantity and price with Enter, Enter on "Incluir Produto" (enabled by the price
// and next in line), Tab to "Finalizar" and Enter on the boxes: the voucher and the paid payable
// are stored.
TEST_F(SalesKeyboardTest, StaffSaleByKeys) {
    const int employee = addEmployee("CARLOS PEREIRA");
    const int pen = addProduct("CANETA", "2.50", "S", 10);
    ModalKeys modal;
    TfrmVendaFunc w;
    activate(&w);
    ASSERT_EQ(w.focusWidget(), w.newButton());
    PressKey(&w, Qt::Key_Return);
    ASSERT_NE(w.currentOrder(), 0);
    ASSERT_EQ(w.focusWidget(), w.employeeField()->edit());
    TypeKeys(&w, QString::number(employee));
    PressKey(&w, Qt::Key_Return);
    QApplication::processEvents();  // the employee's rule runs once the focus has moved on
    EXPECT_EQ(w.employeeField()->description()->text(), "CARLOS PEREIRA");
    ASSERT_EQ(w.focusWidget(), w.productField()->edit());

    TypeKeys(&w, QString::number(pen));
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.quantityEdit());
    retype(&w, "3");
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.priceEdit());
    retype(&w, "2,00");
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.discountEdit()->text(), "20,00");
    ASSERT_EQ(w.focusWidget(), w.includeButton());
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.itemsModel()->rowCount(), 1);
    EXPECT_EQ(w.netLabel()->text(), "R$ 6,00");

    const qint64 numped = w.currentOrder();
    // From the product box back to the top bar: Shift+Tab passes the employee box to "Finalizar".
    for (int presses = 0; w.focusWidget() != w.finishButton(); ++presses) {
        ASSERT_LT(presses, 20) << "Shift+Tab never reached \"Finalizar\"";
        PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
    }
    modal.box("Tem certeza de que quer encerrar o pedido?");
    modal.box("Pedido gravado com sucesso.");
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(db().scalar("select valor from vale where codfunc = :f", {{"f", employee}}).toString(), "6.00");
    EXPECT_EQ(db().scalar("select vlpago from contaspagar where codfunc = :f", {{"f", employee}}).toString(), "6.00");
    EXPECT_EQ(db().scalar("select count(*) from pedidoitens where numped = :n", {{"n", numped}}).toInt(), 1);
    EXPECT_EQ(product(pen).value("qtestoque").toInt(), 7);
}

// The cost sheet's list as the clerk searches it: the percentages with a decimal comma like the money
// beside them (four places, as the sheet's boxes show them; the profit in full, as "% Lucro:" shows
// it), and every column, the money and the percentages too, in the list's alternate row colours.
TEST_F(SalesKeyboardTest, CostListShowsItsPercentagesWithACommaInTheRowColours) {
    const struct {
        const char* name;
        const char* pcompra;
        QVariant percomis, percustoop;
        const char* perlucro;
        const char* shown;  // "Pr. Compra | % Comissão | % Custo Op. | % Lucro"
    } products[] = {
        {"CADERNO", "4.00", "0.5", "10.25", "75.438596491228070", "4,00 | 0,5000 | 10,2500 | 75,4385964912281"},
        {"CALCULADORA", "1234.50", "2", "0", "12345.678901234567890", "1.234,50 | 2,0000 | 0,0000 | 12345,6789012346"},
        {"CANETA", "1.00", "2", QVariant(), "63.385800000000000", "1,00 | 2,0000 |  | 63,3858"},
    };
    for (const auto& p : products) {
        const int code = addProduct(QString::fromLatin1(p.name), "10.00");
        db().exec("update cadprod set pcompra = :c, percomis = :k, percustoop = :o, perlucro = :l where codprod = :p",
                  {{"c", p.pcompra}, {"k", p.percomis}, {"o", p.percustoop}, {"l", p.perlucro}, {"p", code}});
    }
    TfrmCalculoDeCustos w;
    w.resize(1366, 700);
    activate(&w);
    for (int tabs = 0; tabs < 10 && w.focusWidget() != w.searchEdit(); ++tabs) PressKey(&w, Qt::Key_Tab);
    ASSERT_EQ(w.focusWidget(), w.searchEdit());
    TypeKeys(&w, "ca");
    ASSERT_EQ(w.listModel()->rowCount(), 3);
    QTableView* view = w.listView();
    auto column = [view](const QString& title) {
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
        return -1;
    };
    const QStringList titles{"Pr. Compra", "% Comissão", "% Custo Op.", "% Lucro"};
    for (int row = 0; row < 3; ++row) {
        QStringList cells;
        for (const QString& title : titles) {
            const QModelIndex index = view->model()->index(row, column(title));
            auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index));
            ASSERT_NE(delegate, nullptr) << title.toStdString();
            cells << delegate->displayText(index.data(), QLocale());
        }
        EXPECT_EQ(cells.join(" | "), QString::fromLatin1(products[row].shown));
    }
    // The profit as the sheet's own box shows it.
    EXPECT_EQ(ProfitPercent::parse("12345.678901234567890")->display(), "12345,6789012346");

    // Odd records grey, even ones white, in every column (the first row may be the selected one).
    view->clearSelection();
    QCoreApplication::processEvents();
    const QImage grid = view->viewport()->grab().toImage();
    for (const QString& title : QStringList{"Código", "Pr. Compra", "% Comissão", "% Lucro"}) {
        SCOPED_TRACE(title.toStdString());
        const int x = view->columnViewportPosition(column(title)) + 2;
        ASSERT_GE(x, 2);
        ASSERT_LT(x, grid.width());
        auto colourAt = [&](int row) {
            return grid.pixelColor(x, view->rowViewportPosition(row) + view->rowHeight(row) / 2);
        };
        EXPECT_EQ(colourAt(2), QColor(0x80, 0x80, 0x80));
        EXPECT_EQ(colourAt(1), QColor(Qt::white));
    }
}

// A quantity of nothing, left by Tab or by Enter, in the counter sale and in the staff sale: one
// message, the focus back on the quantity.
TEST_F(SalesKeyboardTest, AQuantityOfNothingKeepsTheFocus) {
    const qint64 ana = addStudent("ANA SOUZA");
    const int employee = addEmployee("CARLOS PEREIRA");
    const int pen = addProduct("CANETA AZUL", "10.00", "S", 5);
    const QString message = QStringLiteral("Por favor, digite um valor válido para a quantidade desejada");
    for (const bool staff : {false, true}) {
        for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
            SCOPED_TRACE(std::string(staff ? "staff sale" : "counter sale") + (key == Qt::Key_Tab ? ", Tab" : ", Enter"));
            const OpenSale sale = openSale(staff, staff ? employee : ana);
            const std::unique_ptr<ui::BaseWindow>& window = sale.window;
            QLineEdit* quantity = sale.quantity;
            TypeKeys(window.get(), QString::number(pen));
            PressKey(window.get(), Qt::Key_Return);
            ASSERT_EQ(window->focusWidget(), quantity);
            ui::ScriptedDialogs dialogs;
            retype(window.get(), "0");
            PressKey(window.get(), key);
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            EXPECT_EQ(dialogs.texts(), QStringList{message});
            EXPECT_EQ(window->focusWidget(), quantity);
            EXPECT_TRUE(window->isVisible());
        }
    }
}

// A product chosen on the cost sheet (its name typed in the search, the row clicked, Enter) and
// "Editar [F2]"; another workstation takes its commission away meanwhile. Here the stock is typed and
// F5 pressed: whether the product is commissioned follows its commission as stored, the other
// workstation's, never the one the sheet showed.
TEST_F(SalesKeyboardTest, CommissionedFollowsTheCommissionAsStoredAfterAnotherWorkstationsSave) {
    const int pen = addProduct("CANETA AZUL", "10.00", "S", 5, "5");
    db().exec("update cadprod set comissionado = 'S' where codprod = :p", {{"p", pen}});
    ModalKeys modal;
    TfrmCalculoDeCustos w;
    w.resize(1366, 700);
    activate(&w);
    QTest::mouseClick(w.searchEdit(), Qt::LeftButton);
    TypeKeys(&w, "CAN");
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    QTest::mouseClick(w.listView()->viewport(), Qt::LeftButton, {},
                      w.listView()->visualRect(w.listModel()->index(0, 0)).center());
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.currentKey().toInt(), pen);
    PressKey(&w, Qt::Key_F2);
    ASSERT_TRUE(w.isEditing());
    ASSERT_EQ(test::AtAnotherWorkstation(shared().name(),
                                         [&](db::Database& other) {
                                             other.exec("update cadprod set percomis = 0, comissionado = 'N' "
                                                        "where codprod = :p",
                                                        {{"p", pen}});
                                         }),
              QString());
    QTest::mouseClick(w.findChild<QLineEdit*>("edtEstoque"), Qt::LeftButton);
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, "12");
    modal.box("Alteração salva com sucesso.");
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_FALSE(w.isEditing());
    const auto row = db().first("select * from cadprod where codprod = :p", {{"p", pen}});
    EXPECT_EQ(row->value("qtestoque").toInt(), 12);
    EXPECT_EQ(row->value("percomis").toDouble(), 0.0);
    EXPECT_EQ(row->value("comissionado").toString(), "N");
}

// The product's code box left empty by Enter, with the product's name typed at once after it: the
// product picker opens in the pass of the Enter, and the name lands whole in its search, not in the
// quantity box the Enter moved to.
TEST_F(SalesKeyboardTest, TheNameTypedWithTheEnterLandsInTheProductPickersSearch) {
    const qint64 ana = addStudent("ANA SOUZA");
    addProduct("CANETA AZUL", "10.00", "S", 5);
    for (const auto& a : test::kArrivals) {
        SCOPED_TRACE(a.name);
        TfrmVendas w;
        activate(&w);
        PressKey(&w, Qt::Key_F1);
        TypeKeys(&w, QString::number(ana));
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.productField()->edit());
        QString landed;
        test::WhenSettled<TfrmPesquisaProdutos> look([&](TfrmPesquisaProdutos* p) { landed = p->searchEdit()->text(); });
        test::GiveKeys(w.productField()->edit(), a.arrival, Qt::Key_Return, QStringLiteral("CAN"));
        test::TakeQueuedInput();
        EXPECT_TRUE(look.ran()) << "the product picker did not open";
        EXPECT_EQ(landed, QStringLiteral("CAN"));
        EXPECT_EQ(w.quantityEdit()->text(), QString());
    }
}

// After an item, the product box left empty by Tab and by Enter, the picker's step running in the key's
// own pass: the counter sale opens its product picker (closed with Esc, the sale and its item stay and
// the box keeps the keyboard); the staff sale lets the clerk go on towards "Finalizar" with no message.
TEST_F(SalesKeyboardTest, AnEmptyProductBoxLeftByTabOrEnterAfterAnItem) {
    const qint64 ana = addStudent("ANA SOUZA");
    const int employee = addEmployee("CARLOS PEREIRA");
    const int pen = addProduct("CANETA AZUL", "10.00", "S", 5);
    for (const bool staff : {false, true}) {
        for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
            SCOPED_TRACE(std::string(staff ? "staff sale" : "counter sale") + (key == Qt::Key_Tab ? ", Tab" : ", Enter"));
            const OpenSale sale = openSale(staff, staff ? employee : ana);
            const std::unique_ptr<ui::BaseWindow>& window = sale.window;
            QWidget* product = sale.product;
            QWidget* quantity = sale.quantity;
            const QAbstractItemModel* items = sale.items;
            ASSERT_EQ(window->focusWidget(), product);
            TypeKeys(window.get(), QString::number(pen));
            PressKey(window.get(), Qt::Key_Return);
            ASSERT_EQ(window->focusWidget(), quantity);
            retype(window.get(), "1");
            PressKey(window.get(), Qt::Key_Return);
            retype(window.get(), "10,00");
            PressKey(window.get(), Qt::Key_Return);
            PressKey(window.get(), Qt::Key_Return);  // the insert button
            ASSERT_EQ(items->rowCount(), 1);
            ASSERT_EQ(window->focusWidget(), product);

            ui::ScriptedDialogs dialogs;
            bool picked = false;
            test::WhenSettled<TfrmPesquisaProdutos> look([&](TfrmPesquisaProdutos* p) {
                picked = true;
                QTest::keyClick(p, Qt::Key_Escape);
            });
            PressKey(window.get(), key);
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            EXPECT_EQ(dialogs.texts(), QStringList());
            EXPECT_EQ(items->rowCount(), 1);
            EXPECT_TRUE(window->isVisible());
            if (staff) {
                EXPECT_FALSE(picked);
                EXPECT_NE(window->focusWidget(), product);
                EXPECT_NE(window->focusWidget(), nullptr);
            } else {
                EXPECT_TRUE(picked);
                EXPECT_TRUE(window->focusWidget() == product || window->focusWidget() == quantity)
                    << (window->focusWidget() ? window->focusWidget()->objectName().toStdString() : "nothing");
            }
        }
    }
}

// A product chosen in "Pesquisa Produtos" by keys (Enter on the empty product box, Down, Enter) leaves
// the keyboard in "Qtde", its "1" offered: the quantity typed replaces it, and the item stores that
// quantity and its value.
TEST_F(SalesKeyboardTest, TheQuantityTypedAfterThePickerReplacesTheOne) {
    const qint64 ana = addStudent("ANA SOUZA");
    addProduct("ENCADERNAÇÃO", "4.99", "N", 0);  // the picker opens on the services
    ModalKeys modal;
    TfrmVendas w;
    activate(&w);
    PressKey(&w, Qt::Key_F1);
    TypeKeys(&w, QString::number(ana));
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.productField()->edit());
    modal.window<TfrmPesquisaProdutos>([](TfrmPesquisaProdutos* p) {
        PressKey(p, Qt::Key_Down);
        PressKey(p, Qt::Key_Return);
    });
    PressKey(&w, Qt::Key_Return);  // the empty product box opens the picker
    modal.expectDone();
    ASSERT_EQ(w.focusWidget(), w.quantityEdit());
    ASSERT_EQ(w.quantityEdit()->text().toStdString(), "1");
    TypeKeys(&w, "2");
    EXPECT_EQ(w.quantityEdit()->text().toStdString(), "2");
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.priceEdit());
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.insertButton());
    PressKey(&w, Qt::Key_Return);
    const auto item = db().first("select qt, vlliq from pedidoitens where numped = :n", {{"n", w.currentOrder()}});
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->value("qt").toString(), "2.000");
    EXPECT_EQ(item->value("vlliq").toString(), "9.98");
}
