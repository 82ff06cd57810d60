/*
 * Builds the payment browser: a date range, two radio groups, a search box and three tabbed lists,
 * each a QueryModel shown in a QTableView. A change of either date, of the search text or of the
 * tab runs BuildPayablesQuery. It turns the controls' state, read through filter(), into a
 * statement and reloads only the active tab's model. The shared context menu, opened by the right
 * button or by Enter on a list, pays the chosen row in full through PayInFull or in part through
 * the partial-payment dialog, and both read the list again afterwards. Printing fetches every row
 * of the active model into a text listing and previews it.
 */
#include "payables/TfrmBaixaDeTituloAPagar.h"

#include "core/Clock.h"
#include "core/Money.h"
#include "payables/PayableTitle.h"
#include "payables/TfrmBaixaContasPagarParcial.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/Session.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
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

namespace tessaly::payables {

namespace {

// Captions for the shown columns: kHeaders[i] goes on statement column kShown[i], so both arrays
// keep the same length (eight) and the same order.
const QStringList kHeaders{QStringLiteral("LANÇAMENTO"), QStringLiteral("CÓDIGO"),
                           QStringLiteral("FORNECEDOR/FUNCIONÁRIO"), QStringLiteral("DT. LANC."),
                           QStringLiteral("DT. VENC."), QStringLiteral("VALOR"),
                           QStringLiteral("HISTÓRICO"), QStringLiteral("CONTA GERÊNCIAL")};
// Where the shown columns sit in the statement of BuildPayablesQuery.
const int kShown[] = {0, 1, 2, 3, 5, 6, 7, 10};
// Together with kShown these cover columns 0 to 10, the eleven columns that setUpGrid gives
// delegates to.
const int kHidden[] = {4, 8, 9};

// The button is registered under `id`, which callers pass as an enum value, so checkedId() casts
// straight back to DateKind or SearchKind in filter().
QRadioButton* radio(QGroupBox* box, QButtonGroup* group, QGridLayout* grid, const QString& caption, int id, int column) {
    auto* b = new QRadioButton(caption, box);
    group->addButton(b, id);
    grid->addWidget(b, 0, column);
    return b;
}

}  // namespace

// building_ starts true and is cleared only after build(), so signals fired while the controls are
// made run no query; the explicit call then loads the first tab once.
TfrmBaixaDeTituloAPagar::TfrmBaixaDeTituloAPagar(QWidget* parent) : ui::BaseWindow(parent) {
    build();
    building_ = false;
    BuildPayablesQuery();
}

void TfrmBaixaDeTituloAPagar::build() {
    setObjectName(QStringLiteral("frmBaixaDeTituloAPagar"));
    setWindowTitle(QStringLiteral("Baixa de Título a Pagar"));
    addTitle(QStringLiteral("Baixa de Título a Pagar"));
    resize(1200, 620);

    auto* outer = new QVBoxLayout(workArea());
    auto* filters = new QHBoxLayout;
    outer->addLayout(filters);

    // Period.
    auto* period = new QVBoxLayout;
    dateLabel_ = new QLabel(QStringLiteral("Data por Vencimento"), workArea());
    period->addWidget(dateLabel_);
    auto* dates = new QHBoxLayout;
    // The default period runs from the first of January to the thirty-first of December of the
    // year Clock::today() returns.
    const int year = Clock::today().year();
    dt1_ = new QDateEdit(QDate(year, 1, 1), workArea());
    dt2_ = new QDateEdit(QDate(year, 12, 31), workArea());
    for (QDateEdit* d : {dt1_, dt2_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    dt1_->setObjectName(QStringLiteral("dt1"));
    dt2_->setObjectName(QStringLiteral("dt2"));
    dates->addWidget(dt1_);
    dates->addWidget(new QLabel(QStringLiteral("a"), workArea()));
    dates->addWidget(dt2_);
    period->addLayout(dates);
    filters->addLayout(period);

    auto* dateBox = new QGroupBox(QStringLiteral("Filtro da Data"), workArea());
    auto* dateGrid = new QGridLayout(dateBox);
    dateKinds_ = new QButtonGroup(this);
    // Due is checked by default, matching the initial caption "Data por Vencimento" of dateLabel_.
    radio(dateBox, dateKinds_, dateGrid, QStringLiteral("Vencimento"), int(DateKind::Due), 0)->setChecked(true);
    radio(dateBox, dateKinds_, dateGrid, QStringLiteral("Lançamento"), int(DateKind::Entry), 1);
    filters->addWidget(dateBox);

    auto* searchBox = new QGroupBox(QStringLiteral("Filtro"), workArea());
    auto* searchGrid = new QGridLayout(searchBox);
    searchKinds_ = new QButtonGroup(this);
    // Name is checked by default, matching the initial caption "Busca de Fornecedor" of
    // searchLabel_.
    radio(searchBox, searchKinds_, searchGrid, QStringLiteral("Fornecedor"), int(SearchKind::Name), 0)->setChecked(true);
    radio(searchBox, searchKinds_, searchGrid, QStringLiteral("Código"), int(SearchKind::Code), 1);
    radio(searchBox, searchKinds_, searchGrid, QStringLiteral("Lançamento"), int(SearchKind::Title), 2);
    radio(searchBox, searchKinds_, searchGrid, QStringLiteral("Conta Gerêncial"), int(SearchKind::Account), 3);
    filters->addWidget(searchBox);

    auto* search = new QVBoxLayout;
    searchLabel_ = new QLabel(QStringLiteral("Busca de Fornecedor"), workArea());
    edtbusca_ = new QLineEdit(workArea());
    edtbusca_->setObjectName(QStringLiteral("edtbusca"));
    search->addWidget(searchLabel_);
    search->addWidget(edtbusca_);
    filters->addLayout(search, 1);

    pages_ = new QTabWidget(workArea());
    pages_->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(pages_, 1);
    // One menu serves all three grids; its actions act on the active tab through selectedRow().
    menu_ = new QMenu(this);
    QAction* full = menu_->addAction(QStringLiteral("Baixa Total"));
    QAction* part = menu_->addAction(QStringLiteral("Baixa Parcial"));
    full->setObjectName(QStringLiteral("BaixaTotal1"));
    part->setObjectName(QStringLiteral("BaixaParcial1"));
    connect(full, &QAction::triggered, this, &TfrmBaixaDeTituloAPagar::BaixaTotal1Click);
    connect(part, &QAction::triggered, this, &TfrmBaixaDeTituloAPagar::BaixaParcial1Click);
    const QStringList captions{QStringLiteral("Contas em Aberto"), QStringLiteral("Contas de Funcionário"),
                               QStringLiteral("Contas em Atraso")};
    // The tab index is the index into views_ and models_, and filter() casts it to PayablesTab, so
    // the order of the captions is the order of those tab values.
    for (int i = 0; i < 3; ++i) {
        auto* view = new QTableView(pages_);
        auto* model = new ui::QueryModel(view);
        view->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        setUpGrid(view, model);
        pages_->addTab(view, captions.at(i));
        views_ << view;
        models_ << model;
    }

    auto* bar = new QHBoxLayout;
    outer->addLayout(bar);
    // The buttons are used by position in the order given: [0] prints and [1] closes the window.
    const QList<QPushButton*> buttons = addButtonRow(
        bar, {{QStringLiteral("Imprimir [F3]"), QStringLiteral("btnImprimir")}, {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmBaixaDeTituloAPagar::btnImprimirClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::close);

    connect(dt1_, &QDateEdit::dateChanged, this, &TfrmBaixaDeTituloAPagar::BuildPayablesQuery);
    connect(dt2_, &QDateEdit::dateChanged, this, &TfrmBaixaDeTituloAPagar::BuildPayablesQuery);
    ui::TypeInUpperCase(edtbusca_);
    // Each change the search box reports reruns BuildPayablesQuery, so the list follows the
    // typing.
    ui::FollowText(edtbusca_, [this] { BuildPayablesQuery(); });
    // The treasurer starts by typing the creditor's name.
    edtbusca_->setFocus();
    // Only the active tab is ever loaded, so switching tabs must load the newly shown one.
    connect(pages_, &QTabWidget::currentChanged, this, &TfrmBaixaDeTituloAPagar::BuildPayablesQuery);
    // The radio groups only name the filters; the list follows the next change of dates, text or tab.
    connect(searchKinds_, &QButtonGroup::idClicked, this, [this](int id) {
        const QString caption = searchKinds_->button(id)->text();
        // Only id 0 (the supplier-name button) reads "Busca de"; choosing Código, for example,
        // gives "Busca por Código".
        searchLabel_->setText((id == 0 ? QStringLiteral("Busca de ") : QStringLiteral("Busca por ")) + caption);
    });
    connect(dateKinds_, &QButtonGroup::idClicked, this,
            [this](int id) { dateLabel_->setText(QStringLiteral("Data por ") + dateKinds_->button(id)->text()); });
}

// Enter or Return with no modifier on one of the three grids is always consumed, even with no
// current cell, so the base window never sees it there; every other key goes to BaseWindow.
bool TfrmBaixaDeTituloAPagar::handleKey(QKeyEvent* event) {
    const int key = event->key();
    // qobject_cast gives null when the focus is not a table view, and views_ never holds null, so
    // the Enter branch only runs on these grids.
    auto* view = qobject_cast<QTableView*>(QApplication::focusWidget());
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
        views_.contains(view)) {
        if (view->currentIndex().isValid()) openContextMenu(view);
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

void TfrmBaixaDeTituloAPagar::setUpGrid(QTableView* view, ui::QueryModel* model) {
    view->setModel(model);
    ui::SetupGrid(view);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click point is in viewport coordinates, so it is mapped to global coordinates before the
    // popup.
    connect(view, &QTableView::customContextMenuRequested, this,
            [this, view](const QPoint& at) { menu_->popup(view->viewport()->mapToGlobal(at)); });
    // Delegates are fixed by position (the statement's columns never change), each wrapped by the row
    // colours: suppliers black, employees blue, either one white on red once overdue.
    auto overdue = [model](const QModelIndex& i) {
        // A missing or invalid due date never counts as overdue.
        const QDate due = model->value(i.row(), QStringLiteral("dtvencimento")).toDate();
        return due.isValid() && due < Clock::today();
    };
    // The first function gives the background and the second the text colour. A non-null codfunc
    // marks an employee's title: one due tomorrow shows blue on white, and the same title due
    // yesterday shows white on red.
    const ui::RowColours colours{
        [overdue](const QModelIndex& i) { return overdue(i) ? QColor(Qt::red) : QColor(Qt::white); },
        [overdue, model](const QModelIndex& i) {
            if (overdue(i)) return QColor(Qt::white);
            if (!model->value(i.row(), QStringLiteral("codfunc")).isNull()) return QColor(Qt::blue);
            return QColor(Qt::black);
        }};
    // Columns 3 and 5 (DT. LANC. and DT. VENC. in kShown) get date formatting and 6 (VALOR) money
    // formatting; the other columns get only the colour wrapper, with a null inner delegate.
    for (int c = 0; c < 11; ++c) {
        QAbstractItemDelegate* inner = nullptr;
        if (c == 3 || c == 5) inner = new ui::DateDelegate(view);
        if (c == 6) inner = new ui::MoneyDelegate(view);
        view->setItemDelegateForColumn(c, new ui::RowColourDelegate(colours, inner, view));
    }
}

PayablesFilter TfrmBaixaDeTituloAPagar::filter() const {
    PayablesFilter f;
    // currentIndex() is -1 when no tab exists; qMax clamps it to tab 0.
    f.tab = PayablesTab(qMax(0, pages_->currentIndex()));
    f.from = dt1_->date();
    f.to = dt2_->date();
    f.dateKind = DateKind(dateKinds_->checkedId());
    f.search = SearchKind(searchKinds_->checkedId());
    f.text = edtbusca_->text();
    f.today = Clock::today();
    return f;
}

void TfrmBaixaDeTituloAPagar::BuildPayablesQuery() {
    // Returns early while build() is still wiring the controls.
    if (building_) return;
    const int tab = qMax(0, pages_->currentIndex());
    const auto [sql, params] = payables::BuildPayablesQuery(filter());
    QTableView* view = views_.at(tab);
    ui::QueryModel* model = models_.at(tab);
    // On a DbError the message is shown and the method returns before the headers, hidden columns
    // and selection are touched.
    try {
        model->load(sql, params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The captions and hidden columns are applied after every load of the model.
    for (int i = 0; i < kHeaders.size(); ++i) model->setHeaderData(kShown[i], Qt::Horizontal, kHeaders.at(i));
    for (int c : kHidden) view->setColumnHidden(c, true);
    // Widths once, when the columns first exist; the user's own widths stay after that.
    if (!view->property("widthsSet").toBool()) {
        view->setProperty("widthsSet", true);
        // Seven widths for kShown[0..6]; the eighth shown column (the account) keeps its default
        // width.
        const int widths[] = {95, 70, 260, 90, 90, 100, 280};
        for (int i = 0; i < 7; ++i) view->setColumnWidth(kShown[i], widths[i]);
    }
    // The first row is chosen after each load, so Enter and the menu have a row to act on.
    if (model->rowCount() > 0) view->selectRow(0);
}

ui::QueryModel* TfrmBaixaDeTituloAPagar::activeModel() const { return models_.at(qMax(0, pages_->currentIndex())); }
QTableView* TfrmBaixaDeTituloAPagar::activeView() const { return views_.at(qMax(0, pages_->currentIndex())); }

// With rows present but no current index, row 0 is returned, so the menu then acts on the first
// title of the list.
db::Row TfrmBaixaDeTituloAPagar::selectedRow() const {
    ui::QueryModel* model = activeModel();
    if (model->rowCount() == 0) return {};
    const QModelIndex current = activeView()->currentIndex();
    return model->rowAt(current.isValid() ? current.row() : 0);
}

// The question comes before the row is checked, so an empty list still asks first and then says
// "Selecione um Registro".
void TfrmBaixaDeTituloAPagar::BaixaTotal1Click() {
    if (!ui::Dialogs::ask(QStringLiteral("Baixar Despesa?"), ui::Dialogs::attention(), this)) return;
    const db::Row row = selectedRow();
    if (row.isEmpty()) {
        ui::Dialogs::info(QStringLiteral("Selecione um Registro"), ui::Dialogs::attention(), this);
        return;
    }
    // The amount passed is the one read with the list, which lets PayInFull report Changed when
    // the stored title differs.
    const qint64 coddebito = row.value(QStringLiteral("coddebito")).toLongLong();
    // The value the list shows is the one paid: a title changed elsewhere since the list was read is
    // refused, so the payment never records an amount the treasurer did not see.
    FullResult result = FullResult::Done;
    // On a DbError the result stays Done: no warning is shown and backToSearch is skipped, while
    // the list is still read again below.
    bool failed = false;
    try {
        result = PayInFull(db::Database::main(), coddebito, Money::fromVariant(row.value(QStringLiteral("valor"))),
                           ui::Session::CurrentUserCode());
    } catch (const db::DbError& e) {
        failed = true;
        ui::Dialogs::dbError(e, this);
    }
    // Read again before telling, so the list behind the message is the one it speaks of; a title still
    // listed stays the chosen one, so a second "Baixa Total" pays the title now shown, not its neighbour.
    BuildPayablesQuery();
    // Changed leaves the title unpaid, so the focus stays on the list instead of going back to the
    // search box.
    if (result == FullResult::Changed) {
        selectTitle(coddebito);
        ui::Dialogs::warn(FullChangedText(), ui::Dialogs::attention(), this);
        return;
    }
    // AlreadyPaid still goes back to the search, since the title no longer appears among open
    // ones.
    if (result == FullResult::AlreadyPaid) ui::Dialogs::warn(PaidMeanwhileText(), ui::Dialogs::attention(), this);
    if (!failed) backToSearch(activeView());  // the title has left the list
}

// Walks the rows, fetching further batches as the end is reached; when the title is not found the
// current selection stays as it was.
void TfrmBaixaDeTituloAPagar::selectTitle(qint64 coddebito) {
    ui::QueryModel* model = activeModel();
    for (int r = 0;; ++r) {
        if (r >= model->rowCount()) {
            if (!model->canFetchMore()) return;
            model->fetchMore();
            // Stops if fetchMore added no rows, which keeps the loop from spinning on a model that
            // claims more but gives none.
            if (r >= model->rowCount()) return;
        }
        if (model->value(r, QStringLiteral("coddebito")).toLongLong() == coddebito) {
            activeView()->selectRow(r);
            activeView()->scrollTo(model->index(r, 0));
            return;
        }
    }
}

void TfrmBaixaDeTituloAPagar::BaixaParcial1Click() {
    if (!ui::Dialogs::ask(QStringLiteral("Baixar Parcial?"), ui::Dialogs::attention(), this)) return;
    const db::Row row = selectedRow();
    if (row.isEmpty()) {
        ui::Dialogs::info(QStringLiteral("Selecione um Registro"), ui::Dialogs::attention(), this);
        return;
    }
    // The callback reloads the list and sends the focus back to the search, since the paid title
    // has left the list.
    TfrmBaixaContasPagarParcial window(row.value(QStringLiteral("coddebito")).toLongLong(),
                                       [this] {
                                           BuildPayablesQuery();
                                           backToSearch(activeView());  // paid, it has left the list
                                       },
                                       this);
    // When the dialog could not load the title, the list is read again and the dialog is not
    // shown.
    if (!window.loaded()) {
        BuildPayablesQuery();
        return;
    }
    // Modal: the dialog lives on the stack and is destroyed when exec() returns.
    window.exec();
}

void TfrmBaixaDeTituloAPagar::btnImprimirClick() {
    ui::QueryModel* model = activeModel();
    while (model->canFetchMore()) model->fetchMore();  // the listing holds the whole list
    QList<ListingRow> rows;
    rows.reserve(model->rowCount());
    for (int r = 0; r < model->rowCount(); ++r) {
        const db::Row v = model->rowAt(r);
        // Dates go through FormatDate and the value through formatPlain, so the listing holds text
        // ready for the page.
        rows << ListingRow{v.value(QStringLiteral("coddebito")).toString(),
                           v.value(QStringLiteral("cod")).toString(),
                           v.value(QStringLiteral("nome")).toString(),
                           ui::FormatDate(v.value(QStringLiteral("dtlancamento"))),
                           ui::FormatDate(v.value(QStringLiteral("dtvencimento"))),
                           Money::fromVariant(v.value(QStringLiteral("valor"))).formatPlain(),
                           v.value(QStringLiteral("historico")).toString(),
                           v.value(QStringLiteral("descricao")).toString()};
    }
    // The header carries the window title and the chosen period as dd/MM/yyyy, and is stamped with
    // Clock::now().
    const print::TextPage page = PayablesListing(windowTitle(), rows, dt1_->date().toString(QStringLiteral("dd/MM/yyyy")),
                                                 dt2_->date().toString(QStringLiteral("dd/MM/yyyy")), Clock::now());
    print::Preview(page);
}

}  // namespace tessaly::payables
