/*
 * Builds the "Títulos em Aberto" window with four tabs of pending titles, each with its own query
 * model, grid and total label. The tab index, the PendingTab value and the index into views_,
 * models_, totals_ and both caption tables are the same number, so the tables must stay in tab
 * order. All four tabs are read at opening. Afterwards, showTab, reached through the tab change
 * signal, sets the caption line and rereads the tab, except the students' due-today list. A right
 * click on a tab rereads only the overdue supplier list.
 */
#include "receivables/reports/TfrmTitulosEmAberto.h"

#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

namespace {
const char* const kPendingCaptions[] = {"Títulos de Fornecedores Vencendo Hoje", "Títulos de Fornecedores Vencidos",
                                        "Títulos de Alunos Vencendo Hoje", "Títulos de Alunos Vencidos"};
// Header of the name column for each tab, in the same order as kPendingCaptions.
const char* const kPendingNameTitles[] = {"Fornecedor", "Forncedor", "Aluno", "Cliente"};
}  // namespace

TfrmTitulosEmAberto::TfrmTitulosEmAberto(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmTitulosEmAberto"));
    setWindowTitle(QStringLiteral("Títulos em Aberto"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    caption_ = addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(this);
    tabs_->setTabPosition(QTabWidget::South);
    for (int t = 0; t < 4; ++t) {
        auto* page = new QWidget(tabs_);
        auto* pageLayout = new QVBoxLayout(page);
        views_[t] = new QTableView(page);
        ui::SetupGrid(views_[t]);
        models_[t] = new ui::QueryModel(this);
        views_[t]->setModel(models_[t]);
        pageLayout->addWidget(views_[t], 1);
        auto* foot = new QHBoxLayout;
        foot->addStretch();
        foot->addWidget(new QLabel(QStringLiteral("Total:"), page));
        totals_[t] = new QLabel(page);
        totals_[t]->setObjectName(QStringLiteral("lblTotal%1").arg(t + 1));
        foot->addWidget(totals_[t]);
        pageLayout->addLayout(foot);
        tabs_->addTab(page, QString::fromUtf8(kPendingCaptions[t]));
    }
    layout->addWidget(tabs_);
    resize(1000, 560);  // the four tab captions side by side
    // Every tab is read before the signal is connected, so these loads do not go through showTab.
    for (int t = 0; t < 4; ++t) loadTab(t);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int t) { showTab(PendingTab(t)); });
    tabs_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs_->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int t = tabs_->tabBar()->tabAt(at);
        // tabAt gives -1 outside any tab, so such clicks are ignored.
        if (t >= 0) tabRightClicked(PendingTab(t));
    });
    // Selecting the students' overdue tab fires currentChanged, which already calls showTab. The
    // explicit call below covers the case where that index was already current and no signal came;
    // otherwise it rereads the tab a second time.
    tabs_->setCurrentIndex(int(PendingTab::StudentsOverdue));
    showTab(PendingTab::StudentsOverdue);
}

void TfrmTitulosEmAberto::showTab(PendingTab tab) {
    const int t = int(tab);
    if (tabs_->currentIndex() != t) {
        tabs_->setCurrentIndex(t);  // comes back here through currentChanged
        return;
    }
    caption_->setText(QString::fromUtf8(kPendingCaptions[t]));
    // The "due today" list of the students keeps what was read at opening.
    if (tab != PendingTab::StudentsToday) loadTab(t);
}

void TfrmTitulosEmAberto::tabRightClicked(PendingTab tab) {
    caption_->setText(QString::fromUtf8(kPendingCaptions[int(tab)]));
    if (tab == PendingTab::SuppliersOverdue) loadTab(int(tab));
}

void TfrmTitulosEmAberto::loadTab(int t) {
    try {
        const PendingTab tab = PendingTab(t);
        // The total is read before the list, so if it throws, the grid keeps its earlier rows as
        // well as its earlier total.
        const Money total = PendingTitlesTotal(db::Database::main(), tab);
        models_[t]->load(PendingTitlesQuery(tab));
        ui::ApplyColumns(views_[t], models_[t],
                         {{"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
                          {"codigo", QStringLiteral("Código")},
                          {"nome", QString::fromUtf8(kPendingNameTitles[t])},
                          {"valor", QStringLiteral("Valor"), ui::ColumnFormat::Money}});
        // The name takes the width the other columns leave.
        const int name = models_[t]->columnOf(QStringLiteral("nome"));
        // columnOf gives a negative index when the query has no nome column, and the stretch is
        // then skipped.
        if (name >= 0) {
            // Turning off the last-section stretch keeps the value column at its own width, so
            // only the name column widens.
            views_[t]->horizontalHeader()->setStretchLastSection(false);
            views_[t]->horizontalHeader()->setSectionResizeMode(name, QHeaderView::Stretch);
        }
        totals_[t]->setText(total.formatCurrency());
    } catch (const db::DbError& e) {
        // The error is shown and the tab keeps its previous contents; loadTab reports nothing to
        // its callers.
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::receivables
