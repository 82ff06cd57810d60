#pragma once

#include "ui/BaseWindow.h"

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// "Relação de Itens do Pedido": the items of an order.
class TfrmRelPedidoItens : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmRelPedidoItens(qint64 numped, QWidget* parent = nullptr);
    ui::QueryModel* model() const { return model_; }

private:
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::cashdesk
