/*
 * Shows what went through the cash desk on one day, in two tabs: a synthetic grid of totals per
 * payment means and an analytic grid listing each receipt with its student. btnPesquisarClick
 * reads the date box, reloads both models and fills the footers. The report buttons print from
 * those loaded models and from the total and competence text that search left behind, so reports
 * reflect the last successful search, not the current date box. The constructor runs one search at
 * the end, so the window opens already filled.
 */
#include "cashdesk/TfrmRelacaoRecebimentoCaixa.h"

#include "cashdesk/CashReportWindowParts.h"
#include "cashdesk/CashReports.h"
#include "print/PrintSink.h"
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

namespace tessaly::cashdesk {

TfrmRelacaoRecebimentoCaixa::TfrmRelacaoRecebimentoCaixa(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelacaoRecebimentoCaixa"));
    setWindowTitle(QStringLiteral("Recebimentos do Caixa"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    // The buttons come back in the order listed, which the connects below rely on by index.
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Rel. Analítico"), QStringLiteral("SpeedButton1")},
                                            {QStringLiteral("Rel. Sintético"), QStringLiteral("SpeedButton2")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    buttons[0]->setToolTip(QStringLiteral("Essa rotina mostra somente o que passou pelo caixa do dia."));
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelacaoRecebimentoCaixa::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmRelacaoRecebimentoCaixa::analyticClick);
    connect(buttons[2], &QPushButton::clicked, this, &TfrmRelacaoRecebimentoCaixa::syntheticClick);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Digite uma data para pesquisa:")));
    edtData_ = CashDateBox(QStringLiteral("edtData"));
    dateRow->addWidget(edtData_);
    dateRow->addStretch();
    layout->addLayout(dateRow);
    tabs_ = new QTabWidget;
    // Each tab page gets its own footer labels, appended to competence_ and totals_ in tab order,
    // so index 0 in each list belongs to the synthetic tab.
    auto page = [this](QTableView* grid) {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->addWidget(grid, 1);
        auto* foot = new QHBoxLayout;
        foot->addWidget(new QLabel(QStringLiteral("Data da Competencia:")));
        competence_.append(new QLabel);
        foot->addWidget(competence_.last());
        foot->addStretch();
        foot->addWidget(new QLabel(QStringLiteral("Total do Período")));
        totals_.append(new QLabel);
        totals_.last()->setObjectName(QStringLiteral("lblTotal"));
        QFont f = totals_.last()->font();
        f.setBold(true);
        totals_.last()->setFont(f);
        foot->addWidget(totals_.last());
        v->addLayout(foot);
        return w;
    };
    // byMeans_ and titles_ are used through these members afterwards, so CashReportGrid must leave
    // them pointing at the grids' models.
    grdSintetico_ = CashReportGrid(QStringLiteral("grdSintetico"), &byMeans_, this);
    grdAnalitico_ = CashReportGrid(QStringLiteral("grdAnalitico"), &titles_, this);
    tabs_->addTab(page(grdSintetico_), QStringLiteral("Relatório Sintético"));
    tabs_->addTab(page(grdAnalitico_), QStringLiteral("Relatório Analítico"));
    layout->addWidget(tabs_, 1);
    resize(820, 560);
    // Runs a first search with whatever date the box starts with.
    btnPesquisarClick();
}

// Both total labels hold the same text, so the first one stands for the period total.
QString TfrmRelacaoRecebimentoCaixa::totalText() const { return totals_.first()->text(); }

void TfrmRelacaoRecebimentoCaixa::btnPesquisarClick() {
    QDate day;
    // An unreadable date stops here and leaves the grids and footers from the previous search.
    if (!ReadCashDate(edtData_, &day, this)) return;
    Money total;
    try {
        byMeans_->load(DayReceiptsByMeansSql(), {{"dia", day}});
        titles_->load(DayReceiptsSql(), {{"dia", day}});
        // The period total is the sum of the per-means totals, not of the analytic rows.
        for (const db::Row& r : AllRows(byMeans_)) total += Money::fromVariant(r.value("total"));
        AllRows(titles_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // On a database error, the footers and competence text keep their previous values.
        return;
    }
    ui::ApplyColumns(grdSintetico_, byMeans_,
                     {{"moeda", QStringLiteral("Moeda")}, {"total", QStringLiteral("Total"), ui::ColumnFormat::Money}});
    ui::ApplyColumns(grdAnalitico_, titles_,
                     {{"moeda", QStringLiteral("Moeda")},
                      {"vlliq", QStringLiteral("Valor"), ui::ColumnFormat::Money},
                      {"codcli", QStringLiteral("Cód.Aluno")},
                      {"cliente", QStringLiteral("Aluno")}});
    // dtfaturamento is hidden in the grid but still read below for the competence date.
    grdAnalitico_->setColumnHidden(titles_->columnOf(QStringLiteral("dtfaturamento")), true);
    FitCashColumns(grdAnalitico_, titles_, QStringLiteral("cliente"));
    FitCashColumns(grdSintetico_, byMeans_, QStringLiteral("moeda"));
    // A day with nothing closed shows a blank total.
    const bool any = byMeans_->rowCount() > 0;
    // The competence date comes from the first analytic row only; with no receipts it is empty.
    competenceText_ = titles_->rowCount() > 0 ? ui::FormatDate(titles_->value(0, QStringLiteral("dtfaturamento")))
                                              : QString();
    for (QLabel* l : totals_) l->setText(any ? total.formatCurrency() : QString());
    for (QLabel* l : competence_) l->setText(competenceText_);
}

// Prints the analytic rows already loaded, with the competence date in the subtitle and the footer
// total as the report total; nothing is queried again.
void TfrmRelacaoRecebimentoCaixa::analyticClick() {
    CashListLayout layout;
    layout.title = QStringLiteral("Relatório de Recebimento do Caixa - Analítico");
    layout.subtitle = QStringLiteral("Data   de   Competência: ") + competenceText_;
    layout.columns = {{QStringLiteral("Moeda"), 40},
                      {QStringLiteral("Cód. Aluno"), 22},
                      {QStringLiteral("Aluno"), 90},
                      {QStringLiteral("Valor"), 28, Qt::AlignRight}};
    for (const db::Row& r : AllRows(titles_))
        layout.rows.append({r.value("moeda").toString(), r.value("codcli").toString(), r.value("cliente").toString(),
                            Money::fromVariant(r.value("vlliq")).formatCurrency()});
    layout.totals = {{QStringLiteral("Total"), totalText()}};
    print::Preview(CashListReport(layout));
}

// Works like analyticClick but prints the per-means totals, and the subtitle is the competence
// date alone.
void TfrmRelacaoRecebimentoCaixa::syntheticClick() {
    CashListLayout layout;
    layout.title = QStringLiteral("Relatório de Recebimento do Caixa - Sintético");
    layout.subtitle = competenceText_;
    layout.columns = {{QStringLiteral("Moeda"), 120}, {QStringLiteral("Valor"), 40, Qt::AlignRight}};
    for (const db::Row& r : AllRows(byMeans_))
        layout.rows.append({r.value("moeda").toString(), Money::fromVariant(r.value("total")).formatCurrency()});
    layout.totals = {{QStringLiteral("Total"), totalText()}};
    print::Preview(CashListReport(layout));
}

}  // namespace tessaly::cashdesk
