#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::payables {

// Registry of account groups ("Cadasto de Grupo de Contas Gerencial"). The description is editable
// only after Novo or Editar; a group is deleted as asked (its accounts keep the code).
class TfrmCadastoGrupoContas : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastoGrupoContas(QWidget* parent = nullptr);

protected:
    bool confirmCancel(bool isNew) override;
    bool canDelete(const db::Row& row) override;

private:
    bool quietCancel_ = false;
};

}  // namespace tessaly::payables
