/*
 * Two list windows read the order table joined with the client table. The lookup window reads two
 * dd/mm/yyyy boxes, both filled with today's date, and loads the orders dated between them. The
 * cancellation window loads the orders with no billing date and deletes one through a right-click
 * popup on its grid. Both build their grid with orderGrid and call fitOrderColumns after every
 * load, and each constructor runs its load once so the window opens already filled. Database
 * errors show a dialog and the grid keeps what it had.
 */
#include "receivables/sales/TfrmConsultaPedidos.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "receivables/sales/SaleOrders.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::sales {

// Orders come sorted by date, then client name, then number. Between includes both ends, so the
// same date in both boxes gives that day's orders.
QString OrdersOfPeriodSql() {
    return QStringLiteral(
        "select pedido.numped, pedido.dtpedido, cadcliente.codcli, cadcliente.cliente, pedido.vlliquido "
        "from pedido join cadcliente on pedido.codcli = cadcliente.codcli "
        "where pedido.dtpedido between :inicio and :fim order by pedido.dtpedido, cadcliente.cliente, pedido.numped");
}

// A null dtfatura is the only condition, so any order with a billing date is left out; the
// statement takes no parameters.
QString UnbilledOrdersSql() {
    return QStringLiteral(
        "select pedido.dtpedido, pedido.numped, pedido.codcli, cadcliente.cliente, pedido.vlliquido "
        "from pedido join cadcliente on pedido.codcli = cadcliente.codcli "
        "where pedido.dtfatura is null order by pedido.dtpedido, cadcliente.cliente, pedido.numped");
}

namespace {

// The model gets owner as parent and goes back through the out-parameter so the caller keeps it in
// its member; the view has no parent until a layout or tab takes it.
QTableView* orderGrid(QWidget* owner, ui::QueryModel** model) {
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("gridPedidos"));
    ui::SetupGrid(view);
    *model = new ui::QueryModel(owner);
    view->setModel(*model);
    return view;
}

// After ApplyColumns, the last section stops stretching and the client-name column takes the free
// width instead. When the query has no "cliente" column, columnOf gives a negative value and no
// column stretches.
void fitOrderColumns(QTableView* view, ui::QueryModel* model, const QList<ui::ListColumn>& columns) {
    ui::ApplyColumns(view, model, columns);
    view->horizontalHeader()->setStretchLastSection(false);
    const int name = model->columnOf(QStringLiteral("cliente"));
    if (name >= 0) view->horizontalHeader()->setSectionResizeMode(name, QHeaderView::Stretch);
}

}  // namespace

TfrmConsultaPedidos::TfrmConsultaPedidos(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmConsultaPedidos"));
    setWindowTitle(QStringLiteral("Consulta de Pedidos"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmConsultaPedidos::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Digite o período dos pedidos:")));
    const ui::EditMask mask(QStringLiteral("!99/99/0000;1;_"));
    edtDataIni_ = new QLineEdit;
    edtDataIni_->setObjectName(QStringLiteral("edtDataIni"));
    edtDataFim_ = new QLineEdit;
    edtDataFim_->setObjectName(QStringLiteral("edtDataFim"));
    for (QLineEdit* e : {edtDataIni_, edtDataFim_}) {
        e->setInputMask(mask.inputMask());
        e->setMaximumWidth(110);
        // Both boxes start at today, and the load at the end of the constructor uses them, so the
        // window opens with today's orders.
        e->setText(BrDate(Clock::today()));
    }
    period->addWidget(edtDataIni_);
    period->addWidget(new QLabel(QStringLiteral("a")));
    period->addWidget(edtDataFim_);
    period->addStretch();
    layout->addLayout(period);
    auto* tabs = new QTabWidget;
    view_ = orderGrid(this, &model_);
    tabs->addTab(view_, QStringLiteral("Relação de Pedidos"));
    layout->addWidget(tabs, 1);
    resize(820, 560);
    btnPesquisarClick();
}

void TfrmConsultaPedidos::btnPesquisarClick() {
    bool okFirst = false, okLast = false;
    const QDate first = ParseBrDate(edtDataIni_->text(), &okFirst);
    const QDate last = ParseBrDate(edtDataFim_->text(), &okLast);
    // The start box is checked first: when both dates are bad, only the start box is named and
    // focused. A date is refused when ParseBrDate reports failure or when it gives an invalid
    // QDate.
    QLineEdit* wrong =
        !okFirst || !first.isValid() ? edtDataIni_ : (!okLast || !last.isValid() ? edtDataFim_ : nullptr);
    if (wrong) {
        ui::Dialogs::error(
            QStringLiteral("\"%1\" não é uma data válida. Digite a data como dd/mm/aaaa.").arg(wrong->text()),
            ui::Dialogs::attention(), this);
        // Focus goes back to the bad box and nothing is loaded, so the grid keeps its last rows.
        wrong->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        // The keys "inicio" and "fim" bind :inicio and :fim in OrdersOfPeriodSql.
        model_->load(OrdersOfPeriodSql(), {{"inicio", first}, {"fim", last}});
        fitOrderColumns(view_, model_,
                        {{"numped", QStringLiteral("Pedido")},
                         {"dtpedido", QStringLiteral("Dt.Pedido"), ui::ColumnFormat::Date},
                         {"codcli", QStringLiteral("Código")},
                         {"cliente", QStringLiteral("Aluno")},
                         {"vlliquido", QStringLiteral("Valor"), ui::ColumnFormat::Money}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

TfrmCancelPedidos::TfrmCancelPedidos(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmCancelPedidos"));
    setWindowTitle(QStringLiteral("Cancelamento de Pedidos"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Atualizar"), QStringLiteral("btnAtualizar")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmCancelPedidos::btnAtualizarClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    view_ = orderGrid(this, &model_);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    QAction* remove = popup->addAction(QStringLiteral("Excluir Pedido"));
    remove->setObjectName(QStringLiteral("ExcluirPedido"));
    connect(remove, &QAction::triggered, this, &TfrmCancelPedidos::ExcluirPedidoClick);
    connect(view_, &QTableView::customContextMenuRequested, this, [this, popup](const QPoint& at) {
        // A right-click on empty grid area opens nothing. Making the clicked cell current before
        // exec matters because ExcluirPedidoClick acts on currentIndex, not on the click position.
        const QModelIndex index = view_->indexAt(at);
        if (!index.isValid()) return;
        view_->setCurrentIndex(index);
        popup->exec(view_->viewport()->mapToGlobal(at));
    });
    layout->addWidget(view_, 1);
    auto* note =
        new QLabel(QStringLiteral("Obs.: Para excluir o pedido deve-se usar clicar com o botão direito do mouse "
                                  "sobre o pedido que se deseja excluir."));
    note->setWordWrap(true);
    layout->addWidget(note);
    resize(820, 560);
    btnAtualizarClick();
}

void TfrmCancelPedidos::btnAtualizarClick() {
    try {
        model_->load(UnbilledOrdersSql());
        fitOrderColumns(view_, model_,
                        {{"dtpedido", QStringLiteral("Data"), ui::ColumnFormat::Date},
                         {"numped", QStringLiteral("Pedido")},
                         {"codcli", QStringLiteral("Código")},
                         {"cliente", QStringLiteral("Cliente")},
                         {"vlliquido", QStringLiteral("Valor"), ui::ColumnFormat::Money}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmCancelPedidos::ExcluirPedidoClick() {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return;
    // The order number is read by column name from the current row, so it does not depend on where
    // "numped" sits in the grid.
    const qint64 numped = model_->value(current.row(), QStringLiteral("numped")).toLongLong();
    try {
        // CancelUnbilledOrder reports one of three outcomes. Billed and Gone cover orders that
        // changed after the list was read, and each shows its own message.
        switch (CancelUnbilledOrder(db::Database::main(), numped)) {
            case CancelOutcome::Deleted:
                break;
            case CancelOutcome::Billed:
                ui::Dialogs::warn(QStringLiteral("Este pedido já foi faturado e não pode ser excluído."),
                                  ui::Dialogs::attention(), this);
                break;
            case CancelOutcome::Gone:
                ui::Dialogs::info(QStringLiteral("Este pedido já havia sido excluído."), ui::Dialogs::attention(),
                                  this);
                break;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The refresh runs in every case, a database error included, so the list also drops orders
    // that were billed or deleted elsewhere.
    btnAtualizarClick();
}

}  // namespace tessaly::receivables::sales
