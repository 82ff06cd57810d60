/*
 * Builds the cash book window: two period dates, a box that switches the query, a grid of entries
 * and exits with exit rows in red, and totals for entries, exits and balance. The constructor lays
 * out the window and runs a first search. A search loads model_ through CashBookSql, chosen by the
 * box, and stores SumCashBook's result in totals_. It then sets the columns and labels and
 * remembers the period. Printing builds its rows from model_ and its totals from totals_, under
 * the main database's company heading.
 */
#include "cashdesk/TfrmLivroCaixa.h"

#include "cashdesk/CashReportWindowParts.h"
#include "core/Dates.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

TfrmLivroCaixa::TfrmLivroCaixa(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmLivroCaixa"));
    setWindowTitle(QStringLiteral("Livro Caixa"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("SpeedButton1")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmLivroCaixa::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmLivroCaixa::imprimirClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Data pesquisada:")));
    edtDataIni_ = CashDateBox(QStringLiteral("edtDataIni"));
    edtDataFim_ = CashDateBox(QStringLiteral("edtDataFim"));
    period->addWidget(edtDataIni_);
    period->addWidget(new QLabel(QStringLiteral("a")));
    period->addWidget(edtDataFim_);
    CheckBox1_ = new QCheckBox(QStringLiteral("Tipo \"A\""));
    CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
    // A click on the box reruns the search at once, so the grid follows the box without pressing
    // Pesquisar.
    connect(CheckBox1_, &QCheckBox::clicked, this, &TfrmLivroCaixa::btnPesquisarClick);
    period->addWidget(CheckBox1_);
    period->addStretch();
    layout->addLayout(period);
    grid_ = CashReportGrid(QStringLiteral("DBGrid1"), &model_, this);
    layout->addWidget(grid_, 1);
    auto* sums = new QHBoxLayout;
    sums->addStretch();
    lblEntradas_ = AddCashTotal(sums, QStringLiteral("Total das Entradas:"), QStringLiteral("lblEntradas"));
    lblSaidas_ = AddCashTotal(sums, QStringLiteral("Total das Saídas:"), QStringLiteral("lblSaidas"));
    lblSaldo_ = AddCashTotal(sums, QStringLiteral("Saldo:"), QStringLiteral("lblSaldo"));
    layout->addLayout(sums);
    ui::RowColours colours;
    // A row with any exit above the default Money() is red; a row whose saida is zero gets an
    // empty QColor.
    colours.foreground = [this](const QModelIndex& i) {
        return Money::fromVariant(model_->value(i.row(), QStringLiteral("saida"))) > Money() ? QColor(Qt::red)
                                                                                             : QColor();
    };
    ui::SetRowColours(grid_, colours);
    resize(1000, 600);
    // Filled on open with the boxes' starting dates.
    btnPesquisarClick();
}

void TfrmLivroCaixa::btnPesquisarClick() {
    QDate from, to;
    // Either bad date returns before the query runs; the end date is read only after the start
    // date reads.
    if (!ReadCashDate(edtDataIni_, &from, this) || !ReadCashDate(edtDataFim_, &to, this)) return;
    try {
        // The box picks which SQL runs; both choices take the same period parameters.
        model_->load(CashBookSql(CheckBox1_->isChecked()), CashPeriodParams(from, to));
        // totals_ changes only when the sum returns, so a load error leaves the previous totals
        // for printing.
        totals_ = SumCashBook(*model_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::ApplyColumns(grid_, model_,
                     {{"data", QStringLiteral("Data"), ui::ColumnFormat::Date},
                      {"codigo", QStringLiteral("Código")},
                      {"origem_destino", QStringLiteral("Origem/Destino")},
                      {"historico", QStringLiteral("Histórico")},
                      {"entrada", QStringLiteral("Entradas"), ui::ColumnFormat::Money},
                      {"saida", QStringLiteral("Saídas"), ui::ColumnFormat::Money}});
    // lanc is loaded but hidden.
    for (const char* hidden : {"lanc"}) grid_->setColumnHidden(model_->columnOf(QLatin1String(hidden)), true);
    FitCashColumns(grid_, model_, QStringLiteral("historico"));
    lblEntradas_->setText(totals_.in.format());
    lblSaidas_->setText(totals_.out.format());
    lblSaldo_->setText(totals_.balance().format());
    // Remembered for the print subtitle only after a successful search.
    shownFrom_ = BrDate(from);
    shownTo_ = BrDate(to);
}

void TfrmLivroCaixa::imprimirClick() {
    CashListLayout layout;
    // The company heading is read from the main database at print time.
    layout.company = CompanyHeading(db::Database::main());
    layout.title = QStringLiteral("Livro Caixa");
    layout.subtitle = QStringLiteral("Período: ") + shownFrom_ + QStringLiteral(" a ") + shownTo_;
    // The widths add up to 180: 20 + 50 + 66 + 22 + 22. The grid's Código column is not printed.
    layout.columns = {{QStringLiteral("Data"), 20},
                      {QStringLiteral("Origem / Destino"), 50},
                      {QStringLiteral("Histórico"), 66},
                      {QStringLiteral("Entradas"), 22, Qt::AlignRight},
                      {QStringLiteral("Saídas"), 22, Qt::AlignRight}};
    for (const db::Row& r : AllRows(model_)) {
        // Both amounts are formatted on every row, even where one side is zero.
        const Money in = Money::fromVariant(r.value("entrada")), out = Money::fromVariant(r.value("saida"));
        layout.rows.append({ui::FormatDate(r.value("data")), r.value("origem_destino").toString(),
                            r.value("historico").toString(), in.format(), out.format()});
    }
    // Totals come from totals_, not the labels; they agree because the same search sets both.
    layout.totals = {{QStringLiteral("Total de Entradas:"), totals_.in.format()},
                     {QStringLiteral("Total de Saídas:"), totals_.out.format()},
                     {QStringLiteral("Total do Saldo:"), totals_.balance().format()}};
    print::Preview(CashListReport(layout));
}

}  // namespace tessaly::cashdesk
