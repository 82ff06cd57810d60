#pragma once

#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::payables {

// Payables in instalments ("Parcelamento de Contas a Pagar"): one supplier debt as N open titles of the
// value typed, due a number of days or one calendar month apart. The series is written whole or not at
// all.
class TfrmParcelamentoCPagar : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmParcelamentoCPagar(QWidget* parent = nullptr);

    void btnNovoClick();
    bool btnInserirClick();  // "Processar"; true when the series was written
    void btnCancelarClick();
    // The exit steps of the code boxes; the pickers run them after writing their choice.
    bool edtCodFornecExit();
    bool edtContaExit();
    void edtNotaExit();

    ui::CodeField* supplierField() const { return supplier_; }
    ui::CodeField* accountField() const { return account_; }
    QLineEdit* edtValor() const { return valor_; }
    QSpinBox* edtDias() const { return dias_; }
    QSpinBox* edtParcelas() const { return parcelas_; }
    QLineEdit* edtHistorico() const { return historico_; }
    QLineEdit* edtNota() const { return nota_; }
    QLineEdit* edtVencimento() const { return vencimento_; }
    QLineEdit* edtEmissao() const { return emissao_; }
    QRadioButton* incluirDias() const { return days_; }
    QRadioButton* incluirMes() const { return months_; }
    QLabel* fantasiaLabel() const { return fantasia_; }
    QPushButton* btnNovo() const { return novo_; }
    QPushButton* btnInserir() const { return inserir_; }
    QPushButton* btnCancelar() const { return cancelar_; }
    QMenu* contextMenu() const { return menu_; }

protected:
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void setOpen(bool open);
    bool refuse(const QString& text, QWidget* focus, bool error = false);

    ui::CodeField* supplier_ = nullptr;
    ui::CodeField* account_ = nullptr;
    QLabel* fantasia_ = nullptr;
    QLineEdit* valor_ = nullptr;
    QSpinBox* dias_ = nullptr;
    QSpinBox* parcelas_ = nullptr;
    QLineEdit* historico_ = nullptr;
    QLineEdit* nota_ = nullptr;
    QLineEdit* vencimento_ = nullptr;
    QLineEdit* emissao_ = nullptr;
    QRadioButton* days_ = nullptr;
    QRadioButton* months_ = nullptr;
    QPushButton* novo_ = nullptr;
    QPushButton* inserir_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* sair_ = nullptr;
    QMenu* menu_ = nullptr;
    QList<QWidget*> inputs_;
};

}  // namespace tessaly::payables
