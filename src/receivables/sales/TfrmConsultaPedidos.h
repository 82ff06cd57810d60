#pragma once

#include "ui/BaseWindow.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::sales {

// The statement of the order lookup: the orders of students opened in a period, billed or not.
QString OrdersOfPeriodSql();
// The statement of the cancellation list: the orders of students not billed.
QString UnbilledOrdersSql();

// "Consulta de Pedidos": the orders opened in a period ("Pesquisar"), today's at opening.
class TfrmConsultaPedidos : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmConsultaPedidos(QWidget* parent = nullptr);

    void btnPesquisarClick();
    QLineEdit* firstDateEdit() const { return edtDataIni_; }
    QLineEdit* lastDateEdit() const { return edtDataFim_; }
    ui::QueryModel* model() const { return model_; }

private:
    QLineEdit* edtDataIni_ = nullptr;
    QLineEdit* edtDataFim_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

// "Cancelamento de Pedidos": the orders not billed; "Excluir Pedido" (popup of the grid) deletes the
// chosen one with its items, unless it was billed since the list was read.
class TfrmCancelPedidos : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmCancelPedidos(QWidget* parent = nullptr);

    void btnAtualizarClick();
    void ExcluirPedidoClick();
    QTableView* view() const { return view_; }
    ui::QueryModel* model() const { return model_; }

private:
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::receivables::sales
