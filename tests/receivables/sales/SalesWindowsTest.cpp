/*
 * Exercises the sales windows against the fixture's database: the counter sale, the staff sale,
 * the order lookup and cancel lists, the product, cost and department registries, and the pickers
 * they open. Most tests drive a window through its click and exit handlers and typed text, then
 * check button states, model rows, shown totals and the rows written. Message boxes go through the
 * scripted dialogs, so an answer is queued before the call that asks and the texts are read after
 * it. A modal picker is handled by a timer callback queued before the call that opens it, and the
 * plan opener is swapped for a capturing lambda and cleared in TearDown.
 */
#include "SalesFixture.h"

#include "receivables/SalePlan.h"
#include "receivables/sales/ProductRegistries.h"
#include "receivables/sales/SalePickers.h"
#include "receivables/sales/TfrmCalculoDeCustos.h"
#include "receivables/sales/TfrmConsultaPedidos.h"
#include "receivables/sales/TfrmVendaFunc.h"
#include "receivables/sales/TfrmVendas.h"
#include "support/Typing.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tessaly;
using namespace tessaly::receivables;
using namespace tessaly::receivables::sales;
using tessaly::test::SalesFixture;

// Adds to the sales fixture the scripted message boxes and a helper that acts inside a modal
// picker while the call that opened it is still running.
class SalesWindowsTest : public SalesFixture {
protected:
    // The opener a test installs captures that test's locals by reference, so it is cleared before
    // the base teardown and no later window can call into a finished test.
    void TearDown() override {
        SetSalePlanOpener(nullptr);
        SalesFixture::TearDown();
    }
    // Runs `inPicker` on the picker of that type once it is the modal window (looked for again
    // until it opens), then closes it if it is still open.
    template <class PickerType>
    void whenPickerOpens(std::function<void(PickerType*)> inPicker, bool* seen, int attempts = 400) {
        // Only the first call uses the default count of 400, and it fires on the next pass of the
        // event loop; each retry waits 5 ms, so with the default the search gives up after about 2
        // s.
        QTimer::singleShot(attempts == 400 ? 0 : 5, [this, inPicker, seen, attempts] {
            // The active modal widget is fetched again on every try; qobject_cast yields null
            // while no modal window, or one of another type, is up.
            auto* picker = qobject_cast<PickerType*>(QApplication::activeModalWidget());
            if (!picker) {
                // Once the tries run out it stops quietly and leaves *seen false, so the test's
                // EXPECT_TRUE(seen) reports a picker that never opened.
                if (attempts > 0) whenPickerOpens<PickerType>(inPicker, seen, attempts - 1);
                return;
            }
            *seen = true;
            inPicker(picker);
            // A callback that chose a row may already have closed the picker; one left open is
            // rejected so the call that opened it can return instead of waiting forever.
            if (picker->isVisible()) picker->reject();
        });
    }
    // Records each message box the windows show and supplies the answers queued with answerYes and
    // answerNo.
    ui::ScriptedDialogs dialogs;
};

TEST_F(SalesWindowsTest, CounterSaleGoesThroughItsStatesAndHandsThePlanItsValue) {
    const qint64 ana = addStudent("ANA SOUZA");
    // Address, CPF and phone are filled in so the checks on the handed sale can show that they
    // come from the student's row.
    db().exec(
        "update cadcliente set endereco = 'RUA A, 10', cpf = '123.456.789-09', tel1 = '(11)1111-1111' "
        "where codcli = :c",
        {{"c", ana}});
    const int pen = addProduct("CANETA AZUL", "10.00", "S", 5);
    const int copy = addProduct("COPIA", "0.50", "N", 0);
    std::optional<SaleForPlan> handed;
    // Captures the sale instead of opening the plan; handed stays empty unless finishing reaches
    // the plan.
    SetSalePlanOpener([&](QWidget*, const SaleForPlan& sale) { handed = sale; });

    // Remembered so the test can show that the point typed in the price became a comma without the
    // application's locale being changed.
    const QString separatorBefore = QLocale().decimalPoint();
    TfrmVendas w;
    w.show();
    EXPECT_TRUE(w.newButton()->isEnabled());
    EXPECT_FALSE(w.saveButton()->isEnabled());
    EXPECT_FALSE(w.deleteButton()->isEnabled());
    EXPECT_TRUE(w.insertButton()->isEnabled());
    // With no order under entry the insert only shows a message, which makes dialogs.count() 1.
    w.btnInserirClick();  // no order under entry: told so
    EXPECT_EQ(dialogs.count(), 1);

    // Starting an order locks "Novo" and the exit, so the window cannot be left halfway through an
    // order.
    w.btnNovoClick();
    ASSERT_NE(w.currentOrder(), 0);
    EXPECT_FALSE(w.newButton()->isEnabled());
    EXPECT_FALSE(w.exitButton()->isEnabled());
    w.studentField()->setCode(ana, ui::CodeField::Check::Full);
    EXPECT_EQ(w.studentField()->description()->text(), "ANA SOUZA");

    // 10,00 sold at 9,00 × 3, typed with the point key: a comma goes in.
    w.productField()->setCode(pen, ui::CodeField::Check::Full);
    EXPECT_EQ(w.priceEdit()->text(), "10,00");
    EXPECT_EQ(w.quantityEdit()->text(), "1");
    test::Retype(w.quantityEdit(), "3");
    // Typed as "9.00"; the box shows "9,00", and the line total becomes 3 × 9,00 = 27,00.
    test::Retype(w.priceEdit(), "9.00");
    EXPECT_EQ(w.priceEdit()->text(), "9,00");
    EXPECT_EQ(QLocale().decimalPoint(), separatorBefore);
    w.btnInserirClick();
    EXPECT_EQ(w.itemsModel()->rowCount(), 1);
    EXPECT_EQ(w.totalLabel()->text(), "27,00");
    // The product box empties after each insert, ready for the next item.
    EXPECT_TRUE(w.productField()->code().isEmpty());

    // The same product twice and a service, then "Excluir Item" on the pen takes both lines.
    for (int product : {pen, copy}) {
        w.productField()->setCode(product, ui::CodeField::Check::Full);
        w.btnInserirClick();
    }
    EXPECT_EQ(w.itemsModel()->rowCount(), 3);
    EXPECT_EQ(w.totalLabel()->text(), "37,50");
    w.itemsView()->setCurrentIndex(w.itemsModel()->index(0, 1));
    // Row 0 is the pen; deleting it takes every pen line, so only the copy's 0,50 remains.
    w.ExcluirIten1Click();
    EXPECT_EQ(w.itemsModel()->rowCount(), 1);
    EXPECT_EQ(w.totalLabel()->text(), "0,50");

    // A quantity that is no number is refused before anything is written.
    dialogs.clear();
    w.productField()->setCode(pen, ui::CodeField::Check::Full);
    // Quantity 0 is refused with a message and the row count stays 1.
    test::Retype(w.quantityEdit(), "0");
    w.btnInserirClick();
    EXPECT_EQ(dialogs.last().text, "Por favor, digite um valor válido para a quantidade desejada");
    EXPECT_EQ(w.itemsModel()->rowCount(), 1);
    test::Retype(w.quantityEdit(), "2");
    // Two pens at the listed 10,00 give 20,00, so the order totals 20,50.
    w.btnInserirClick();

    const qint64 numped = w.currentOrder();
    // Finishing asks first, so "Sim" is queued before the click.
    dialogs.answerYes();
    w.btnFinalizarClick();
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(handed->numped, numped);
    EXPECT_EQ(handed->pendingCodrec, 0);
    EXPECT_EQ(handed->codcli, ana);
    EXPECT_EQ(handed->cliente, "ANA SOUZA");
    EXPECT_EQ(handed->cpf, "123.456.789-09");
    EXPECT_EQ(handed->tel1, "(11)1111-1111");
    // 0,50 for the copy plus 20,00 for the pens; items[0] is the copy and items[1] the pen.
    EXPECT_EQ(handed->total, Money::parse("20,50"));
    ASSERT_EQ(handed->items.size(), 2);
    EXPECT_EQ(handed->items[1].codprod, QString::number(pen));
    EXPECT_EQ(handed->items[1].und, "UN");
    EXPECT_EQ(handed->items[1].revenda, "S");
    EXPECT_EQ(handed->items[1].qt, Fixed4::fromInt(2));
    EXPECT_EQ(handed->items[1].punit, Money::parse("10,00"));
    EXPECT_EQ(handed->items[1].vlliq, Money::parse("20,00"));
    EXPECT_EQ(dialogs.last().text, "Pedido gravado com sucesso.");
    EXPECT_TRUE(w.newButton()->isEnabled());
    EXPECT_FALSE(w.saveButton()->isEnabled());
    // No plan billed it here: the order waits, unbilled, for the cash desk.
    EXPECT_TRUE(order(numped).value("dtfatura").isNull());
    EXPECT_EQ(order(numped).value("codcli").toLongLong(), ana);
}

TEST_F(SalesWindowsTest, CounterSalePickersAndRefusals) {
    const qint64 ana = addStudent("ANA SOUZA");
    // A second student makes the picker open with two rows; only "ANA SOUZA" contains "AN", so the
    // search leaves one.
    addStudent("BRUNO LIMA");
    const int pen = addProduct("CANETA AZUL", "2.50", "S", 5);
    // This name also contains "CANETA", so a search for it yields two rows, with the pen first.
    addProduct("LAPIS CANETA", "1.00", "S", 5);
    // The only product whose revenda is "N", and the only row the product picker shows when it
    // opens.
    addProduct("XEROX", "0.30", "N", 0);
    TfrmVendas w;
    w.show();
    w.btnNovoClick();

    // The product picker waits for the student.
    w.productSearchClick();
    EXPECT_EQ(dialogs.last().text, "Informe o Cliente por favor");

    // A student code that does not exist: message, then the picker; closed without a choice, the box
    // keeps what was typed.
    bool seen = false;
    // Queued before setCode, because an unknown code shows the message and then opens the picker
    // modally inside that call.
    whenPickerOpens<TfrmProcuraClientes>(
        [](TfrmProcuraClientes* p) {
            EXPECT_EQ(p->windowTitle(), "Procura de Aluno");
            EXPECT_EQ(p->model()->rowCount(), 2);
        },
        &seen);
    w.studentField()->setCode(9999, ui::CodeField::Check::Full);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(
        dialogs.contains("Esse código de cliente não foi encontrado em nossos registros, por favor, pesquise "
                         "em nossos registros."));
    // The picker was closed without a choice, so the typed code stays in the box.
    EXPECT_EQ(w.studentField()->code(), "9999");

    // The picker's choice fills the box and looks the student up.
    seen = false;
    whenPickerOpens<TfrmProcuraClientes>(
        [](TfrmProcuraClientes* p) {
            p->search("AN");
            ASSERT_EQ(p->model()->rowCount(), 1);
            p->chooseRow(0);
        },
        &seen);
    w.studentField()->openPicker();
    EXPECT_TRUE(seen);
    EXPECT_EQ(w.studentField()->code(), QString::number(ana));

    // The product picker: services at opening, then the text anywhere in the name.
    seen = false;
    whenPickerOpens<TfrmPesquisaProdutos>(
        [pen](TfrmPesquisaProdutos* p) {
            EXPECT_EQ(p->model()->rowCount(), 1);
            p->search("CANETA");
            ASSERT_EQ(p->model()->rowCount(), 2);
            EXPECT_EQ(p->model()->value(0, "codprod").toInt(), pen);
            p->chooseRow(0);
        },
        &seen);
    w.productSearchClick();
    EXPECT_TRUE(seen);
    EXPECT_EQ(w.priceEdit()->text(), "2,50");

    // A seller with a negative special rate is told so; nothing is written.
    db().exec("update cadfunc set comissaoespecial = -2 where codfunc = 3");
    w.btnInserirClick();
    EXPECT_TRUE(dialogs.last().text.contains("comissão especial negativa"));
    EXPECT_EQ(count("pedidoitens"), 0);

    // Billed at the cash desk meanwhile: neither deleted nor handed to the plan; the window leaves it.
    const qint64 taken = w.currentOrder();
    // Marks the order billed from outside the window, as another workstation would.
    db().exec("update pedido set dtfatura = '2025-01-10' where numped = :n", {{"n", taken}});
    w.btnFinalizarClick();
    EXPECT_TRUE(dialogs.last().text.contains("faturado ou excluído em outra estação"));
    EXPECT_FALSE(w.isEntering());
    // The window leaves entry mode but the billed order row is neither deleted nor handed to the
    // plan.
    EXPECT_FALSE(order(taken).isEmpty());
    w.btnNovoClick();
    w.studentField()->setCode(ana, ui::CodeField::Check::Full);

    // "Excluir" asks, then deletes the order under entry.
    const qint64 numped = w.currentOrder();
    dialogs.answerYes();
    // The delete asks first; with "Sim" queued the order row is removed and "Novo" is enabled
    // again.
    w.btnCancelClick();
    EXPECT_TRUE(order(numped).isEmpty());
    EXPECT_TRUE(w.newButton()->isEnabled());
}

TEST_F(SalesWindowsTest, StaffSaleChargesTheEmployeeAndDoesNotCloseMidway) {
    const int employee = addEmployee("CARLOS PEREIRA");
    const int pen = addProduct("CANETA", "2.50", "S", 10);
    const int copy = addProduct("COPIA", "4.99", "N", 0);
    TfrmVendaFunc w;
    w.show();
    // Finishing stays disabled until an order is started.
    EXPECT_FALSE(w.finishButton()->isEnabled());
    w.btnNovoClick();
    EXPECT_FALSE(w.exitButton()->isEnabled());

    // An empty employee code: message and the employee picker, whose choice is taken.
    bool seen = false;
    whenPickerOpens<TfrmPesqFuncVend>(
        [](TfrmPesqFuncVend* p) {
            p->search("CAR");
            ASSERT_EQ(p->model()->rowCount(), 1);
            p->chooseRow(0);
        },
        &seen);
    // The exit handler gets an empty employee code, shows the message, opens the picker and takes
    // its choice.
    EXPECT_TRUE(w.edtCodFuncExit());
    EXPECT_TRUE(seen);
    EXPECT_EQ(dialogs.last().text, "Código inexistente, por favor, verifique o código correto e tente novamente");
    EXPECT_EQ(w.employeeField()->code(), QString::number(employee));

    // The goods picker lists services or goods as chosen.
    seen = false;
    whenPickerOpens<TfrmPesqProduto>(
        [pen](TfrmPesqProduto* p) {
            // With the goods option checked, "CA" yields one row, the pen.
            p->goodsChoice()->setChecked(true);
            p->search("CA");
            ASSERT_EQ(p->model()->rowCount(), 1);
            EXPECT_EQ(p->model()->value(0, "codprod").toInt(), pen);
            p->chooseRow(0);
        },
        &seen);
    w.productField()->openPicker();
    EXPECT_TRUE(seen);
    test::Retype(w.quantityEdit(), "3");
    test::Retype(w.priceEdit(), "2,00");
    w.edtPrExit();
    // Discount as a percentage of the listed price: (2,50 − 2,00) / 2,50 × 100 = 20,00.
    EXPECT_EQ(w.discountEdit()->text(), "20,00");
    EXPECT_TRUE(w.includeButton()->isEnabled());
    // Back at the listed price before inserting, so net and gross agree: 3 × 2,50 + 4,99 = 12,49.
    test::Retype(w.priceEdit(), "2,50");
    w.btnIncluirClick();
    w.productField()->setCode(copy, ui::CodeField::Check::Full);
    test::Retype(w.quantityEdit(), "1");
    w.btnIncluirClick();
    EXPECT_EQ(w.itemsModel()->rowCount(), 2);
    EXPECT_EQ(w.netLabel()->text(), "R$ 12,49");
    EXPECT_EQ(w.grossLabel()->text(), "R$ 12,49");

    // Under entry the window stays open.
    w.close();
    // A close while the order is under entry is refused and the window stays visible.
    EXPECT_TRUE(w.isVisible());

    const qint64 numped = w.currentOrder();
    dialogs.answerYes();
    w.btnFinalizarClick();
    EXPECT_EQ(dialogs.last().text, "Pedido gravado com sucesso.");
    // The employee is charged by a row in vale for the whole 12,49.
    EXPECT_EQ(db().scalar("select valor from vale where codfunc = :f", {{"f", employee}}).toString(), "12.49");
    // Stock falls from 10 to 7 for the three pens; the copy has no stock to move.
    EXPECT_EQ(product(pen).value("qtestoque").toInt(), 7);
    EXPECT_EQ(order(numped).value("codfuncdeb").toInt(), employee);
    EXPECT_TRUE(w.newButton()->isEnabled());
    // With the order finished the same close now hides the window.
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SalesWindowsTest, LookupAndCancellationLists) {
    const qint64 ana = addStudent("ANA SOUZA");
    const int pen = addProduct("CANETA", "2.50");
    // Each order gets one pen item; a billed order gets its own date as the billing date.
    auto addOrder = [&](const char* date, bool billed) {
        const qint64 n =
            db().exec("insert into pedido (codcli, dtpedido, dtfatura, vlliquido) values (:c, :d, :f, 2.50)",
                      {{"c", ana}, {"d", date}, {"f", billed ? QVariant(date) : QVariant()}})
                .lastInsertId()
                .toLongLong();
        db().exec("insert into pedidoitens (numped, codprod, qt) values (:n, :p, 1)", {{"n", n}, {"p", pen}});
        return n;
    };
    addOrder("2025-01-10", true);
    const qint64 open = addOrder("2025-01-10", false);
    addOrder("2025-01-02", false);
    // An order with no student, which neither list includes.
    db().exec("insert into pedido (dtpedido, vlliquido) values ('2025-01-10', 9)");  // a staff sale: not listed

    TfrmConsultaPedidos lookup;
    // At opening only the fixture's current date, 2025-01-10, is listed: the billed and the open
    // order from that day.
    EXPECT_EQ(lookup.model()->rowCount(), 2);  // today's
    lookup.firstDateEdit()->setText("01/01/2025");
    lookup.btnPesquisarClick();
    EXPECT_EQ(lookup.model()->rowCount(), 3);
    // An impossible date is refused with a message and the list keeps its three rows.
    lookup.lastDateEdit()->setText("31/02/2025");
    lookup.btnPesquisarClick();
    EXPECT_TRUE(dialogs.last().text.contains("não é uma data válida"));
    EXPECT_EQ(lookup.model()->rowCount(), 3);
    lookup.lastDateEdit()->setText("01/01/2025");
    lookup.firstDateEdit()->setText("10/01/2025");
    // A first date after the last date finds nothing.
    lookup.btnPesquisarClick();
    EXPECT_EQ(lookup.model()->rowCount(), 0);

    TfrmCancelPedidos cancel;
    // Only unbilled orders of students are listed for cancelling: the open one and the one from
    // 2025-01-02.
    ASSERT_EQ(cancel.model()->rowCount(), 2);
    // Billed on another workstation after the list was read: untouched, said so, list read again.
    db().exec("update pedido set dtfatura = '2025-01-10' where numped = :n", {{"n", open}});
    for (int r = 0; r < cancel.model()->rowCount(); ++r)
        if (cancel.model()->value(r, "numped").toLongLong() == open)
            cancel.view()->setCurrentIndex(cancel.model()->index(r, 0));
    cancel.ExcluirPedidoClick();
    EXPECT_EQ(dialogs.last().text, "Este pedido já foi faturado e não pode ser excluído.");
    // The refused order keeps its item, and the list is read again without it.
    EXPECT_EQ(count("pedidoitens", "numped = :n", {{"n", open}}), 1);
    ASSERT_EQ(cancel.model()->rowCount(), 1);
    cancel.view()->setCurrentIndex(cancel.model()->index(0, 0));
    cancel.ExcluirPedidoClick();
    EXPECT_EQ(cancel.model()->rowCount(), 0);
    // Deleting the remaining row leaves no unbilled student order.
    EXPECT_EQ(count("pedido", "dtfatura is null and codcli is not null"), 0);
}

TEST_F(SalesWindowsTest, ProductRegistryKeepsAProductInUseAndShowsTheShiftOfACourse) {
    const int used = addProduct("CANETA AZUL", "2.50");
    addProduct("LAPIS CANETA", "1.00");
    // An item that refers to the product, which is enough to keep it from being deleted.
    db().exec("insert into pedidoitens (numped, codprod, qt) values (1, :p, 1)", {{"p", used}});
    TfrmCadastroProdutos w;
    w.show();
    w.searchEdit()->setText("CAN");
    w.refreshList();
    // The test expects one row for "CAN", so "LAPIS CANETA" is not listed here.
    ASSERT_EQ(w.listModel()->rowCount(), 1);

    ASSERT_TRUE(w.loadRow(used));
    w.btnAlterarClick();
    dialogs.answerYes();
    w.btnExcluirClick();
    EXPECT_TRUE(dialogs.contains("Não posso apagar esse item pelo fato dele estar contido em algum pedido."));
    EXPECT_EQ(count("cadprod", "codprod = :p", {{"p", used}}), 1);
    // Ends the edit the refused delete left open before the new product starts.
    w.btnCancelarClick();

    // A new course: shift shown; the save writes the registry's columns and the defaults.
    dialogs.clear();
    w.btnNovoClick();
    auto* kind = w.findChild<QGroupBox*>("rgTipo");
    ASSERT_NE(kind, nullptr);
    QWidget* shift = w.findChild<QGroupBox*>("rgTurno");
    ASSERT_NE(shift, nullptr);
    // The shift group stays hidden until the "Curso" kind is chosen.
    EXPECT_FALSE(shift->isVisible());
    for (QRadioButton* b : kind->findChildren<QRadioButton*>())
        if (b->text() == "Curso") b->setChecked(true);
    EXPECT_TRUE(shift->isVisible());
    // The save returns false with the highlighted-fields message while name, department and
    // supplier are empty.
    EXPECT_FALSE(w.btnSalvarClick());  // name, department and supplier missing
    EXPECT_EQ(dialogs.last().text,
              "Existem campos que não foram preenchidos, por favor, confira os campos em destaques.");
    // Typed in lower case and stored in upper case, which is why the row is read back as
    // 'APOSTILA'.
    test::Retype(w.findChild<QLineEdit*>("edtProduto"), "apostila");
    // Quiet sets the codes without the lookup and the messages a full check brings.
    w.departmentField()->setCode(7, ui::CodeField::Check::Quiet);
    w.supplierField()->setCode(8, ui::CodeField::Check::Quiet);
    ASSERT_TRUE(w.btnSalvarClick());
    const db::Row saved = *db().first("select * from cadprod where descricao = 'APOSTILA'");
    // A course is saved with revenda "C", a zero price and the fixture's date as its registration
    // date.
    EXPECT_EQ(saved.value("revenda").toString(), "C");
    EXPECT_EQ(saved.value("coddepto").toInt(), 7);
    EXPECT_EQ(saved.value("punit").toString(), "0.00");
    EXPECT_EQ(saved.value("dtcadastro").toDate(), QDate(2025, 1, 10));
}

TEST_F(SalesWindowsTest, CostSheetComputesAndSavesOnlyWhatItChanged) {
    const int pen = addProduct("CANETA", "100.00", "S", 10);
    db().exec("update cadprod set pcompra = 40, percomis = 5, percustoop = 10, iss = 2 where codprod = :p",
              {{"p", pen}});
    TfrmCalculoDeCustos w;
    w.show();
    ASSERT_TRUE(w.loadRow(pen));
    w.btnAlterarClick();
    w.btnCalcularClick();
    EXPECT_TRUE(w.isCalculated());
    EXPECT_EQ(w.box("pcusto")->text(), "57,00");
    EXPECT_EQ(w.box("perlucro")->text(), "75,4385964912281");
    EXPECT_EQ(w.resultLine(4)->text(), "43,00");
    EXPECT_TRUE(w.box("punit")->isReadOnly());
    // After "Refazer", a profit of 50 % typed and left gives the price 57,00 × 1,5 = 85,50.
    w.btnRefazerClick();
    test::Retype(w.box("perlucro"), "50");
    w.edtLucroExit();
    EXPECT_EQ(w.box("punit")->text(), "85,50");

    // A staff sale takes two units meanwhile: the sheet does not write the stock it did not change.
    db().exec("update cadprod set qtestoque = 8 where codprod = :p", {{"p", pen}});
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Alteração salva com sucesso.");
    const db::Row saved = product(pen);
    EXPECT_EQ(saved.value("qtestoque").toInt(), 8);
    EXPECT_EQ(saved.value("pcusto").toString(), "57.00");
    EXPECT_EQ(saved.value("punit").toString(), "85.50");
    // The profit is stored with fifteen decimals.
    EXPECT_EQ(saved.value("perlucro").toString(), "50.000000000000000");

    // Calculated and saved as it stands: the profit is stored in full and shown again the same way.
    db().exec("update cadprod set punit = 100 where codprod = :p", {{"p", pen}});
    ASSERT_TRUE(w.loadRow(pen));
    w.btnAlterarClick();
    w.btnCalcularClick();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(product(pen).value("perlucro").toString(), "75.438596491228070");
    ASSERT_TRUE(w.loadRow(pen));
    EXPECT_EQ(w.box("perlucro")->text(), "75,4385964912281");
    // saved was read before the second save, so these lines check the first save's columns.
    EXPECT_EQ(saved.value("comissionado").toString(), "S");
    EXPECT_EQ(saved.value("loginusuariocusto").toString(), "MARIA");
    EXPECT_EQ(saved.value("dtultcusto").toDate(), QDate(2025, 1, 10));

    // Nothing to compute: only the warning.
    db().exec("update cadprod set punit = 0, pcompra = 0 where codprod = :p", {{"p", pen}});
    ASSERT_TRUE(w.loadRow(pen));
    w.btnAlterarClick();
    w.btnCalcularClick();
    EXPECT_EQ(dialogs.last().text, "Verifique se os campos em destaque são maiores do que zero.");
    EXPECT_FALSE(w.isCalculated());
}

TEST_F(SalesWindowsTest, DepartmentRegistryEditsAndDeletesTheShownDepartment) {
    const int pen = addProduct("CANETA", "2.50");
    db().exec("insert into caddepartamento (departamento) values ('PAPELARIA')");
    // The new department's key, used to link the pen and to load the row.
    const int papelaria = int(db().lastInsertId());
    db().exec("update cadprod set coddepto = :d where codprod = :p", {{"d", papelaria}, {"p", pen}});
    TfrmCadastroDepartamento w;
    w.show();
    using B = ui::RegistryWindow::Button;
    // Edit and Delete are only enabled once a department is loaded.
    EXPECT_FALSE(w.button(B::Edit)->isEnabled());
    ASSERT_TRUE(w.loadRow(papelaria));
    EXPECT_TRUE(w.button(B::Edit)->isEnabled());
    EXPECT_TRUE(w.button(B::Delete)->isEnabled());

    // An empty name is refused with the window's message and the edit goes on.
    w.btnAlterarClick();
    // Emptying the name makes the save return false with the window's message while editing goes
    // on.
    test::Retype(w.findChild<QLineEdit*>("edtDepartamento"), "");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Por favor, digite o nome do departamento.");
    test::Retype(w.findChild<QLineEdit*>("edtDepartamento"), "material escolar");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(db().scalar("select departamento from caddepartamento").toString(), "MATERIAL ESCOLAR");

    // F8 answered "Não": nothing is deleted, and the window says so.
    ASSERT_TRUE(w.loadRow(papelaria));
    // "Não" is queued, so F8 shows the question and then the aborted message as the last two
    // boxes.
    dialogs.answerNo();
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(dialogs.shown().at(dialogs.count() - 2).text, "Tem certeza que quer excluir esse departamento?");
    EXPECT_EQ(dialogs.last().text, "Processo abortado com sucesso.");
    EXPECT_EQ(count("caddepartamento"), 1);
    // Answered "Não" while editing, F8 also cancels the edit.
    w.btnAlterarClick();
    dialogs.answerNo();
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(dialogs.last().text, "Processo abortado com sucesso.");
    EXPECT_FALSE(w.isEditing()) << "the editing is cancelled";
    EXPECT_EQ(count("caddepartamento"), 1);

    // F8 on the shown department: asked, deleted; its products keep the code.
    ASSERT_TRUE(w.loadRow(papelaria));
    dialogs.answerYes();
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(dialogs.last().text, "Departamento excluído com sucesso.");
    EXPECT_EQ(count("caddepartamento"), 0);
    // Deleting the department leaves its code on the products that used it.
    EXPECT_EQ(product(pen).value("coddepto").toInt(), papelaria);
}

// The sale's pickers at their own size: the name takes the width the other columns leave, so a long
// product, student or employee name is read whole, not cut after a few letters.
TEST_F(SalesWindowsTest, ThePickersGiveTheNameTheirSpareWidth) {
    addProduct("CADERNO UNIVERSITARIO 10 MATERIAS CAPA DURA", "24.90", "S", 5);
    addStudent("ANA SOUZA");
    addEmployee("CARLOS PEREIRA");
    TfrmPesquisaProdutos products(nullptr);
    TfrmProcuraClientes students(nullptr);
    TfrmPesqFuncVend employees(nullptr);
    // In each picker the name is column 1.
    const struct {
        ui::Picker* picker;
        int nameColumn;
    } cases[] = {{&products, 1}, {&students, 1}, {&employees, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker->windowTitle().toStdString());
        c.picker->show();
        // The column widths are only meaningful once the window has been laid out and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.picker));
        QTableView* view = c.picker->view();
        int others = 0;
        for (int i = 0; i < view->model()->columnCount(); ++i)
            if (i != c.nameColumn && !view->isColumnHidden(i)) others = std::max(others, view->columnWidth(i));
        // Widths may be set after the window appears, so the check is retried for up to 2 s.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->columnWidth(c.nameColumn) > others; }, 2000))
            << view->columnWidth(c.nameColumn) << " against " << others;
        c.picker->close();
    }
}
