/*
 * Builds the cashier's main window: three tabs whose grids are fed by ui::QueryModel instances
 * loaded from SQL helpers and refreshed after every command that changes data. The first tab lists
 * orders to bill and their items. The second lists pending titles, whose context menu covers
 * payment plans, conciliation, one-off entries and reversal. The third shows received values per
 * currency and per entry, for one till user or all of them. A one-second timer keeps the clock
 * label current until closing() stops it. Two smaller windows, order details and the reprint of a
 * closed day, are built at the end.
 */
#include "cashdesk/TfrmFaturamento.h"

#include "cashdesk/CashHub.h"
#include "cashdesk/TfrmParcelamentoConciliacao.h"
#include "cashdesk/TfrmRecebimentoAvulso.h"
#include "cashdesk/CashSession.h"
#include "cashdesk/HubReceipt.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/TfrmSangria.h"
#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "receivables/SalePlan.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

namespace {

// The view is created without a parent and only becomes owned once the caller adds it to a layout
// or splitter; SetupGrid runs before the model is attached.
QTableView* hubGrid(const QString& name, ui::QueryModel* model) {
    auto* g = new QTableView;
    g->setObjectName(name);
    ui::SetupGrid(g);
    g->setModel(model);
    return g;
}

// Upper-cases what the user types and keeps the cursor where it was, so typing "a" after "JO"
// gives "JOA" with the cursor still at 3. setText does not emit textEdited, so the rewrite does
// not re-enter this handler; FollowText then runs the search on typed changes.
void hubUpperSearch(QLineEdit* edit, const std::function<void()>& search) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text != text.toUpper()) {
            const int at = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(at);
        }
    });
    ui::FollowText(edit, search, ui::FollowedSearch::Changes::Typed);
}

// Shared by the three tabs, so a right click on any of their grids acts on the row under the mouse
// before the menu opens.
void hubMenuOn(QTableView* grid, QMenu* menu) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu, [grid, menu](const QPoint& at) {
        // The menu acts on the row under the mouse: it becomes the current one (a row already in a
        // multiple selection keeps the selection).
        const QModelIndex under = grid->indexAt(at);
        // A click below the last row leaves the selection and current row as they were, and the
        // menu still opens, so its commands act on the previous current row.
        if (under.isValid()) {
            // Keeping an existing multiple selection is what lets "Conciliar Títulos Selecionados"
            // see every selected title.
            if (grid->selectionModel()->isRowSelected(under.row(), QModelIndex()))
                grid->selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
            else
                grid->selectRow(under.row());
        }
        menu->popup(grid->viewport()->mapToGlobal(at));
    });
}

// Columns as wide as what they show, the name column taking the rest of the grid.
void hubFitColumns(QTableView* grid, ui::QueryModel* model, const char* wide) {
    // The last section must stop stretching, otherwise both it and the named column would share
    // the spare width.
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->resizeColumnsToContents();
    const int column = model->columnOf(QString::fromLatin1(wide));
    // columnOf returns a negative number for an unknown name, and then no column stretches at all.
    if (column >= 0) grid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
}

// Odd record numbers white on grey, even ones black on white.
void hubAlternateRows(QTableView* grid) {
    // Row indexes start at 0, so indexes 0, 2, 4 (the first, third and fifth records) get the grey
    // background.
    ui::SetRowColours(grid, {[](const QModelIndex& i) { return i.row() % 2 == 0 ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white); },
                             [](const QModelIndex& i) { return i.row() % 2 == 0 ? QColor(Qt::white) : QColor(Qt::black); }});
}

}  // namespace

// The tabs are built before anything loads, because the loaders read the edits, grids and models
// they create. The received-values tab is not loaded here; it fills only on a tab change or a user
// choice.
TfrmFaturamento::TfrmFaturamento(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmFaturamento"));
    setWindowTitle(QStringLiteral("Faturamento"));
    resize(1300, 700);
    addTitle(QStringLiteral("Faturamento"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    // Shows the time at once instead of leaving the label empty until the first timer tick.
    lblHora_ = new QLabel(Clock::now().time().toString(QStringLiteral("hh:mm:ss")));
    lblHora_->setObjectName(QStringLiteral("lblHora"));
    bar->addSpacing(24);
    bar->addWidget(lblHora_);
    bar->addStretch(1);
    // The connections below rely on the returned buttons being in the order they were given.
    const auto top = addButtonRow(bar, {{QStringLiteral("Recebimentos de Títulos em Aberto"), QStringLiteral("btnRecebe")},
                                        {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(top.at(0), &QPushButton::clicked, this, [this] { btnRecebeClick(); });
    connect(top.at(1), &QPushButton::clicked, this, [this] { reject(); });
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this,
            [this] { lblHora_->setText(Clock::now().time().toString(QStringLiteral("hh:mm:ss"))); });
    // Ticks every 1000 ms; closing() stops it.
    clock_->start(1000);

    auto* body = new QVBoxLayout(workArea());
    body->setContentsMargins(6, 4, 6, 4);
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(tabs_);
    tabs_->addTab(buildOrdersTab(), QStringLiteral("Listagem"));
    tabs_->addTab(buildPendingTab(), QStringLiteral("Faturados Pendentes"));
    tabs_->addTab(buildReceivedTab(), QStringLiteral("Valores Recebidos"));

    loadOrders();
    loadPending();
    loadUsers();
    tabs_->setCurrentIndex(Listagem);
    // Connected after the initial tab is chosen, so startup does not trigger it. Every tab change
    // reloads the received values and both lists, whichever tab is entered.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        btnAtualizarClick();
        refreshLists();
    });
}

TfrmFaturamento::~TfrmFaturamento() = default;

bool TfrmFaturamento::handleKey(QKeyEvent* event) {
    const int key = event->key();
    QWidget* focus = QApplication::focusWidget();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
        (focus == grdPedidos_ || focus == grdPendentes_)) {
        // The key is consumed even when the grid has no current row, so Enter then does nothing at
        // all instead of reaching the base window.
        if (static_cast<QTableView*>(focus)->currentIndex().isValid()) openContextMenu(focus);
        return true;
    }
    // Every other key, and Enter on any other widget, keeps the base window's handling.
    return ui::BaseWindow::handleKey(event);
}

QWidget* TfrmFaturamento::buildOrdersTab() {
    // The orders grid sits above its items grid in a 3:2 split. A single click loads the items of
    // the clicked order; a double click or the "Gerar" entry bills it.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Digite o Nome do Aluno Desejado:")));
    edtCliente_ = new QLineEdit;
    edtCliente_->setObjectName(QStringLiteral("edtCliente"));
    search->addWidget(edtCliente_, 1);
    layout->addLayout(search);
    // Both models are children of the window, so they outlive the grids' tab pages only as long as
    // the window does.
    orders_ = new ui::QueryModel(this);
    items_ = new ui::QueryModel(this);
    grdPedidos_ = hubGrid(QStringLiteral("DBGrid1"), orders_);
    grdItens_ = hubGrid(QStringLiteral("DBGrid2"), items_);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(grdPedidos_);
    split->addWidget(grdItens_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    layout->addWidget(new QLabel(QStringLiteral(
        "Obs.: Para gerar o pedido tem que clicar duas vezes ou clicar com o botão direito no pedido desejado.")));
    hubUpperSearch(edtCliente_, [this] { loadOrders(); });
    connect(grdPedidos_, &QTableView::doubleClicked, this, [this] { btnGeraFaturamentoClick(); });
    connect(grdPedidos_, &QTableView::clicked, this, [this] { LoadOrderItems(); });
    ordersMenu_ = new QMenu(this);
    connect(ordersMenu_->addAction(QStringLiteral("Gerar")), &QAction::triggered, this, [this] { btnGeraFaturamentoClick(); });
    hubMenuOn(grdPedidos_, ordersMenu_);
    return page;
}

QWidget* TfrmFaturamento::buildPendingTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Digite o Nome do Aluno Desejado:")));
    edtNome_ = new QLineEdit;
    edtNome_->setObjectName(QStringLiteral("edtNome"));
    search->addWidget(edtNome_, 1);
    layout->addLayout(search);
    pending_ = new ui::QueryModel(this);
    grdPendentes_ = hubGrid(QStringLiteral("DBGrid3"), pending_);
    // Extended selection (Ctrl and Shift clicks) is what "Conciliar Títulos Selecionados" needs to
    // gather two or more titles.
    grdPendentes_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(grdPendentes_, 1);
    layout->addWidget(new QLabel(
        QStringLiteral("Obs.: Para acertar o recebimento tem que clicar o botão direito no pedido desejado.")));
    hubUpperSearch(edtNome_, [this] { loadPending(); });
    pendingMenu_ = new QMenu(this);
    connect(pendingMenu_->addAction(QStringLiteral("Parcelar Pedido")), &QAction::triggered, this,
            [this] { ParcelarPedido1Click(); });
    connect(pendingMenu_->addAction(QStringLiteral("Conciliar Títulos deste Aluno")), &QAction::triggered, this,
            [this] { ConciliarPedidosAluno1Click(); });
    connect(pendingMenu_->addAction(QStringLiteral("Conciliar Títulos Selecionados")), &QAction::triggered, this,
            [this] { ConciliarPedidosSelecionados1Click(); });
    pendingMenu_->addSeparator();
    connect(pendingMenu_->addAction(QStringLiteral("Fazer Lançamento Avulso")), &QAction::triggered, this,
            [this] { FazerLancamentoAvulso1Click(); });
    connect(pendingMenu_->addAction(QStringLiteral("Estornar Lançamento")), &QAction::triggered, this,
            [this] { Estornar1Click(); });
    hubMenuOn(grdPendentes_, pendingMenu_);
    return page;
}

QWidget* TfrmFaturamento::buildReceivedTab() {
    // Holds the till-user choice and four buttons above two grids: per-currency totals on the left
    // and individual entries on the right, in a 1:3 width ratio.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("USUÁRIO DO CAIXA")));
    cmbUsuario_ = new QComboBox;
    cmbUsuario_->setObjectName(QStringLiteral("cmbUsuario"));
    cmbUsuario_->setMinimumWidth(220);
    controls->addWidget(cmbUsuario_);
    controls->addStretch(1);
    const auto buttons = addButtonRow(controls, {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                                 {QStringLiteral("Atualizar"), QStringLiteral("btnAtualizar")},
                                                 {QStringLiteral("  Imprimir Fechamento"), QStringLiteral("btnImpFechamento")},
                                                 {QStringLiteral("Encerrar Caixa"), QStringLiteral("btnEncerra")}});
    connect(buttons.at(0), &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(buttons.at(1), &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(buttons.at(2), &QPushButton::clicked, this, [this] { btnImpFechamentoClick(); });
    connect(buttons.at(3), &QPushButton::clicked, this, [this] { btnEncerraClick(); });
    layout->addLayout(controls);

    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("VALORES RECEBIDOS SINTÉTICOS")));
    synthetic_ = new ui::QueryModel(this);
    grdSintetico_ = hubGrid(QStringLiteral("DBGrid5"), synthetic_);
    left->addWidget(grdSintetico_, 1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("TOTAL FATURAMENTO")));
    // Stays "0,00" until btnAtualizarClick first sums the per-currency totals.
    lblTotal_ = new QLabel(QStringLiteral("0,00"));
    lblTotal_->setObjectName(QStringLiteral("lblTotalFaturamento"));
    QFont f = lblTotal_->font();
    f.setBold(true);
    lblTotal_->setFont(f);
    totalRow->addWidget(lblTotal_);
    totalRow->addStretch(1);
    left->addLayout(totalRow);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("VALORES RECEBIDOS ANALÍTICOS")));
    analytic_ = new ui::QueryModel(this);
    grdAnalitico_ = hubGrid(QStringLiteral("DBGrid4"), analytic_);
    right->addWidget(grdAnalitico_, 1);
    grids->addLayout(left, 1);
    grids->addLayout(right, 3);
    layout->addLayout(grids, 1);

    receivedMenu_ = new QMenu(this);
    connect(receivedMenu_->addAction(QStringLiteral("Lançar Abastecimento")), &QAction::triggered, this,
            [this] { LanarAbastecimento1Click(); });
    connect(receivedMenu_->addAction(QStringLiteral("Lançar Sangria")), &QAction::triggered, this,
            [this] { LanarSangria1Click(); });
    connect(receivedMenu_->addAction(QStringLiteral("Imprimir Recibo")), &QAction::triggered, this,
            [this] { PrintReceivedValueReceipt(this, analytic_, grdAnalitico_->currentIndex().row()); });
    hubMenuOn(grdAnalitico_, receivedMenu_);
    // A double click opens the items of the entry's order, using its hidden numped column.
    connect(grdAnalitico_, &QTableView::doubleClicked, this, [this] { DBGrid4DblClick(); });
    return page;
}

QAction* TfrmFaturamento::action(const QString& caption) const {
    // The menus are searched in the order orders, pending, received, and the first exact caption
    // match wins, accents included; nullptr means no entry has that caption.
    for (QMenu* m : {ordersMenu_, pendingMenu_, receivedMenu_})
        for (QAction* a : m->actions())
            if (a->text() == caption) return a;
    return nullptr;
}

// ---------------------------------------------------------------- lists

void TfrmFaturamento::loadOrders() {
    try {
        // The typed name goes through LikeLiteral into the "busca" parameter. A failed query is
        // reported, and the grid is still formatted below with whatever rows the model holds.
        orders_->load(OrdersToBillSql(), {{"busca", LikeLiteral(edtCliente_->text())}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    ui::ApplyColumns(grdPedidos_, orders_,
                     {{"dtpedido", "Dt.Pedido", ui::ColumnFormat::Date},
                      {"numped", "Pedido"},
                      {"codcli", "Cód.Cliente"},
                      {"cliente", "Cliente"},
                      {"vlliquido", "Vl. Total", ui::ColumnFormat::Money}});
    hubFitColumns(grdPedidos_, orders_, "cliente");
    // Choosing the first row gives LoadOrderItems a current order to show; with no orders nothing
    // is selected.
    if (orders_->rowCount() > 0) grdPedidos_->selectRow(0);
    LoadOrderItems();
}

void TfrmFaturamento::LoadOrderItems() {
    const QModelIndex at = grdPedidos_->currentIndex();
    // Without a current row the items query still runs, with numped 0.
    const qint64 numped = at.isValid() ? orders_->value(at.row(), QStringLiteral("numped")).toLongLong() : 0;
    try {
        items_->load(OrderItemsSql(), {{"numped", numped}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    ui::ApplyColumns(grdItens_, items_,
                     {{"codprod", "Código"},
                      {"descricao", "Produto"},
                      {"qt", "Qtde.", ui::ColumnFormat::Money},
                      {"punit", "Preço", ui::ColumnFormat::Money},
                      {"vlliq", "Total", ui::ColumnFormat::Money},
                      {"und", "", ui::ColumnFormat::Text, {}, true},
                      {"revenda", "", ui::ColumnFormat::Text, {}, true}});
    hubFitColumns(grdItens_, items_, "descricao");
}

void TfrmFaturamento::loadPending() {
    try {
        // Follows the same pattern as loadOrders: a LIKE search on the typed name, with errors
        // reported and the columns formatted in any case.
        pending_->load(PendingTitlesSql(), {{"busca", LikeLiteral(edtNome_->text())}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    ui::ApplyColumns(grdPendentes_, pending_,
                     {{"codrec", "Lançamento"},
                      {"numped", "Pedido"},
                      {"codcli", "Cód.Cliente"},
                      {"cliente", "Cliente"},
                      {"vlliq", "Total", ui::ColumnFormat::Money},
                      {"historico", "Historico"},
                      {"codusur", "", ui::ColumnFormat::Text, {}, true},
                      {"cpf", "", ui::ColumnFormat::Text, {}, true}});
    hubFitColumns(grdPendentes_, pending_, "cliente");
    // Gives the context-menu commands a current title without needing a click first.
    if (pending_->rowCount() > 0) grdPendentes_->selectRow(0);
}

void TfrmFaturamento::refreshLists() {
    loadOrders();
    loadPending();
}

void TfrmFaturamento::loadUsers() {
    // Signals are blocked while the list is rebuilt, so clearing and refilling it notifies no
    // listener.
    cmbUsuario_->blockSignals(true);
    cmbUsuario_->clear();
    // Code 0 stands for every user; chosenUser returns it for this entry.
    cmbUsuario_->addItem(QStringLiteral("<<TODOS>>"), 0);
    try {
        // Only users whose fechaCaixa is 'S' are offered, sorted by login.
        for (const db::Row& r : database().rows("select codusur, login from cadusuario where fechaCaixa = 'S' order by login"))
            cmbUsuario_->addItem(r.value("login").toString(), r.value("codusur").toInt());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Users whose profile code is not "1" are locked to their own code. When that code is missing
    // from the list, findData gives -1 and the combo falls back to index 0.
    if (ui::Session::CurrentProfileCode() != QLatin1String("1")) {
        const int at = cmbUsuario_->findData(ui::Session::CurrentUserCode().toInt());
        cmbUsuario_->setCurrentIndex(at < 0 ? 0 : at);
        cmbUsuario_->setEnabled(false);
    }
    cmbUsuario_->blockSignals(false);
    // activated fires only on a user's choice, not on the programmatic setCurrentIndex above. The
    // constructor calls this function once, so there is one connection.
    connect(cmbUsuario_, &QComboBox::activated, this, [this] { btnAtualizarClick(); });
}

int TfrmFaturamento::chosenUser() const { return cmbUsuario_->currentData().toInt(); }

void TfrmFaturamento::btnAtualizarClick() {
    try {
        // The helpers return a query and its parameters as a pair, both built for the chosen user
        // (0 meaning all).
        const auto [curSql, curParams] = ReceivedPerCurrencySql(chosenUser());
        synthetic_->load(curSql, curParams);
        // Every row is fetched before summing, so the total covers all currencies and not only
        // those fetched so far. For example, rows of 150,00 and 50,00 show 200,00.
        synthetic_->fetchAll();
        Money total;
        for (int r = 0; r < synthetic_->rowCount(); ++r) total += Money::fromVariant(synthetic_->value(r, QStringLiteral("total")));
        lblTotal_->setText(total.format());
        const auto [rowsSql, rowsParams] = ReceivedRowsSql(chosenUser());
        analytic_->load(rowsSql, rowsParams);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    ui::ApplyColumns(grdSintetico_, synthetic_,
                     {{"codmoeda", "", ui::ColumnFormat::Text, {}, true},
                      {"moeda", "MOEDA"},
                      {"total", "TOTAL", ui::ColumnFormat::Money}});
    QList<ui::ListColumn> analyticColumns = {{"codrec", "LANÇ."},
                                             {"cliente", "ALUNO"},
                                             {"moeda", "MOEDA"},
                                             {"vlliq", "TOTAL", ui::ColumnFormat::Money},
                                             {"parcela", "PARC."},
                                             {"dtvencimento", "VENCIMENTO", ui::ColumnFormat::Date}};
    // These columns are loaded but hidden; numped is what DBGrid4DblClick opens.
    for (const char* hidden : {"numped", "dtfaturamento", "dtquitacao", "historico", "codusur", "codusurbaixa", "codcli"})
        analyticColumns.append({hidden, "", ui::ColumnFormat::Text, {}, true});
    ui::ApplyColumns(grdAnalitico_, analytic_, analyticColumns);
    hubFitColumns(grdSintetico_, synthetic_, "moeda");
    hubFitColumns(grdAnalitico_, analytic_, "cliente");
    hubAlternateRows(grdSintetico_);
    hubAlternateRows(grdAnalitico_);
}

// ---------------------------------------------------------------- billing

void TfrmFaturamento::btnGeraFaturamentoClick() {
    const QModelIndex at = grdPedidos_->currentIndex();
    // Billing needs a current order; the user code and login of the session are passed to
    // BillOrder.
    if (!at.isValid() || orders_->rowCount() == 0) return;
    const qint64 numped = orders_->value(at.row(), QStringLiteral("numped")).toLongLong();
    try {
        const HubOutcome out =
            BillOrder(database(), numped, {ui::Session::CurrentUserCode().toInt(), ui::Session::CurrentLogin()});
        // A refusal is an outcome and not an error, so it shows as information; database failures
        // go to dbError.
        if (!out.done) ui::Dialogs::info(out.refusal, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Runs whether the order was billed, refused or failed, so both lists always show the
    // database's current state.
    refreshLists();
}

void TfrmFaturamento::Estornar1Click() {
    const QModelIndex at = grdPendentes_->currentIndex();
    if (!at.isValid() || pending_->rowCount() == 0) return;
    const qint64 codrec = pending_->value(at.row(), QStringLiteral("codrec")).toLongLong();
    try {
        // Reversal goes through up to three gates in order: a refusal text from CheckReversal
        // stops at once, a borderô asks an extra question, and then the reversal itself must be
        // confirmed.
        const ReversalCheck check = CheckReversal(database(), codrec);
        if (!check.refusal.isEmpty()) {
            ui::Dialogs::warn(check.refusal, ui::Dialogs::attention(), this);
            // Each early return (refusal, cancelled question) also skips refreshLists below; the
            // lists are only reloaded after ReverseBilling runs or a database error occurs.
            return;
        }
        if (check.askBordero &&
            !ui::Dialogs::ask(QStringLiteral("Este pedido é um borderô, deseja continuar mesmo assim?"),
                              ui::Dialogs::question(), this))
            return;
        if (!ui::Dialogs::ask(QStringLiteral("Deseja estorna o faturamento?"), ui::Dialogs::question(), this)) return;
        const HubOutcome out = ReverseBilling(database(), codrec);
        // A failure with an empty refusal text is shown to no one.
        if (!out.done && !out.refusal.isEmpty()) ui::Dialogs::warn(out.refusal, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    refreshLists();
}

void TfrmFaturamento::ParcelarPedido1Click() {
    const QModelIndex at = grdPendentes_->currentIndex();
    if (!at.isValid() || pending_->rowCount() == 0) return;
    // The user confirms before the opener is checked, so the unavailable message comes after the
    // question.
    if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente parcelar este pedido?"), ui::Dialogs::question(), this)) return;
    const receivables::SalePlanOpener& opener = receivables::CurrentSalePlanOpener();
    if (!opener) {
        ui::Dialogs::info(QStringLiteral("O parcelamento de pedidos não está disponível."), ui::Dialogs::attention(), this);
        return;
    }
    receivables::SaleForPlan sale;
    const db::Row row = pending_->rowAt(at.row());
    // The sale is assembled from three sources: the pending row, the client record from
    // cadcliente, and the order items from OrderItemsSql.
    sale.pendingCodrec = row.value("codrec").toLongLong();
    sale.numped = row.value("numped").toLongLong();
    sale.codusur = row.value("codusur").toString();
    sale.codcli = row.value("codcli").toLongLong();
    sale.total = Money::fromVariant(row.value("vlliq"));
    try {
        // When no client record matches codcli, the client fields of the sale stay empty and the
        // plan still opens.
        if (const auto c = database().first(
                "select cliente, cpf, cnpj, endereco, bairro, cidade, uf, Tel1, Tel2, Tel3 from cadcliente where codcli = :c",
                {{"c", sale.codcli}})) {
            sale.cliente = c->value("cliente").toString();
            sale.cpf = c->value("cpf").toString();
            sale.cnpj = c->value("cnpj").toString();
            sale.endereco = c->value("endereco").toString();
            sale.bairro = c->value("bairro").toString();
            sale.cidade = c->value("cidade").toString();
            sale.uf = c->value("uf").toString();
            sale.tel1 = c->value("Tel1").toString();
            sale.tel2 = c->value("Tel2").toString();
            sale.tel3 = c->value("Tel3").toString();
        }
        for (const db::Row& i : database().rows(OrderItemsSql(), {{"numped", sale.numped}})) {
            receivables::SaleLine line;
            line.codprod = i.value("codprod").toString();
            line.und = i.value("und").toString();
            line.descricao = i.value("descricao").toString();
            line.qt = Fixed4::fromVariant(i.value("qt"));
            line.punit = Money::fromVariant(i.value("punit"));
            line.vlliq = Money::fromVariant(i.value("vlliq"));
            line.revenda = i.value("revenda").toString();
            sale.items.append(line);
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // A database error leaves the sale incomplete, so the plan is not opened and the lists are
        // not refreshed.
        return;
    }
    // The lists reload after the opener returns, whatever it did.
    opener(this, sale);
    refreshLists();
}

void TfrmFaturamento::ConciliarPedidosSelecionados1Click() {
    const QModelIndex current = grdPendentes_->currentIndex();
    QList<qint64> codes;
    // The codrec of every selected row is gathered, so selecting titles 10, 12 and 15 gives three
    // codes.
    for (const QModelIndex& i : grdPendentes_->selectionModel()->selectedRows())
        codes.append(pending_->value(i.row(), QStringLiteral("codrec")).toLongLong());
    // The shared CurrentSelectedCodes is overwritten before the count is checked, so it holds the
    // codes even when fewer than two were selected.
    CurrentSelectedCodes() = BuildSelectedCodes(codes);
    if (current.isValid()) grdPendentes_->setCurrentIndex(current);
    // Conciliation of a selection needs at least two titles; one title alone is refused.
    if (codes.size() < 2) {
        ui::Dialogs::warn(QStringLiteral("Não está selecionado mais de um lançamento para que possamos prosseguir."),
                          ui::Dialogs::attention(), this);
        return;
    }
    if (!current.isValid()) return;
    const db::Row row = pending_->rowAt(current.row());
    // The current row supplies the order, client and name, and the selected codes go along with
    // them.
    OpenConciliation(this, {row.value("numped").toLongLong(), row.value("codcli").toLongLong(), codes},
                     row.value("cliente").toString());
    refreshLists();
}

void TfrmFaturamento::FazerLancamentoAvulso1Click() {
    TfrmRecebimentoAvulso window(this);
    // The received values are reloaded only when the one-off window reports that it recorded an
    // entry.
    window.exec();
    if (window.recorded()) btnAtualizarClick();
}

void TfrmFaturamento::ConciliarPedidosAluno1Click() {
    const QModelIndex current = grdPendentes_->currentIndex();
    // Unlike the selected-titles command, this one passes an empty code list and only needs the
    // current row's order and client.
    if (!current.isValid() || pending_->rowCount() == 0) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja conciliar os pedidos deste cliente?"), ui::Dialogs::question(), this))
        return;
    const db::Row row = pending_->rowAt(current.row());
    OpenConciliation(this, {row.value("numped").toLongLong(), row.value("codcli").toLongLong(), {}},
                     row.value("cliente").toString());
    refreshLists();
}

// ---------------------------------------------------------------- received values

void TfrmFaturamento::btnImprimirClick() {
    try {
        // The cash currency code comes from the "moedadinheiro" parameter; a missing or
        // non-numeric value becomes 0.
        const int cashMeans = ui::Parameters::read().text(QStringLiteral("moedadinheiro")).toInt();
        // The statement covers the open cash session of the chosen user (0 for all), and the same
        // time stamp goes to both the page and the saved copy.
        const CashStatement s = LoadOpenCashStatement(database(), chosenUser(), cashMeans);
        const QDateTime now = Clock::now();
        auto page = CashStatementPage(s, ui::Session::CurrentLogin(), now);
        SaveStatementCopy(*page, now);  // a copy that cannot be written does not stop the preview
        print::Preview(*page);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmFaturamento::btnEncerraClick() {
    // The statement is previewed before the closing question, so the user sees what will be
    // closed.
    btnImprimirClick();
    // Cancelling returns before anything is closed or refreshed.
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer fechar o caixa?"), ui::Dialogs::question(), this)) return;
    try {
        const ClosingOutcome out = CloseCashSession(
            database(), {ui::Session::CurrentUserCode().toInt(), ui::Session::CurrentLogin(), chosenUser()});
        // A closing with a total of 0 found no open entries, and the user is told so instead of
        // being left with a silent result.
        if (out.total() == 0)
            ui::Dialogs::info(QStringLiteral("Não há movimentos em aberto para encerrar."), ui::Dialogs::information(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Refreshes the received values after a closing or a database error, but not after a cancel.
    btnAtualizarClick();
}

void TfrmFaturamento::btnImpFechamentoClick() {
    // The reprint window is modal and reuses the till user chosen on this tab.
    TfrmImpCaixaAntigo w(chosenUser(), this);
    w.exec();
}

void TfrmFaturamento::btnRecebeClick() {
    const ui::NamedRow parameters = ui::Parameters::read();
    const QString cash = parameters.text(QStringLiteral("moedadinheiro"));
    // An empty or "0" cash-currency parameter blocks receiving before any database check.
    if (cash.isEmpty() || cash == QLatin1String("0")) {
        ui::Dialogs::info(QStringLiteral("Por favor, verifique no cadastro de parâmetros do sistema se a moeda dinnheiro "
                                         "está informada corretamente."),
                          ui::Dialogs::attention(), this);
        return;
    }
    try {
        const auto user = database().first("select RecebeTitPeloCaixa from cadusuario where codusur = :u",
                                           {{"u", ui::Session::CurrentUserCode().toInt()}});
        // A user with no cadusuario row is refused the same way as one whose RecebeTitPeloCaixa is
        // not "S".
        if (!user || user->value("RecebeTitPeloCaixa").toString() != QLatin1String("S")) {
            ui::Dialogs::info(QStringLiteral("Usuário sem permição para Receber Titulos pelo Caixa"), ui::Dialogs::attention(),
                              this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    TfrmRecebimentoCaixa desk(this);
    // When the receiving desk is left, the lists and the received values are reloaded so that new
    // receipts show here.
    desk.setOnLeave([this] {
        refreshLists();
        btnAtualizarClick();
    });
    desk.exec();
}

void TfrmFaturamento::LanarSangria1Click() {
    TfrmSangria w(this);
    // The received values are reloaded after the withdrawal window closes, whether or not anything
    // was recorded.
    w.exec();
    btnAtualizarClick();
}

void TfrmFaturamento::LanarAbastecimento1Click() {
    TfrmAbastecimento w(this);
    // Same as the withdrawal: received values are reloaded after the window closes, with no check
    // of its result.
    w.exec();
    btnAtualizarClick();
}

void TfrmFaturamento::DBGrid4DblClick() {
    const QModelIndex at = grdAnalitico_->currentIndex();
    // Needs a current entry; its hidden numped column picks the order whose items the details
    // window shows.
    if (!at.isValid()) return;
    TfrmDetPedido w(analytic_->value(at.row(), QStringLiteral("numped")).toLongLong(), this);
    w.exec();
}

void TfrmFaturamento::closing() {
    // The timer is stopped before the base closing runs, so it no longer updates the clock label
    // while the window goes away.
    clock_->stop();
    ui::BaseWindow::closing();
}

// ---------------------------------------------------------------- order details

TfrmDetPedido::TfrmDetPedido(qint64 numped, QWidget* parent) : ui::BaseWindow(parent) {
    // Loads the order's items once, in the constructor, sorted by iditem; a failed query leaves an
    // empty grid with formatted columns.
    setObjectName(QStringLiteral("frmDetPedido"));
    setWindowTitle(QStringLiteral("Detalhes do Pedido"));
    resize(760, 420);
    addTitle(QStringLiteral("Detalhes do Pedido"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    connect(addButtonRow(bar, {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}}).first(), &QPushButton::clicked,
            this, [this] { reject(); });
    auto* body = new QVBoxLayout(workArea());
    model_ = new ui::QueryModel(this);
    auto* grid = hubGrid(QStringLiteral("DBGrid1"), model_);
    body->addWidget(grid);
    try {
        model_->load("select pedidoitens.codprod, cadprod.descricao, pedidoitens.punit, pedidoitens.qt, pedidoitens.vlliq "
                     "from pedidoitens inner join cadprod on pedidoitens.codprod = cadprod.codprod "
                     "where pedidoitens.numped = :numped order by pedidoitens.iditem",
                     {{"numped", numped}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    ui::ApplyColumns(grid, model_,
                     {{"codprod", "CÓDIGO"},
                      {"descricao", "DESCRIÇÃO"},
                      {"punit", "PREÇO", ui::ColumnFormat::Money},
                      {"qt", "QTDE", ui::ColumnFormat::Money},
                      {"vlliq", "TOTAL", ui::ColumnFormat::Money}});
    hubFitColumns(grid, model_, "descricao");
}

// ---------------------------------------------------------------- reprint of a closed day

TfrmImpCaixaAntigo::TfrmImpCaixaAntigo(int chosenUser, QWidget* parent) : ui::BaseWindow(parent), chosenUser_(chosenUser) {
    // The constructor keeps the till-user code passed in; the date field starts at yesterday, the
    // most recent day this window accepts.
    setObjectName(QStringLiteral("frmImpCaixaAntigo"));
    setWindowTitle(QStringLiteral("IMRESSÃO DE CAIXAS ANTERIORES"));
    resize(560, 120);
    addTitle(QStringLiteral("IMRESSÃO DE CAIXAS ANTERIORES"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Imprimir [F3]"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(buttons.at(1), &QPushButton::clicked, this, [this] { reject(); });
    auto* body = new QHBoxLayout(workArea());
    body->addWidget(new QLabel(QStringLiteral("DATA DO CAIXA")));
    edtData_ = new QDateEdit(Clock::today().addDays(-1));
    edtData_->setObjectName(QStringLiteral("edtData"));
    edtData_->setCalendarPopup(true);
    edtData_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    body->addWidget(edtData_);
    body->addStretch(1);
}

void TfrmImpCaixaAntigo::btnImprimirClick() {
    const QDate day = edtData_->date();
    // Only days before today are accepted. If today is the 10th, the 9th prints and the 10th or
    // any later day is refused.
    if (day >= Clock::today()) {
        ui::Dialogs::warn(QStringLiteral("Data inválida"), ui::Dialogs::attention(), this);
        return;
    }
    try {
        const int cashMeans = ui::Parameters::read().text(QStringLiteral("moedadinheiro")).toInt();
        // The closed-day statement is read for the kept user code, and the day is also passed to
        // the page, unlike the open-session statement.
        const CashStatement s = LoadClosedCashStatement(db::Database::main(), day, chosenUser_, cashMeans);
        print::Preview(*CashStatementPage(s, ui::Session::CurrentLogin(), Clock::now(), day));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmImpCaixaAntigo::handleKey(QKeyEvent* event) {
    // F3 prints, matching the "Imprimir [F3]" caption; other keys keep the base handling.
    if (event->key() == Qt::Key_F3) {
        btnImprimirClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::cashdesk
