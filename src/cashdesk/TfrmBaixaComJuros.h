#pragma once

#include "cashdesk/DeskTitle.h"
#include "cashdesk/LateCharges.h"
#include "ui/BaseWindow.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaly::cashdesk {

// "Baixa com Juros" (a tuition title) and "Baixa com Juros o Pedido" (a sales title): the desk's
// overdue title with its interest, late fee and fine, a discount the cashier may grant, and
// "Processar Recebimento", which settles the title and books the charges less the discount as a
// paid interest title. The window settles its title once; "Sair [ESC]" reads the desk's list again.
class TfrmBaixaComJuros : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmBaixaComJuros(const DeskTitle& title, bool salesTitle, DeskRefresh refreshDesk, QWidget* parent = nullptr);

    const LateCharges& charges() const { return charges_; }
    QLineEdit* discountBox() const { return edtDesconto_; }
    QLabel* balanceLabel() const { return lblSaldo_; }
    QPushButton* processButton() const { return btnProcessar_; }

    // The discount box was left (Tab, Enter or a click elsewhere).
    void edtDescontoExit();
    void btnProcessarClick();
    void btnSairClick();
    // `CalculateLateCharges`: fills the charges and the amounts shown.
    void CalculateLateCharges();

private:
    QLabel* amount(const QString& name);

    DeskTitle title_;
    DeskRefresh refreshDesk_;
    LateChargeRates rates_;
    LateCharges charges_;
    Money discount_;
    int cashMeans_ = 0;
    std::optional<int> interestAccount_;

    QLabel* lblJuros_ = nullptr;
    QLabel* lblMora_ = nullptr;
    QLabel* lblMulta_ = nullptr;
    QLabel* lblTaxas_ = nullptr;
    QLabel* lblReceber_ = nullptr;
    QLabel* lblSaldo_ = nullptr;
    QLineEdit* edtDesconto_ = nullptr;
    QPushButton* btnProcessar_ = nullptr;
};

}  // namespace tessaly::cashdesk
