#pragma once

#include "receivables/reports/SalesReportParts.h"

class QLineEdit;
class QRadioButton;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Students by their billed orders of a period: by net value or by number of orders, largest first.
QString StudentRankingSql(bool byVisits);

// "ABC de Alunos".
class TfrmABCClientes : public PeriodReportWindow {
    Q_OBJECT
public:
    explicit TfrmABCClientes(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void btnImprimirClick();

    QRadioButton* byValue() const { return byValue_; }
    QRadioButton* byVisits() const { return byVisits_; }
    ui::QueryModel* model() const { return model_; }

private:
    QRadioButton* byValue_ = nullptr;
    QRadioButton* byVisits_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::receivables::reports
