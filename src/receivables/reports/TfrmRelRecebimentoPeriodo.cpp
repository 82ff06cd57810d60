/*
 * Lists receivables settled in a period on the Quitação and Inadimplência tabs, filtered by
 * branch, with totals and percentages, and prints the list or a summary. filterClick is the entry
 * point: it records branch_ and title_ and searches. btnPesquisarClick reads the dates through
 * readSearch and loads both tabs and the totals; the print and summary buttons read the same
 * search again. The pop-up menu on either tab moves the current entry to Colégio or Escola and
 * then searches again.
 */
#include "receivables/reports/TfrmRelRecebimentoPeriodo.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "print/PrintSink.h"
#include "receivables/reports/ReceivableReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {


TfrmRelRecebimentoPeriodo::TfrmRelRecebimentoPeriodo(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelRecebimentoPeriodo"));
    setWindowTitle(QStringLiteral("Relação de Recebimento do Período"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Resumo"), QStringLiteral("btnResumo")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelRecebimentoPeriodo::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmRelRecebimentoPeriodo::btnResumoClick);
    connect(buttons[2], &QPushButton::clicked, this, &TfrmRelRecebimentoPeriodo::btnImprimirClick);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    const QDate today = Clock::today();
    // The period opens as the first day of the current month up to today.
    from_ = ReportDateBox(this, QStringLiteral("d1"), QDate(today.year(), today.month(), 1));
    to_ = ReportDateBox(this, QStringLiteral("d2"), today);
    AddPeriodRow(top, this, QStringLiteral("Período de Quitação:"), from_, to_);
    auto* group = new QGroupBox(QStringLiteral("Filtro:"), this);
    auto* groupLayout = new QHBoxLayout(group);
    filter_ = new QButtonGroup(this);
    const char* const choices[] = {"Todos", "Colégio", "Escola"};
    // Button ids 0..2 are cast straight to Branch in filterClick, so their order must follow
    // Branch's.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(choices[i]), group);
        filter_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    top->addWidget(group);
    top->addStretch();
    layout->addLayout(top);

    tabs_ = new QTabWidget(this);
    const char* const captions[] = {"Quitação", "Inadimplência"};
    // Index t is shared by views_ and models_ and is cast to Tab for the menu. t == Late picks the
    // second tab's query.
    for (int t = 0; t < 2; ++t) {
        views_[t] = new QTableView(tabs_);
        ui::SetupGrid(views_[t]);
        models_[t] = new ui::QueryModel(this);
        views_[t]->setModel(models_[t]);
        views_[t]->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* toColegio = new QAction(QStringLiteral("Colégio"), views_[t]);
        auto* toEscola = new QAction(QStringLiteral("Escola"), views_[t]);
        views_[t]->addAction(toColegio);
        views_[t]->addAction(toEscola);
        // t is captured by value, so each view's actions act on that view's own current row.
        connect(toColegio, &QAction::triggered, this, [this, t] { moveCurrentTitle(Tab(t), true); });
        connect(toEscola, &QAction::triggered, this, [this, t] { moveCurrentTitle(Tab(t), false); });
        tabs_->addTab(views_[t], QString::fromUtf8(captions[t]));
    }
    layout->addWidget(tabs_, 1);

    auto* foot = new QHBoxLayout;
    auto makeLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(90);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    onTimeTotal_ = makeLabel("lblTotalQuitacao");
    onTimePercent_ = makeLabel("lblPercQuitacao");
    lateTotal_ = makeLabel("lblTotalInadimplencia");
    latePercent_ = makeLabel("lblPercInadimplencia");
    grandTotal_ = makeLabel("lblTotalGeral");
    foot->addWidget(new QLabel(QStringLiteral("Total Quitação.......:"), this));
    foot->addWidget(onTimeTotal_);
    foot->addWidget(onTimePercent_);
    foot->addSpacing(20);
    foot->addWidget(new QLabel(QStringLiteral("Total Inadimplência:"), this));
    foot->addWidget(lateTotal_);
    foot->addWidget(latePercent_);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("Total Geral:"), this));
    foot->addWidget(grandTotal_);
    layout->addLayout(foot);
    resize(1050, 600);

    connect(filter_, &QButtonGroup::idClicked, this, &TfrmRelRecebimentoPeriodo::filterClick);
    // The radio is checked before filterClick(0), which sets branch_ and title_ and runs the first
    // search.
    filter_->button(0)->setChecked(true);
    filterClick(0);
}

void TfrmRelRecebimentoPeriodo::filterClick(int choice) {
    static const char* const titles[] = {"Relação de Recebimentos Geral", "Relação de Recebimentos do Colégio",
                                         "Relação de Recebimentos da Escola"};
    // Ids outside 0..2 are ignored.
    if (choice < 0 || choice > 2) return;
    // When the call comes from code, as from btnResumoClick, the radio is brought in line with the
    // choice.
    if (filter_->checkedId() != choice) filter_->button(choice)->setChecked(true);
    branch_ = Branch(choice);
    title_ = QString::fromUtf8(titles[choice]);
    btnPesquisarClick();
}

std::optional<ReceiptsSearch> TfrmRelRecebimentoPeriodo::readSearch() {
    const auto period = ReadReportPeriod(from_, to_, this);
    // When ReadReportPeriod gives no period, every caller stops without touching the database.
    if (!period) return std::nullopt;
    return ReceiptsSearch{period->first, period->second, branch_};
}

void TfrmRelRecebimentoPeriodo::showTotals(const ReceiptsTotals& totals) {
    onTimeTotal_->setText(totals.onTime.format());
    lateTotal_->setText(totals.late.format());
    // Each share is taken against totals.total(), the value also shown as the grand total.
    onTimePercent_->setText(PercentText(totals.onTime, totals.total()));
    latePercent_->setText(PercentText(totals.late, totals.total()));
    grandTotal_->setText(totals.total().format());
}

// Returns false when the period is rejected or a read fails.
bool TfrmRelRecebimentoPeriodo::btnPesquisarClick() {
    const auto search = readSearch();
    if (!search) return false;
    try {
        db::Database& db = db::Database::main();
        // The totals are read before the grids. totals_ and the labels change only after both
        // loads succeed, so after an error they keep the previous search's values.
        const ReceiptsTotals totals = ReceiptsPeriodTotals(db, *search);
        for (int t = 0; t < 2; ++t) {
            const auto q = ReceiptsListQuery(*search, t == Late);
            models_[t]->load(q.first, q.second);
            // The columns are applied again after each load.
            ui::ApplyColumns(views_[t], models_[t], SettledTitleColumns());
        }
        totals_ = totals;
        showTotals(totals);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelRecebimentoPeriodo::btnImprimirClick() {
    const auto search = readSearch();
    if (!search) return;
    try {
        // The print reads the settled titles again with the same search instead of using the
        // grids. Its period text is the two date boxes' text joined by ' a '.
        print::Preview(*ReceiptsListing(title_, from_->text() + QStringLiteral(" a ") + to_->text(),
                                        ReadSettledTitles(db::Database::main(), *search)));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelRecebimentoPeriodo::btnResumoClick() {
    const auto search = readSearch();
    if (!search) return;
    try {
        db::Database& db = db::Database::main();
        QString missing;
        const auto accounts = ReadSummaryAccounts(db, &missing);
        // When an account parameter is missing, its name comes back in missing and the summary is
        // not printed.
        if (!accounts) {
            ui::Dialogs::warn(QStringLiteral("O parâmetro %1 não está preenchido nos parâmetros do sistema: "
                                             "informe a conta antes de emitir o resumo.")
                                  .arg(missing),
                              ui::Dialogs::attention(), this);
            return;
        }
        // The summary uses only the period; the branch filter does not apply to it.
        const auto blocks = ReceiptsSummary(db, search->from, search->to, accounts->fees, accounts->enrolments);
        print::Preview(*ReceiptsSummaryPage(from_->text() + QStringLiteral(" a ") + to_->text(), blocks));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // After a printed summary the search runs again with the current branch. A missing account or
    // a read error skips this step.
    filterClick(int(branch_));
}

void TfrmRelRecebimentoPeriodo::moveCurrentTitle(Tab tab, bool colegio) {
    const QModelIndex current = views_[tab]->currentIndex();
    // Without a current row the menu does nothing.
    if (!current.isValid()) return;
    // The entry is identified by the codrec column of the current row.
    const qint64 codrec = models_[tab]->value(current.row(), QStringLiteral("codrec")).toLongLong();
    const QString question = colegio ? QStringLiteral("Deseja transformar para Colégio esse lançamento?")
                                     : QStringLiteral("Deseja transformar para Escola esse lançamento?");
    // Nothing changes unless the user confirms.
    if (!ui::Dialogs::ask(question, ui::Dialogs::attention(), this)) return;
    try {
        // Moved needs no message. AlreadyThere and Gone are reported with the entry's number.
        switch (MoveReceiptToBranch(db::Database::main(), codrec, colegio)) {
        case BranchMove::Moved:
            break;
        case BranchMove::AlreadyThere:
            ui::Dialogs::warn(QStringLiteral("O lançamento %1 já está %2: nada foi alterado.")
                                  .arg(codrec)
                                  .arg(colegio ? QStringLiteral("no Colégio") : QStringLiteral("na Escola")),
                              ui::Dialogs::attention(), this);
            break;
        case BranchMove::Gone:
            ui::Dialogs::warn(QStringLiteral("O lançamento %1 não existe mais.").arg(codrec), ui::Dialogs::attention(),
                              this);
            break;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Every outcome except a read error refreshes both tabs and the totals.
    btnPesquisarClick();
}

}  // namespace tessaly::receivables
