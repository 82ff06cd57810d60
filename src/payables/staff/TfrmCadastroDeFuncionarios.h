#pragma once

#include "print/PageReport.h"
#include "ui/RegistryWindow.h"

class QButtonGroup;
class QPushButton;

namespace tessaly::payables {

// Staff registry ("Cadastro de Funcionários"). Employees are never deleted. Leaving the CPF box with a
// CPF typed checks its check digits (a wrong one may still be saved after the question) and whether
// another employee has the same CPF (then "Salvar" is held back); "Salvar" checks the duplicate again.
// A CPF left as it was stored is neither checked nor refused.
class TfrmCadastroDeFuncionarios : public ui::RegistryWindow {
    Q_OBJECT
public:
    enum class Kind { Active = 0, Inactive = 1, All = 2 };

    explicit TfrmCadastroDeFuncionarios(QWidget* parent = nullptr);

    // The CPF box was left: false when the CPF is wrong or used by another employee.
    bool edtCpfFuncionarioExit();
    void rgTipoClick(Kind kind);
    Kind kind() const;
    QPushButton* printButton() const { return btnImprimir_; }
    void btnImprimirClick();

    // Another employee (not `codfunc`, 0 for a new one) with the same CPF text.
    static bool CpfInUse(db::Database& db, const QString& cpf, const QVariant& codfunc);

protected:
    void newRowValues(db::Row& values) override;
    bool checkRow(db::Row& values, bool isNew) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* rgTipo_ = nullptr;
    QPushButton* btnImprimir_ = nullptr;
};

// "Relação de Funcionários" (landscape): one block per employee.
print::PageReport StaffListReport(const QList<db::Row>& rows);

}  // namespace tessaly::payables
