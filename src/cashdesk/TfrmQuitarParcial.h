#pragma once

#include "cashdesk/DeskTitle.h"
#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaly::cashdesk {

// "Quitar Parcial" (a tuition title) and "Quitação Parcial de Pedido" (a sales title): the cashier
// types the amount received; the title is settled in cash at that amount and the remainder becomes
// a new open title with the same due date and payment means. "Processar Recebimento" stays off until
// an amount above zero and below the value has been typed.
class TfrmQuitarParcial : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmQuitarParcial(const DeskTitle& title, bool salesTitle, DeskRefresh refreshDesk, QWidget* parent = nullptr);

    QLineEdit* receivedBox() const { return edtValorRecebido_; }
    QLabel* remainderLabel() const { return lblSaldo_; }
    QPushButton* processButton() const { return btnProcessar_; }

    // The amount box was left: the remainder is shown and the button follows it.
    void edtValorRecebidoExit();
    void btnProcessarClick();
    void btnSairClick();

protected:
    // Enter and Tab in "Valor Recebido:" run its exit and go on to "Processar Recebimento" once
    // that is enabled (while it is off, the box would be the next control of its own).
    bool handleKey(QKeyEvent* event) override;

private:
    DeskTitle title_;
    DeskRefresh refreshDesk_;
    Money received_;
    QLineEdit* edtValorRecebido_ = nullptr;
    QLabel* lblSaldo_ = nullptr;
    QPushButton* btnProcessar_ = nullptr;
};

// A remainder as a plain number with a decimal comma and no thousands separator ("200", "199,5").
QString PlainAmount(const Money& amount);

}  // namespace tessaly::cashdesk
