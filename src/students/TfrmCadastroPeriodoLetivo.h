#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::students {

// "Criar Período Letivo": the school years (`cadperiodoletivo`, its code is the year). No deletion.
class TfrmCadastroPeriodoLetivo : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroPeriodoLetivo(QWidget* parent = nullptr);

protected:
    void newRowValues(db::Row& values) override;
    void stateChanged() override;
};

}  // namespace tessaly::students
