#pragma once

#include "receivables/reports/SalesReportParts.h"

class QLineEdit;
class QRadioButton;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Products sold in billed orders of a period, by quantity or by net value, largest first.
QString ProductRankingSql(bool byValue);

// "ABC de Produtos".
class TfrmABCProdutos : public PeriodReportWindow {
    Q_OBJECT
public:
    explicit TfrmABCProdutos(QWidget* parent = nullptr);

    bool btnPesquisaClick();
    void btnImprimirClick();

    QRadioButton* byQuantity() const { return byQuantity_; }
    QRadioButton* byValue() const { return byValue_; }
    ui::QueryModel* model() const { return model_; }

private:
    QRadioButton* byQuantity_ = nullptr;
    QRadioButton* byValue_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::receivables::reports
