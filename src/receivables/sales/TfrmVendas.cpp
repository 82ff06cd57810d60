/*
 * Counter-sale window for a student. btnNovoClick opens an order and keeps its number in numped_,
 * and a non-zero numped_ is the "entering" state that each action checks first. The student
 * CodeField fills the address and latest-enrolment labels, and codcli_ and studentRow_ keep that
 * student for inserting items and for building the payment plan. Items are written by AddSaleItem
 * and removed by RemoveSaleProduct, each run through RunSaleStep, and reloadItems then reloads the
 * grid and total from the database. Deleting, saving and leaveIfTakenElsewhere all return to idle
 * the same way: numped_ zeroed, model closed, total and order box cleared.
 */
#include "receivables/sales/TfrmVendas.h"

#include "core/Money.h"
#include "receivables/SalePlan.h"
#include "receivables/sales/SaleEntry.h"
#include "receivables/sales/SaleOrders.h"
#include "receivables/sales/SalePickers.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/LeaveCheck.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly::receivables::sales {

namespace {

// Grid columns for counter orders. The captionless entries carry a true last field. und and
// revenda are among them and are still read by name in btnFinalizarClick, so the model must keep
// these columns whether the grid shows them or not.
const QList<ui::ListColumn>& counterItemColumns() {
    // A function-local static, built once on first call and returned by reference, so every reload
    // shares one list.
    static const QList<ui::ListColumn> columns = {
        {"numped", {}, ui::ColumnFormat::Text, {}, true},   {"codprod", QStringLiteral("Código")},
        {"descricao", QStringLiteral("Descrição")},         {"und", {}, ui::ColumnFormat::Text, {}, true},
        {"revenda", {}, ui::ColumnFormat::Text, {}, true},  {"qt", QStringLiteral("Qtde")},
        {"ptabela", {}, ui::ColumnFormat::Money, {}, true}, {"punit", QStringLiteral("Preço"), ui::ColumnFormat::Money},
        {"vldesc", {}, ui::ColumnFormat::Text, {}, true},   {"vlliq", QStringLiteral("Total"), ui::ColumnFormat::Money},
    };
    return columns;
}

}  // namespace

TfrmVendas::TfrmVendas(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmVendas"));
    setWindowTitle(QStringLiteral("Venda de Produtos e Serviços"));
    buildLayout();
    // Runs after buildLayout because it touches the widgets built there; numped_ is still 0, so
    // the window opens idle.
    setEntering(false);
    resize(1000, 680);
}

void TfrmVendas::buildLayout() {
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Novo [F1]"), QStringLiteral("btnNovo")},
                                            {QStringLiteral("Excluir [F6]"), QStringLiteral("btnCancel")},
                                            {QStringLiteral("Salvar [F5]"), QStringLiteral("btnFinalizar")},
                                            {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    // The indexes follow the order of the list given to addButtonRow, so reordering that list
    // changes which pointer gets which button.
    btnNovo_ = buttons[0];
    btnCancel_ = buttons[1];
    btnFinalizar_ = buttons[2];
    btnSair_ = buttons[3];
    connect(btnNovo_, &QPushButton::clicked, this, &TfrmVendas::btnNovoClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmVendas::btnCancelClick);
    connect(btnFinalizar_, &QPushButton::clicked, this, &TfrmVendas::btnFinalizarClick);
    // Sair just rejects the dialog; handleKey routes Esc through whether this button is enabled.
    connect(btnSair_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());

    // The student and the latest enrolment.
    auto* studentBox = new QGroupBox(QStringLiteral("Aluno"));
    auto* sg = new QGridLayout(studentBox);
    student_ = new ui::CodeField;
    student_->edit()->setObjectName(QStringLiteral("edtCodCli"));
    student_->setLookup(QStringLiteral("select * from cadcliente where codcli = :codigo"), QStringLiteral("cliente"));
    student_->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmProcuraClientes>(p); });
    student_->searchButton()->setObjectName(QStringLiteral("btnProcuraCliente"));
    // A found student fills the labels through showStudent, and a code that is not found goes
    // through studentNotFound.
    connect(student_, &ui::CodeField::found, this, &TfrmVendas::showStudent);
    student_->setNotFoundStep([this](const QString& code) { studentNotFound(code); });
    sg->addWidget(new QLabel(QStringLiteral("Digite o código do aluno desejado:")), 0, 0);
    sg->addWidget(student_, 0, 1, 1, 5);
    lblEndereco_ = SaleValueLabel(QStringLiteral("lblEndereco"));
    lblBairro_ = SaleValueLabel(QStringLiteral("lblBairro"));
    lblCidade_ = SaleValueLabel(QStringLiteral("lblCidade"));
    lblUf_ = SaleValueLabel(QStringLiteral("lblUf"));
    lblFones_ = SaleValueLabel(QStringLiteral("lblFones"));
    sg->addWidget(new QLabel(QStringLiteral("Endereco:")), 1, 0);
    sg->addWidget(lblEndereco_, 1, 1);
    sg->addWidget(new QLabel(QStringLiteral("Bairro:")), 1, 2);
    sg->addWidget(lblBairro_, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("Cidade:")), 2, 0);
    sg->addWidget(lblCidade_, 2, 1);
    sg->addWidget(new QLabel(QStringLiteral("UF:")), 2, 2);
    sg->addWidget(lblUf_, 2, 3);
    sg->addWidget(new QLabel(QStringLiteral("Fone 1 / Fone 2 / Fone 3:")), 3, 0);
    sg->addWidget(lblFones_, 3, 1, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("Dados da Matrícula:")), 4, 0);
    lblMatricula_ = SaleValueLabel(QStringLiteral("lblMatricula"));
    sg->addWidget(lblMatricula_, 4, 1, 1, 3);
    sg->setColumnStretch(1, 2);
    sg->setColumnStretch(3, 1);
    layout->addWidget(studentBox);

    // The item being added.
    auto* itemBox = new QGroupBox(QStringLiteral("Identificação do Produto ou Serviço"));
    auto* ig = new QGridLayout(itemBox);
    itemBoxes_ = MakeSaleItemBoxes(this);
    // The product picker asks for the student first.
    itemBoxes_.product->setPickerFactory([this](QWidget* p) -> std::unique_ptr<ui::Picker> {
        // With no student yet, the factory shows a message and returns nullptr instead of a
        // product picker.
        if (codcli_ <= 0) {
            ui::Dialogs::info(QStringLiteral("Informe o Cliente por favor"), ui::Dialogs::attention(), this);
            return nullptr;
        }
        return std::make_unique<TfrmPesquisaProdutos>(p);
    });
    connect(itemBoxes_.product, &ui::CodeField::found, this, &TfrmVendas::showProduct);
    // Clears the unit price and stock boxes, so facts from the last product found do not stay
    // beside an unknown code.
    connect(itemBoxes_.product, &ui::CodeField::notFound, this, [this](const QString&) {
        itemBoxes_.unitPrice->clear();
        itemBoxes_.stock->clear();
    });
    // The not-found step opens the product picker through productSearchClick, which does nothing
    // while idle.
    itemBoxes_.product->setNotFoundStep([this](const QString&) { productSearchClick(); });
    btnInserir_ = new QPushButton(QStringLiteral("Inserir"));
    btnInserir_->setObjectName(QStringLiteral("btnInserir"));
    btnInserir_->setAutoDefault(false);
    connect(btnInserir_, &QPushButton::clicked, this, &TfrmVendas::btnInserirClick);
    PlaceSaleItemBoxes(ig, itemBoxes_, 3);
    ig->addWidget(btnInserir_, 1, 4);
    ig->setColumnStretch(3, 1);
    layout->addWidget(itemBox);

    // The order's items and its total.
    itemsView_ = MakeOrderItemsGrid(this, &items_);
    itemsView_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    QAction* removeItem = popup->addAction(QStringLiteral("Excluir Item"));
    removeItem->setObjectName(QStringLiteral("ExcluirIten1"));
    connect(removeItem, &QAction::triggered, this, &TfrmVendas::ExcluirIten1Click);
    // The menu opens only while an order is under entry and only over a valid cell.
    connect(itemsView_, &QTableView::customContextMenuRequested, this, [this, popup](const QPoint& at) {
        if (isEntering() && itemsView_->indexAt(at).isValid()) popup->exec(itemsView_->viewport()->mapToGlobal(at));
    });
    layout->addWidget(itemsView_, 1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    auto* totalCaption = new QLabel(QStringLiteral("Total:"));
    lblTotal_ = SaleValueLabel(QStringLiteral("lblTotal"));
    // The total and its caption share one bold font, four points larger than the label's default.
    QFont big = lblTotal_->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lblTotal_->setFont(big);
    totalCaption->setFont(big);
    lblTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalRow->addWidget(totalCaption);
    totalRow->addWidget(lblTotal_);
    layout->addLayout(totalRow);
}

void TfrmVendas::setEntering(bool on) {
    ShowSaleEntering(on, btnNovo_, btnSair_,
                     {btnCancel_, btnFinalizar_, student_, itemBoxes_.product, itemBoxes_.qt, itemBoxes_.price});
    // "Inserir" stays enabled in every state; it explains itself when there is nothing to insert.
}

void TfrmVendas::btnNovoClick() {
    // Ignored while entering, so a second order can never replace numped_ and orphan the first.
    if (isEntering()) return;
    // If OpenSaleOrder throws, numped_ is never assigned, and the early return leaves the window
    // idle and unchanged.
    if (!RunSaleStep(this, [this] { numped_ = OpenSaleOrder(db::Database::main(), ui::Session::CurrentUserCode()); }))
        return;
    codcli_ = 0;
    studentRow_.clear();
    student_->clear();
    // An empty row empties every student label and sets codcli_ to 0, so showStudent returns
    // before its enrolment query.
    showStudent({});
    clearItemBoxes();
    itemBoxes_.order->setText(ui::FormatCode(numped_, QStringLiteral("0000")));
    // Runs only after numped_ is set, so isEntering() is already true for the widgets it enables.
    setEntering(true);
    // For a fresh order this shows an empty grid and that order's total from the database.
    reloadItems();
    student_->edit()->setFocus(Qt::OtherFocusReason);
}

void TfrmVendas::showStudent(const db::Row& row) {
    studentRow_ = row;
    // Also called with an empty row to clear the labels; the missing codcli value then converts to
    // 0.
    codcli_ = row.value(QStringLiteral("codcli")).toLongLong();
    lblEndereco_->setText(row.value(QStringLiteral("endereco")).toString());
    lblBairro_->setText(row.value(QStringLiteral("bairro")).toString());
    lblCidade_->setText(row.value(QStringLiteral("cidade")).toString());
    lblUf_->setText(row.value(QStringLiteral("uf")).toString());
    QStringList phones;
    // Only non-blank phones are kept, tested after trimming but added untrimmed. For tel1 "111", a
    // blank tel2 and tel3 "333", the label reads "111 / 333".
    for (const char* c : {"tel1", "tel2", "tel3"})
        if (!row.value(QString::fromLatin1(c)).toString().trimmed().isEmpty())
            phones << row.value(QString::fromLatin1(c)).toString();
    lblFones_->setText(phones.join(QStringLiteral(" / ")));
    // Cleared before the query, so a student with no enrolment does not inherit the previous
    // student's text.
    lblMatricula_->clear();
    if (codcli_ <= 0) return;
    try {
        // Takes the enrolment with the highest codmatricula. The inner join means an enrolment
        // whose class has no cadturmas row is not shown.
        const auto enrolment = db::Database::main().first(
            QStringLiteral("select cadmatricula.codmatricula, cadmatricula.periodoletivo, cadturmas.turma, "
                           "cadturmas.turno from cadmatricula join cadturmas on cadturmas.codturmas = "
                           "cadmatricula.codturma where cadmatricula.codcli = :codcli "
                           "order by cadmatricula.codmatricula desc limit 1"),
            {{"codcli", codcli_}});
        if (enrolment)
            lblMatricula_->setText(QStringLiteral("Matrícula %1   Turma: %2   Turno: %3   Ano letivo: %4")
                                       .arg(enrolment->value("codmatricula").toString(),
                                            enrolment->value("turma").toString(), enrolment->value("turno").toString(),
                                            enrolment->value("periodoletivo").toString()));
    } catch (const db::DbError& e) {
        // The address labels are already filled at this point; only the enrolment line stays
        // empty.
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmVendas::studentNotFound(const QString& code) {
    // The labels are cleared even while idle; the message and the picker are only for an order
    // under entry.
    showStudent({});
    if (!isEntering()) return;
    // An empty code or "0" goes straight to the picker without a message.
    if (!code.isEmpty() && code != QStringLiteral("0"))
        ui::Dialogs::info(QStringLiteral("Esse código de cliente não foi encontrado em nossos registros, por favor, "
                                         "pesquise em nossos registros."),
                          QStringLiteral("Atenção!"), this);
    student_->openPicker();
}

void TfrmVendas::productSearchClick() {
    if (!isEntering()) return;
    itemBoxes_.product->openPicker();
}

void TfrmVendas::showProduct(const db::Row& row) {
    ShowProductFacts(itemBoxes_, row);
    // The quantity defaults to 1 and gets the focus, ready to be confirmed or overtyped.
    itemBoxes_.qt->setText(QStringLiteral("1"));
    itemBoxes_.qt->setFocus(Qt::OtherFocusReason);
}

bool TfrmVendas::eventFilter(QObject* watched, QEvent* event) {
    // Runs only when the user leaves the quantity or price box during entry. The result of
    // edtQtExit is ignored, and the event always goes on to the base filter.
    if (ui::LeftByUser(event) && isEntering()) {
        if (watched == itemBoxes_.qt)
            edtQtExit();
        else if (watched == itemBoxes_.price)
            edtPrExit();
    }
    return ui::BaseWindow::eventFilter(watched, event);
}

bool TfrmVendas::edtQtExit() { return QuantityBoxLeft(this, itemBoxes_.qt); }

// The focus moves on to Inserir only when TypedPrice accepts the price box; otherwise it is left
// where it is.
void TfrmVendas::edtPrExit() {
    // The discount is worked out where the item is written; here only the way on.
    if (TypedPrice(itemBoxes_.price)) btnInserir_->setFocus(Qt::OtherFocusReason);
}

void TfrmVendas::btnInserirClick() {
    // The checks run in order: an order under entry, a student, a product matching its box, then
    // the typed quantity and price. The first that fails stops the insert.
    if (!isEntering()) {
        ui::Dialogs::info(QStringLiteral("Não há pedido em digitação: clique em \"Novo [F1]\" para abrir um pedido."),
                          ui::Dialogs::attention(), this);
        return;
    }
    if (codcli_ <= 0) {
        ui::Dialogs::info(QStringLiteral("Informe o Cliente por favor"), ui::Dialogs::attention(), this);
        student_->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto found = itemBoxes_.product->row();
    // Guards against a code edited after its lookup. If the row found was for product 15 but the
    // box now reads "16", the insert is refused.
    if (!found || found->value(QStringLiteral("codprod")).toString() != itemBoxes_.product->code().trimmed()) {
        ui::Dialogs::info(QStringLiteral("Informe um produto ou serviço cadastrado antes de inserir o item."),
                          ui::Dialogs::attention(), this);
        itemBoxes_.product->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto typed = ReadItemBoxes(this, itemBoxes_.qt, itemBoxes_.price);
    // An empty result from ReadItemBoxes ends the insert with no further message here.
    if (!typed) return;
    NewSaleItem item;
    item.kind = SaleKind::Counter;
    item.numped = numped_;
    item.codprod = found->value(QStringLiteral("codprod")).toInt();
    item.qt = typed->qt;
    item.price = typed->price;
    item.codcli = codcli_;
    // QString::toInt yields 0 for a non-numeric employee code.
    item.seller = ui::Session::CurrentEmployeeCode().toInt();
    item.codusur = ui::Session::CurrentUserCode();
    // On failure the boxes stay filled, so the item can be retried as typed.
    if (!RunSaleStep(this, [&] { AddSaleItem(db::Database::main(), item); })) return;
    clearItemBoxes();
    reloadItems();
    itemBoxes_.product->edit()->setFocus(Qt::OtherFocusReason);
}

void TfrmVendas::ExcluirIten1Click() {
    if (!isEntering()) return;
    const QModelIndex current = itemsView_->currentIndex();
    if (!current.isValid()) return;
    // RemoveSaleProduct receives the product code, not the grid row, so it acts on that product
    // rather than on one line.
    const int codprod = items_->value(current.row(), QStringLiteral("codprod")).toInt();
    if (!RunSaleStep(this, [&] {
            RemoveSaleProduct(db::Database::main(), SaleKind::Counter, numped_, codprod,
                              ui::Session::CurrentUserCode());
        }))
        return;
    clearItemBoxes();
    reloadItems();
    itemBoxes_.product->edit()->setFocus(Qt::OtherFocusReason);
}

void TfrmVendas::btnCancelClick() {
    if (!isEntering()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer excluir o pedido?"), ui::Dialogs::question(), this))
        return;
    // When the delete fails, leaveIfTakenElsewhere checks whether the order was billed or deleted
    // on another station. Only then does the window go idle; otherwise the order stays under
    // entry.
    if (!RunSaleStep(this, [&] { DeleteSaleOrder(db::Database::main(), SaleKind::Counter, numped_); })) {
        leaveIfTakenElsewhere();
        return;
    }
    numped_ = 0;
    items_->close();
    lblTotal_->clear();
    itemBoxes_.order->clear();
    setEntering(false);
}

void TfrmVendas::btnFinalizarClick() {
    if (!isEntering()) return;
    // Checked before anything is read, so an order already closed elsewhere is never handed to the
    // payment plan.
    if (leaveIfTakenElsewhere()) return;
    // Counts the rows loaded by the last reloadItems.
    if (items_->rowCount() == 0) {
        ui::Dialogs::info(
            QStringLiteral("Este pedido não tem itens. Insira um produto ou serviço, ou exclua o pedido."),
            ui::Dialogs::attention(), this);
        return;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer encerrar o pedido?"), ui::Dialogs::question(), this))
        return;

    // What the payment plan needs, read as it stands now.
    SaleForPlan sale;
    sale.numped = numped_;
    try {
        // The total handed to the plan is read again from the database, not taken from lblTotal_.
        sale.total = ReadOrderTotals(db::Database::main(), numped_).net;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Student data comes from studentRow_, the row kept by the last showStudent, not from the
    // labels.
    auto text = [this](const char* column) { return studentRow_.value(QString::fromLatin1(column)).toString(); };
    sale.codcli = codcli_;
    sale.cliente = text("cliente");
    sale.cpf = text("cpf");
    sale.cnpj = text("cnpj");
    sale.endereco = text("endereco");
    sale.bairro = text("bairro");
    sale.cidade = text("cidade");
    sale.uf = text("uf");
    sale.tel1 = text("tel1");
    sale.tel2 = text("tel2");
    sale.tel3 = text("tel3");
    // fetchAll runs before the loop, whose bound is rowCount.
    items_->fetchAll();
    for (int r = 0; r < items_->rowCount(); ++r) {
        SaleLine line;
        line.codprod = items_->value(r, QStringLiteral("codprod")).toString();
        line.und = items_->value(r, QStringLiteral("und")).toString();
        line.descricao = items_->value(r, QStringLiteral("descricao")).toString();
        line.qt = Fixed4::fromVariant(items_->value(r, QStringLiteral("qt")));
        line.punit = Money::fromVariant(items_->value(r, QStringLiteral("punit")));
        line.vlliq = Money::fromVariant(items_->value(r, QStringLiteral("vlliq")));
        line.revenda = items_->value(r, QStringLiteral("revenda")).toString();
        sale.items << line;
    }

    // The window goes idle before the plan opens; the order number travels on only in sale.numped.
    numped_ = 0;
    setEntering(false);
    // With no opener registered, no plan opens, and the success message below is still shown.
    if (const SalePlanOpener& opener = CurrentSalePlanOpener()) opener(this, sale);
    items_->close();
    lblTotal_->clear();
    itemBoxes_.order->clear();
    ui::Dialogs::info(QStringLiteral("Pedido gravado com sucesso."), ui::Dialogs::attention(), this);
}

bool TfrmVendas::leaveIfTakenElsewhere() {
    // Starts as true, so a failed check keeps the order under entry; only a confirmed closed order
    // resets the window.
    bool open = true;
    if (!RunSaleStep(this, [&] { open = SaleOrderStillOpen(db::Database::main(), SaleKind::Counter, numped_); }))
        return false;
    if (open) return false;
    ui::Dialogs::info(
        QStringLiteral("Este pedido foi faturado ou excluído em outra estação e não está mais em digitação."),
        ui::Dialogs::attention(), this);
    numped_ = 0;
    items_->close();
    lblTotal_->clear();
    itemBoxes_.order->clear();
    setEntering(false);
    return true;
}

void TfrmVendas::clearItemBoxes() { itemBoxes_.clearItem(); }

void TfrmVendas::reloadItems() {
    try {
        LoadOrderLines(itemsView_, items_, numped_, counterItemColumns());
        // If LoadOrderLines throws, the total keeps its previous text and only the error is shown.
        lblTotal_->setText(ReadOrderTotals(db::Database::main(), numped_).net.format());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmVendas::handleKey(QKeyEvent* event) {
    QPushButton* target = nullptr;
    // F1, F5 and F6 click their buttons only when enabled, and are consumed either way. A disabled
    // button never lets the key fall through to the base handler.
    switch (event->key()) {
        case Qt::Key_F1:
            target = btnNovo_;
            break;
        case Qt::Key_F5:
            target = btnFinalizar_;
            break;
        case Qt::Key_F6:
            target = btnCancel_;
            break;
        case Qt::Key_Escape:
            // Esc leaves only as "Sair" does: while an order is under entry it stays.
            if (!btnSair_->isEnabled()) return true;
            break;
        default:
            break;
    }
    if (target) {
        if (target->isEnabled()) target->click();
        return true;
    }
    // Other keys, and Esc while Sair is enabled, go to the base handler.
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::receivables::sales
