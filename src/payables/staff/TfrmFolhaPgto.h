#pragma once

#include "ui/Picker.h"
#include "ui/RegistryWindow.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::payables {

// The payroll picker (`TfrmProcFuncFolha`, "Procura de Funcionário"): the active employees.
ui::PickerDefinition ProcFuncFolhaPicker();

// Payroll ("Folha de Pagamento"): payslips are payables of the employee with `olerite` 'S'. Leaving an
// amount or quantity box shows the net of the boxes once one of them differs from the payslip as shown;
// "Salvar" stores that net with the amounts changed, and a net of zero is refused. A save writes only
// the columns the user changed: a payslip saved with no amount changed keeps its stored amounts and
// net. A paid payslip is only shown and printed: its change and deletion are guarded on the payment,
// so a window that loaded it before another workstation paid it writes nothing.
class TfrmFolhaPgto : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmFolhaPgto(QWidget* parent = nullptr);

    QDateEdit* d1() const { return d1_; }
    QDateEdit* d2() const { return d2_; }
    QCheckBox* openOnlyBox() const { return openOnly_; }
    QLineEdit* edtObs() const { return obs_; }
    QCheckBox* printObsBox() const { return printObs_; }
    ui::CodeField* edtCodFunc() const { return codFunc_; }
    QTableView* voucherView() const { return vouchers_; }
    QLabel* voucherSum() const { return voucherSum_; }

    void btnPesquisaClick();
    // "Novo": refused with a message while the payroll account parameter is not set.
    void btnNovoFolhaClick();
    // "Vl. Líquido:": the net of the boxes as they stand once an amount or a quantity differs from the
    // payslip as shown (empty while a box holds no number), otherwise the net it was shown with.
    void recomputeNet();
    // The employee's open vouchers beside the payslip.
    void loadVouchers();
    void ImprimirHoleritedesteFuncionrio1Click();
    void ImprimirTodos1Click();

protected:
    void newRowValues(db::Row& values) override;
    bool canEdit(const db::Row& row) override;
    bool checkRow(db::Row& values, bool isNew) override;
    void saveRow(db::Row& values, bool isNew) override;
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
    void rowShown(const db::Row& row) override;
    void stateChanged() override;
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printRows(const QList<db::Row>& rows);
    // Whether the user changed an amount or a quantity that enters the net since the payslip was shown.
    bool netAmountsChanged();

    QDateEdit* d1_ = nullptr;
    QDateEdit* d2_ = nullptr;
    QCheckBox* openOnly_ = nullptr;
    QLineEdit* obs_ = nullptr;
    QCheckBox* printObs_ = nullptr;
    ui::CodeField* codFunc_ = nullptr;
    QTableView* vouchers_ = nullptr;
    QStandardItemModel* voucherModel_ = nullptr;
    QLabel* voucherSum_ = nullptr;
};

}  // namespace tessaly::payables
