#pragma once

#include "core/Money.h"
#include "ui/BaseWindow.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaly::payables {

// Partial payment of one open payable ("Pagamento Parcial de Títulos de Fornecedor"): the amount paid,
// its payment means and cash account; the balance stays open as a new title with the same due date.
// "Atualizar [F5]" is enabled only while the amount leaves a positive balance.
class TfrmBaixaContasPagarParcial : public ui::BaseWindow {
    Q_OBJECT
public:
    // `refresh` runs the opener's list again after a payment (or when the title was paid meanwhile).
    TfrmBaixaContasPagarParcial(qint64 coddebito, std::function<void()> refresh, QWidget* parent = nullptr);

    bool loaded() const { return loaded_; }
    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit2() const { return edit2_; }
    QComboBox* lkMoeda() const { return moeda_; }
    QComboBox* lkBanco() const { return banco_; }
    QPushButton* btnProcessar() const { return processar_; }

    // Leaving the amount box: computes the balance and enables processing when it is positive.
    void Edit1Exit();
    // Pays; true when the payment was written.
    bool btnProcessarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void loadLists();
    // Reads the title (open) and shows it; false when it is paid or gone. Throws db::DbError.
    bool loadTitle();
    // The balance the amount typed leaves on the value shown; processing follows it. False when the
    // balance is not positive.
    bool showBalance();

    qint64 coddebito_ = 0;
    std::function<void()> refresh_;
    Money value_;
    bool loaded_ = false;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QComboBox* moeda_ = nullptr;
    QComboBox* banco_ = nullptr;
    QPushButton* processar_ = nullptr;
    QLabel* fantasia_ = nullptr;
    QLabel* fornecedor_ = nullptr;
    QLabel* vencimento_ = nullptr;
    QLabel* valor_ = nullptr;
    QLabel* conta_ = nullptr;
    QLabel* tipo_ = nullptr;
    QLabel* historico_ = nullptr;
    QLabel* vencimentoSaldo_ = nullptr;
};

}  // namespace tessaly::payables
