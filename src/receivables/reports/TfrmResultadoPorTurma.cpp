/*
 * Builds the "Resultado por Turma" window: a period row, a result tab with one grid and one total
 * per side, and a chart tab with one pie per side. Index 0 of grids_, totals_ and pies_ holds
 * receipts and index 1 holds payments. btnPesquisarClick relies on this by walking the receipts
 * and payments lists of ClassResults in the same order. Each search refills both grids, replaces
 * both pie series and writes the two totals and the result.
 */
#include "receivables/reports/TfrmResultadoPorTurma.h"

#include "core/Clock.h"
#include "receivables/reports/ReceivableReportParts.h"
#include "ui/Dialogs.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::receivables {

TfrmResultadoPorTurma::TfrmResultadoPorTurma(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmResultadoPorTurma"));
    setWindowTitle(QStringLiteral("Resultado por Turma"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmResultadoPorTurma::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    // Both dates start at today, so the opening search covers a single day.
    from_ = ReportDateBox(this, QStringLiteral("d1"), Clock::today());
    to_ = ReportDateBox(this, QStringLiteral("d2"), Clock::today());
    AddPeriodRow(top, this, QString(), from_, to_);
    top->addStretch();
    layout->addLayout(top);
    auto* tabs = new QTabWidget(this);
    auto* resultPage = new QWidget(tabs);
    auto* resultLayout = new QVBoxLayout(resultPage);
    const char* const captions[] = {"Receitas:", "Despesas:"};
    const char* const totalCaptions[] = {"Total das Receitas:", "Total das Despesas:"};
    // Index 0 builds the receipts section and index 1 the payments section, matching the accessors
    // that read grids_[0] and grids_[1].
    for (int i = 0; i < 2; ++i) {
        resultLayout->addWidget(new QLabel(QString::fromUtf8(captions[i]), resultPage));
        grids_[i] = new QTableWidget(0, 3, resultPage);
        grids_[i]->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Turma"), QStringLiteral("Total")});
        // The class name column takes the spare width; the grid is read-only and selects whole
        // rows.
        grids_[i]->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        grids_[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grids_[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        resultLayout->addWidget(grids_[i], 1);
        auto* foot = new QHBoxLayout;
        foot->addStretch();
        foot->addWidget(new QLabel(QString::fromUtf8(totalCaptions[i]), resultPage));
        totals_[i] = new QLabel(resultPage);
        totals_[i]->setMinimumWidth(100);
        totals_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        foot->addWidget(totals_[i]);
        resultLayout->addLayout(foot);
    }
    auto* resultRow = new QHBoxLayout;
    resultRow->addStretch();
    resultRow->addWidget(new QLabel(QStringLiteral("Resultado:"), resultPage));
    result_ = new QLabel(resultPage);
    result_->setMinimumWidth(100);
    result_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resultRow->addWidget(result_);
    resultLayout->addLayout(resultRow);
    tabs->addTab(resultPage, QStringLiteral("Resultado"));
    auto* charts = new QTabWidget(tabs);
    const char* const chartCaptions[] = {"Receitas", "Despesas"};
    for (int i = 0; i < 2; ++i) {
        auto* chart = new QChart;
        chart->legend()->hide();
        pies_[i] = new QChartView(chart, charts);
        pies_[i]->setRenderHint(QPainter::Antialiasing);
        charts->addTab(pies_[i], QString::fromUtf8(chartCaptions[i]));
    }
    tabs->addTab(charts, QStringLiteral("Gráficos"));
    layout->addWidget(tabs, 1);
    resize(900, 620);
    // Searches once, so the window opens with today's figures.
    btnPesquisarClick();
}

bool TfrmResultadoPorTurma::btnPesquisarClick() {
    const auto period = ReadReportPeriod(from_, to_, this);
    // A period that ReadReportPeriod rejects makes the method return false before any query runs.
    if (!period) return false;
    try {
        const ClassResult r = ClassResults(db::Database::main(), period->first, period->second);
        // The pointers are ordered receipts then payments, so index i picks the matching grid and
        // pie in the loop.
        const QList<ClassResultRow>* lists[] = {&r.receipts, &r.payments};
        for (int i = 0; i < 2; ++i) {
            // setRowCount grows or trims the grid to the list's length, and every cell is then
            // replaced, so no row from an earlier search survives.
            grids_[i]->setRowCount(int(lists[i]->size()));
            for (int row = 0; row < lists[i]->size(); ++row) {
                const ClassResultRow& c = lists[i]->at(row);
                grids_[i]->setItem(row, 0, new QTableWidgetItem(QString::number(c.codigo)));
                grids_[i]->setItem(row, 1, new QTableWidgetItem(c.turma));
                auto* value = new QTableWidgetItem(c.total.format());
                value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grids_[i]->setItem(row, 2, value);
            }
            QChart* chart = pies_[i]->chart();
            // The old series is removed before the new one is added, so each chart holds a single
            // pie.
            chart->removeAllSeries();
            chart->addSeries(ClassResultPie(*lists[i]));
        }
        totals_[0]->setText(r.receiptsTotal.format());
        totals_[1]->setText(r.paymentsTotal.format());
        // The result comes from ClassResult::result() and is written in the same format as the two
        // totals.
        result_->setText(r.result().format());
    } catch (const db::DbError& e) {
        // On a database error, the receipts grid and pie may already show the new period while the
        // totals and result keep their old values.
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

}  // namespace tessaly::receivables
