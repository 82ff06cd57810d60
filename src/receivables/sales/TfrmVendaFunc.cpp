/*
 * The window enters a sale to an employee, one order at a time. "Novo" opens an order with
 * OpenSaleOrder and switches to entry. Each "Incluir Produto" then stores one line at once with
 * AddSaleItem and reloads the grid and the totals from the database. "Finalizar" closes the order
 * with FinishStaffSale and "Cancelar" deletes it; both go back to idle, which clears numped_ and
 * the boxes. The exit rules of the employee, quantity and price boxes run from eventFilter when
 * the user leaves a box, and handleKey sends Enter after the price on to the include button.
 */
#include "receivables/sales/TfrmVendaFunc.h"

#include "core/Clock.h"
#include "core/Money.h"
#include "receivables/sales/SaleEntry.h"
#include "receivables/sales/SaleOrders.h"
#include "receivables/sales/SalePickers.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/LeaveCheck.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly::receivables::sales {

namespace {

// The list is built once, on the first call, and the same list is reused by every reload of the
// grid.
const QList<ui::ListColumn>& staffItemColumns() {
    static const QList<ui::ListColumn> columns = {
        {"numped", QStringLiteral("Pedido")},
        {"codprod", QStringLiteral("Código:")},
        {"descricao", QStringLiteral("Descrição:")},
        {"und", {}, ui::ColumnFormat::Text, {}, true},
        {"revenda", {}, ui::ColumnFormat::Text, {}, true},
        {"qt", QStringLiteral("Qtde:")},
        {"ptabela", QStringLiteral("Pr. Tabela:"), ui::ColumnFormat::Money},
        {"punit", QStringLiteral("Pr. Venda:"), ui::ColumnFormat::Money},
        {"vldesc", QStringLiteral("% Desc"), ui::ColumnFormat::Money},
        {"vlliq", QStringLiteral("Vl. Total:"), ui::ColumnFormat::Money},
    };
    return columns;
}

// The employee message is shared by the exit rule, the include check and "Finalizar"; the product
// message by the not-found step and the include check.
const QString kUnknownEmployee =
    QStringLiteral("Código inexistente, por favor, verifique o código correto e tente novamente");
const QString kUnknownProduct =
    QStringLiteral("Esse código não existe, por favor, verifique se o digitou corretamente.");

}  // namespace

TfrmVendaFunc::TfrmVendaFunc(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmVendaFunc"));
    setWindowTitle(QStringLiteral("Venda Para Funcionários"));
    buildLayout();
    // setEntering(false) has to follow buildLayout because it touches the buttons and fields built
    // there; the window opens idle.
    setEntering(false);
    resize(1000, 660);
}

void TfrmVendaFunc::buildLayout() {
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    lblHora_ = new QLabel;
    lblHora_->setObjectName(QStringLiteral("lblHora"));
    bar->addWidget(lblHora_);
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this,
            [this] { lblHora_->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss"))); });
    tick->start(1000);
    // Set once at once so the label is not blank during the timer's first second.
    lblHora_->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Novo"), QStringLiteral("btnNovo")},
                                            {QStringLiteral("Cancelar"), QStringLiteral("btnCancelar")},
                                            {QStringLiteral("Finalizar"), QStringLiteral("btnFinalizar")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    btnNovo_ = buttons[0];
    btnCancelar_ = buttons[1];
    btnFinalizar_ = buttons[2];
    btnSair_ = buttons[3];
    connect(btnNovo_, &QPushButton::clicked, this, &TfrmVendaFunc::btnNovoClick);
    connect(btnCancelar_, &QPushButton::clicked, this, &TfrmVendaFunc::btnCancelarClick);
    connect(btnFinalizar_, &QPushButton::clicked, this, &TfrmVendaFunc::btnFinalizarClick);
    connect(btnSair_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* tabs = new QTabWidget;
    auto* employeePage = new QWidget;
    auto* eg = new QHBoxLayout(employeePage);
    employee_ = new ui::CodeField;
    employee_->edit()->setObjectName(QStringLiteral("edtCodFunc"));
    employee_->setLookup(QStringLiteral("select codfunc, nome from cadfunc where codfunc = :codigo"),
                         QStringLiteral("nome"));
    employee_->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmPesqFuncVend>(p); });
    employee_->searchButton()->setObjectName(QStringLiteral("btnProcuraFunc"));
    // The window's own exit rule (message, picker, focus back) replaces the field's.
    employee_->edit()->installEventFilter(this);
    eg->addWidget(new QLabel(QStringLiteral("Digite o código do funcionário desejado:")));
    eg->addWidget(employee_, 1);
    tabs->addTab(employeePage, QStringLiteral("Funcionário"));
    tabs->setMaximumHeight(80);
    layout->addWidget(tabs);

    auto* itemBox = new QGroupBox(QStringLiteral("Identificação do Produto ou Serviço"));
    auto* ig = new QGridLayout(itemBox);
    itemBoxes_ = MakeSaleItemBoxes(this);
    itemBoxes_.product->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmPesqProduto>(p); });
    connect(itemBoxes_.product, &ui::CodeField::found, this, &TfrmVendaFunc::showProduct);
    // When a code is not found, the price and stock left from the last product are cleared and the
    // include button is turned off, so no line can be added for that code.
    connect(itemBoxes_.product, &ui::CodeField::notFound, this, [this](const QString&) {
        itemBoxes_.unitPrice->clear();
        itemBoxes_.stock->clear();
        btnIncluir_->setEnabled(false);
    });
    itemBoxes_.product->setNotFoundStep([this](const QString&) {
        if (!isEntering()) return;
        // Once the sale has items, an empty box is the clerk going on to "Finalizar" or
        // "Cancelar": asking for a product there would hold the focus in the box for good.
        const QString typed = itemBoxes_.product->code().trimmed();
        // With two rows in the grid, leaving the box empty or with "0" returns without a word;
        // with no rows, even an empty box brings the message and the picker.
        if ((typed.isEmpty() || typed == QLatin1String("0")) && items_->rowCount() > 0) return;
        ui::Dialogs::info(kUnknownProduct, ui::Dialogs::attention(), this);
        itemBoxes_.product->edit()->setFocus(Qt::OtherFocusReason);
        itemBoxes_.product->openPicker();
    });
    edtDesc_ = new QLineEdit;
    edtDesc_->setObjectName(QStringLiteral("edtDesc"));
    // The box only shows the discount percent that edtPrExit works out, so the user can neither
    // edit it nor tab into it.
    edtDesc_->setReadOnly(true);
    edtDesc_->setFocusPolicy(Qt::NoFocus);
    edtDesc_->setMaximumWidth(90);
    btnIncluir_ = new QPushButton(QStringLiteral("Incluir Produto"));
    btnIncluir_->setObjectName(QStringLiteral("btnIncluir"));
    btnIncluir_->setAutoDefault(false);
    connect(btnIncluir_, &QPushButton::clicked, this, &TfrmVendaFunc::btnIncluirClick);
    PlaceSaleItemBoxes(ig, itemBoxes_, 5);
    // The discount box and the include button share row 1 of the grid, in columns 4 to 6, and
    // column 6 stretches.
    ig->addWidget(new QLabel(QStringLiteral("(%)Desc.:")), 1, 4);
    ig->addWidget(edtDesc_, 1, 5);
    ig->addWidget(btnIncluir_, 1, 6);
    ig->setColumnStretch(6, 1);
    layout->addWidget(itemBox);

    itemsView_ = MakeOrderItemsGrid(this, &items_);
    layout->addWidget(itemsView_, 1);

    auto* totals = new QHBoxLayout;
    // Each total is a caption plus a bold value label; the lambda returns the value label so the
    // caller can keep it and fill it in showTotals.
    auto addTotal = [totals](const QString& caption, const QString& name) {
        totals->addWidget(new QLabel(caption));
        auto* value = new QLabel;
        value->setObjectName(name);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        value->setMinimumWidth(110);
        totals->addWidget(value);
        return value;
    };
    totals->addStretch();
    lblDesconto_ = addTotal(QStringLiteral("Vl. Desconto:"), QStringLiteral("lblDesconto"));
    lblBruto_ = addTotal(QStringLiteral("Total s/ Desconto:"), QStringLiteral("lblTotalBruto"));
    lblLiquido_ = addTotal(QStringLiteral("Total c/ Desconto:"), QStringLiteral("lblTotalLiquido"));
    layout->addLayout(totals);
}

void TfrmVendaFunc::setEntering(bool on) {
    ShowSaleEntering(on, btnNovo_, btnSair_,
                     {btnCancelar_, btnFinalizar_, employee_, itemBoxes_.product, itemBoxes_.qt, itemBoxes_.price});
    // The include button is off after every switch; only edtPrExit, on leaving the price, turns it
    // on.
    btnIncluir_->setEnabled(false);
}

void TfrmVendaFunc::btnNovoClick() {
    // "Novo" is ignored during entry, so a second order can't be opened over the first.
    if (isEntering()) return;
    // When opening fails, the assignment never runs, so numped_ keeps its value and the window
    // stays idle.
    if (!RunSaleStep(this, [this] { numped_ = OpenSaleOrder(db::Database::main(), ui::Session::CurrentUserCode()); }))
        return;
    edtDesc_->setText(QStringLiteral("0"));
    itemBoxes_.product->clear();
    itemBoxes_.qt->clear();
    itemBoxes_.price->clear();
    itemBoxes_.order->setText(ui::FormatCode(numped_, QStringLiteral("0000")));
    setEntering(true);
    // Reloading for the new number replaces the grid and totals left from the previous order.
    reloadItems();
    employee_->edit()->setFocus(Qt::OtherFocusReason);
}

bool TfrmVendaFunc::eventFilter(QObject* watched, QEvent* event) {
    // Exit rules run only while a sale is under entry; in idle the boxes are disabled anyway, and
    // the event goes on to the base filter in every case.
    if (ui::LeftByUser(event) && isEntering()) {
        // In the pass of the key that leaves the box: the message and the picker it may open take the keys
        // typed after it.
        if (watched == employee_->edit()) {
            edtCodFuncExit();
        } else if (watched == itemBoxes_.qt) {
            edtQtExit();
        } else if (watched == itemBoxes_.price) {
            edtPrExit();
        }
    }
    return ui::BaseWindow::eventFilter(watched, event);
}

// The trimmed code is looked up quietly. When it is found, the box's colour is reset and the
// result is true. When it is empty or not found, the message appears and the picker opens; if the
// picker ends with an employee found the result is true, otherwise focus returns to the box and
// the result is false.
bool TfrmVendaFunc::edtCodFuncExit() {
    if (!isEntering()) return false;
    const bool typed = !employee_->code().trimmed().isEmpty();
    if (typed) {
        employee_->setCode(employee_->code().trimmed(), ui::CodeField::Check::Quiet);
        if (employee_->isFound()) {
            paintEdit(employee_->edit(), QColor());
            return true;
        }
    }
    ui::Dialogs::error(kUnknownEmployee, ui::Dialogs::attention(), this);
    employee_->openPicker();
    if (employee_->isFound()) return true;
    employee_->edit()->setFocus(Qt::OtherFocusReason);
    return false;
}

void TfrmVendaFunc::showProduct(const db::Row& row) {
    ShowProductFacts(itemBoxes_, row);
    paintEdit(itemBoxes_.product->edit(), QColor());
}

bool TfrmVendaFunc::edtQtExit() { return QuantityBoxLeft(this, itemBoxes_.qt); }

void TfrmVendaFunc::edtPrExit() {
    // The discount is computed only when both a readable price and a found product exist;
    // otherwise the box keeps its last percent. The button is enabled in every case, and
    // btnIncluirClick checks the typed values again.
    const auto price = TypedPrice(itemBoxes_.price);
    const auto found = itemBoxes_.product->row();
    if (price && found)
        edtDesc_->setText(DiscountPercent(Money::fromVariant(found->value(QStringLiteral("punit"))), *price).format(2));
    paintEdit(itemBoxes_.price, QColor());
    btnIncluir_->setEnabled(true);
}

void TfrmVendaFunc::btnIncluirClick() {
    if (!isEntering()) return;
    // Besides isFound, the found row's code must match what the box holds now. For example, a
    // lookup that found 12 followed by an edit to 13 is refused here.
    if (!employee_->isFound() ||
        employee_->row()->value(QStringLiteral("codfunc")).toString() != employee_->code().trimmed()) {
        ui::Dialogs::error(kUnknownEmployee, ui::Dialogs::attention(), this);
        employee_->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto found = itemBoxes_.product->row();
    if (!found || found->value(QStringLiteral("codprod")).toString() != itemBoxes_.product->code().trimmed()) {
        ui::Dialogs::info(kUnknownProduct, ui::Dialogs::attention(), this);
        itemBoxes_.product->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // When ReadItemBoxes gives nothing back, the include stops there and the boxes keep what was
    // typed.
    const auto typed = ReadItemBoxes(this, itemBoxes_.qt, itemBoxes_.price);
    if (!typed) return;
    NewSaleItem item;
    item.kind = SaleKind::Staff;
    item.numped = numped_;
    item.codprod = found->value(QStringLiteral("codprod")).toInt();
    item.qt = typed->qt;
    item.price = typed->price;
    item.codfuncdeb = employee_->row()->value(QStringLiteral("codfunc")).toInt();
    item.codusur = ui::Session::CurrentUserCode();
    // The line is written at once. When that fails, nothing is cleared, so the clerk can try again
    // with the same values.
    if (!RunSaleStep(this, [&] { AddSaleItem(db::Database::main(), item); })) return;
    // After a stored line, the discount goes back to "0", the item boxes are cleared and focus
    // returns to the product box for the next line.
    edtDesc_->setText(QStringLiteral("0"));
    itemBoxes_.clearItem();
    btnIncluir_->setEnabled(false);
    itemBoxes_.product->edit()->setFocus(Qt::OtherFocusReason);
    reloadItems();
}

void TfrmVendaFunc::btnCancelarClick() {
    if (!isEntering()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer cancelar o pedido?"), ui::Dialogs::question(), this))
        return;
    // The staff sale's own order: only a server error keeps it under entry.
    if (!RunSaleStep(this, [&] { DeleteSaleOrder(db::Database::main(), SaleKind::Staff, numped_); })) return;
    backToIdle();
}

void TfrmVendaFunc::btnFinalizarClick() {
    if (!isEntering()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer encerrar o pedido?"), ui::Dialogs::question(), this))
        return;
    // Closing needs a found employee, because the close record takes the code from the found row.
    if (!employee_->isFound()) {
        ui::Dialogs::error(kUnknownEmployee, ui::Dialogs::attention(), this);
        return;
    }
    const StaffSaleClose close{.numped = numped_,
                               .codfunc = employee_->row()->value(QStringLiteral("codfunc")).toInt(),
                               .codusur = ui::Session::CurrentUserCode(),
                               .login = ui::Session::CurrentLogin()};
    if (!RunSaleStep(this, [&] { FinishStaffSale(db::Database::main(), close); })) return;
    backToIdle();
    // The message comes after backToIdle, so the window is already cleared behind it.
    ui::Dialogs::info(QStringLiteral("Pedido gravado com sucesso."), ui::Dialogs::attention(), this);
}

void TfrmVendaFunc::backToIdle() {
    // A numped_ of 0 and a closed item model mean no order is on screen. setEntering(false) comes
    // last, after every box is emptied.
    numped_ = 0;
    items_->close();
    employee_->clear();
    itemBoxes_.product->clear();
    itemBoxes_.qt->clear();
    itemBoxes_.price->clear();
    itemBoxes_.order->clear();
    lblDesconto_->clear();
    lblBruto_->clear();
    lblLiquido_->clear();
    setEntering(false);
}

void TfrmVendaFunc::reloadItems() {
    try {
        // The totals are read only after the lines load; a database error skips them and shows a
        // dialog.
        LoadOrderLines(itemsView_, items_, numped_, staffItemColumns());
        showTotals();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmVendaFunc::showTotals() {
    // The totals come from the database for numped_, not from summing the grid, and each one is
    // shown with the "R$ " prefix.
    const OrderTotals t = ReadOrderTotals(db::Database::main(), numped_);
    lblDesconto_->setText(QStringLiteral("R$ ") + t.discount.format());
    lblBruto_->setText(QStringLiteral("R$ ") + t.gross.format());
    lblLiquido_->setText(QStringLiteral("R$ ") + t.net.format());
}

bool TfrmVendaFunc::handleKey(QKeyEvent* event) {
    // Esc leaves only as "Sair" does: never while a sale is under entry.
    if (event->key() == Qt::Key_Escape && isEntering()) return true;
    // Enter (or Tab) after the price goes on to "Incluir Produto", which leaving the price enables:
    // the price's rule runs first so that the button is there to take the focus.
    const bool onward = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab;
    // Masking out KeypadModifier lets Enter on the numeric keypad count, while Shift+Tab carries
    // Shift and goes to the base handler.
    if (onward && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEntering() &&
        QApplication::focusWidget() == itemBoxes_.price) {
        edtPrExit();
        btnIncluir_->setFocus(Qt::TabFocusReason);
        // Returning true eats the key, so the base handler does not move the focus again after it
        // is set on the button.
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::receivables::sales
