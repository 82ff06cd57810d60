#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::students {

// "Cadastro de Cursos": courses (`cadcurso`) with shift and places. A course that a course product
// points to cannot be deleted.
class TfrmCadastroCursos : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroCursos(QWidget* parent = nullptr);

protected:
    bool canDelete(const db::Row& row) override;
};

}  // namespace tessaly::students
