/*
 * Builds the cash flow window: two period dates, a grid of movements whose negative values show in
 * red, and labels for expenses, receipts and their result. The constructor lays out the window and
 * then runs a search at once. A search reads both dates, loads model_ through CashFlowSql with the
 * period as parameters, and sums it with SumCashFlow. It then sets the grid's columns and the
 * three labels and remembers the period in Brazilian form. Printing reads model_, those labels and
 * that remembered period, so the report reflects the last successful search.
 */
#include "cashdesk/TfrmFluxoCaixaReal.h"

#include "cashdesk/CashReportWindowParts.h"
#include "core/Clock.h"
#include "core/Dates.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

TfrmFluxoCaixaReal::TfrmFluxoCaixaReal(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmFluxoCaixaReal"));
    setWindowTitle(QStringLiteral("Fluxo de Caixa"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    // Buttons come back in the order listed, so indices 0, 1 and 2 below are Pesquisa, Imprimir
    // and Sair.
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisa"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmFluxoCaixaReal::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmFluxoCaixaReal::btnImprimirClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Digite o período a ser pesquisado")));
    edtDataIni_ = CashDateBox(QStringLiteral("edtDataIni"));
    edtDataFim_ = CashDateBox(QStringLiteral("edtDataFim"));
    period->addWidget(edtDataIni_);
    period->addWidget(new QLabel(QStringLiteral("a")));
    period->addWidget(edtDataFim_);
    period->addStretch();
    layout->addLayout(period);
    auto* tabs = new QTabWidget;
    // The grid receives model_ by address, and every later use dereferences model_, so it must be
    // set once this call returns.
    grid_ = CashReportGrid(QStringLiteral("DBGrid1"), &model_, this);
    tabs->addTab(grid_, QStringLiteral("Descrição das Movimentações Financeiras"));
    layout->addWidget(tabs, 1);
    auto* sums = new QHBoxLayout;
    sums->addStretch();
    lblDespesas_ = AddCashTotal(sums, QStringLiteral("Despesas:"), QStringLiteral("lblDespesas"));
    lblReceitas_ = AddCashTotal(sums, QStringLiteral("Receitas:"), QStringLiteral("lblReceitas"));
    lblResultado_ = AddCashTotal(sums, QStringLiteral("Resultado:"), QStringLiteral("lblResultado"));
    layout->addLayout(sums);
    ui::RowColours colours;
    // Evaluated per row from the current model_: a row whose valor is -150,00 is drawn red, while
    // a zero or positive row gets an empty QColor.
    colours.foreground = [this](const QModelIndex& i) {
        return Money::fromVariant(model_->value(i.row(), QStringLiteral("valor"))) < Money() ? QColor(Qt::red)
                                                                                             : QColor();
    };
    ui::SetRowColours(grid_, colours);
    resize(1000, 600);
    // The window opens already filled for whatever dates the boxes start with; a failed date read
    // leaves the grid and labels untouched.
    btnPesquisarClick();
}

// Any label other than Despesas or Receitas, a misspelt one included, yields the result label.
QString TfrmFluxoCaixaReal::shown(const QString& label) const {
    if (label == QLatin1String("Despesas")) return lblDespesas_->text();
    if (label == QLatin1String("Receitas")) return lblReceitas_->text();
    return lblResultado_->text();
}

void TfrmFluxoCaixaReal::btnPesquisarClick() {
    QDate from, to;
    // The end date is read only when the start date reads; either failure returns before model_ is
    // reloaded.
    if (!ReadCashDate(edtDataIni_, &from, this) || !ReadCashDate(edtDataFim_, &to, this)) return;
    CashFlowTotals totals;
    // Totals are taken inside the try, so a database error leaves the labels and the remembered
    // period from the last good search.
    try {
        model_->load(CashFlowSql(), CashPeriodParams(from, to));
        totals = SumCashFlow(*model_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::ApplyColumns(grid_, model_,
                     {{"dtmovimento", QStringLiteral("Data"), ui::ColumnFormat::Date},
                      {"lancamento", QStringLiteral("Lançamento")},
                      {"historico", QStringLiteral("Histórico")},
                      {"valor", QStringLiteral("Valor"), ui::ColumnFormat::Money},
                      {"tipo", QStringLiteral("Tipo")}});
    // codcaixa stays in model_ but is hidden from the grid.
    for (const char* hidden : {"codcaixa"}) grid_->setColumnHidden(model_->columnOf(QLatin1String(hidden)), true);
    FitCashColumns(grid_, model_, QStringLiteral("historico"));
    lblDespesas_->setText(totals.expenses.format());
    lblReceitas_->setText(totals.receipts.format());
    lblResultado_->setText(totals.result().format());
    // Saved only after a successful load; printing uses these rather than the boxes, so dates that
    // were edited but not searched never reach the report.
    shownFrom_ = BrDate(from);
    shownTo_ = BrDate(to);
}

void TfrmFluxoCaixaReal::btnImprimirClick() {
    CashListLayout layout;
    layout.title = QStringLiteral("Fluxo de Caixa");
    layout.subtitle = QStringLiteral("Período ") + shownFrom_ + QStringLiteral(" a ") + shownTo_;
    // The column widths add up to 180: 26 + 24 + 90 + 26 + 14.
    layout.columns = {{QStringLiteral("Dt. Movimento"), 26, Qt::AlignCenter},
                      {QStringLiteral("Lançamento"), 24},
                      {QStringLiteral("Histórico"), 90},
                      {QStringLiteral("Valor"), 26, Qt::AlignRight},
                      {QStringLiteral("Tipo"), 14, Qt::AlignCenter}};
    for (const db::Row& r : AllRows(model_))
        layout.rows.append({ui::FormatDate(r.value("dtmovimento")), r.value("lancamento").toString(),
                            r.value("historico").toString(), Money::fromVariant(r.value("valor")).format(),
                            r.value("tipo").toString()});
    // Totals are copied from the labels, so the report shows exactly what the screen shows.
    layout.totals = {{QStringLiteral("Total das Despesas:"), lblDespesas_->text()},
                     {QStringLiteral("Total das Receitas:"), lblReceitas_->text()},
                     {QStringLiteral("Resultado Total:"), lblResultado_->text()}};
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QDateTime now = Clock::now();
    // Long date in the Brazilian Portuguese locale, then 24-hour time, such as 09:05:07.
    layout.printedAt = QStringLiteral("Impresso ") + br.toString(now.date(), QLocale::LongFormat) +
                       QStringLiteral(" às ") + now.time().toString(QStringLiteral("HH:mm:ss"));
    print::Preview(CashListReport(layout));
}

}  // namespace tessaly::cashdesk
