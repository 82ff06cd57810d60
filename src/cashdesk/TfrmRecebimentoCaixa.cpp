/*
 * The cash desk hub. It has four tabs over receivable titles: open tuition, open sales, paid and
 * scheduled. Each tab is a Page with a date range, a name or code search, a paged grid, a details
 * strip and a period total, and its controls are built lazily by page() the first time they are
 * needed. Lists are read through DeskListQuery. refresh re-reads a list and tries to keep the
 * current title. Every payoff first checks dayMovedOn, then settles in the database and either
 * refreshes or reports the refusal through refused. The receipt printer panel is created on
 * demand, and onLeave_ runs when the desk closes.
 */
#include "cashdesk/TfrmRecebimentoCaixa.h"

#include "cashdesk/DeskDay.h"
#include "cashdesk/DeskListPrint.h"
#include "cashdesk/DeskUnifiedPayoff.h"
#include "cashdesk/ReceiptPrinting.h"
#include "cashdesk/Receipts.h"
#include "cashdesk/TfrmBaixaComJuros.h"
#include "cashdesk/TfrmQuitarParcial.h"
#include "cashdesk/TfrmRelMensalidadeAluno.h"
#include "cashdesk/TfrmRelPedidoItens.h"
#include "cashdesk/TfrmTrocaNumerarios.h"
#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "print/PrinterPanel.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/ListQuery.h"
#include "ui/PagedModel.h"
#include "ui/Session.h"

#include <QAction>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace tessaly::cashdesk {

// ---------------------------------------------------------------- layout

namespace {

// One grid column: the field, the header text and how its values are formatted.
struct GridColumn {
    const char* field;
    const char* title;
    ui::ColumnFormat format;
};

// Indexed by the tab number, the same index used for tab captions and object-name suffixes.
// kCodeLabels replaces these when "CÓDIGO" is chosen.
const char* const kNameLabels[] = {"Digite o nome do aluno desejado:", "Busca por Cliente",
                                   "Digite o nome desejado:", "Digite o nome desejado:"};
const char* const kCodeLabels[] = {"Digite o código do Aluno desejado:", "Busca por Código",
                                   "Digite o código do lançamento:", "Digite o código do lançamento:"};

}  // namespace

TfrmRecebimentoCaixa::TfrmRecebimentoCaixa(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRecebimentoCaixa"));
    setWindowTitle(QStringLiteral("Recebimento de Títulos"));
    resize(1280, 680);

    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    // When the top bar has no box layout, a horizontal one is created so the heading and buttons
    // still have a place.
    if (!bar) bar = new QHBoxLayout(topBar());
    auto* heading = new QLabel(QStringLiteral("Recebimento de Títulos"), topBar());
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 3);
    heading->setFont(hf);
    bar->addWidget(heading);
    bar->addStretch(1);
    btnImprimir_ = new QPushButton(QStringLiteral("Imprimir"), topBar());
    btnImprimir_->setObjectName(QStringLiteral("btnImprimir"));
    btnSair_ = new QPushButton(QStringLiteral("Sair [ESC]"), topBar());
    btnSair_->setObjectName(QStringLiteral("btnSair"));
    btnSair_->setToolTip(QStringLiteral("SAIR [ESC]"));
    for (QPushButton* b : {btnImprimir_, btnSair_}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    // The printout has no key of its own: Tab reaches its button (Esc leaves, as "Sair" does).
    btnSair_->setFocusPolicy(Qt::ClickFocus);
    connect(btnImprimir_, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnSair_, &QPushButton::clicked, this, [this] { btnSairClick(); });

    body_ = new QVBoxLayout(workArea());
    body_->setContentsMargins(6, 4, 6, 4);
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("pgcRecebimentos"));
    body_->addWidget(tabs_);
    const char* const captions[] = {"Mensalidades em Aberto", "Vendas em Aberto", "Quitados", "Agendamentos"};
    // Each tab gets only an empty holder widget here; buildPage later fills it in.
    for (size_t t = 0; t < pages_.size(); ++t) {
        pages_[t].widget = new QWidget;
        tabs_->addTab(pages_[t].widget, QString::fromUtf8(captions[t]));
    }
    // The parameters hold for as long as the desk is open; the payment means are read again each
    // time a list is read for its dates (a refresh).
    DeskParameters parameters;
    // A database error is shown and the desk still opens, using default parameters.
    try {
        parameters = DeskParameters::read(database());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The cash means is kept for every cashier lookup. Each page starts with the same payment
    // means list, which refresh re-reads later.
    cashMeans_ = parameters.cashMeans;
    for (Page& p : pages_) p.means = parameters.means;
    // The receipt printer: switched on at opening when the parameter asks for it; F11 shows its panel.
    if (parameters.receiptPrinterAtOpening) {
        // Created only when the parameter asks for it at opening; otherwise printerPanel() creates
        // it on first use.
        printerPanel_ = NewPrinterPanel(workArea(), true);
        body_->addWidget(printerPanel_);
    }

    // Both lists are read first; the tuition grid is then made and shows its list as read (a grid made
    // before would be laid out twice). The sales tab's controls are made when it is first shown.
    readList(DeskTab::Tuition, false);
    readList(DeskTab::Sales, false);
    buildPage(DeskTab::Tuition);
    tabs_->setCurrentIndex(0);
    // Tracks whether the sales tab is active: "N" here, and tabChosen switches it between "N" and
    // "S".
    salesTabActive_ = QStringLiteral("N");
    // The total sums every open title of the year: it follows the first screenful, once the desk
    // is on the screen, so the cashier sees the list without waiting for it.
    QTimer::singleShot(0, this, [this] { UpdateTabTotals(); });
    // Connected after the first tab is set, so the initial setCurrentIndex does not run tabChosen.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { tabChosen(index); });
    // The cashier starts by typing the student's name.
    page(DeskTab::Tuition).search->setFocus();
}

TfrmRecebimentoCaixa::~TfrmRecebimentoCaixa() = default;

// The const overload casts away const to reuse the building overload, so even a const lookup may
// build the page.
const TfrmRecebimentoCaixa::Page& TfrmRecebimentoCaixa::page(DeskTab tab) const {
    return const_cast<TfrmRecebimentoCaixa*>(this)->page(tab);
}

TfrmRecebimentoCaixa::Page& TfrmRecebimentoCaixa::page(DeskTab tab) {
    // Lazy building: the first lookup of a tab whose grid does not exist yet builds its controls.
    Page& p = pages_[size_t(tab)];
    if (!p.grid) buildPage(tab);
    return p;
}

print::PrinterPanel* TfrmRecebimentoCaixa::printerPanel() {
    // Created on first need, below the tabs. The second argument differs from the one used at
    // opening.
    if (!printerPanel_) {
        printerPanel_ = NewPrinterPanel(workArea(), false);
        body_->addWidget(printerPanel_);
    }
    return printerPanel_;
}

namespace {

// The columns the tab's grid shows, in their order.
QList<ui::ListColumn> deskColumns(DeskTab tab) {
    // The shown columns, in order. Example: Tuition lists 10 columns, including "COM DESCONTO".
    // Scheduled puts "AGENDAMENTO" where the others put "QUITAÇÃO" and, like Sales and Paid, has
    // 9.
    QList<GridColumn> columns{
        {"codrec", "LANÇAMENTO", ui::ColumnFormat::Text},   {"codcli", "CÓDIGO", ui::ColumnFormat::Text},
        {"cliente", "ALUNO", ui::ColumnFormat::Text},       {"moeda", "MOEDA", ui::ColumnFormat::Text},
        {"historico", "HISTÓRICO", ui::ColumnFormat::Text}, {"dtvencimento", "VENCIMENTO", ui::ColumnFormat::Date}};
    if (tab == DeskTab::Scheduled)
        columns << GridColumn{"dtagendamento", "AGENDAMENTO", ui::ColumnFormat::Date};
    else
        columns << GridColumn{"DTQUITACAO", "QUITAÇÃO", ui::ColumnFormat::Date};
    columns << GridColumn{"atraso", "DIAS", ui::ColumnFormat::Text};
    if (tab == DeskTab::Tuition) columns << GridColumn{"Vldescontado", "COM DESCONTO", ui::ColumnFormat::Money};
    columns << GridColumn{"vlliq", "VALOR", ui::ColumnFormat::Money};
    QList<ui::ListColumn> shown;
    for (const GridColumn& c : columns)
        shown << ui::ListColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.title), c.format);
    return shown;
}

// The titles of the shown columns, given to a list read before its grid shows it: the grid then
// measures its header once, with them.
void titleColumns(ui::PagedModel* model, DeskTab tab) {
    // ResultName maps a field to its result column. Columns missing from the result (-1) are
    // skipped.
    for (const ui::ListColumn& c : deskColumns(tab)) {
        const int at = model->columnOf(ui::ResultName(c.field));
        if (at >= 0) model->setHeaderData(at, Qt::Horizontal, c.title);
    }
}

}  // namespace

void TfrmRecebimentoCaixa::buildPage(DeskTab tab) {
    Page& p = pages_[size_t(tab)];
    const int t = int(tab);
    // Built apart and put in its tab when done: a tab built while the desk is on the screen is shown
    // at once, so it takes keys as soon as it is there.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);

    // Dates and search.
    auto* top = new QHBoxLayout;
    const QDate today = Clock::today();
    // The range defaults to the whole current year, the same default readList uses for a tab not
    // built yet.
    p.from = new QDateEdit(QDate(today.year(), 1, 1));
    p.to = new QDateEdit(QDate(today.year(), 12, 31));
    for (QDateEdit* d : {p.from, p.to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    p.from->setObjectName(QStringLiteral("dtInicial%1").arg(t));
    p.to->setObjectName(QStringLiteral("dtFinal%1").arg(t));
    top->addWidget(new QLabel(QStringLiteral("Vencimento de:")));
    top->addWidget(p.from);
    top->addWidget(new QLabel(QStringLiteral("até:")));
    top->addWidget(p.to);
    top->addSpacing(16);
    auto* choice = new QGroupBox;
    auto* choiceRow = new QHBoxLayout(choice);
    choiceRow->setContentsMargins(6, 0, 6, 0);
    p.byName = new QRadioButton(QStringLiteral("ALUNO"));
    p.byCode = new QRadioButton(QStringLiteral("CÓDIGO"));
    p.byName->setChecked(true);
    choiceRow->addWidget(p.byName);
    choiceRow->addWidget(p.byCode);
    top->addWidget(choice);
    p.searchLabel = new QLabel(QString::fromUtf8(kNameLabels[t]));
    p.search = new QLineEdit;
    p.search->setObjectName(QStringLiteral("edtBusca%1").arg(t));
    p.search->setMinimumWidth(320);
    top->addWidget(p.searchLabel);
    top->addWidget(p.search, 1);
    layout->addLayout(top);

    // The list.
    p.grid = new QTableView;
    p.grid->setObjectName(QStringLiteral("grdTitulos%1").arg(t));
    ui::SetupGrid(p.grid);
    // Every tab except Sales allows several rows to be selected, for "Troca Numerários".
    if (tab != DeskTab::Sales) p.grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The model may already exist, because readList ran for this tab before it was built.
    if (!p.model) p.model = new ui::PagedModel(this);
    if (p.model->columnCount() > 0) titleColumns(p.model, tab);
    // ShowPagedModel returns the selection tracker; TrocaNumerarios reads chosenRows from it.
    p.chosen = ui::ShowPagedModel(p.grid, p.model);
    // The grid is filtered so eventFilter sees the scheduled grid losing focus.
    p.grid->installEventFilter(this);
    if (tab == DeskTab::Tuition || tab == DeskTab::Scheduled)
        p.grid->setToolTip(
            QStringLiteral("Dê um duplo clique sobre o Aluno e veja todas as parcelas que compoem o "
                           "parcelamento da mensalidade."));
    layout->addWidget(p.grid, 1);

    // Details strip.
    auto* strip = new QHBoxLayout;
    p.name = ui::NewBoldLabel(content, QStringLiteral("lblAluno%1").arg(t));
    p.value = ui::NewBoldLabel(content, QStringLiteral("lblValor%1").arg(t));
    p.days = ui::NewBoldLabel(content, QStringLiteral("lblDias%1").arg(t));
    p.due = ui::NewBoldLabel(content, QStringLiteral("lblVencimento%1").arg(t));
    p.total = ui::NewBoldLabel(content, QStringLiteral("lblTotal%1").arg(t));
    p.total->setText(QStringLiteral("0,00"));
    strip->addWidget(new QLabel(QStringLiteral("ALUNO(A):")));
    strip->addWidget(p.name, 1);
    strip->addWidget(new QLabel(QStringLiteral("VALOR TÍTULO:")));
    strip->addWidget(p.value);
    if (tab != DeskTab::Paid) {
        strip->addWidget(new QLabel(QStringLiteral("DIAS DE ATRASO:")));
        strip->addWidget(p.days);
    } else {
        p.days->hide();  // the paid tab shows no days past due
    }
    strip->addWidget(new QLabel(tab == DeskTab::Paid ? QStringLiteral("PAGAMENTO:") : QStringLiteral("VENCIMENTO:")));
    strip->addWidget(p.due);
    strip->addSpacing(20);
    strip->addWidget(new QLabel(QStringLiteral("TOTAL PERÍODO:")));
    strip->addWidget(p.total);
    layout->addLayout(strip);

    // Reading again on every change of a date; searching on the rows read.
    for (QDateEdit* d : {p.from, p.to})
        connect(d, &QDateEdit::dateChanged, this, [this, tab] {
            // A date change re-reads the tab with fresh payment means and recomputes the total of
            // the tab on screen.
            refresh(tab);
            UpdateTabTotals();
        });
    // Text is typed in capitals; every change of it reads the list's first page again, and the total
    // does not depend on it.
    ui::TypeInUpperCase(p.search);
    ui::FollowText(p.search, [this, tab] { applySearch(tab); });
    // Down in the search goes to the list, whose Enter opens the row as its double click does.
    setSearchBox(p.search, p.grid);
    // Connected only to byName's toggled signal. That still covers both buttons, because byName
    // toggles off when byCode is checked.
    auto relabel = [this, tab, t] {
        page(tab).searchLabel->setText(
            QString::fromUtf8(page(tab).byCode->isChecked() ? kCodeLabels[t] : kNameLabels[t]));
    };
    connect(p.byName, &QRadioButton::toggled, this, relabel);
    // Moving through the grid keeps the details strip on the current row.
    connect(p.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, tab] { showDetails(tab); });

    // Paid has no menu (buildMenu returns null), so it gets no context-menu handling.
    if (QMenu* menu = buildMenu(tab)) {
        p.grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(p.grid, &QWidget::customContextMenuRequested, this,
                [this, menu, tab](const QPoint& at) { menu->popup(page(tab).grid->viewport()->mapToGlobal(at)); });
    }
    connect(p.grid, &QAbstractItemView::doubleClicked, this, [this, tab] {
        switch (tab) {
            case DeskTab::Tuition:
                openInstalments();
                break;
            case DeskTab::Sales:
                openItems();
                break;
            case DeskTab::Scheduled:
                if (const auto t = current(DeskTab::Scheduled)) {
                    // Shows the scheduled title's historico, which holds its note, in an
                    // information box.
                    const int row = page(DeskTab::Scheduled).grid->currentIndex().row();
                    ui::Dialogs::info(rowAt(DeskTab::Scheduled, row).value(QStringLiteral("historico")).toString(),
                                      QStringLiteral("Observação"), this);
                }
                break;
            case DeskTab::Paid:
                break;
        }
    });

    // Red overdue rows on the tuition list.
    if (tab == DeskTab::Tuition) {
        ui::RowColours colours;
        // Only tuition rows with a valid due date before today turn red; rows without a date keep
        // the default colour.
        colours.foreground = [this](const QModelIndex& index) {
            const QDate due = page(DeskTab::Tuition).model->value(index.row(), QStringLiteral("dtvencimento")).toDate();
            return due.isValid() && due < Clock::today() ? QColor(Qt::red) : QColor();
        };
        p.grid->setProperty("rowColours", true);
        ui::SetRowColours(p.grid, colours);
    }

    auto* holder = new QVBoxLayout(p.widget);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(content);
    // A holder already on screen must show the newly built content explicitly, because it was
    // created hidden and added after its parent was shown.
    if (p.widget->isVisible()) content->show();

    // A list read before its tab was built (the sales list at opening) is shown as it was read.
    if (p.model->columnCount() > 0) {
        showColumns(tab);
        if (p.model->rowCount() > 0) selectRow(tab, 0);
        showDetails(tab);
    }
}

// Scheduled gets two actions; the open tabs get the payoff set.
QMenu* TfrmRecebimentoCaixa::buildMenu(DeskTab tab) {
    if (tab == DeskTab::Paid) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu%1").arg(int(tab)));
    // Adds an action with an object name and runs the given function when it is triggered.
    auto add = [&](const QString& text, const QString& name, std::function<void()> run) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    if (tab == DeskTab::Scheduled) {
        add(QStringLiteral("Retirar de Agendamento"), QStringLiteral("RetirardeAgendamento1"),
            [this] { RetirardeAgendamento(); });
        add(QStringLiteral("Adicionar Observação"), QStringLiteral("AdicionarObservao1"),
            [this] { AdicionarObservacao(); });
        return menu;
    }
    const bool tuition = tab == DeskTab::Tuition;
    // Object names differ between the tuition and sales menus, but each action calls the same
    // method with the tab.
    add(QStringLiteral("Quitar"), tuition ? QStringLiteral("Quitar1") : QStringLiteral("MenuItem1"),
        [this, tab] { Quitar(tab); });
    add(QStringLiteral("Quitar Parcial"), tuition ? QStringLiteral("QuitarParcial1") : QStringLiteral("MenuItem2"),
        [this, tab] { QuitarParcial(tab); });
    add(QStringLiteral("Quitar com Juros"), tuition ? QStringLiteral("QuitarcomJuros1") : QStringLiteral("MenuItem3"),
        [this, tab] { QuitarComJuros(tab); });
    menu->addSeparator();
    add(QStringLiteral("Receber Valor Diferente"),
        tuition ? QStringLiteral("ReceberValorDiferente1") : QStringLiteral("MenuItem4"),
        [this, tab] { ReceberValorDiferente(tab); });
    menu->addSeparator();
    add(QStringLiteral("Quitar Carnê Unificado"),
        tuition ? QStringLiteral("QuitarCarnUnificado1") : QStringLiteral("MenuItem6"),
        [this, tab] { QuitarCarneUnificado(tab); });
    menu->addSeparator();
    add(QStringLiteral("Troca Numerários"), tuition ? QStringLiteral("roca1") : QStringLiteral("MenuItem8"),
        [this, tab] { TrocaNumerarios(tab); });
    menu->addSeparator();
    add(QStringLiteral("Agendar Pagamento"),
        tuition ? QStringLiteral("AgendarPagamento1") : QStringLiteral("AgendarPagamento2"),
        [this, tab] { AgendarPagamento(tab); });
    return menu;
}

// ---------------------------------------------------------------- lists

void TfrmRecebimentoCaixa::readList(DeskTab tab, bool withMeans) {
    // Works on pages_ directly instead of page(), so it can read a list without building the tab.
    Page& p = pages_[size_t(tab)];
    if (!p.model) p.model = new ui::PagedModel(this);
    // A tab not built yet has its first dates and no search.
    const QDate today = Clock::today();
    const QDate from = p.from ? p.from->date() : QDate(today.year(), 1, 1);
    const QDate to = p.to ? p.to->date() : QDate(today.year(), 12, 31);
    // A tab not built yet searches by name.
    const bool byCode = p.byCode && p.byCode->isChecked();
    try {
        // The payment means as they are now: one registered meanwhile (at another workstation) is listed.
        if (withMeans) p.means = DeskMeans::read(database());
        p.model->load(DeskListQuery(database(), p.means, tab, from, to, byCode ? DeskSearchBy::Code : DeskSearchBy::Name,
                                    p.search ? p.search->text() : QString()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRecebimentoCaixa::refresh(DeskTab tab) {
    Page& p = page(tab);
    // Code 0 means there is no current title to return to.
    const qint64 keep = current(tab) ? current(tab)->codrec : 0;
    readList(tab, true);
    showColumns(tab);
    // Back on the title that was current, when it is still among the rows read.
    bool kept = false;
    // Only the rows read so far are scanned; a title beyond them is not found and counts as not
    // kept.
    for (int r = 0; r < p.model->rowCount() && keep && !kept; ++r)
        if (p.model->value(r, QStringLiteral("codrec")).toLongLong() == keep) {
            selectRow(tab, r);
            kept = true;
        }
    // With no title kept, the first row becomes current.
    if (!p.grid->currentIndex().isValid() && p.model->rowCount() > 0) selectRow(tab, 0);
    showDetails(tab);
    // A title received (here or at another workstation) has left its open list, and the next student is
    // searched for. A title still open beyond the rows read stays where the cashier left it.
    if (keep && !kept && (tab == DeskTab::Tuition || tab == DeskTab::Sales)) {
        bool open = true;
        try {
            // A database error leaves open as true, so the keyboard stays where it is.
            open = TitleOpen(database(), keep);
        } catch (const db::DbError&) {
            // Not known: the keyboard stays where it is; the list itself tells a lost connection.
        }
        // The current title is no longer open, so focus goes back to the search for the next
        // student.
        if (!open) backToSearch(p.grid);
    }
}

void TfrmRecebimentoCaixa::showColumns(DeskTab tab) {
    Page& p = pages_[size_t(tab)];
    const QList<ui::ListColumn> shown = deskColumns(tab);
    // The list brings the shown columns first and in their order (DeskListQuery): the others are hidden,
    // and a column is moved only if the list ever brings it elsewhere (each move lays the grid out again).
    QHeaderView* header = p.grid->horizontalHeader();
    QList<int> logical;
    // A field the result lacks maps to -1 and is skipped by the moves and widths below.
    for (const ui::ListColumn& c : shown) logical << p.model->columnOf(ui::ResultName(c.field));
    // Any model column not in the shown list is hidden.
    for (int i = 0; i < p.model->columnCount(); ++i) p.grid->setColumnHidden(i, !logical.contains(i));
    ui::ApplyColumns(p.grid, p.model, shown);
    for (int i = 0; i < logical.size(); ++i)
        if (logical.at(i) >= 0 && header->visualIndex(logical.at(i)) != i)
            header->moveSection(header->visualIndex(logical.at(i)), i);
    // Widths follow display position. For Tuition, positions 8 and 9 are "COM DESCONTO" (110) and
    // "VALOR" (100). The other tabs have 9 columns, so "VALOR" takes 110.
    const int widths[] = {90, 70, 300, 110, 200, 95, 95, 50, 110, 100};
    for (int i = 0; i < logical.size() && i < int(std::size(widths)); ++i)
        if (logical.at(i) >= 0 && p.grid->columnWidth(logical.at(i)) != widths[i])
            p.grid->setColumnWidth(logical.at(i), widths[i]);
}

void TfrmRecebimentoCaixa::applySearch(DeskTab tab) {
    Page& p = page(tab);
    // A search neither re-reads the payment means nor recomputes the total.
    readList(tab, false);
    if (!p.grid->currentIndex().isValid() && p.model->rowCount() > 0) selectRow(tab, 0);
    showDetails(tab);
}

void TfrmRecebimentoCaixa::UpdateTabTotals() {
    const DeskTab tab = currentTab();
    // Only the current tab's total is recomputed; any other tab keeps its last figure.
    page(tab).total->setText(tabTotal(tab).format());
}

Money TfrmRecebimentoCaixa::tabTotal(DeskTab tab) {
    const Page& p = page(tab);
    try {
        // The total uses the tab's dates and payment means, not the search text.
        return DeskTotal(database(), p.means, tab, p.from->date(), p.to->date());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Zero is shown after a database error.
    return Money();
}

void TfrmRecebimentoCaixa::tabChosen(int index) {
    const DeskTab tab = DeskTab(index);
    if (tab == DeskTab::Tuition) salesTabActive_ = QStringLiteral("N");
    if (tab == DeskTab::Sales) salesTabActive_ = QStringLiteral("S");
    // Paid and Scheduled are re-read each time they are chosen; the open lists are re-read after
    // payoffs instead.
    if (tab == DeskTab::Paid || tab == DeskTab::Scheduled) refresh(tab);
    UpdateTabTotals();
    // A tab chosen with Ctrl+Tab goes on where its search starts.
    page(tab).search->setFocus(Qt::TabFocusReason);
}

void TfrmRecebimentoCaixa::showDetails(DeskTab tab) {
    Page& p = page(tab);
    const auto t = current(tab);
    // With no current title, every label in the strip is cleared.
    p.name->setText(t ? t->cliente : QString());
    p.value->setText(t ? t->shownValue() : QString());
    p.days->setText(t ? QString::number(t->atraso) : QString());
    // The paid tab shows the payment date, and the others show the due date.
    p.due->setText(t ? (tab == DeskTab::Paid ? t->dtquitacao : t->dtvencimento).toString(QStringLiteral("dd/MM/yyyy"))
                     : QString());
}

// The rows read so far; a tab not built yet may hold its list already (the sales list at opening).
int TfrmRecebimentoCaixa::rowCount(DeskTab tab) const {
    // Reads pages_ directly so that counting rows never builds a tab; eventFilter relies on this.
    const ui::PagedModel* model = pages_[size_t(tab)].model;
    return model ? model->rowCount() : 0;
}

db::Row TfrmRecebimentoCaixa::rowAt(DeskTab tab, int row) const {
    const ui::PagedModel* model = pages_[size_t(tab)].model;
    return model ? model->rowAt(row) : db::Row();
}

void TfrmRecebimentoCaixa::selectRow(DeskTab tab, int row) {
    Page& p = page(tab);
    // The current cell is put in the student column, and the whole row is selected as well.
    p.grid->setCurrentIndex(p.model->index(row, p.model->columnOf(QStringLiteral("cliente"))));
    p.grid->selectRow(row);
}

DeskTab TfrmRecebimentoCaixa::currentTab() const { return DeskTab(tabs_->currentIndex()); }

std::optional<DeskTitle> TfrmRecebimentoCaixa::current(DeskTab tab) const {
    const Page& p = page(tab);
    if (!p.model || p.model->rowCount() == 0) return std::nullopt;
    // With no current index, the first row stands for the current title; an empty list gives no
    // title.
    const int row = p.grid->currentIndex().isValid() ? p.grid->currentIndex().row() : 0;
    return DeskTitle::fromRow(rowAt(tab, row));
}

// The cashier for the cash means kept at opening; an empty result stops the caller.
std::optional<Cashier> TfrmRecebimentoCaixa::cashier() { return SessionCashier(cashMeans_, this); }

// After a refusal, the list and total are refreshed before the message, so the cashier sees what
// the database now holds.
void TfrmRecebimentoCaixa::refused(DeskTab tab, Payoff outcome) {
    refresh(tab);
    UpdateTabTotals();
    ui::Dialogs::warn(PayoffMessage(outcome), ui::Dialogs::attention(), this);
}

// True means the caller must stop. That covers a moved-on day, which is reported as DayChanged,
// and a database error, which has already been shown.
bool TfrmRecebimentoCaixa::dayMovedOn(DeskTab tab, const QList<QDate>& readOn) {
    try {
        if (!DayMovedOn(database(), readOn)) return false;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return true;
    }
    refused(tab, Payoff::DayChanged);
    return true;
}

// Used as the callback after a unified payoff. Built tabs are refreshed, unbuilt ones only read,
// and the returned message is shown to the cashier.
QString TfrmRecebimentoCaixa::readOpenListsAgain() {
    for (const DeskTab tab : {DeskTab::Tuition, DeskTab::Sales}) {
        if (pages_[size_t(tab)].grid)
            refresh(tab);
        else
            readList(tab, true);  // a tab not built yet shows its list as read when it is
    }
    UpdateTabTotals();
    return QStringLiteral("As listas \"Mensalidades em Aberto\" e \"Vendas em Aberto\" foram lidas novamente.");
}

// ---------------------------------------------------------------- payoffs

void TfrmRecebimentoCaixa::Quitar(DeskTab tab) {
    // Checks run in order: a title exists, the day has not moved on, the overdue confirmation, the
    // general confirmation, then a cashier is found.
    const auto t = current(tab);
    if (!t) {
        ui::Dialogs::info(QStringLiteral("Nenhum registro selecionado"), QStringLiteral("Quitar Total"), this);
        return;
    }
    if (dayMovedOn(tab, {t->readOn})) return;
    // An overdue title (atraso above 0) needs a second confirmation, because this payoff charges
    // no interest.
    if (t->atraso > 0 &&
        !ui::Dialogs::ask(QStringLiteral("Este aluno está em atraso. Deseja baixá-lo mesmo assim sem juros?"),
                          ui::Dialogs::attention(), this))
        return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja baixar esse título?"), ui::Dialogs::attention(), this)) return;
    const auto c = cashier();
    if (!c) return;
    try {
        const Payoff outcome = SettleInFull(database(), t->seen(), *c);
        // Any outcome except Settled goes through refused, which re-reads the list and explains
        // why.
        if (outcome != Payoff::Settled) return refused(tab, outcome);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The receipt is offered before refreshing; it is read by codrec, so it does not depend on the
    // grid.
    if (ui::Dialogs::ask(QStringLiteral("Imprimir Recibo?"), QStringLiteral("Recibo"), this))
        PrintSettlementReceipt(t->codrec, tab == DeskTab::Tuition);
    refresh(tab);
    // The total is recomputed only for Tuition here.
    if (tab == DeskTab::Tuition) UpdateTabTotals();
    ui::Dialogs::info(QStringLiteral("Título baixado com sucesso."), ui::Dialogs::information(), this);
}

void TfrmRecebimentoCaixa::TrocaNumerarios(DeskTab tab) {
    const auto t = current(tab);
    // The rows chosen, also those the grid let go of as the cashier scrolled away from them.
    QList<qint64> selected;
    QList<QDate> readOn;
    // Every chosen row contributes its code and its read date, so the day check covers all of
    // them.
    for (const db::Row& r : page(tab).chosen->chosenRows()) {
        selected << r.value(QStringLiteral("codrec")).toLongLong();
        readOn << r.value(QStringLiteral("dtleitura")).toDate();
    }
    if (!t || selected.isEmpty()) {
        ui::Dialogs::warn(
            QStringLiteral("Você tem que selecionar pelo menos um lançamento para que possamos prosseguir."),
            ui::Dialogs::attention(), this);
        return;
    }
    // The current title's read date is added to the chosen rows' dates before the check.
    if (dayMovedOn(tab, readOn << t->readOn)) return;
    // The swap window runs modally, and the list is refreshed after it closes, whatever it did.
    TfrmTrocaNumerarios swap(selected, *t, this);
    swap.exec();
    refresh(tab);
    if (tab == DeskTab::Tuition) UpdateTabTotals();
}

void TfrmRecebimentoCaixa::ReceberValorDiferente(DeskTab tab) {
    const auto t = current(tab);
    // Without a title, no day check runs; the amount is still asked for, and the method returns
    // silently afterwards.
    if (t && dayMovedOn(tab, {t->readOn})) return;
    const auto typed =
        ui::Dialogs::input(QStringLiteral("Receber Valor Diferente"),
                           tab == DeskTab::Tuition ? QStringLiteral("Informe o valor recebido desta mensalidade:")
                                                   : QStringLiteral("Informe o valor recebido deste título:"),
                           {}, false, this);
    if (!typed) return;
    bool ok = false;
    const Money amount = Money::parse(*typed, &ok);
    // Empty, unparsable, zero and negative amounts are all refused. Example: "0" gives a warning,
    // and nothing is settled.
    if (typed->trimmed().isEmpty() || !ok || amount <= Money()) {
        ui::Dialogs::warn(QStringLiteral("Informe um valor válido"), ui::Dialogs::attention(), this);
        return;
    }
    if (!t) return;
    const auto c = cashier();
    if (!c) return;
    try {
        const Payoff outcome = SettleDifferentAmount(database(), t->seen(), amount, *c);
        if (outcome != Payoff::Settled) return refused(tab, outcome);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    refresh(tab);
    UpdateTabTotals();
}

void TfrmRecebimentoCaixa::QuitarCarneUnificado(DeskTab tab) {
    // The unified payoff starts from no selected title; the day check runs only when one is
    // current.
    if (const auto t = current(tab); t && dayMovedOn(tab, {t->readOn})) return;
    RunUnifiedPayoff(this, cashMeans_, [this] { return readOpenListsAgain(); });
}

void TfrmRecebimentoCaixa::QuitarComJuros(DeskTab tab) {
    const auto t = current(tab);
    if (!t) {
        ui::Dialogs::info(QStringLiteral("Selecione um Registro"), QStringLiteral("Baixa com Juros"), this);
        return;
    }
    if (dayMovedOn(tab, {t->readOn})) return;
    // A title with a payment date is refused before the overdue check.
    if (t->dtquitacao.isValid()) {
        ui::Dialogs::warn(AlreadyPaidMessage(), ui::Dialogs::attention(), this);
        return;
    }
    // Only a title at least one day overdue can be paid with interest.
    if (t->atraso < 1) {
        ui::Dialogs::error(QStringLiteral("Este título não está em atraso."), ui::Dialogs::attention(), this);
        return;
    }
    // The window gets a refresh callback so it can re-read this tab; the total is recomputed after
    // it closes.
    TfrmBaixaComJuros window(
        *t, tab == DeskTab::Sales, [this, tab] { refresh(tab); }, this);
    window.exec();
    UpdateTabTotals();
}

void TfrmRecebimentoCaixa::QuitarParcial(DeskTab tab) {
    const auto t = current(tab);
    if (!t) {
        ui::Dialogs::info(QStringLiteral("Nenhum registro selecionado"), QStringLiteral("Quitar Total"), this);
        return;
    }
    if (dayMovedOn(tab, {t->readOn})) return;
    // The window refreshes this tab through the callback; the total follows after it closes.
    TfrmQuitarParcial window(
        *t, tab == DeskTab::Sales, [this, tab] { refresh(tab); }, this);
    window.exec();
    UpdateTabTotals();
}

// ---------------------------------------------------------------- scheduling

void TfrmRecebimentoCaixa::AgendarPagamento(DeskTab tab) {
    const auto t = current(tab);
    // The confirmation and the date are asked even when no title is current; in that case nothing
    // is scheduled.
    if (!ui::Dialogs::ask(
            QStringLiteral("Fazer Agendamento?"),
            tab == DeskTab::Tuition ? QStringLiteral("Titulos em Aberto") : QStringLiteral("Vendas em Aberto"), this))
        return;
    const QString proposed = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    const auto typed = ui::Dialogs::input(QStringLiteral("Agendamento"),
                                          QStringLiteral("Informe a Data para Agendamento"), proposed, false, this);
    // When the input returns no text, the proposed date, today, is used.
    const QString text = typed ? typed->trimmed() : proposed;
    const QDate on = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!on.isValid()) {
        ui::Dialogs::error(QStringLiteral("'%1' não é uma data válida.").arg(text), ui::Dialogs::attention(), this);
        return;
    }
    if (!t) return;
    try {
        // False from ScheduleTitle is reported as AlreadyPaid through refused.
        if (!ScheduleTitle(database(), t->codrec, on)) return refused(tab, Payoff::AlreadyPaid);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRecebimentoCaixa::RetirardeAgendamento() {
    const auto t = current(DeskTab::Scheduled);
    if (!t) {
        ui::Dialogs::info(QStringLiteral("Nenhum Registro Selecionado"), ui::Dialogs::attention(), this);
        return;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Retirar Lançamento do Agendamento?"), ui::Dialogs::attention(), this)) return;
    try {
        // False from UnscheduleTitle is reported as AlreadyPaid and the list is re-read.
        if (!UnscheduleTitle(database(), t->codrec)) return refused(DeskTab::Scheduled, Payoff::AlreadyPaid);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    refresh(DeskTab::Scheduled);
    UpdateTabTotals();
}

void TfrmRecebimentoCaixa::AdicionarObservacao() {
    const auto t = current(DeskTab::Scheduled);
    if (!t) return;
    if (!ui::Dialogs::ask(QStringLiteral("Informar Observação?"), ui::Dialogs::attention(), this)) return;
    const auto note = ui::Dialogs::input(ui::Dialogs::attention(), QStringLiteral("Observação"), {}, false, this);
    // A cancelled or blank note writes nothing.
    if (!note || note->trimmed().isEmpty()) return;
    try {
        // False from SetTitleNote is reported as AlreadyPaid through refused.
        if (!SetTitleNote(database(), t->codrec, *note)) return refused(DeskTab::Scheduled, Payoff::AlreadyPaid);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    refresh(DeskTab::Scheduled);
}

// ---------------------------------------------------------------- views, printout, leaving

void TfrmRecebimentoCaixa::openInstalments() {
    const auto t = current(DeskTab::Tuition);
    // A tuition title of order 0, such as an ad-hoc receipt, has no instalment plan to show.
    if (!t || t->numped == 0) return;
    TfrmRelMensalidadeAluno view(t->codcli, t->numped, this);
    view.exec();
}

void TfrmRecebimentoCaixa::openItems() {
    const auto t = current(DeskTab::Sales);
    if (!t) return;
    TfrmRelPedidoItens view(t->numped, this);
    view.exec();
}

void TfrmRecebimentoCaixa::btnImprimirClick() {
    const DeskTab tab = currentTab();
    // The whole list with its search, not only the rows the grid has read so far; laid out row by row
    // as it is read.
    const Money total = tabTotal(tab);
    std::optional<print::TextPage> printout;
    try {
        // wholeStatement is the model's full query with its search; the rows are read here and not
        // taken from the grid.
        const auto [sql, params] = page(tab).model->query().wholeStatement();
        QSqlQuery q = database().read(sql, params);
        const QSqlRecord fields = q.record();
        printout.emplace(DeskListPrint(
            [&]() -> std::optional<db::Row> {
                if (!q.next()) return std::nullopt;
                db::Row row;
                for (int i = 0; i < fields.count(); ++i) row.insert(fields.fieldName(i), q.value(i));
                return row;
            },
            tab, windowTitle(), total, Clock::now()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    print::Preview(*printout);
}

QString TfrmRecebimentoCaixa::settlementReceiptText(qint64 codrec, bool tuition) {
    auto data = ReadSettlementReceipt(database(), codrec, tuition);
    // No receipt data gives empty text, and PrintSettlementReceipt then prints nothing.
    if (!data) return {};
    data->header.login = ui::Session::CurrentLogin();
    data->header.printedAt = Clock::now();
    return ReceiptText(
        SettlementReceiptLines(data->header, data->customer, tuition, data->instalments, data->items, data->toReceive));
}

void TfrmRecebimentoCaixa::PrintSettlementReceipt(qint64 codrec, bool tuition) {
    QString text;
    try {
        text = settlementReceiptText(codrec, tuition);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (text.isEmpty()) return;
    // The receipt goes to the printer panel, which is created if it does not exist yet.
    PrintReceipt(*printerPanel(), text, 2, QStringLiteral("O título foi quitado."), this);
}

void TfrmRecebimentoCaixa::btnSairClick() { close(); }

bool TfrmRecebimentoCaixa::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        // F11 shows or hides the printer panel, creating it on first use.
        printerPanel()->toggle();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

void TfrmRecebimentoCaixa::closing() {
    // onLeave_, when set, runs before the base closing.
    if (onLeave_) onLeave_();
    ui::BaseWindow::closing();
}

bool TfrmRecebimentoCaixa::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the scheduled list for another control of the desk offers to note the title.
    if (watched == pages_[size_t(DeskTab::Scheduled)].grid && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only Tab, Shift+Tab and mouse moves count, and only while the desk is visible and the
        // scheduled list has rows. The note prompt is queued so it opens after the focus change
        // has finished.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) &&
            isVisible() && rowCount(DeskTab::Scheduled) > 0)
            QMetaObject::invokeMethod(
                this, [this] { AdicionarObservacao(); }, Qt::QueuedConnection);
    }
    // The event is never consumed here; it still reaches the base filter.
    return ui::BaseWindow::eventFilter(watched, event);
}

}  // namespace tessaly::cashdesk
