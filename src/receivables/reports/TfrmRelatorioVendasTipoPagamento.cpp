/*
 * Totals receivables per original payment means over a billing period, shown as a grid tab and a
 * pie chart tab. btnPesquisarClick reads the period and reloads the model. Only when the load
 * succeeds does it rebuild the pie from the model's rows through fillPie, so the chart always
 * matches the grid's last successful load.
 */
#include "receivables/reports/TfrmRelatorioVendasTipoPagamento.h"

#include "core/Clock.h"
#include "core/Money.h"
#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::receivables::reports {

// Counts titles and sums net value per moedaorig whose dtfaturamento lies in the period, both ends
// included. Codes with no cadmoeda row drop out of the inner join.
QString SalesByPaymentMeansSql() {
    return QStringLiteral(
        "select contasreceber.moedaorig, cadmoeda.moeda, count(*) as qtvendas, sum(contasreceber.vlliq) as valor "
        "from contasreceber join cadmoeda on cadmoeda.codmoeda = contasreceber.moedaorig "
        "where contasreceber.dtfaturamento between :d1 and :d2 "
        "group by contasreceber.moedaorig, cadmoeda.moeda order by cadmoeda.moeda, contasreceber.moedaorig");
}

TfrmRelatorioVendasTipoPagamento::TfrmRelatorioVendasTipoPagamento(QWidget* parent)
    : PeriodReportWindow(parent, QStringLiteral("frmRelatorioVendasTipoPagamento"), QStringLiteral("Relatório de vendas por tipo de pagamento"), 900, 600) {
    const auto buttons = addPeriodBar(QString(), QStringLiteral("dt1"), QStringLiteral("dt2"), 0, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                      1);
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelatorioVendasTipoPagamento::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    layout->addWidget(tabs_);
    auto* details = new QWidget(tabs_);
    auto* detailsLayout = new QVBoxLayout(details);
    model_ = new ui::QueryModel(this);
    detailsLayout->addWidget(ReportGrid(details, QStringLiteral("DBGrid1"), model_,
                                        {{"moedaorig", QStringLiteral("Código")},
                                         {"moeda", QStringLiteral("Moeda")},
                                         {"qtvendas", QStringLiteral("Qt Vendas"), Shown::Decimal1},
                                         {"valor", QStringLiteral("Valor"), Shown::Money}}));
    detailsLayout->addWidget(
        new QLabel(QStringLiteral("Este relatório mostra todas as vendas de um período de cada moeda."), details));
    tabs_->addTab(details, QStringLiteral("Detalhes"));
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("Vendas por Tipo de Pagamento"));
    chart_->legend()->setAlignment(Qt::AlignRight);
    pie_ = new QPieSeries(chart_);
    chart_->addSeries(pie_);
    auto* view = new QChartView(chart_, tabs_);
    view->setRenderHint(QPainter::Antialiasing);
    tabs_->addTab(view, QStringLiteral("Gráfico"));
    btnPesquisarClick();
}

bool TfrmRelatorioVendasTipoPagamento::btnPesquisarClick() {
    QDate from, to;
    // An invalid period returns false and leaves the grid and the pie as they were.
    if (!readPeriod(&from, &to)) return false;
    try {
        model_->load(SalesByPaymentMeansSql(), {{"d1", from}, {"d2", to}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    fillPie();
    return true;
}

// Slices from the smallest amount up; each shows its share, the legend its amount after the share.
void TfrmRelatorioVendasTipoPagamento::fillPie() {
    // Old slices are removed first so repeated searches do not pile up.
    pie_->clear();
    struct Slice {
        QString moeda;
        Money value;
    };
    QList<Slice> slices;
    // All rows are fetched so the total and the slices cover the whole result.
    model_->fetchAll();
    Money total;
    for (int r = 0; r < model_->rowCount(); ++r) {
        // The total is the sum of every row's valor, so the shares are measured against the whole
        // grid.
        slices.append({model_->value(r, "moeda").toString(), Money::fromVariant(model_->value(r, "valor"))});
        total += slices.last().value;
    }
    // stable_sort keeps the query's order by currency name among rows with equal amounts.
    std::stable_sort(slices.begin(), slices.end(), [](const Slice& a, const Slice& b) { return a.value < b.value; });
    for (const Slice& s : slices) {
        // The slice label is the row's share of the total in hundredths of a percent. For example,
        // 250 out of a 1000 total is 2500 hundredths, 25 percent.
        const QString share = FormatHundredths(PercentHundredths(s.value, total)) + QStringLiteral(" %");
        QPieSlice* slice = pie_->append(share, s.value.toDouble());
        slice->setLabelVisible(true);
    }
    // Markers follow the order the slices were appended, so index i pairs a marker, a pie slice
    // and a sorted entry. Each legend label becomes the share, the currency name and its formatted
    // amount.
    const auto markers = chart_->legend()->markers(pie_);
    for (int i = 0; i < markers.size() && i < slices.size(); ++i)
        markers.at(i)->setLabel(pie_->slices().at(i)->label() + QStringLiteral("  ") + slices.at(i).moeda +
                                QStringLiteral(": ") + slices.at(i).value.format());
}

}  // namespace tessaly::receivables::reports
