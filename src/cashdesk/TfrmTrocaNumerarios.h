/*
 * Declares the bank picker definition and the window that replaces the desk's selected open titles
 * with new means. The window is built from the desk's selected title codes and its current title.
 * It keeps the new means as a list of drafts with their sum, plus the running totals and the
 * discount. Accessors hand out the form's widgets so other code can read or drive them. The action
 * methods stand for the user's clicks and field exits, and closing is held back by canClose until
 * leaving_ is set.
 */
#pragma once

#include "cashdesk/CurrencySwap.h"
#include "cashdesk/DeskTitle.h"
#include "core/Money.h"
#include "ui/BaseWindow.h"
#include "ui/Picker.h"

#include <QList>
#include <QString>

// Forward declarations are enough because the class only holds pointers to these widgets, so
// includers do not pull in the widget headers.
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tessaly::cashdesk {

// "Relação de Bancos": the banks by name, the typed text the start of the name. The cashier reads the
// number and types it; the picker answers nothing.
ui::PickerDefinition TfrmListaBancos();

// "Troca de Numerários / Negociação": the desk's selected open titles replaced by new means.
class TfrmTrocaNumerarios : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmTrocaNumerarios(const QList<qint64>& selected, const DeskTitle& current, QWidget* parent = nullptr);

    // The titles the desk handed over (`DeskSelectedTitles`).
    const QList<qint64>& selectedTitles() const { return selected_; }

    // Each accessor returns the form's own widget pointer, which is null until the window builds
    // that widget, since every member defaults to nullptr.
    QLineEdit* edtDesconto() const { return edtDesconto_; }
    QLineEdit* edtParcela() const { return edtParcela_; }
    QComboBox* cmbMoeda() const { return cmbMoeda_; }
    QLineEdit* edtVencimento() const { return edtVencimento_; }
    QLineEdit* edtValor() const { return edtValor_; }
    QLineEdit* edtDocumento() const { return edtDocumento_; }
    QLineEdit* edtAutorizacao() const { return edtAutorizacao_; }
    QLineEdit* edtNumCheque() const { return edtNumCheque_; }
    QLineEdit* edtNumBanco() const { return edtNumBanco_; }
    QLineEdit* edtNossoNumero() const { return edtNossoNumero_; }
    QPushButton* btnAdicionar() const { return btnAdicionar_; }
    QLabel* lblValor() const { return lblValor_; }
    QLabel* lblSaldo() const { return lblSaldo_; }
    QTableWidget* grid() const { return grid_; }
    // This is false until the window sets it; it starts false with every new window.
    bool concluded() const { return concluded_; }

    void chooseMeans(int codmoeda);  // as picking it in the list
    void edtDescontoExit();
    void edtNumBancoExit();
    void btnAdicionarClick();
    void ExcluirLancamentoClick();
    void btnSairClick();

protected:
    // Any close attempt is refused while leaving_ is false, which is its starting value; closing
    // is only allowed once leaving_ has been set.
    bool canClose() override { return leaving_; }
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The discount arrives as a parameter instead of being read from discount_, so a caller can
    // recompute with a value that has not been stored yet.
    void recompute(const Money& discount);
    void refreshDrafts();
    void refreshMeans();
    bool bankKnown();
    void leave();

    QList<qint64> selected_;
    DeskTitle current_;
    QString historico_;
    QString reference_;
    Money discount_;
    SwapTotals totals_;
    // These are the new means gathered so far, and draftsSum_ is held next to them as their total.
    QList<SwapMeans> drafts_;
    Money draftsSum_;
    bool leaving_ = false;
    bool concluded_ = false;
    QLineEdit* edtDesconto_ = nullptr;
    QLineEdit* edtParcela_ = nullptr;
    QComboBox* cmbMoeda_ = nullptr;
    QLineEdit* edtVencimento_ = nullptr;
    QLineEdit* edtValor_ = nullptr;
    QLineEdit* edtDocumento_ = nullptr;
    QLineEdit* edtAutorizacao_ = nullptr;
    QLineEdit* edtNumCheque_ = nullptr;
    QLineEdit* edtNumBanco_ = nullptr;
    QLineEdit* edtNossoNumero_ = nullptr;
    // These widgets have no public accessor, so only the window's own methods reach them.
    QLineEdit* edtHistorico_ = nullptr;
    QPushButton* btnAdicionar_ = nullptr;
    QLabel* lblValor_ = nullptr;
    QLabel* lblValorParcelas_ = nullptr;
    QLabel* lblQtdeParcelas_ = nullptr;
    QLabel* lblSaldo_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

}  // namespace tessaly::cashdesk
