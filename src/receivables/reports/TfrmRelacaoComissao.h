#pragma once

#include "receivables/reports/SalesReportParts.h"

class QLabel;
class QLineEdit;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Commission of the billed items of a period per salesperson, paid or not, and its total.
QString CommissionSql();
QString CommissionTotalSql();

// "Relatório de Comissão".
class TfrmRelacaoComissao : public PeriodReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelacaoComissao(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void btnImprimirClick();

    ui::QueryModel* model() const { return model_; }
    QLabel* totalLabel() const { return total_; }

private:
    ui::QueryModel* model_ = nullptr;
    QLabel* total_ = nullptr;
};

}  // namespace tessaly::receivables::reports
