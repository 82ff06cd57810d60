#pragma once

#include "ui/BaseWindow.h"

class QLineEdit;
class QPushButton;

namespace tessaly::receivables {

// "Recálculo de Parcelas do Carnê Mensalidade Escolar": raises every open booklet instalment due
// on or after a date by a percentage (RaiseTuition).
class TfrmRelcalculoMensalidade : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelcalculoMensalidade(QWidget* parent = nullptr);

    QLineEdit* edtPercentual() const { return percentual_; }
    QLineEdit* edtDataInicial() const { return dataInicial_; }
    QPushButton* btnExecutar() const { return executar_; }

    // Leaving the percentage: false (message shown, focus back) when it is not above zero.
    bool edtPercentualExit();
    void btnExecutarClick();

private:
    QLineEdit* percentual_ = nullptr;
    QLineEdit* dataInicial_ = nullptr;
    QPushButton* executar_ = nullptr;
};

}  // namespace tessaly::receivables
