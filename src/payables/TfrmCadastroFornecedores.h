#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::payables {

// Supplier registry ("Cadastro de Fornecedores"). Both names are required: leaving one empty warns and holds "Salvar" back, and Salvar checks them again; the CNPJ and the
// CPF are checked by their check digits when their boxes are left (a blank id is skipped). A supplier
// named by payables cannot be deleted; one named only by products or books can (they keep the code).
class TfrmCadastroFornecedores : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroFornecedores(QWidget* parent = nullptr);

    // The id checks of leaving the boxes; false (after the message, focus back) when the id is wrong.
    bool edtCnpjExit();
    bool edtCpfExit();
    // Leaving a name box: an empty name warns and disables "Salvar"; a filled one enables it.
    bool edtFornecedorExit();
    bool edtFantasiaExit();

protected:
    bool checkRow(db::Row& values, bool isNew) override;
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool nameExit(const QString& column, const char* message);
};

}  // namespace tessaly::payables
