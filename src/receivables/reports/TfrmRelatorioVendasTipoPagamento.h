#pragma once

#include "receivables/reports/SalesReportParts.h"

class QChart;
class QLineEdit;
class QPieSeries;
class QTabWidget;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Titles billed in a period per payment means they were created with (a means missing from the
// currency registry counts nowhere): count and amount.
QString SalesByPaymentMeansSql();

// "Relatório de vendas por tipo de pagamento": the list and its pie.
class TfrmRelatorioVendasTipoPagamento : public PeriodReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioVendasTipoPagamento(QWidget* parent = nullptr);

    bool btnPesquisarClick();

    ui::QueryModel* model() const { return model_; }
    QChart* chart() const { return chart_; }
    QPieSeries* pie() const { return pie_; }
    QTabWidget* tabs() const { return tabs_; }

private:
    void fillPie();

    QTabWidget* tabs_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QChart* chart_ = nullptr;
    QPieSeries* pie_ = nullptr;
};

}  // namespace tessaly::receivables::reports
