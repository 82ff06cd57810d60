#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTabWidget;
class QTableView;
class QTimer;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// "Faturamento", the cashier's home: counter orders to bill ("Listagem"), their pending titles
// ("Faturados Pendentes": payment plan, reversal) and the received values of the open cash session
// ("Valores Recebidos": conference statement, closing, reprint of a closed day, withdrawals and
// supplies).
class TfrmFaturamento : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmFaturamento(QWidget* parent = nullptr);
    ~TfrmFaturamento() override;

    enum Tab { Listagem = 0, Pendentes = 1, Recebidos = 2 };

    // ---- parts (tests drive them)
    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* edtCliente() const { return edtCliente_; }
    QLineEdit* edtNome() const { return edtNome_; }
    QTableView* grdPedidos() const { return grdPedidos_; }
    QTableView* grdItens() const { return grdItens_; }
    QTableView* grdPendentes() const { return grdPendentes_; }
    QTableView* grdSintetico() const { return grdSintetico_; }
    QTableView* grdAnalitico() const { return grdAnalitico_; }
    ui::QueryModel* ordersModel() const { return orders_; }
    ui::QueryModel* itemsModel() const { return items_; }
    ui::QueryModel* pendingModel() const { return pending_; }
    ui::QueryModel* syntheticModel() const { return synthetic_; }
    ui::QueryModel* analyticModel() const { return analytic_; }
    QLabel* lblTotalFaturamento() const { return lblTotal_; }
    QComboBox* cmbUsuario() const { return cmbUsuario_; }
    QMenu* pendingMenu() const { return pendingMenu_; }
    QMenu* receivedMenu() const { return receivedMenu_; }
    QAction* action(const QString& caption) const;  // a context-menu entry by its caption
    int chosenUser() const;                         // the "USUÁRIO DO CAIXA" code, 0 for all

    // ---- commands
    void btnGeraFaturamentoClick();
    void Estornar1Click();
    void ParcelarPedido1Click();
    void ConciliarPedidosSelecionados1Click();
    void ConciliarPedidosAluno1Click();
    void FazerLancamentoAvulso1Click();
    void LoadOrderItems();
    void btnAtualizarClick();
    void btnImprimirClick();
    void btnEncerraClick();
    void btnImpFechamentoClick();
    void btnRecebeClick();
    void LanarSangria1Click();
    void LanarAbastecimento1Click();
    void DBGrid4DblClick();
    void refreshLists();  // orders (and their items) and pending titles

protected:
    void closing() override;
    // Enter on the orders or the pending titles offers the row's commands (its menu: "Gerar", "Parcelar
    // Pedido"...), as the right button does, rather than billing at once as a double click does.
    bool handleKey(QKeyEvent* event) override;

private:
    QWidget* buildOrdersTab();
    QWidget* buildPendingTab();
    QWidget* buildReceivedTab();
    void loadOrders();
    void loadPending();
    void loadUsers();
    db::Database& database() { return db::Database::main(); }

    QTabWidget* tabs_ = nullptr;
    QLabel* lblHora_ = nullptr;
    QTimer* clock_ = nullptr;
    QLineEdit* edtCliente_ = nullptr;
    QLineEdit* edtNome_ = nullptr;
    QTableView* grdPedidos_ = nullptr;
    QTableView* grdItens_ = nullptr;
    QTableView* grdPendentes_ = nullptr;
    QTableView* grdSintetico_ = nullptr;
    QTableView* grdAnalitico_ = nullptr;
    ui::QueryModel* orders_ = nullptr;
    ui::QueryModel* items_ = nullptr;
    ui::QueryModel* pending_ = nullptr;
    ui::QueryModel* synthetic_ = nullptr;
    ui::QueryModel* analytic_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QComboBox* cmbUsuario_ = nullptr;
    QMenu* ordersMenu_ = nullptr;
    QMenu* pendingMenu_ = nullptr;
    QMenu* receivedMenu_ = nullptr;
};

// "Detalhes do Pedido": the items of one order.
class TfrmDetPedido : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmDetPedido(qint64 numped, QWidget* parent = nullptr);
    ui::QueryModel* model() const { return model_; }

private:
    ui::QueryModel* model_ = nullptr;
};

// "IMRESSÃO DE CAIXAS ANTERIORES": the conference statement of a closed day, from the journal.
class TfrmImpCaixaAntigo : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmImpCaixaAntigo(int chosenUser, QWidget* parent = nullptr);
    QDateEdit* edtData() const { return edtData_; }
    void btnImprimirClick();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    int chosenUser_ = 0;
    QDateEdit* edtData_ = nullptr;
};

}  // namespace tessaly::cashdesk
