#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::cashdesk {

// "Cadastro de Banco": the cash accounts (`cadbanco`), bank accounts and cash desks alike. A cash
// account that a receivable or a payable names cannot be deleted. "Editar" and "Excluir" are
// available once a row is shown.
class TfrmCadastroBanco : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroBanco(QWidget* parent = nullptr);

protected:
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
};

}  // namespace tessaly::cashdesk
