#pragma once

#include "ui/BaseWindow.h"

class QLabel;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Resale products ("S") with their stock valued at the sale price, and the total of that value.
QString StockSql();
QString StockTotalSql();

// "Relação de Estoque".
class TfrmRelEstoque : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelEstoque(QWidget* parent = nullptr);

    bool refresh();
    void btnImprimirClick();

    ui::QueryModel* model() const { return model_; }
    QLabel* totalLabel() const { return total_; }

private:
    ui::QueryModel* model_ = nullptr;
    QLabel* total_ = nullptr;
};

}  // namespace tessaly::receivables::reports
