/*
 * Builds the window that lists open receivables whose due date falls in a chosen period,
 * optionally narrowed to one state. The constructor lays out the two period boxes (both starting
 * at today), the state list filled from OpenTitleStates, the grid and the count and total labels,
 * then runs a first search. The search button and picking a state both lead into search, which
 * reads the period, loads the grid through OpenTitlesQuery and keeps the OpenTitlesSummary totals
 * in totals_. Printing reuses the rows already in the model and those kept totals, so it reflects
 * the last successful search and not the boxes as they stand.
 */
#include "receivables/reports/TfrmRelTitulosAbertos.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/ReceivableReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

TfrmRelTitulosAbertos::TfrmRelTitulosAbertos(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelTitulosAbertos"));
    setWindowTitle(QStringLiteral("Relação de Titulos em Aberto"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar [F5]"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir [F3]"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelTitulosAbertos::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmRelTitulosAbertos::btnImprimirClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    from_ = ReportDateBox(this, QStringLiteral("d1"), Clock::today());
    to_ = ReportDateBox(this, QStringLiteral("d2"), Clock::today());
    states_ = new QComboBox(this);
    states_->setObjectName(QStringLiteral("cbUF"));
    AddPeriodRow(top, this, QStringLiteral("Período de vencimento:"), from_, to_);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Selecione a UF se preferir:"), this));
    top->addWidget(states_);
    top->addStretch();
    layout->addLayout(top);
    view_ = ReportGrid(this, this, &model_);
    layout->addWidget(view_, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("Quantidade de Títulos:"), this));
    count_ = new QLabel(this);
    foot->addWidget(count_);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("Total Geral:"), this));
    total_ = new QLabel(this);
    foot->addWidget(total_);
    layout->addLayout(foot);
    resize(1000, 580);

    // If reading the states fails, the error is shown and the window still opens with an empty
    // state list.
    try {
        states_->addItems(OpenTitleStates(db::Database::main()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // No state starts selected, matching the first search, which runs with no state.
    states_->setCurrentIndex(-1);
    // textActivated fires only on a user choice, so the setCurrentIndex(-1) calls here and in
    // btnPesquisarClick never start a search by themselves.
    connect(states_, &QComboBox::textActivated, this, &TfrmRelTitulosAbertos::stateChosen);
    // Runs after the signal is connected so the window opens with a filled grid and totals.
    btnPesquisarClick();
}

bool TfrmRelTitulosAbertos::btnPesquisarClick() {
    // Clears the shown state so the list does not suggest a filter while the search runs with
    // none.
    states_->setCurrentIndex(-1);
    return search(QString());
}

bool TfrmRelTitulosAbertos::stateChosen(const QString& uf) { return search(uf); }

bool TfrmRelTitulosAbertos::search(const QString& uf) {
    const auto period = ReadReportPeriod(from_, to_, this);
    // A period that does not read back returns false and leaves the grid and totals_ as they were.
    if (!period) return false;
    try {
        const OpenTitlesSearch s{period->first, period->second, uf};
        const auto q = OpenTitlesQuery(s);
        // The summary is read before the model loads, so if it throws, the old grid and old totals
        // stay together.
        const OpenTitlesTotals totals = OpenTitlesSummary(db::Database::main(), s);
        model_->load(q.first, q.second);
        ui::ApplyColumns(view_, model_,
                         {{"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
                          {"dtfaturamento", QStringLiteral("Faturamento"), ui::ColumnFormat::Date},
                          {"dias", QStringLiteral("Dias")},
                          {"codcli", QStringLiteral("Código")},
                          ui::NameColumn("cliente", QStringLiteral("Cliente")),
                          {"vlliq", QStringLiteral("Valor"), ui::ColumnFormat::Money},
                          {"moeda", QStringLiteral("Moeda")},
                          {"numped", QStringLiteral("Pedido")},
                          {"parcela", QStringLiteral("Parcela")}});
        // Kept for btnImprimirClick, which prints these totals with the model rows.
        totals_ = totals;
        total_->setText(totals.total.formatCurrency());
        count_->setText(QString::number(totals.count));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelTitulosAbertos::btnImprimirClick() {
    // The model is asked to fetch all before rowCount is read, so the loop copies the rows it
    // holds after that fetch.
    model_->fetchAll();
    QList<db::Row> rows;
    for (int i = 0; i < model_->rowCount(); ++i) rows << model_->rowAt(i);
    print::Preview(OpenTitlesReport(rows, totals_));
}

// Returns true for F5 and F3 after running their buttons; any other key goes to
// BaseWindow::handleKey.
bool TfrmRelTitulosAbertos::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnPesquisarClick();
        return true;
    }
    if (event->key() == Qt::Key_F3) {
        btnImprimirClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::receivables
