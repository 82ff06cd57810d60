#pragma once

#include "core/Money.h"
#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tessaly::cashdesk {

// "Lumora - Cálculo de Troco": the amount due and the amount handed over give the change and
// the notes and coins to give it in. Reads and writes nothing in the database.
class TfrmCalculaTroco : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmCalculaTroco(QWidget* parent = nullptr);

    QLineEdit* edtDivida() const { return edtDivida_; }  // "Valor da Dívida:"
    QLineEdit* edtPago() const { return edtPago_; }      // "Valor Pago:"
    QLineEdit* edtTroco() const { return edtTroco_; }    // "Troco:"
    QPlainTextEdit* mmoTroco() const { return mmoTroco_; }
    QLabel* lblHora() const { return lblHora_; }

    // Leaving the boxes.
    void edtDividaExit();
    void edtPagoExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads a box, shows the amount again as "##,##0.00"; false (after "Valor invalido") when the
    // text is not an amount.
    bool readBox(QLineEdit* box, Money* amount);
    void showChange();
    void clearChange();
    void tick();

    QLabel* lblHora_ = nullptr;
    QLineEdit* edtDivida_ = nullptr;
    QLineEdit* edtPago_ = nullptr;
    QLineEdit* edtTroco_ = nullptr;
    QPlainTextEdit* mmoTroco_ = nullptr;
    QPushButton* btnSair_ = nullptr;
    QTimer* clock_ = nullptr;
    bool changeShown_ = false;
};

}  // namespace tessaly::cashdesk
