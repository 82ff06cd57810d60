#pragma once

#include "ui/BaseWindow.h"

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
class TfrmRelacaoComissao : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelacaoComissao(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void btnImprimirClick();

    QLineEdit* firstBox() const { return dt1_; }
    QLineEdit* lastBox() const { return dt2_; }
    ui::QueryModel* model() const { return model_; }
    QLabel* totalLabel() const { return total_; }

private:
    QLineEdit* dt1_ = nullptr;
    QLineEdit* dt2_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* total_ = nullptr;
};

}  // namespace tessaly::receivables::reports
