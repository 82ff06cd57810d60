#pragma once

#include "ui/BaseWindow.h"

class QLineEdit;
class QRadioButton;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Products sold in billed orders of a period, by quantity or by net value, largest first.
QString ProductRankingSql(bool byValue);

// "ABC de Produtos".
class TfrmABCProdutos : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmABCProdutos(QWidget* parent = nullptr);

    bool btnPesquisaClick();
    void btnImprimirClick();

    QLineEdit* firstBox() const { return dt1_; }
    QLineEdit* lastBox() const { return dt2_; }
    QRadioButton* byQuantity() const { return byQuantity_; }
    QRadioButton* byValue() const { return byValue_; }
    ui::QueryModel* model() const { return model_; }

private:
    QLineEdit* dt1_ = nullptr;
    QLineEdit* dt2_ = nullptr;
    QRadioButton* byQuantity_ = nullptr;
    QRadioButton* byValue_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::receivables::reports
