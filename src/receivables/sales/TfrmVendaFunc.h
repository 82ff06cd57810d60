#pragma once

#include "db/Database.h"
#include "receivables/sales/SaleEntry.h"
#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class CodeField;
class QueryModel;
}  // namespace tessaly::ui

namespace tessaly::receivables::sales {

// "Venda Para Funcionários": store goods and services consumed by an employee. The order is billed
// from its first item on and charged to the employee; "Finalizar" writes, in one transaction, the
// voucher, the payable already paid and the stock of the goods (FinishStaffSale). While a sale is
// under entry the window does not close.
class TfrmVendaFunc : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmVendaFunc(QWidget* parent = nullptr);

    void btnNovoClick();
    void btnCancelarClick();
    void btnFinalizarClick();
    void btnIncluirClick();  // "Incluir Produto"

    qint64 currentOrder() const { return numped_; }
    bool isEntering() const { return numped_ != 0; }
    ui::CodeField* employeeField() const { return employee_; }
    ui::CodeField* productField() const { return itemBoxes_.product; }
    QLineEdit* quantityEdit() const { return itemBoxes_.qt; }
    QLineEdit* priceEdit() const { return itemBoxes_.price; }
    QLineEdit* discountEdit() const { return edtDesc_; }
    ui::QueryModel* itemsModel() const { return items_; }
    QLabel* netLabel() const { return lblLiquido_; }
    QLabel* grossLabel() const { return lblBruto_; }
    QLabel* discountLabel() const { return lblDesconto_; }
    QPushButton* newButton() const { return btnNovo_; }
    QPushButton* cancelButton() const { return btnCancelar_; }
    QPushButton* finishButton() const { return btnFinalizar_; }
    QPushButton* exitButton() const { return btnSair_; }
    QPushButton* includeButton() const { return btnIncluir_; }

    // Leaving the boxes (the focus rules call them).
    bool edtCodFuncExit();
    void edtPrExit();

protected:
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool canClose() override { return !isEntering(); }

private:
    void buildLayout();
    void setEntering(bool on);
    void showProduct(const db::Row& row);
    bool edtQtExit();
    void reloadItems();
    void showTotals();
    void backToIdle();

    qint64 numped_ = 0;
    SaleItemBoxes itemBoxes_;
    ui::CodeField* employee_ = nullptr;
    QLineEdit* edtDesc_ = nullptr;
    QPushButton* btnIncluir_ = nullptr;
    QLabel* lblHora_ = nullptr;
    QTableView* itemsView_ = nullptr;
    ui::QueryModel* items_ = nullptr;
    QLabel* lblDesconto_ = nullptr;
    QLabel* lblBruto_ = nullptr;
    QLabel* lblLiquido_ = nullptr;
    QPushButton* btnNovo_ = nullptr;
    QPushButton* btnCancelar_ = nullptr;
    QPushButton* btnFinalizar_ = nullptr;
    QPushButton* btnSair_ = nullptr;
};

}  // namespace tessaly::receivables::sales
