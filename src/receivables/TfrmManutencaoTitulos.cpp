/*
 * Shows a two-tab maintenance window that lists receivable and payable titles from SQL queries and
 * applies corrections to the selected title. Each list is rebuilt from its widgets: the typed
 * name, the chosen filter, the sort picked by a header click and, for payables, a period on one of
 * three date columns. The context-menu actions each take a snapshot of the shown title and pass it
 * to a correction function that returns a Correction. finishReceivable or finishPayable then warns
 * or reloads, reselects the title and, on success, sends a notice. The sort state, the filters,
 * the typed_ answers and the currency title stored between AlterarMoeda1Click and
 * btnConfirmarMoedaClick are shared across calls, and the currency panel must be opened before it
 * can be confirmed.
 */
#include "receivables/TfrmManutencaoTitulos.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "receivables/TitleMaintenance.h"
#include "receivables/TitleMaintenanceNotice.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/Session.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

namespace {

// Warning shared by the value and date prompts when the answer cannot be parsed. Nothing is sent
// to the database in that case.
const QString kInvalidAnswer = QStringLiteral("Valor informado inválido");

// Sort expressions of the list columns, in the grid's order (a click on a title picks one).
const char* const kReceivableSort[] = {"c.codcli", "c.cliente", "c.fantasia", "r.vlliq",
                                       "r.dtfaturamento", "r.dtvencimento", "r.dtquitacao"};
// Indexed by the position that sortPayables finds in its column map. These are output column names
// of the union select, not table-qualified names, because the order by applies to the whole union.
const char* const kPayableSort[] = {"codfornec", "fornecedor", "dtlancamento", "dtvencimento", "dtpagamento", "vlpago"};
// Indexed by int(PayableDate), so the order must match the payDates_ radio buttons: launch, due,
// then payment. The chosen column bounds the period in both halves of the union.
const char* const kPayableDateColumns[] = {"contaspagar.dtlancamento", "contaspagar.dtvencimento",
                                           "contaspagar.dtpagamento"};

// The custom context-menu policy makes the grid emit customContextMenuRequested, which the tab
// builders connect to their own menus.
QTableView* MaintenanceGrid(QWidget* parent, const QString& name, ui::QueryModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    ui::SetupGrid(grid);
    grid->setModel(model);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

// The object name lets the action be found by name. The caller connects the returned action.
QAction* MaintenanceAction(QMenu* menu, const QString& caption, const QString& name) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

// Finds the row whose `column` holds `key`, fetching further rows as needed; -1 when absent.
int MaintenanceFindRow(ui::QueryModel* model, const QString& column, qint64 key) {
    // An unknown column name gives a negative index, reported as not found.
    const int c = model->columnOf(column);
    if (c < 0) return -1;
    for (int row = 0;; ++row) {
        while (row >= model->rowCount() && model->canFetchMore()) model->fetchMore();
        if (row >= model->rowCount()) return -1;
        // The compare is on 64-bit integers. A null cell converts to 0, so a key of 0 would match
        // a null.
        if (model->data(model->index(row, c)).toLongLong() == key) return row;
    }
}

}  // namespace

// The tabs are built before the two rebuilds because the rebuilds read the edits, filters, dates
// and models that the builders create.
TfrmManutencaoTitulos::TfrmManutencaoTitulos(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmManutencaoTitulos"));
    setWindowTitle(QStringLiteral("Manutenção de Títulos"));
    addTitle(QStringLiteral("Manutenção de Títulos"));
    resize(1100, 640);
    // The buttons come back in the order given, so at(0) is the exit button.
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildReceivableTab(), QStringLiteral("Contas a Receber"));
    tabs_->addTab(buildPayableTab(), QStringLiteral("Contas a Pagar"));
    layout->addWidget(tabs_);
    tabs_->setCurrentIndex(0);

    // Both lists are filled on opening with the default filters, sort and period, so the second
    // tab is ready before it is shown.
    rebuildReceivables();
    rebuildPayables();
}

QWidget* TfrmManutencaoTitulos::buildReceivableTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* nameBox = new QVBoxLayout;
    nameBox->addWidget(new QLabel(QStringLiteral("Digite o nome do cliente desejado:"), page));
    recName_ = new QLineEdit(page);
    recName_->setObjectName(QStringLiteral("edtNome"));
    // The typed name is kept in upper case before it is used in the like pattern.
    ui::TypeInUpperCase(recName_);
    nameBox->addWidget(recName_);
    top->addLayout(nameBox, 1);
    auto* filters = new QGroupBox(QStringLiteral("Filtro:"), page);
    filters->setObjectName(QStringLiteral("rgFiltro"));
    auto* fl = new QHBoxLayout(filters);
    const QString names[] = {QStringLiteral("Cliente"), QStringLiteral("Fantasia"), QStringLiteral("Pedido")};
    // Button i is cast to ReceivableFilter, so the order of names must match the cases that
    // rebuildReceivables switches on: client, trade name, then order number.
    for (int i = 0; i < 3; ++i) {
        recFilters_[i] = new QRadioButton(names[i], filters);
        fl->addWidget(recFilters_[i]);
        connect(recFilters_[i], &QRadioButton::clicked, this,
                [this, i] { chooseReceivableFilter(static_cast<ReceivableFilter>(i)); });
    }
    // This only checks the first button. The filter in force is recFilter_, which
    // chooseReceivableFilter sets when a button is clicked.
    recFilters_[0]->setChecked(true);
    top->addWidget(filters);
    v->addLayout(top);

    recModel_ = new ui::QueryModel(this);
    recGrid_ = MaintenanceGrid(page, QStringLiteral("DBGrid1"), recModel_);
    v->addWidget(recGrid_, 1);
    // The list is re-queried as the name is typed, through the rebuild callback.
    ui::FollowText(recName_, [this] { rebuildReceivables(); });
    // The header reports the logical section index, which equals the model column and the index
    // into kReceivableSort for columns 0 to 6.
    connect(recGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmManutencaoTitulos::sortReceivables);

    recMenu_ = new QMenu(this);
    connect(MaintenanceAction(recMenu_, QStringLiteral("Excluir Lançamento"), QStringLiteral("ExcluirLanamento1")),
            &QAction::triggered, this, &TfrmManutencaoTitulos::ExcluirLanamento1Click);
    connect(MaintenanceAction(recMenu_, QStringLiteral("Estornar Baixa"), QStringLiteral("EstornarBaixa1")),
            &QAction::triggered, this, &TfrmManutencaoTitulos::EstornarBaixa1Click);
    connect(MaintenanceAction(recMenu_, QStringLiteral("Editar Valor do Lançamento"),
                              QStringLiteral("EditarLanamento1")),
            &QAction::triggered, this, &TfrmManutencaoTitulos::EditarLanamento1Click);
    connect(MaintenanceAction(recMenu_, QStringLiteral("Alterar Moeda"), QStringLiteral("AlterarMoeda1")),
            &QAction::triggered, this, &TfrmManutencaoTitulos::AlterarMoeda1Click);
    connect(MaintenanceAction(recMenu_, QStringLiteral("Alterar Data da Quitação"), QStringLiteral("AlterarDtQuitao1")),
            &QAction::triggered, this, &TfrmManutencaoTitulos::AlterarDtQuitao1Click);
    connect(MaintenanceAction(recMenu_, QStringLiteral("Alterar Vencimento"), QStringLiteral("AlterarVencimento1")),
            &QAction::triggered, this, &TfrmManutencaoTitulos::AlterarVencimento1Click);
    // The menu opens only over a cell with a row. Clicks on empty grid space are ignored, so every
    // action has a row under it.
    connect(recGrid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { if (recGrid_->indexAt(p).isValid()) recMenu_->popup(recGrid_->viewport()->mapToGlobal(p)); });

    // The currency panel stays hidden until AlterarMoeda1Click fills the combo and shows it.
    // handleKey and btnConfirmarMoedaClick hide it again.
    pnlMoeda_ = new QGroupBox(QStringLiteral("Moeda"), page);
    pnlMoeda_->setObjectName(QStringLiteral("pnlMoeda"));
    auto* ml = new QHBoxLayout(pnlMoeda_);
    currencies_ = new QComboBox(pnlMoeda_);
    currencies_->setObjectName(QStringLiteral("cbMoeda"));
    currencies_->setMinimumWidth(240);
    currencies_->setProperty("tessalyEnterPasses", true);
    auto* confirm = new QPushButton(QStringLiteral("Confirmar"), pnlMoeda_);
    confirm->setObjectName(QStringLiteral("btnConfirmar"));
    ml->addWidget(currencies_);
    ml->addWidget(confirm);
    ml->addStretch(1);
    connect(confirm, &QPushButton::clicked, this, &TfrmManutencaoTitulos::btnConfirmarMoedaClick);
    pnlMoeda_->hide();
    v->addWidget(pnlMoeda_);
    return page;
}

QWidget* TfrmManutencaoTitulos::buildPayableTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* nameBox = new QVBoxLayout;
    nameBox->addWidget(new QLabel(QStringLiteral("Digite o nome do fornecedor desejado:"), page));
    payName_ = new QLineEdit(page);
    payName_->setObjectName(QStringLiteral("edtFornecedor"));
    ui::TypeInUpperCase(payName_);
    nameBox->addWidget(payName_);
    top->addLayout(nameBox, 1);
    auto* filters = new QGroupBox(QStringLiteral("Filtro:"), page);
    filters->setObjectName(QStringLiteral("rgFiltroPagar"));
    auto* fl = new QHBoxLayout(filters);
    const QString names[] = {QStringLiteral("Razão Social"), QStringLiteral("Fantasia")};
    for (int i = 0; i < 2; ++i) {
        payFilters_[i] = new QRadioButton(names[i], filters);
        fl->addWidget(payFilters_[i]);
        connect(payFilters_[i], &QRadioButton::clicked, this,
                [this, i] { choosePayableFilter(static_cast<PayableFilter>(i)); });
    }
    payFilters_[0]->setChecked(true);
    top->addWidget(filters);
    v->addLayout(top);

    auto* second = new QHBoxLayout;
    auto* period = new QGroupBox(QStringLiteral("Selecione um período para as datas de vencimentos:"), page);
    auto* pl = new QHBoxLayout(period);
    // The period defaults to the 90 days up to today, on whichever date column is chosen.
    payFrom_ = ui::NewDateBox(period, QStringLiteral("edtData1"), Clock::today().addDays(-90));
    payTo_ = ui::NewDateBox(period, QStringLiteral("edtData2"), Clock::today());
    pl->addWidget(payFrom_);
    pl->addWidget(new QLabel(QStringLiteral("a"), period));
    pl->addWidget(payTo_);
    pl->addStretch(1);
    second->addWidget(period);
    auto* kinds = new QGroupBox(QStringLiteral("Filtrar Data"), page);
    kinds->setObjectName(QStringLiteral("rgFiltrarData"));
    auto* kl = new QHBoxLayout(kinds);
    const QString kindNames[] = {QStringLiteral("Data de Lançamento"), QStringLiteral("Data de Vencimento"),
                                 QStringLiteral("Data de Pagamento")};
    // Button i is cast to PayableDate and then used to index kPayableDateColumns, so these three
    // captions must keep that order.
    for (int i = 0; i < 3; ++i) {
        payDates_[i] = new QRadioButton(kindNames[i], kinds);
        kl->addWidget(payDates_[i]);
        connect(payDates_[i], &QRadioButton::clicked, this,
                [this, i] { choosePayableDate(static_cast<PayableDate>(i)); });
    }
    payDates_[0]->setChecked(true);
    second->addWidget(kinds, 1);
    v->addLayout(second);

    payModel_ = new ui::QueryModel(this);
    payGrid_ = MaintenanceGrid(page, QStringLiteral("DBGrid2"), payModel_);
    // The blue rows are the employee rows tagged "V", coloured by SetRowColours in
    // rebuildPayables.
    payGrid_->setToolTip(QStringLiteral("Caso a letra esteja na cor azul este contas a pagar foi para um funcionário"));
    v->addWidget(payGrid_, 1);
    ui::FollowText(payName_, [this] { rebuildPayables(); });
    connect(payGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmManutencaoTitulos::sortPayables);

    payMenu_ = new QMenu(this);
    connect(MaintenanceAction(payMenu_, QStringLiteral("Excluir Lançamento"), QStringLiteral("ExcluirLanamento2")),
            &QAction::triggered, this, &TfrmManutencaoTitulos::ExcluirLanamento2Click);
    connect(MaintenanceAction(payMenu_, QStringLiteral("Estornar Baixa"), QStringLiteral("EstornarBaixa2")),
            &QAction::triggered, this, &TfrmManutencaoTitulos::EstornarBaixa2Click);
    QAction* edit = MaintenanceAction(payMenu_, QStringLiteral("Editar Lançamento"), QStringLiteral("EditarLanamento2"));
    connect(edit, &QAction::triggered, this, &TfrmManutencaoTitulos::EditarLanamento2Click);
    // The edit action is disabled when no window is registered under that name.
    // EditarLanamento2Click checks again before opening it.
    edit->setEnabled(ui::ActionRegistry::hasWindow(QStringLiteral("TfrmEdicaoContPagar")));
    connect(payGrid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { if (payGrid_->indexAt(p).isValid()) payMenu_->popup(payGrid_->viewport()->mapToGlobal(p)); });
    return page;
}

// Keys are handled only while the currency panel is visible and its combo has focus. Escape closes
// the panel without any change, and Enter acts like Confirmar. Returning true means the key was
// consumed.
bool TfrmManutencaoTitulos::handleKey(QKeyEvent* event) {
    if (pnlMoeda_->isVisible() && currencies_->hasFocus()) {
        if (event->key() == Qt::Key_Escape) {
            pnlMoeda_->hide();
            return true;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            btnConfirmarMoedaClick();
            return true;
        }
    }
    return false;
}

// The matching button is checked too, so a call made outside a click keeps the radio group in step
// before the list is rebuilt.
void TfrmManutencaoTitulos::chooseReceivableFilter(ReceivableFilter filter) {
    recFilter_ = filter;
    recFilters_[int(filter)]->setChecked(true);
    rebuildReceivables();
}

// Rebuilds at once because the filter changes both the where clause and the name column searched.
void TfrmManutencaoTitulos::choosePayableFilter(PayableFilter filter) {
    payFilter_ = filter;
    payFilters_[int(filter)]->setChecked(true);
    rebuildPayables();
}

void TfrmManutencaoTitulos::choosePayableDate(PayableDate kind) {
    payDate_ = kind;  // takes effect at the next rebuild
    payDates_[int(kind)]->setChecked(true);
}

void TfrmManutencaoTitulos::rebuildReceivables() {
    const QString text = recName_->text();
    QString where;
    db::Params params;
    // Each filter adds one where fragment with its own named parameter to the fixed "where 1 = 1"
    // query.
    switch (recFilter_) {
    case ReceivableFilter::Cliente:
        where = QStringLiteral(" and c.cliente like :t");
        // Wrapping the text in % gives a contains match. An empty name gives "%%", which matches
        // every non-null client name.
        params.insert(QStringLiteral("t"), QLatin1Char('%') + LikeLiteral(text) + QLatin1Char('%'));
        break;
    case ReceivableFilter::Fantasia:
        where = QStringLiteral(" and c.fantasia like :t");
        params.insert(QStringLiteral("t"), QLatin1Char('%') + LikeLiteral(text) + QLatin1Char('%'));
        break;
    // The order filter needs a whole number after trimming. " 15 " finds numped 15, while "12a" or
    // an empty box gives " and 1 = 0" and an empty list.
    case ReceivableFilter::Pedido: {
        bool ok = false;
        const qint64 numped = text.trimmed().toLongLong(&ok);
        where = ok ? QStringLiteral(" and r.numped = :n") : QStringLiteral(" and 1 = 0");
        if (ok) params.insert(QStringLiteral("n"), numped);
        break;
    }
    }
    // The picked expression is optionally descending, with r.codrec as a tie-breaker. For example,
    // recSort_ 3 descending gives "r.vlliq desc, r.codrec". With no pick (-1) the list is ordered
    // by client name.
    const QString order = recSort_ >= 0 ? QString::fromLatin1(kReceivableSort[recSort_]) +
                                              (recDescending_ ? QStringLiteral(" desc") : QString()) +
                                              QStringLiteral(", r.codrec")
                                        : QStringLiteral("c.cliente, r.codrec");
    try {
        // Seven headers cover the seven shown columns. codrec and numped, selected at positions 7
        // and 8, have none because they are only for lookups and are hidden below.
        recModel_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("CLIENTE"), QStringLiteral("FANTASIA"),
                               QStringLiteral("VALOR"), QStringLiteral("FATURAMENTO"), QStringLiteral("VENCIMENTO"),
                               QStringLiteral("QUITAÇÃO")});
        recModel_->load(QStringLiteral("select c.codcli, c.cliente, c.fantasia, r.vlliq, r.dtfaturamento, "
                                       "r.dtvencimento, r.dtquitacao, r.codrec, r.numped "
                                       "from contasreceber r join cadcliente c on c.codcli = r.codcli where 1 = 1") +
                            where + QStringLiteral(" order by ") + order,
                        params);
    } catch (const db::DbError& e) {
        // On a query error the model is closed, so the grid shows nothing, and the layout steps
        // are skipped.
        recModel_->close();
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Delegates are set by position: column 3 is the net value and columns 4 to 6 are the billing,
    // due and settlement dates.
    recGrid_->setItemDelegateForColumn(3, new ui::MoneyDelegate(recGrid_));
    for (int c = 4; c <= 6; ++c) recGrid_->setItemDelegateForColumn(c, new ui::DateDelegate(recGrid_));
    // Every column from 7 on is hidden, so extra selected columns never show.
    for (int c = 7; c < recModel_->columnCount(); ++c) recGrid_->setColumnHidden(c, true);
    recGrid_->setColumnWidth(1, 300);
    recGrid_->setColumnWidth(2, 200);
    // The first row is selected so that the menu actions have a current title without a click.
    if (recModel_->rowCount() > 0) recGrid_->selectRow(0);
}

void TfrmManutencaoTitulos::rebuildPayables() {
    bool ok1 = false, ok2 = false;
    const QDate from = ParseBrDate(payFrom_->text(), &ok1);
    const QDate to = ParseBrDate(payTo_->text(), &ok2);
    // Both boxes must parse as DD/MM/AAAA dates. Otherwise the list is emptied and a warning is
    // shown instead of running the query.
    if (!ok1 || !ok2 || !from.isValid() || !to.isValid()) {
        payModel_->close();
        ui::Dialogs::warn(QStringLiteral("Informe um período válido (DD/MM/AAAA)."), ui::Dialogs::attention(), this);
        return;
    }
    const QString dateColumn = QString::fromLatin1(kPayableDateColumns[int(payDate_)]);
    const QString like = QLatin1Char('%') + LikeLiteral(payName_->text()) + QLatin1Char('%');
    // The same column list is used for both halves of the union, so they line up. %1 is the code
    // column, %2 the name expression and %3 the literal put in Tipo.
    const QString columns = QStringLiteral(
        "contaspagar.coddebito, %1 codfornec, contaspagar.dtlancamento, contaspagar.dtvencimento, "
        "contaspagar.dtpagamento, contaspagar.valor, contaspagar.vldesconto, contaspagar.vljuros, contaspagar.vlpago, "
        "contaspagar.historico, contaspagar.codconta, contaspagar.quitado, contaspagar.moeda, %2 fornecedor, '%3' Tipo");
    // This only chooses the supplier column searched by the like. The selected fornecedor column
    // is always the legal name.
    const QString supplierName = payFilter_ == PayableFilter::RazaoSocial ? QStringLiteral("cadfornec.fornecedor")
                                                                           : QStringLiteral("cadfornec.fantasia");
    const QString order = paySort_ >= 0 ? QString::fromLatin1(kPayableSort[paySort_]) +
                                              (payDescending_ ? QStringLiteral(" desc") : QString()) +
                                              QStringLiteral(", coddebito")
                                        : QStringLiteral("dtvencimento, fornecedor, coddebito");
    // The first half gives supplier titles tagged "F" with codfornec as the code. The second gives
    // employee titles tagged "V" with codfunc as the code and the nickname, or the name when there
    // is none. The employee search ignores payFilter_.
    const QString sql =
        QStringLiteral("select ") + columns.arg(QStringLiteral("contaspagar.codfornec"), QStringLiteral("cadfornec.fornecedor"), QStringLiteral("F")) +
        QStringLiteral(" from contaspagar join cadfornec on cadfornec.codfornec = contaspagar.codfornec where ") +
        dateColumn + QStringLiteral(" between :d1 and :d2 and ") + supplierName + QStringLiteral(" like :t") +
        QStringLiteral(" union all select ") +
        columns.arg(QStringLiteral("contaspagar.codfunc"), QStringLiteral("ifnull(cadfunc.apelido, cadfunc.nome)"), QStringLiteral("V")) +
        QStringLiteral(" from contaspagar join cadfunc on cadfunc.codfunc = contaspagar.codfunc where ") + dateColumn +
        QStringLiteral(" between :d1 and :d2 and ifnull(cadfunc.apelido, cadfunc.nome) like :t order by ") + order;
    try {
        // The fourteen headers cover model columns 0 to 13, with blanks for the hidden ones.
        // Column 14, Tipo, has no header.
        payModel_->setHeaders({QStringLiteral("COD"), QStringLiteral("CÓDIGO"), QStringLiteral("LANÇAMENTO"),
                               QStringLiteral("VENCIMENTO"), QStringLiteral("PAGAMENTO"), QString(), QString(),
                               QString(), QStringLiteral("VL.PAGO"), QString(), QString(), QString(), QString(),
                               QStringLiteral("FORNECEDOR")});
        payModel_->load(sql, {{"d1", from}, {"d2", to}, {"t", like}});
    } catch (const db::DbError& e) {
        payModel_->close();
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Shown: CÓDIGO, FORNECEDOR, LANÇAMENTO, VENCIMENTO, PAGAMENTO, VL.PAGO.
    auto* header = payGrid_->horizontalHeader();
    // Only model columns 1, 2, 3, 4, 8 and 13 stay visible. All others, Tipo included, are hidden.
    for (int c = 0; c < payModel_->columnCount(); ++c)
        payGrid_->setColumnHidden(c, !(c == 1 || (c >= 2 && c <= 4) || c == 8 || c == 13));
    // The hidden COD column still holds visual slot 0 and CÓDIGO slot 1, so slot 2 puts the name
    // right after the code. On later rebuilds it is already there, and the move changes nothing.
    header->moveSection(header->visualIndex(13), 2);  // after CÓDIGO
    for (int c = 2; c <= 4; ++c) payGrid_->setItemDelegateForColumn(c, new ui::DateDelegate(payGrid_));
    payGrid_->setItemDelegateForColumn(8, new ui::MoneyDelegate(payGrid_));
    payGrid_->setColumnWidth(13, 320);
    // Tipo is found by name because it has no header and sits after the shown columns.
    const int tipo = payModel_->columnOf(QStringLiteral("Tipo"));
    // The colour is read from the Tipo cell of the same row: "V" rows are painted blue and "F"
    // rows keep the default colour.
    ui::SetRowColours(payGrid_, {{}, [this, tipo](const QModelIndex& index) {
                                     return payModel_->data(payModel_->index(index.row(), tipo)).toString() ==
                                                    QLatin1String("V")
                                                ? QColor(Qt::blue)
                                                : QColor();
                                 }});
    // The first row is selected so that currentPayable has a title to act on.
    if (payModel_->rowCount() > 0) payGrid_->selectRow(0);
}

void TfrmManutencaoTitulos::sortReceivables(int column) {
    // Only the seven shown columns have a sort expression. Clicks on other sections are ignored.
    if (column < 0 || column > 6) return;
    // Clicking the same column again flips the direction, and a new column starts ascending. For
    // example, column 3 gives ascending, then descending, then ascending, and a click on column 5
    // then gives ascending.
    recDescending_ = column == recSort_ && !recDescending_;
    recSort_ = column;
    rebuildReceivables();
    // The indicator is set after the rebuild, and only when the rebuild was asked for by a valid
    // column.
    recGrid_->horizontalHeader()->setSortIndicatorShown(true);
    recGrid_->horizontalHeader()->setSortIndicator(column, recDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmManutencaoTitulos::sortPayables(int column) {
    // Model columns of the shown titles, in the order of kPayableSort.
    const int columns[] = {1, 13, 2, 3, 4, 8};
    int which = -1;
    for (int i = 0; i < 6; ++i)
        if (columns[i] == column) which = i;
    if (which < 0) return;
    payDescending_ = which == paySort_ && !payDescending_;
    paySort_ = which;
    rebuildPayables();
    payGrid_->horizontalHeader()->setSortIndicatorShown(true);
    payGrid_->horizontalHeader()->setSortIndicator(column, payDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool TfrmManutencaoTitulos::selectReceivable(qint64 codrec) {
    // The search may fetch every remaining row before it gives up. On false the selection is left
    // as it was.
    const int row = MaintenanceFindRow(recModel_, QStringLiteral("codrec"), codrec);
    if (row < 0) return false;
    recGrid_->selectRow(row);
    return true;
}

bool TfrmManutencaoTitulos::selectPayable(qint64 coddebito) {
    const int row = MaintenanceFindRow(payModel_, QStringLiteral("coddebito"), coddebito);
    if (row < 0) return false;
    payGrid_->selectRow(row);
    return true;
}

qint64 TfrmManutencaoTitulos::currentReceivable() const {
    const QVariant v = receivableValue("codrec");
    // 0 stands for no current row. Every action returns early on 0.
    return v.isValid() ? v.toLongLong() : 0;
}

QVariant TfrmManutencaoTitulos::receivableValue(const char* column) const {
    // The current cell of the grid gives the row. With none, an invalid QVariant is returned,
    // which callers read as null.
    const QModelIndex i = recGrid_->currentIndex();
    if (!i.isValid()) return {};
    return recModel_->value(i.row(), QLatin1String(column));
}

qint64 TfrmManutencaoTitulos::currentPayable() const {
    const QModelIndex i = payGrid_->currentIndex();
    return i.isValid() ? payModel_->value(i.row(), QStringLiteral("coddebito")).toLongLong() : 0;
}

ShownReceivable TfrmManutencaoTitulos::shownReceivable() const {
    db::Row row;
    // The five values shown for the current title are gathered into a row and passed to the
    // correction calls as the title the clerk saw.
    for (const char* column : {"codrec", "vlliq", "dtfaturamento", "dtvencimento", "dtquitacao"})
        row.insert(QLatin1String(column), receivableValue(column));
    return ShownReceivable::fromRow(row);
}

ShownPayable TfrmManutencaoTitulos::shownPayable() const {
    const QModelIndex i = payGrid_->currentIndex();
    db::Row row;
    // With no current row the row stays empty, and fromRow gets no values.
    if (i.isValid())
        for (const char* column : {"coddebito", "valor", "vlpago", "dtvencimento", "dtpagamento"})
            row.insert(QLatin1String(column), payModel_->value(i.row(), QLatin1String(column)));
    return ShownPayable::fromRow(row);
}

// The key names the action and the title, such as "valor 42". The kept answer becomes the default
// text of the next prompt with that key and is dropped once a correction is not refused for a
// change made elsewhere.
void TfrmManutencaoTitulos::keepTyped(const QString& key, const Correction& c, const QString& typed) {
    // Refused for a change made elsewhere, the answer is offered again once the clerk has looked at the title.
    if (c.changedMeanwhile)
        typed_.insert(key, typed);
    else
        typed_.remove(key);
}

void TfrmManutencaoTitulos::sendNotice(const QString& description) {
    try {
        // A returned error is shown as an error dialog. The correction has already been applied,
        // and only the notice failed.
        if (const auto error = SendTitleMaintenanceNotice(db::Database::main(), ui::Session::CurrentLogin(), description))
            ui::Dialogs::error(*error, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoTitulos::finishReceivable(const Correction& c, qint64 codrec, bool reposition) {
    // When the correction is not done, its message is shown and the list is reloaded with the same
    // title reselected, so the clerk sees its current values. No notice is sent.
    if (!c.done()) {
        ui::Dialogs::warn(c.message, ui::Dialogs::attention(), this);
        rebuildReceivables();
        selectReceivable(codrec);
        return;
    }
    rebuildReceivables();
    // The caller passes false when the title was deleted, because its row no longer exists.
    if (reposition) selectReceivable(codrec);
    sendNotice(c.description);
}

void TfrmManutencaoTitulos::finishPayable(const Correction& c, qint64 coddebito, bool reposition) {
    if (!c.done()) {
        ui::Dialogs::warn(c.message, ui::Dialogs::attention(), this);
        rebuildPayables();
        selectPayable(coddebito);
        return;
    }
    rebuildPayables();
    if (reposition) selectPayable(coddebito);
    sendNotice(c.description);
}

void TfrmManutencaoTitulos::ExcluirLanamento1Click() {
    const qint64 codrec = currentReceivable();
    if (codrec == 0) return;
    // The snapshot is taken before the confirmation dialog, so it holds the values on screen when
    // the action was chosen.
    const ShownReceivable shown = shownReceivable();
    if (!ui::Dialogs::ask(QStringLiteral("Deseja excluir este lançamento?"), ui::Dialogs::attention(), this)) return;
    try {
        // A delete is not repositioned, because the title no longer exists after a successful
        // delete.
        finishReceivable(DeleteReceivable(db::Database::main(), shown, ui::Session::CurrentLogin()), codrec, false);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoTitulos::EstornarBaixa1Click() {
    const qint64 codrec = currentReceivable();
    if (codrec == 0) return;
    const ShownReceivable shown = shownReceivable();
    if (!ui::Dialogs::ask(QStringLiteral("Deseja estornar a baixa desse título?"), ui::Dialogs::attention(), this))
        return;
    try {
        // A reversal keeps the title listed, so the list is repositioned on it.
        finishReceivable(ReverseReceivable(db::Database::main(), shown, ui::Session::CurrentLogin()), codrec, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoTitulos::EditarLanamento1Click() {
    const qint64 codrec = currentReceivable();
    if (codrec == 0) return;
    const ShownReceivable shown = shownReceivable();
    const QString key = QStringLiteral("valor %1").arg(codrec);
    const auto answer =
        ui::Dialogs::input(QStringLiteral("Novo Valor"), QStringLiteral("Informe o novo valor para este lançamento:"),
                           typed_.value(key), false, this);
    if (!answer) return;
    const auto value = ParseCorrectionValue(*answer);
    // An answer that cannot be parsed ends the action without keeping it, so the next prompt does
    // not offer it.
    if (!value) {
        ui::Dialogs::warn(kInvalidAnswer, ui::Dialogs::attention(), this);
        return;
    }
    try {
        const Correction c = EditReceivableValue(db::Database::main(), shown, *value, ui::Session::CurrentLogin());
        // The answer is kept or dropped before finishReceivable runs, so the reload does not
        // affect what is offered next time.
        keepTyped(key, c, *answer);
        finishReceivable(c, codrec, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoTitulos::AlterarMoeda1Click() {
    const qint64 codrec = currentReceivable();
    if (codrec == 0) return;
    // A settled title (non-null settlement date) cannot change currency, and the panel is not
    // opened.
    if (!receivableValue("dtquitacao").isNull()) {
        ui::Dialogs::warn(QStringLiteral("Lançamento já quitado"), ui::Dialogs::attention(), this);
        return;
    }
    currencies_->clear();
    try {
        // The combo is refilled on each opening. Each item shows the currency name and carries
        // codmoeda as its data.
        for (const db::Row& r : db::Database::main().rows(QStringLiteral("select codmoeda, moeda from cadmoeda order by moeda")))
            currencies_->addItem(r.value(QStringLiteral("moeda")).toString(), r.value(QStringLiteral("codmoeda")));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The title and its snapshot are stored for btnConfirmarMoedaClick, which uses them rather
    // than the current row, because the selection can change while the panel is open.
    currencyTitle_ = codrec;
    currencyShown_ = shownReceivable();
    pnlMoeda_->show();
    currencies_->setFocus();
}

void TfrmManutencaoTitulos::btnConfirmarMoedaClick() {
    // Nothing happens unless AlterarMoeda1Click stored a title, or when the combo is empty.
    if (currencyTitle_ == 0 || currencies_->currentIndex() < 0) return;
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza que deseja trocar a moeda?"), QStringLiteral("Atenção!"), this)) {
        pnlMoeda_->hide();
        return;
    }
    const qint64 codrec = currencyTitle_;
    const int codmoeda = currencies_->currentData().toInt();
    pnlMoeda_->hide();
    // Cleared before the change runs, so a second Enter or click cannot apply it again to the same
    // title.
    currencyTitle_ = 0;
    try {
        finishReceivable(ChangeReceivableCurrency(db::Database::main(), currencyShown_, codmoeda), codrec, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoTitulos::changeReceivableDate(bool settlement) {
    const qint64 codrec = currentReceivable();
    if (codrec == 0) return;
    const ShownReceivable shown = shownReceivable();
    // Separate keys let a kept settlement date and a kept due date for the same title be offered
    // on their own.
    const QString key = (settlement ? QStringLiteral("quitacao %1") : QStringLiteral("vencimento %1")).arg(codrec);
    if (settlement) {
        if (!ui::Dialogs::ask(QStringLiteral("Deseja alterar a data da baixa desse título?"), ui::Dialogs::attention(),
                              this))
            return;
        // The settled check follows the confirmation. An unsettled title is refused only after the
        // clerk has said yes.
        if (receivableValue("dtquitacao").isNull()) {
            ui::Dialogs::warn(QStringLiteral("Este título não está quitado."), ui::Dialogs::attention(), this);
            return;
        }
    }
    const auto answer =
        settlement ? ui::Dialogs::input(QStringLiteral("Alterar data de quitação"),
                                        QStringLiteral("Informe a nova data da quitação DD/MM/AAAA:"),
                                        typed_.value(key, BrDate(receivableValue("dtquitacao").toDate())), false,
                                        this)
                   : ui::Dialogs::input(QStringLiteral("Alterar data de Vencimento"),
                                        QStringLiteral("Informe a nova data de Vencimento DD/MM/AAAA:"),
                                        typed_.value(key), false, this);
    if (!answer) return;
    const auto date = ParseCorrectionDate(*answer);
    if (!date) {
        ui::Dialogs::warn(kInvalidAnswer, ui::Dialogs::attention(), this);
        return;
    }
    try {
        const QString login = ui::Session::CurrentLogin();
        // The login is read once and passed to whichever change is chosen. The result is handled
        // the same way for both.
        const Correction c = settlement ? ChangeSettlementDate(db::Database::main(), shown, *date, login)
                                        : ChangeDueDate(db::Database::main(), shown, *date, login);
        keepTyped(key, c, *answer);
        finishReceivable(c, codrec, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// The settlement path asks for confirmation and needs a settled title before prompting.
void TfrmManutencaoTitulos::AlterarDtQuitao1Click() { changeReceivableDate(true); }

// The due date path prompts right away, with no confirmation and no settled check.
void TfrmManutencaoTitulos::AlterarVencimento1Click() { changeReceivableDate(false); }

void TfrmManutencaoTitulos::ExcluirLanamento2Click() {
    const qint64 coddebito = currentPayable();
    if (coddebito == 0) return;
    const ShownPayable shown = shownPayable();
    if (!ui::Dialogs::ask(QStringLiteral("Deseja excluir este lançamento?"), ui::Dialogs::attention(), this)) return;
    try {
        // As with receivables, a deleted payable is not reselected.
        finishPayable(DeletePayable(db::Database::main(), shown, ui::Session::CurrentLogin()), coddebito, false);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoTitulos::EstornarBaixa2Click() {
    const qint64 coddebito = currentPayable();
    if (coddebito == 0) return;
    const ShownPayable shown = shownPayable();
    if (!ui::Dialogs::ask(QStringLiteral("Deseja estornar a baixa desse título?"), ui::Dialogs::attention(), this))
        return;
    try {
        // The reversed payable stays in the list and is reselected.
        finishPayable(ReversePayable(db::Database::main(), shown, ui::Session::CurrentLogin()), coddebito, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoTitulos::EditarLanamento2Click() {
    const qint64 coddebito = currentPayable();
    // The registry is checked again because the action could be triggered while no window is
    // registered under that name.
    if (coddebito == 0 || !ui::ActionRegistry::hasWindow(QStringLiteral("TfrmEdicaoContPagar"))) return;
    // The title code travels as a dynamic property on this window, which is passed when the edit
    // window is opened.
    setProperty("coddebito", coddebito);
    ui::ActionRegistry::openWindow(QStringLiteral("TfrmEdicaoContPagar"), this);
}

void TfrmManutencaoTitulos::payableEdited(qlonglong coddebito) {
    // The list is reloaded so the edit shows, and the title is reselected. If the edit moved it
    // out of the filter, the false result is ignored.
    rebuildPayables();
    selectPayable(coddebito);
}

}  // namespace tessaly::receivables
