#pragma once

#include "db/Database.h"
#include "receivables/sales/SaleEntry.h"
#include "ui/BaseWindow.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class CodeField;
class QueryModel;
}  // namespace tessaly::ui

namespace tessaly::receivables::sales {

// "Venda de Produtos e Serviços": a counter sale to a student. "Novo" opens an order, items are added
// at the table price or a negotiated one, "Salvar" hands the order to the cash desk's payment plan
// (when one is registered; otherwise it waits, unbilled, for the cash desk). Every change of the
// order is one transaction of SaleOrders, refused when the order was billed or deleted meanwhile.
class TfrmVendas : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmVendas(QWidget* parent = nullptr);

    // The buttons and their keys.
    void btnNovoClick();        // "Novo [F1]"
    void btnCancelClick();      // "Excluir [F6]": deletes the order under entry
    void btnFinalizarClick();   // "Salvar [F5]"
    void btnInserirClick();     // "Inserir"
    void ExcluirIten1Click();   // "Excluir Item" of the grid: every line of the selected product
    void productSearchClick();  // the search button beside the product box

    qint64 currentOrder() const { return numped_; }
    bool isEntering() const { return numped_ != 0; }
    ui::CodeField* studentField() const { return student_; }
    ui::CodeField* productField() const { return itemBoxes_.product; }
    QLineEdit* quantityEdit() const { return itemBoxes_.qt; }
    QLineEdit* priceEdit() const { return itemBoxes_.price; }
    QTableView* itemsView() const { return itemsView_; }
    ui::QueryModel* itemsModel() const { return items_; }
    QLabel* totalLabel() const { return lblTotal_; }
    QLabel* enrolmentLabel() const { return lblMatricula_; }
    QPushButton* newButton() const { return btnNovo_; }
    QPushButton* deleteButton() const { return btnCancel_; }
    QPushButton* saveButton() const { return btnFinalizar_; }
    QPushButton* exitButton() const { return btnSair_; }
    QPushButton* insertButton() const { return btnInserir_; }

protected:
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void setEntering(bool on);
    void showStudent(const db::Row& row);
    void studentNotFound(const QString& code);
    void showProduct(const db::Row& row);
    bool edtQtExit();
    void edtPrExit();
    void clearItemBoxes();
    // The order was billed or deleted on another workstation: said so, back to idle. True then.
    bool leaveIfTakenElsewhere();
    void reloadItems();

    qint64 numped_ = 0;
    SaleItemBoxes itemBoxes_;
    qint64 codcli_ = 0;
    db::Row studentRow_;

    ui::CodeField* student_ = nullptr;
    QLabel* lblEndereco_ = nullptr;
    QLabel* lblBairro_ = nullptr;
    QLabel* lblCidade_ = nullptr;
    QLabel* lblUf_ = nullptr;
    QLabel* lblFones_ = nullptr;
    QLabel* lblMatricula_ = nullptr;
    QPushButton* btnInserir_ = nullptr;
    QTableView* itemsView_ = nullptr;
    ui::QueryModel* items_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QPushButton* btnNovo_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnFinalizar_ = nullptr;
    QPushButton* btnSair_ = nullptr;
};

}  // namespace tessaly::receivables::sales
