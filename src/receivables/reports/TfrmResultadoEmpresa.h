#pragma once

#include "core/Money.h"
#include "print/PageReport.h"
#include "receivables/reports/SalesReportParts.h"

#include <QImage>

class QChart;
class QLabel;
class QLineEdit;
class QPieSeries;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Revenue (receivable titles settled in a period) against expense (payables paid in it) per
// management account. Titles of an account missing from the account registry count nowhere.
QString CompanyRevenueSql();
QString CompanyRevenueTotalSql();
QString CompanyExpenseSql();
QString CompanyExpenseTotalSql();

// "% Custo Operacional": expense × 100 / revenue in hundredths of a percent; with no revenue the
// divisor is 1 (real).
qint64 OperatingCostHundredths(Money revenue, Money expense);

// The page "Gráfico de Resultado" with the chosen pie.
struct CompanyChartLayout {
    QImage chart;
    QString tipo, d1, d2, usuario, printedAt;
};
print::PageReport CompanyChartReport(const CompanyChartLayout& layout);

// "Resultado da Empresa".
class TfrmResultadoEmpresa : public PeriodReportWindow {
    Q_OBJECT
public:
    explicit TfrmResultadoEmpresa(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void btnImprimirDespesasClick();
    void btnImprimirReceitasClick();

    ui::QueryModel* revenueModel() const { return revenue_; }
    ui::QueryModel* expenseModel() const { return expense_; }
    QLabel* revenueTotal() const { return revenueTotal_; }
    QLabel* expenseTotal() const { return expenseTotal_; }
    QLabel* resultLabel() const { return result_; }
    QLabel* costLabel() const { return cost_; }
    QPieSeries* revenuePie() const { return revenuePie_; }
    QPieSeries* expensePie() const { return expensePie_; }
    QTabWidget* tabs() const { return tabs_; }

private:
    void printPie(QChart* chart, const QString& tipo);

    QTabWidget* tabs_ = nullptr;
    ui::QueryModel* revenue_ = nullptr;
    ui::QueryModel* expense_ = nullptr;
    QLabel* revenueTotal_ = nullptr;
    QLabel* expenseTotal_ = nullptr;
    QLabel* result_ = nullptr;
    QLabel* cost_ = nullptr;
    QChart* revenueChart_ = nullptr;
    QChart* expenseChart_ = nullptr;
    QPieSeries* revenuePie_ = nullptr;
    QPieSeries* expensePie_ = nullptr;
};

}  // namespace tessaly::receivables::reports
