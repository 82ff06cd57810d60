/*
 * Lists the supplier titles paid in a chosen period, optionally limited to one management account,
 * with their count and total, and draws their amounts as a line over the payment dates. The
 * constructor builds a period row, an account row, a list tab and a chart tab, then runs a first
 * search. Every refresh goes through btnPesquisarClick, whichever way it is started: the search
 * button, F5, ticking the filter or picking an account. It reloads the list, the totals and the
 * series from the same period and the account chosenAccount returns. Printing takes the chart as
 * it is drawn at that moment.
 */
#include "payables/staff/TfrmAnaliseLiqContPagar.h"

#include "core/Clock.h"
#include "payables/staff/PayablesReportLayouts.h"
#include "payables/staff/PayablesReports.h"
#include "payables/staff/TfrmRelacaoContasAPagar.h"
#include "print/ChartWindow.h"
#include "print/PrintSink.h"
#include "payables/RegistryParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

namespace tessaly::payables {

namespace {
// The captions are the column names themselves; coddebito has no caption and the trailing true
// flag, as the telephone columns the staff registry reads only for printing.
const QList<ui::ListColumn>& analysisColumns() {
    // Built once and returned by reference, so each search applies the same column list.
    static const QList<ui::ListColumn> columns = {
        {"coddebito", QString(), ui::ColumnFormat::Text, QString(), true},
        {"dtpagamento", QStringLiteral("dtpagamento"), ui::ColumnFormat::Date},
        {"vlpago", QStringLiteral("vlpago"), ui::ColumnFormat::Money},
        {"dtvencimento", QStringLiteral("dtvencimento"), ui::ColumnFormat::Date},
        {"dtlancamento", QStringLiteral("dtlancamento"), ui::ColumnFormat::Date},
        {"historico", QStringLiteral("historico")},
        {"vldesconto", QStringLiteral("vldesconto"), ui::ColumnFormat::Money},
        {"vljuros", QStringLiteral("vljuros"), ui::ColumnFormat::Money},
        {"fornecedor", QStringLiteral("fornecedor")},
        {"valor", QStringLiteral("valor"), ui::ColumnFormat::Money},
        {"descricao", QStringLiteral("descricao")},
    };
    return columns;
}
}  // namespace

TfrmAnaliseLiqContPagar::TfrmAnaliseLiqContPagar(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmAnaliseLiqContPagar"));
    setWindowTitle(QStringLiteral("Análise de Liquidação de Contas a Pagar"));
    resize(1000, 600);
    // Read once so that both boxes start from the same day: the period opens as the last 30 days
    // up to today.
    const QDate today = Clock::today();

    auto* top = new QVBoxLayout(topBar());
    auto* periodRow = new QHBoxLayout;
    from_ = ReportPeriodBox(topBar(), "edtData1", today.addDays(-30));
    to_ = ReportPeriodBox(topBar(), "edtData2", today);
    auto* search = new QPushButton(QStringLiteral("Pesquisar [F5]"), topBar());
    search->setObjectName(QStringLiteral("btnPesquisar"));
    auto* print = new QPushButton(QStringLiteral("Imprimir Gráfico"), topBar());
    print->setObjectName(QStringLiteral("btnImprimir"));
    auto* exit = new QPushButton(QStringLiteral("Sair [ESC]"), topBar());
    exit->setObjectName(QStringLiteral("btnSair"));
    periodRow->addWidget(new QLabel(QStringLiteral("Período:"), topBar()));
    periodRow->addWidget(from_);
    periodRow->addWidget(to_);
    periodRow->addWidget(search);
    periodRow->addWidget(print);
    periodRow->addStretch();
    periodRow->addWidget(exit);
    auto* accountRow = new QHBoxLayout;
    filter_ = new QCheckBox(QStringLiteral("Filtrar por Conta Gerencial"), topBar());
    filter_->setObjectName(QStringLiteral("CheckBox1"));
    accountName_ = new QLabel(QStringLiteral("Todas"), topBar());
    account_ = new QComboBox(topBar());
    account_->setObjectName(QStringLiteral("DBLookupComboBox1"));
    account_->setMinimumWidth(300);
    // Stays disabled until the filter is ticked; CheckBox1Click fills and enables it.
    account_->setEnabled(false);
    accountRow->addWidget(filter_);
    accountRow->addWidget(new QLabel(QStringLiteral("Selecione Conta Gerencial"), topBar()));
    accountRow->addWidget(account_);
    accountRow->addWidget(accountName_);
    accountRow->addStretch();
    top->addLayout(periodRow);
    top->addLayout(accountRow);
    connect(search, &QPushButton::clicked, this, &TfrmAnaliseLiqContPagar::btnPesquisarClick);
    connect(print, &QPushButton::clicked, this, &TfrmAnaliseLiqContPagar::btnImprimirClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(filter_, &QCheckBox::clicked, this, &TfrmAnaliseLiqContPagar::CheckBox1Click);
    // activated fires only on a choice made by the user, so the refill in CheckBox1Click does not
    // start a search from here; that method runs its own search.
    connect(account_, &QComboBox::activated, this, [this] {
        accountName_->setText(account_->currentText());
        btnPesquisarClick();
    });

    auto* work = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    work->addWidget(tabs_);
    auto* listPage = new QWidget(tabs_);
    auto* listLayout = new QVBoxLayout(listPage);
    view_ = new QTableView(listPage);
    view_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(view_);
    model_ = new ui::QueryModel(this);
    view_->setModel(model_);
    FitColumnsOnLoad(view_);
    listLayout->addWidget(view_);
    auto* totals = new QHBoxLayout;
    count_ = new QLabel(listPage);
    total_ = new QLabel(listPage);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Quantidade:"), listPage));
    totals->addWidget(count_);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("Valor Total:"), listPage));
    totals->addWidget(total_);
    listLayout->addLayout(totals);
    tabs_->addTab(listPage, QStringLiteral("Listagem"));

    auto* chart = new QChart;
    chart->legend()->hide();
    series_ = new QLineSeries(chart);
    chart->addSeries(series_);
    auto* xAxis = new QDateTimeAxis(chart);
    xAxis->setFormat(QStringLiteral("dd/MM/yyyy"));
    auto* yAxis = new QValueAxis(chart);
    yAxis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    series_->attachAxis(xAxis);
    series_->attachAxis(yAxis);
    chartView_ = new QChartView(chart, tabs_);
    chartView_->setRenderHint(QPainter::Antialiasing);
    tabs_->addTab(chartView_, QStringLiteral("Gráfico Evolutivo"));
    // Opens the window already filled, with the default period and no account filter.
    btnPesquisarClick();
}

// 0 stands for all accounts. It is also returned when the filter is ticked but the box has no
// items, because an invalid currentData gives toInt 0.
int TfrmAnaliseLiqContPagar::chosenAccount() const {
    return filter_->isChecked() ? account_->currentData().toInt() : 0;
}

void TfrmAnaliseLiqContPagar::CheckBox1Click() {
    if (filter_->isChecked()) {
        try {
            // The account shown before the refill is kept by its codconta. findData gives -1 when
            // that account is gone, and qMax turns this into the first account by description.
            const QVariant keep = account_->currentData();
            account_->clear();
            // The box is refilled each time the filter is ticked, so accounts added since the last
            // fill appear.
            for (const auto& r : db::Database::main().rows(
                     QStringLiteral("select codconta, descricao from cadcontagerencial order by descricao, codconta")))
                account_->addItem(r.value(QStringLiteral("descricao")).toString(), r.value(QStringLiteral("codconta")));
            account_->setCurrentIndex(qMax(0, account_->findData(keep)));
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
        // The label follows the combo even after a failed load.
        accountName_->setText(account_->currentText());
    } else {
        accountName_->setText(QStringLiteral("Todas"));
    }
    // Both branches end here, so the box is enabled exactly while the filter is ticked, and the
    // list is rerun for the new filter.
    account_->setEnabled(filter_->isChecked());
    btnPesquisarClick();
}

bool TfrmAnaliseLiqContPagar::btnPesquisarClick() {
    const QDate from = from_->date(), to = to_->date();
    // An invalid period stops before any query and returns false; the list, totals and chart keep
    // their previous contents.
    if (!ReportPeriodValid(this, from, to)) return false;
    const int conta = chosenAccount();
    try {
        db::Database& db = db::Database::main();
        // The list, the totals and the series come from three separate calls that all take the
        // same from, to and conta, so they describe the same titles.
        const auto q = PaidSupplierAnalysisQuery(from, to, conta);
        model_->load(q.first, q.second);
        ui::ApplyColumns(view_, model_, analysisColumns());
        const AnalysisTotals totals = PaidSupplierAnalysisTotals(db, from, to, conta);
        // Pads the count to at least two digits: 7 becomes "07" and 123 stays "123".
        count_->setText(QStringLiteral("%1").arg(totals.count, 2, 10, QLatin1Char('0')));
        total_->setText(totals.total.format());
        const QList<QPointF> points = PaidSupplierSeries(db, from, to, conta);
        series_->replace(points);
        const auto axes = series_->attachedAxes();
        for (QAbstractAxis* axis : axes) {
            if (auto* x = qobject_cast<QDateTimeAxis*>(axis))
                x->setRange(QDateTime(from, QTime(0, 0), Qt::UTC), QDateTime(to, QTime(23, 59), Qt::UTC));
            if (auto* y = qobject_cast<QValueAxis*>(axis)) {
                double top = 0;
                for (const QPointF& p : points) top = qMax(top, p.y());
                // The top of the axis sits 10% above the highest amount: a top of 500 gives a
                // range of 0 to 550. With no points, or none above zero, the range is 0 to 1.
                y->setRange(0, top > 0 ? top * 1.1 : 1);
            }
        }
    } catch (const db::DbError& e) {
        // A DbError at any step shows the error and returns false. Steps already done stay as they
        // are, for example a list loaded before the totals failed.
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmAnaliseLiqContPagar::btnImprimirClick() {
    PaidChartLayout layout;
    // The picture is taken from the chart as currently drawn, at a size of 270 by 140.
    layout.chart = print::ChartPicture(chartView_->chart(), QSizeF(270, 140));
    layout.from = from_->date().toString(QStringLiteral("dd/MM/yyyy"));
    layout.to = to_->date().toString(QStringLiteral("dd/MM/yyyy"));
    // Names the chosen account when the filter is on, and "Geral" otherwise.
    layout.tipo = filter_->isChecked() ? account_->currentText() : QStringLiteral("Geral");
    layout.printedBy = ui::Session::CurrentLogin();
    const QDateTime now = Clock::now();
    // Reads as the date, then " às ", then the time, all from a single call to Clock::now.
    layout.printedAt = now.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") + now.toString(QStringLiteral("HH:mm:ss"));
    print::Preview(PaidChartReport(layout));
}

bool TfrmAnaliseLiqContPagar::handleKey(QKeyEvent* event) {
    // Only a plain F5 searches; F5 with any modifier, and every other key, goes to the base
    // window.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        btnPesquisarClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::payables
