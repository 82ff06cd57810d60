#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::payables {

// Entry of payables to suppliers ("Contas a Pagar"): tab "Detalhes" with the title, tab "Relação" with
// the open supplier payables by due date. Editar, Salvar and Excluir refuse a title that is paid, also
// when it was paid at another workstation after it was chosen (the change is guarded and nothing is
// written). What the user typed is checked at "Salvar"; a value left as it was stored (an account or a
// supplier deleted since) never holds the title back.
class TfrmCadastroContasAPagar : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroContasAPagar(QWidget* parent = nullptr);

    ui::CodeField* supplierField() const { return supplier_; }
    ui::CodeField* accountField() const { return account_; }
    // Leaving "Valor:": an empty value or one not above zero that the user typed is refused (message,
    // focus back); a stored one left alone is not.
    bool edtValorExit();

protected:
    void newRowValues(db::Row& values) override;
    bool canEdit(const db::Row& row) override;
    bool checkRow(db::Row& values, bool isNew) override;
    void saveRow(db::Row& values, bool isNew) override;
    bool confirmCancel(bool isNew) override;
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::CodeField* supplier_ = nullptr;
    ui::CodeField* account_ = nullptr;
    bool quietCancel_ = false;
};

}  // namespace tessaly::payables
