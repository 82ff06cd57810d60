#pragma once

#include "ui/BaseWindow.h"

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
class TfrmRelatorioVendasTipoPagamento : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioVendasTipoPagamento(QWidget* parent = nullptr);

    bool btnPesquisarClick();

    QLineEdit* firstBox() const { return dt1_; }
    QLineEdit* lastBox() const { return dt2_; }
    ui::QueryModel* model() const { return model_; }
    QChart* chart() const { return chart_; }
    QPieSeries* pie() const { return pie_; }
    QTabWidget* tabs() const { return tabs_; }

private:
    void fillPie();

    QLineEdit* dt1_ = nullptr;
    QLineEdit* dt2_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QChart* chart_ = nullptr;
    QPieSeries* pie_ = nullptr;
};

}  // namespace tessaly::receivables::reports
