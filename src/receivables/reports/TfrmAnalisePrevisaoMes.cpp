/*
 * Shows the forecast total per class and the overall total for a chosen year and month, and prints
 * that listing. Picking a year in the combo or a month radio runs btnPesquisarClick. That method
 * clears the grid, the label, rows_ and totalValue_, then refills them from ForecastRows and
 * ForecastTotal. Printing searches again first and then hands rows_ and totalValue_ to
 * ForecastListing, so the print matches a fresh search. F5 and F3 do the same as the search and
 * print buttons.
 */
#include "receivables/reports/TfrmAnalisePrevisaoMes.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/ReceivableReportParts.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::receivables {

TfrmAnalisePrevisaoMes::TfrmAnalisePrevisaoMes(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmAnalisePrevisaoMes"));
    setWindowTitle(QStringLiteral("Análise de Previsão Mês"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar [F5]"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir [F3]"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Reclassificação"), QStringLiteral("btnReclassificacao")},
                                            {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    buttons[3]->setToolTip(QStringLiteral("SAIR [ESC]"));
    // When the registry knows OpReclassificacao, the button takes its caption and enabled state
    // from it. Otherwise it keeps its own text and stays enabled.
    if (const ui::ActionDef* reclass = ui::ActionRegistry::find(QStringLiteral("OpReclassificacao"))) {
        buttons[2]->setText(reclass->caption);
        buttons[2]->setEnabled(ui::ActionRegistry::isEnabled(reclass->name));
    }
    connect(buttons[0], &QPushButton::clicked, this, &TfrmAnalisePrevisaoMes::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmAnalisePrevisaoMes::btnImprimirClick);
    // The click goes through the registry by name, with this window as the parent.
    connect(buttons[2], &QPushButton::clicked, this,
            [this] { ui::ActionRegistry::trigger(QStringLiteral("OpReclassificacao"), this); });
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ano:"), this));
    years_ = new QComboBox(this);
    years_->setObjectName(QStringLiteral("cbAno"));
    top->addWidget(years_);
    auto* monthBox = new QGroupBox(QStringLiteral("Mês:"), this);
    auto* monthGrid = new QGridLayout(monthBox);
    months_ = new QButtonGroup(this);
    static const char* const names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",    "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outrubro", "Novembro", "Dezembro"};
    for (int m = 0; m < 12; ++m) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[m]), monthBox);
        // Button ids are the month numbers 1..12, which chooseMonth and checkedId rely on.
        months_->addButton(radio, m + 1);
        // Row m % 4 and column m / 4 give four rows by three columns, read down each column. For
        // example m = 4 (Maio) lands at row 0, column 1.
        monthGrid->addWidget(radio, m % 4, m / 4);
    }
    top->addWidget(monthBox);
    top->addStretch();
    layout->addLayout(top);
    grid_ = new QTableWidget(0, 2, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Turma"), QStringLiteral("Total")});
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid_, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("Total:"), this));
    total_ = new QLabel(this);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setMinimumWidth(100);
    foot->addWidget(total_);
    layout->addLayout(foot);
    resize(760, 560);

    try {
        // Each year is stored as the item's data, which the search reads back through currentData.
        // If the read fails the combo stays empty and every search returns at once.
        for (int year : ForecastYears(db::Database::main())) years_->addItem(QString::number(year), year);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // activated fires only on a user's choice, not when items are added above.
    connect(years_, &QComboBox::activated, this, [this] { btnPesquisarClick(); });
    connect(months_, &QButtonGroup::idClicked, this, &TfrmAnalisePrevisaoMes::chooseMonth);
    // Selects January and runs the first search.
    chooseMonth(1);
}

void TfrmAnalisePrevisaoMes::chooseMonth(int month) {
    if (month < 1 || month > 12) return;
    // setChecked does not emit idClicked, so the search is called here directly.
    months_->button(month)->setChecked(true);
    btnPesquisarClick();
}

void TfrmAnalisePrevisaoMes::btnPesquisarClick() {
    // Everything is cleared before the checks. An empty selection or a failed read then leaves no
    // rows from the previous search, neither on screen nor for printing.
    rows_.clear();
    totalValue_ = Money();
    grid_->setRowCount(0);
    total_->clear();
    // No enrolment at all: no year, an empty list.
    if (years_->currentIndex() < 0 || months_->checkedId() < 1) return;
    const int year = years_->currentData().toInt(), month = months_->checkedId();
    try {
        db::Database& db = db::Database::main();
        rows_ = ForecastRows(db, year, month);
        totalValue_ = ForecastTotal(db, year, month);
        const Money& total = totalValue_;
        grid_->setRowCount(int(rows_.size()));
        for (int i = 0; i < rows_.size(); ++i) {
            grid_->setItem(i, 0, new QTableWidgetItem(rows_[i].turma));
            auto* value = new QTableWidgetItem(rows_[i].total.format());
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, 1, value);
        }
        // With no rows the total label stays blank.
        if (!rows_.isEmpty()) total_->setText(total.format());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmAnalisePrevisaoMes::btnImprimirClick() {
    btnPesquisarClick();
    // The period label is built from the first day of the chosen month. With no rows it is empty.
    const QString label = rows_.isEmpty() ? QString()
                                          : MonthLabel(QDate(years_->currentData().toInt(), months_->checkedId(), 1));
    // The print's total is the window's: a title counts once, also when two classes share its account.
    print::Preview(*ForecastListing(rows_, totalValue_, label, ui::Session::CurrentLogin(), Clock::now()));
}

bool TfrmAnalisePrevisaoMes::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnPesquisarClick();
        return true;
    }
    if (event->key() == Qt::Key_F3) {
        btnImprimirClick();
        return true;
    }
    // Keys other than F5 and F3 go to the base window.
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::receivables
