/*
 * Builds the window of titles settled in a period, optionally narrowed by a student name.
 * btnPesquisarClick runs a list query and a total query with the same period and name, loads the
 * list into the grid, and keeps the total in totalValue_. btnImprimirClick prints the rows the
 * model holds together with that stored total, so the printed figures belong to the last
 * successful search.
 */
#include "receivables/reports/TfrmTitulosLiquidadosPeriodo.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/ReceivableReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

TfrmTitulosLiquidadosPeriodo::TfrmTitulosLiquidadosPeriodo(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmTitulosLiquidadosPeriodo"));
    setWindowTitle(QStringLiteral("Títulos Liquidados por Período"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmTitulosLiquidadosPeriodo::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    // Both dates start at today, so the opening search covers a single day.
    from_ = ReportDateBox(this, QStringLiteral("edtDt1"), Clock::today());
    to_ = ReportDateBox(this, QStringLiteral("edtDt2"), Clock::today());
    AddPeriodRow(top, this, QString(), from_, to_);
    top->addStretch();
    layout->addLayout(top);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* pageLayout = new QVBoxLayout(page);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Total do Período:"), page));
    total_ = new QLabel(page);
    head->addWidget(total_);
    auto* print = new QPushButton(QStringLiteral("Imprimir"), page);
    print->setObjectName(QStringLiteral("btnImprimir"));
    head->addWidget(print);
    head->addStretch();
    pageLayout->addLayout(head);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Digite o nome do aluno:"), page));
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("edtNome"));
    nameRow->addWidget(name_, 1);
    pageLayout->addLayout(nameRow);
    // model_ is set through this call; nothing else in the file assigns it, and the search below
    // depends on it.
    view_ = ReportGrid(page, this, &model_);
    pageLayout->addWidget(view_, 1);
    tabs->addTab(page, QStringLiteral("Relação Sintética"));
    layout->addWidget(tabs, 1);
    resize(820, 560);
    connect(print, &QPushButton::clicked, this, &TfrmTitulosLiquidadosPeriodo::btnImprimirClick);
    // The name box is given a callback that reruns the search.
    UpperCaseNameBox(name_, [this] { btnPesquisarClick(); });
    // Searches once, so the window opens with today's settled titles.
    btnPesquisarClick();
}

bool TfrmTitulosLiquidadosPeriodo::btnPesquisarClick() {
    const auto period = ReadReportPeriod(from_, to_, this);
    // An invalid period makes the method return false and leaves the grid and total unchanged.
    if (!period) return false;
    try {
        const auto q = SettledTitlesQuery(period->first, period->second, name_->text());
        // The total uses the same period and name as the list, so the label matches the rows
        // shown.
        const Money total = SettledTitlesTotal(db::Database::main(), period->first, period->second, name_->text());
        model_->load(q.first, q.second);
        ui::ApplyColumns(view_, model_,
                         {{"dtquitacao", QStringLiteral("Quitação"), ui::ColumnFormat::Date},
                          {"vlliq", QStringLiteral("Valor"), ui::ColumnFormat::Money},
                          {"codcli", QStringLiteral("Cód.Aluno")},
                          {"cliente", QStringLiteral("Aluno")}});
        // Stored for printing. It is set only after the list has loaded, so a failed search leaves
        // the previous total paired with the previous rows.
        totalValue_ = total;
        total_->setText(total.formatCurrency());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmTitulosLiquidadosPeriodo::btnImprimirClick() {
    // Fetches every row, so the report gets the whole list.
    model_->fetchAll();
    QList<db::Row> rows;
    for (int i = 0; i < model_->rowCount(); ++i) rows << model_->rowAt(i);
    // The report takes the total stored by the last search rather than summing the rows again.
    print::Preview(SettledTitlesReport(rows, totalValue_));
}

}  // namespace tessaly::receivables
