/*
 * Builds the "Resultado da Empresa" window, which sets receivables settled in a period against
 * payables paid in it, grouped by management account. Both sides use one list template and one
 * total template, filled with a table, an amount column and a date column, so each side's list and
 * total join the same account registry and count the same titles. btnPesquisarClick loads both
 * lists and totals, writes the total, result and operating cost labels, and refills both pies from
 * the loaded models. printPie renders the chosen pie into an image and places it on an A4
 * landscape page built by CompanyChartReport.
 */
#include "receivables/reports/TfrmResultadoEmpresa.h"

#include "core/Clock.h"
#include "print/ChartWindow.h"
#include "print/PrintSink.h"
#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::reports {

namespace {

// One list of the company result: the accounts of a period with their sums and shares.
QString companyListSql(const char* table, const char* amount, const char* date) {
    // %1 is the table, %2 the amount column and %3 the date column; :d1 and :d2 are bound when the
    // model loads. The subquery sums the same table over the same period with the same join, so
    // perc_total over all rows adds up to 100: accounts summing 300 and 100 get 75 and 25.
    return QStringLiteral(
               "select %1.codconta, cadcontagerencial.descricao, sum(%1.%2) as valor, "
               "sum(%1.%2) * 100 / (select sum(t.%2) from %1 t join cadcontagerencial c on t.codconta = c.codconta "
               "where t.%3 between :d1 and :d2) as perc_total "
               "from %1 join cadcontagerencial on %1.codconta = cadcontagerencial.codconta "
               "where %1.%3 between :d1 and :d2 "
               "group by %1.codconta, cadcontagerencial.descricao order by cadcontagerencial.descricao, %1.codconta")
        .arg(QLatin1String(table), QLatin1String(amount), QLatin1String(date));
}

QString companyTotalSql(const char* table, const char* amount, const char* date) {
    // Keeps the list's join, so this total equals the sum of the list's valor column; a title
    // whose account is missing from cadcontagerencial is left out of both.
    return QStringLiteral(
               "select sum(%1.%2) from %1 join cadcontagerencial on %1.codconta = cadcontagerencial.codconta "
               "where %1.%3 between :d1 and :d2")
        .arg(QLatin1String(table), QLatin1String(amount), QLatin1String(date));
}

const QList<GridColumn>& companyColumns() {
    // Built once and shared by the revenue grid and the expense grid; the field names must match
    // the aliases produced by companyListSql.
    static const QList<GridColumn> columns = {{"codconta", QStringLiteral("Código")},
                                              {"descricao", QStringLiteral("Conta Gerencial")},
                                              {"valor", QStringLiteral("Valor"), Shown::Money},
                                              {"perc_total", QStringLiteral("% Total"), Shown::Number}};
    return columns;
}

QChart* companyPieChart(QPieSeries** series) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    *series = new QPieSeries(chart);
    chart->addSeries(*series);
    return chart;
}

// One slice per account (label the account, value its sum), captions with the slice's share.
void fillCompanyPie(QPieSeries* series, ui::QueryModel* model) {
    // Cleared first, so a new search replaces the slices instead of adding to them.
    series->clear();
    // Fetches every row, so both loops below see the whole list.
    model->fetchAll();
    Money total;
    // The first pass only sums the amounts, because each slice's share needs the total. With sums
    // 300 and 100 the total is 400, and the captions read 75 and 25 percent.
    for (int r = 0; r < model->rowCount(); ++r) total += Money::fromVariant(model->value(r, "valor"));
    for (int r = 0; r < model->rowCount(); ++r) {
        const Money value = Money::fromVariant(model->value(r, "valor"));
        // The slice value is the amount as a double; the next line overwrites the label set here
        // with one that has the share appended.
        QPieSlice* slice = series->append(model->value(r, "descricao").toString(), value.toDouble());
        slice->setLabel(model->value(r, "descricao").toString() + QStringLiteral(" (") +
                        FormatHundredths(PercentHundredths(value, total)) + QStringLiteral(" %)"));
        slice->setLabelVisible(true);
    }
}

}  // namespace

// Revenue is the net amount (vlliq) of receivables, dated by settlement; expense is the paid
// amount of payables, dated by payment.
QString CompanyRevenueSql() { return companyListSql("contasreceber", "vlliq", "dtquitacao"); }
QString CompanyRevenueTotalSql() { return companyTotalSql("contasreceber", "vlliq", "dtquitacao"); }
QString CompanyExpenseSql() { return companyListSql("contaspagar", "vlpago", "dtpagamento"); }
QString CompanyExpenseTotalSql() { return companyTotalSql("contaspagar", "vlpago", "dtpagamento"); }

qint64 OperatingCostHundredths(Money revenue, Money expense) {
    // With no revenue the divisor becomes one real, so the cost stays defined: an expense of 50.00
    // is then measured against 1.00 instead of against zero.
    return PercentHundredths(expense, revenue.isZero() ? Money::fromReais(1) : revenue);
}

print::PageReport CompanyChartReport(const CompanyChartLayout& layout) {
    // Positions below are written in inches and multiplied by 25.4, the number of millimetres in
    // an inch.
    constexpr double in = 25.4;
    print::PageReport report(QPageSize::A4, QPageLayout::Landscape);
    report.setMargins(0);
    report.setTitle(QStringLiteral("Gráfico de Resultado"));
    const QString arial = QStringLiteral("Arial");
    print::Band page = report.band(report.contentRect().height());
    page.text(2.88 * in, 0.1 * in, 5.9 * in, 0.4 * in, QStringLiteral("Gráfico de Resultado"), {20, print::Plain, arial},
              Qt::AlignCenter);
    page.text(9.28 * in, 0.12 * in, 2.3 * in, 0.17 * in, QStringLiteral("Impresso por: ") + layout.usuario,
              {8, print::Plain, arial}, Qt::AlignRight | Qt::AlignVCenter);
    page.text(9.28 * in, 0.29 * in, 2.3 * in, 0.17 * in, QStringLiteral("Impresso em: ") + layout.printedAt,
              {8, print::Plain, arial}, Qt::AlignRight | Qt::AlignVCenter);
    page.text(2.88 * in, 0.45 * in, 5.9 * in, 0.2 * in, QStringLiteral("Tipo: ") + layout.tipo, {10, print::Plain, arial},
              Qt::AlignCenter);
    page.text(2.88 * in, 0.65 * in, 5.9 * in, 0.2 * in,
              QStringLiteral("Período: ") + layout.d1 + QStringLiteral(" a ") + layout.d2, {10, print::Plain, arial},
              Qt::AlignCenter);
    // The picture box is 11.3 by 5.3 inches, the same size printPie renders the chart image at, so
    // the image keeps its proportions.
    page.picture(0.2 * in, 2.2 * in, 11.3 * in, 5.3 * in, layout.chart, Qt::AlignCenter);
    return report;
}

TfrmResultadoEmpresa::TfrmResultadoEmpresa(QWidget* parent)
    : PeriodReportWindow(parent, QStringLiteral("frmResultadoEmpresa"), QStringLiteral("Resultado da Empresa"), 1000, 640) {
    // The buttons come back in the order listed, so buttons[0] to buttons[3] are search, print
    // expenses, print revenues and exit.
    const auto buttons = addPeriodBar(QStringLiteral("Período:"), QStringLiteral("edtDt1"), QStringLiteral("edtDt2"), 0, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir Despesas"), QStringLiteral("btnImprimirDespesas")},
                                            {QStringLiteral("Imprimir Receitas"), QStringLiteral("btnImprimirReceitas")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                      4);
    connect(buttons[0], &QPushButton::clicked, this, &TfrmResultadoEmpresa::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmResultadoEmpresa::btnImprimirDespesasClick);
    connect(buttons[2], &QPushButton::clicked, this, &TfrmResultadoEmpresa::btnImprimirReceitasClick);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    layout->addWidget(tabs_);
    auto* totalsPage = new QWidget(tabs_);
    auto* grid = new QGridLayout(totalsPage);
    revenue_ = new ui::QueryModel(this);
    expense_ = new ui::QueryModel(this);
    auto rightLabel = [totalsPage](const char* name) {
        auto* label = new QLabel(totalsPage);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(140);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };
    revenueTotal_ = rightLabel("lblReceitas");
    expenseTotal_ = rightLabel("lblDespesas");
    result_ = rightLabel("lblResultado");
    cost_ = rightLabel("lblCustoOperacional");
    grid->addWidget(new QLabel(QStringLiteral("Receitas:"), totalsPage), 0, 0);
    grid->addWidget(revenueTotal_, 0, 1);
    // Revenue takes grid columns 0 and 1 and expense takes columns 2 and 3, each list under its
    // caption and total; the bottom row spans all four columns.
    grid->addWidget(ReportGrid(totalsPage, QStringLiteral("DBGridReceitas"), revenue_, companyColumns()), 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Despesas:"), totalsPage), 0, 2);
    grid->addWidget(expenseTotal_, 0, 3);
    grid->addWidget(ReportGrid(totalsPage, QStringLiteral("DBGridDespesas"), expense_, companyColumns()), 1, 2, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Resultado da Empresa:"), totalsPage));
    bottom->addWidget(result_);
    bottom->addSpacing(30);
    bottom->addWidget(new QLabel(QStringLiteral("% Custo Operacional:"), totalsPage));
    bottom->addWidget(cost_);
    grid->addLayout(bottom, 2, 0, 1, 4);
    tabs_->addTab(totalsPage, QStringLiteral("Totalizadores"));
    revenueChart_ = companyPieChart(&revenuePie_);
    expenseChart_ = companyPieChart(&expensePie_);
    // Each tab caption is chosen by comparing chart pointers, so the revenue pie is the first
    // chart tab and the expense pie the second.
    for (QChart* chart : {revenueChart_, expenseChart_}) {
        auto* view = new QChartView(chart, tabs_);
        view->setRenderHint(QPainter::Antialiasing);
        tabs_->addTab(view, chart == revenueChart_ ? QStringLiteral("Receitas") : QStringLiteral("Despesas"));
    }
    // Runs the search once, so the window opens filled for the period the bar starts with.
    btnPesquisarClick();
}

bool TfrmResultadoEmpresa::btnPesquisarClick() {
    QDate from, to;
    // If the period cannot be read, the grids, labels and pies stay as they were and the method
    // returns false.
    if (!readPeriod(&from, &to)) return false;
    const db::Params period{{"d1", from}, {"d2", to}};
    try {
        db::Database& db = db::Database::main();
        // Each side loads its list and then its total. If a later query throws, the grids already
        // loaded show the new period while the labels and pies keep the previous search.
        expense_->load(CompanyExpenseSql(), period);
        const Money expense = MoneyOf(db, CompanyExpenseTotalSql(), period);
        revenue_->load(CompanyRevenueSql(), period);
        const Money revenue = MoneyOf(db, CompanyRevenueTotalSql(), period);
        revenueTotal_->setText(revenue.formatCurrency());
        expenseTotal_->setText(expense.formatCurrency());
        // The result is revenue minus expense and can be negative.
        result_->setText((revenue - expense).formatCurrency());
        cost_->setText(FormatHundredths(OperatingCostHundredths(revenue, expense)) + QStringLiteral(" %"));
        fillCompanyPie(revenuePie_, revenue_);
        fillCompanyPie(expensePie_, expense_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmResultadoEmpresa::printPie(QChart* chart, const QString& tipo) {
    CompanyChartLayout layout;
    // The image size in millimetres matches the picture box in CompanyChartReport.
    layout.chart = print::ChartPicture(chart, QSizeF(11.3 * 25.4, 5.3 * 25.4));
    layout.tipo = tipo;
    // The printed period is whatever text the date boxes hold now. It may differ from the period
    // of the last search if the boxes were edited since.
    layout.d1 = firstBox()->text();
    layout.d2 = lastBox()->text();
    layout.usuario = ui::Session::CurrentLogin();
    layout.printedAt = PrintedAt();
    print::PageReport report = CompanyChartReport(layout);
    report.setParameter(QStringLiteral("Titulo"), windowTitle());
    print::Preview(report);
}

void TfrmResultadoEmpresa::btnImprimirDespesasClick() { printPie(expenseChart_, QStringLiteral("Despesas")); }
void TfrmResultadoEmpresa::btnImprimirReceitasClick() { printPie(revenueChart_, QStringLiteral("Receitas")); }

}  // namespace tessaly::receivables::reports
