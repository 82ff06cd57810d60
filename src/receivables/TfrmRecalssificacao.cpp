/*
 * Runs the receivable reclassification window. A search by settlement or due-date period, student
 * name and, optionally, a management account fills the grid. A context menu then opens a panel
 * where a new account is picked. For one title the pick is written at once against the row as it
 * was listed; for all titles the write waits for the panel's close button and uses the last search
 * that succeeded. lastSearch_, allMode_, picked_ and the panel snapshot carry state from the
 * search and the menu to the panel handlers, and closing the panel always searches again.
 */
#include "receivables/TfrmRecalssificacao.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/RereadingComboBox.h"
#include "ui/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {


TfrmRecalssificacao::TfrmRecalssificacao(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRecalssificacao"));
    setWindowTitle(QStringLiteral("Reclassificar Contas Receber"));
    addTitle(QStringLiteral("Reclassificar Contas Receber"));
    resize(1100, 640);
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                       {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, [this] { search(); });
    connect(buttons.at(1), &QPushButton::clicked, this, &TfrmRecalssificacao::btnImprimirClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &QDialog::close);

    auto* v = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    period_ = new QGroupBox(QStringLiteral("Período de Quitação:"), workArea());
    auto* pl = new QHBoxLayout(period_);
    const QDate today = Clock::today();
    from_ = ui::NewDateBox(period_, QStringLiteral("edtData1"), QDate(today.year(), today.month(), 1));
    to_ = ui::NewDateBox(period_, QStringLiteral("edtData2"), today);
    pl->addWidget(from_);
    pl->addWidget(new QLabel(QStringLiteral("a"), period_));
    pl->addWidget(to_);
    top->addWidget(period_);
    auto* kinds = new QGroupBox(QStringLiteral("Tipo de Pesquisa"), workArea());
    auto* kl = new QHBoxLayout(kinds);
    kinds_[0] = new QRadioButton(QStringLiteral("Dt. Quitação"), kinds);
    kinds_[1] = new QRadioButton(QStringLiteral("Dt. Vencimento"), kinds);
    kinds_[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        kl->addWidget(kinds_[i]);
        // Each button passes whether it is the due-date one; chooseSearchKind stores the flag,
        // retitles the period box and searches again.
        connect(kinds_[i], &QRadioButton::clicked, this, [this, i] { chooseSearchKind(i == 1); });
    }
    top->addWidget(kinds);
    auto* nameBox = new QVBoxLayout;
    nameBox->addWidget(new QLabel(QStringLiteral("Digite o nome do(a) aluno(a):"), workArea()));
    name_ = new QLineEdit(workArea());
    name_->setObjectName(QStringLiteral("edtNome"));
    ui::TypeInUpperCase(name_);
    nameBox->addWidget(name_);
    top->addLayout(nameBox, 1);
    v->addLayout(top);

    auto* accountRow = new QHBoxLayout;
    filterByAccount_ = new QCheckBox(QStringLiteral("Filtrar por Conta"), workArea());
    filterByAccount_->setObjectName(QStringLiteral("chkFiltrarConta"));
    accountRow->addWidget(filterByAccount_);
    accountRow->addWidget(new QLabel(QStringLiteral("Selecione a conta Desejada:"), workArea()));
    filterAccounts_ = new ui::RereadingComboBox(workArea());
    filterAccounts_->setObjectName(QStringLiteral("cbConta"));
    filterAccounts_->setMinimumWidth(260);
    // The account list stays disabled until the checkbox turns the filter on; setAccountFilter
    // enables and fills it.
    filterAccounts_->setEnabled(false);
    // The accounts are reread from the database each time the list opens, and the current account
    // stays selected if it is still listed.
    filterAccounts_->beforePopup = [this] { loadAccounts(filterAccounts_, filterAccounts_->currentData()); };
    accountRow->addWidget(filterAccounts_);
    filterAccountName_ = new QLabel(workArea());
    accountRow->addWidget(filterAccountName_, 1);
    v->addLayout(accountRow);
    connect(filterByAccount_, &QCheckBox::clicked, this, &TfrmRecalssificacao::setAccountFilter);
    connect(filterAccounts_, qOverload<int>(&QComboBox::activated), this, &TfrmRecalssificacao::chooseFilterAccount);

    model_ = new ui::QueryModel(this);
    grid_ = new QTableView(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(grid_);
    grid_->setModel(model_);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(grid_, 1);
    menu_ = new QMenu(this);
    QAction* one = menu_->addAction(QStringLiteral("Reclassificar Conta Selecionada"));
    one->setObjectName(QStringLiteral("Reclassificar1"));
    menu_->addSeparator();
    QAction* all = menu_->addAction(QStringLiteral("Reclassificar Todas"));
    all->setObjectName(QStringLiteral("ReclassificarTodas1"));
    connect(one, &QAction::triggered, this, &TfrmRecalssificacao::Reclassificar1Click);
    connect(all, &QAction::triggered, this, &TfrmRecalssificacao::ReclassificarTodas1Click);
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (grid_->indexAt(p).isValid()) menu_->popup(grid_->viewport()->mapToGlobal(p));
    });

    panel_ = new QGroupBox(QStringLiteral("Selecione a Conta Desejada"), workArea());
    panel_->setObjectName(QStringLiteral("pnlConta"));
    auto* panelLayout = new QHBoxLayout(panel_);
    panelLayout->addWidget(new QLabel(QStringLiteral("Lançamento:"), panel_));
    panelTitleLabel_ = new QLabel(panel_);
    panelLayout->addWidget(panelTitleLabel_);
    panelAccounts_ = new ui::RereadingComboBox(panel_);
    panelAccounts_->setObjectName(QStringLiteral("cbContaPainel"));
    panelAccounts_->setMinimumWidth(260);
    panelAccounts_->beforePopup = [this] { loadAccounts(panelAccounts_, panelAccounts_->currentData()); };
    panelLayout->addWidget(panelAccounts_);
    auto* close = new QPushButton(QStringLiteral("&X Fechar"), panel_);
    close->setObjectName(QStringLiteral("btnFechar"));
    panelLayout->addWidget(close);
    panelLayout->addStretch(1);
    connect(panelAccounts_, qOverload<int>(&QComboBox::activated), this, &TfrmRecalssificacao::choosePanelAccount);
    connect(close, &QPushButton::clicked, this, &TfrmRecalssificacao::btnFecharClick);
    // The panel stays hidden until openPanel; while it is shown the grid is disabled, so the
    // current title cannot change under it.
    panel_->hide();
    v->addWidget(panel_);

    // Each change to the name reruns the search, and the window opens with one search already run.
    ui::FollowText(name_, [this] { search(); });
    search();
}

QComboBox* TfrmRecalssificacao::filterAccounts() const { return filterAccounts_; }
QComboBox* TfrmRecalssificacao::panelAccounts() const { return panelAccounts_; }
QWidget* TfrmRecalssificacao::accountPanel() const { return panel_; }

// Fills a combo with every management account, ordered by description, with the code as item data.
// On a database error the message is shown and the combo keeps its old items.
void TfrmRecalssificacao::loadAccounts(QComboBox* combo, const QVariant& keep) {
    QList<db::Row> rows;
    try {
        rows = db::Database::main().rows(
            QStringLiteral("select codconta, descricao from cadcontagerencial order by descricao, codconta"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Signals are held while the list is cleared and refilled, so those index changes reach no
    // connected handler.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const db::Row& r : rows)
        combo->addItem(r.value(QStringLiteral("descricao")).toString(), r.value(QStringLiteral("codconta")));
    // An invalid keep, or a code that is no longer listed (findData gives -1), leaves nothing
    // selected.
    combo->setCurrentIndex(keep.isValid() ? combo->findData(keep) : -1);
}

void TfrmRecalssificacao::chooseSearchKind(bool byDueDate) {
    byDueDate_ = byDueDate;
    // Checking the button here keeps the radios in step when the kind is chosen from code rather
    // than by a click.
    kinds_[byDueDate ? 1 : 0]->setChecked(true);
    period_->setTitle(byDueDate ? QStringLiteral("Período de Vencimento:") : QStringLiteral("Período de Quitação:"));
    search();
}

void TfrmRecalssificacao::setAccountFilter(bool on) {
    filterByAccount_->setChecked(on);
    filterAccounts_->setEnabled(on);
    if (on) {
        // Turning the filter on rereads the accounts and selects the first, so the search filters
        // at once. Turning it off clears the label, and the search then ignores the list.
        loadAccounts(filterAccounts_, {});
        if (filterAccounts_->count() > 0) filterAccounts_->setCurrentIndex(0);
    }
    filterAccountName_->setText(on ? filterAccounts_->currentText() : QString());
    search();
}

void TfrmRecalssificacao::chooseFilterAccount(int index) {
    filterAccounts_->setCurrentIndex(index);
    filterAccountName_->setText(filterAccounts_->currentText());
    search();
}

// Builds a ReclassificationSearch from the fields and runs its statement into the model. The
// search is recorded in lastSearch_ only on success, so ReclassifyAll and the listing use the last
// search that actually filled the grid.
bool TfrmRecalssificacao::search() {
    bool ok1 = false, ok2 = false;
    ReclassificationSearch s;
    s.byDueDate = byDueDate_;
    s.from = ParseBrDate(from_->text(), &ok1);
    s.to = ParseBrDate(to_->text(), &ok2);
    s.name = name_->text();
    // The account takes part only when the filter is on and an account is selected; otherwise
    // codconta keeps the struct's default.
    if (filterByAccount_->isChecked() && filterAccounts_->currentIndex() >= 0)
        s.codconta = filterAccounts_->currentData().toInt();
    // Both the parse flags and QDate validity are checked, and any failure empties the grid as
    // well as showing the message.
    if (!ok1 || !ok2 || !s.from.isValid() || !s.to.isValid()) {
        model_->close();
        ui::Dialogs::warn(QStringLiteral("Informe um período válido (DD/MM/AAAA)."), ui::Dialogs::attention(), this);
        return false;
    }
    const auto [sql, params] = ReclassificationStatement(s);
    try {
        // Eleven headers, indexes 0 to 10; the empty ones belong to columns that stay hidden
        // below.
        model_->setHeaders({QString(), QStringLiteral("Aluno(a)"), QStringLiteral("Lançamento"), QString(),
                            QStringLiteral("Parc"), QString(), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                            QStringLiteral("Histórico"), QStringLiteral("Quitação"), QStringLiteral("Atraso")});
        model_->load(sql, params);
    } catch (const db::DbError& e) {
        model_->close();
        ui::Dialogs::dbError(e, this);
        return false;
    }
    lastSearch_ = s;
    // Shown in the order "Vencimento", "Quitação", "Atraso", "Aluno(a)", "Lançamento", "Parc", "Valor", "Histórico".
    const int shown[] = {6, 9, 10, 1, 2, 4, 7, 8};
    // Every column is hidden first, then the eight are shown and moved to visual positions 0 to 7
    // in turn. For example, column 6 (Vencimento) goes to position 0 and column 8 (Histórico) ends
    // at 7.
    for (int c = 0; c < model_->columnCount(); ++c) grid_->setColumnHidden(c, true);
    auto* header = grid_->horizontalHeader();
    for (int i = 0; i < 8; ++i) {
        grid_->setColumnHidden(shown[i], false);
        header->moveSection(header->visualIndex(shown[i]), i);
    }
    grid_->setItemDelegateForColumn(6, new ui::DateDelegate(grid_));
    grid_->setItemDelegateForColumn(9, new ui::DateDelegate(grid_));
    grid_->setItemDelegateForColumn(7, new ui::MoneyDelegate(grid_));
    grid_->setColumnWidth(1, 300);
    if (model_->rowCount() > 0) grid_->selectRow(0);
    return true;
}

// Takes the current row's codrec and a ShownReceivable snapshot of it, then reads the account the
// title holds in the database to preselect it, and shows the panel. picked_ starts false so that a
// later close can tell whether an account was chosen.
void TfrmRecalssificacao::openPanel() {
    const QModelIndex i = grid_->currentIndex();
    // Without a current row the menu action does nothing.
    if (!i.isValid()) return;
    panelTitle_ = model_->value(i.row(), QStringLiteral("codrec")).toLongLong();
    panelShown_ = ShownReceivable::fromRow(model_->rowAt(i.row()));
    picked_ = false;
    panelTitleLabel_->setText(QString::number(panelTitle_));
    QVariant account;
    try {
        account = db::Database::main().scalar(QStringLiteral("select codconta from contasreceber where codrec = :k"),
                                              {{"k", panelTitle_}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // On a read error the panel is not opened and the grid stays enabled.
        return;
    }
    loadAccounts(panelAccounts_, account);
    grid_->setEnabled(false);
    panel_->show();
    panelAccounts_->setFocus();
}

void TfrmRecalssificacao::Reclassificar1Click() {
    allMode_ = false;
    openPanel();
}

// Refused while the account filter is off. Otherwise the panel opens on the current row as in the
// single case, and the batch runs when the panel closes.
void TfrmRecalssificacao::ReclassificarTodas1Click() {
    if (!filterByAccount_->isChecked()) {
        ui::Dialogs::warn(QStringLiteral("Por favor, filtre por uma conta Gerencial para depois prossiguir."),
                          ui::Dialogs::attention(), this);
        return;
    }
    allMode_ = true;
    openPanel();
}

void TfrmRecalssificacao::choosePanelAccount(int index) {
    panelAccounts_->setCurrentIndex(index);
    // An index below zero is not a pick and leaves picked_ unchanged.
    if (index < 0) return;
    picked_ = true;
    if (allMode_) return;  // "Reclassificar Todas" writes at "&X Fechar"
    try {
        // The single title is written against panelShown_, the row as listed; a non-empty return
        // is the refusal reason and is shown as a warning. The grid is not refreshed until the
        // panel closes.
        const QString refused = ReclassifyTitle(db::Database::main(), panelShown_, panelAccounts_->currentData().toInt());
        if (!refused.isEmpty()) ui::Dialogs::warn(refused, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRecalssificacao::btnFecharClick() {
    panel_->hide();
    grid_->setEnabled(true);
    if (allMode_) {
        // In all mode, closing without a pick, or with nothing selected, writes nothing and says
        // so.
        if (!picked_ || panelAccounts_->currentIndex() < 0) {
            ui::Dialogs::warn(QStringLiteral("Nenhuma conta foi escolhida: nada foi reclassificado."),
                              ui::Dialogs::attention(), this);
        } else {
            try {
                // Passes lastSearch_, the search that filled the grid, and the chosen account code
                // to ReclassifyAll.
                ReclassifyAll(db::Database::main(), lastSearch_, panelAccounts_->currentData().toInt());
            } catch (const db::DbError& e) {
                ui::Dialogs::dbError(e, this);
            }
        }
    }
    allMode_ = false;
    // The search runs after every close, in either mode and whether or not a write failed, so the
    // grid shows what is stored now.
    search();
}

void TfrmRecalssificacao::btnImprimirClick() {
    // The listing is built from a fresh search using the fields as they are now; an invalid period
    // stops it with search()'s own message.
    if (!search()) return;
    model_->fetchAll();
    QList<db::Row> rows;
    // The rows are copied out of the model after fetchAll and handed to the listing together with
    // lastSearch_, the login and the current time.
    for (int r = 0; r < model_->rowCount(); ++r) rows << model_->rowAt(r);
    print::Preview(*ReclassificationListing(rows, lastSearch_, ui::Session::CurrentLogin(), Clock::now()));
}

}  // namespace tessaly::receivables
