#pragma once

#include "ui/BaseWindow.h"
#include "ui/Picker.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class CodeField;
class QueryModel;
}

namespace tessaly::payables {

// The voucher entry's picker (`TfrmPesquisaFuncionarioVale`, "Pesquisar Funcionário"): every employee,
// active or not.
ui::PickerDefinition PesquisaFuncionarioValePicker();

// Overdue vouchers (due before today) are drawn in red in both voucher lists.
void ShowOverdueVouchersInRed(QTableView* view, ui::QueryModel* model);

// Voucher entry ("Inclusão de Vales"): a new voucher pays its amount out of the cash (a paid payable of
// the employee) in the same transaction that stores it. A voucher is not changed once saved.
class TfrmInclusaoVale : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmInclusaoVale(QWidget* parent = nullptr);

    void btnNovoClick();
    bool btnSalvarClick();  // true when the voucher was written
    void btnCancelClick();
    void refreshList();
    // The list's row `row` shown on "Detalhes".
    void DBGrid1DblClick(int row);

    bool isEntering() const { return entering_; }
    ui::CodeField* edtCodFunc() const { return codFunc_; }
    QPlainTextEdit* memHistorico() const { return historico_; }
    QLineEdit* edtDtVenc() const { return dtVenc_; }
    QLineEdit* edtValor() const { return valor_; }
    QTableView* listView() const { return list_; }
    ui::QueryModel* listModel() const { return model_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* saveButton() const { return save_; }

protected:
    bool handleKey(QKeyEvent* event) override;
    bool canClose() override { return !entering_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEntering(bool on);
    QDate dueDate() const;
    // A box left empty: the message and the focus back. False when it was empty.
    bool exitCheck(QWidget* box);

    bool entering_ = false;
    QTabWidget* tabs_ = nullptr;
    QLabel* codvale_ = nullptr;
    QLabel* dtvale_ = nullptr;
    ui::CodeField* codFunc_ = nullptr;
    QPlainTextEdit* historico_ = nullptr;
    QLineEdit* dtVenc_ = nullptr;
    QLineEdit* valor_ = nullptr;
    QTableView* list_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QPushButton* novo_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace tessaly::payables
