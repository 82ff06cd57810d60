#pragma once

#include "ui/RegistryWindow.h"

class QLineEdit;

namespace tessaly::students {

// "Cadastro de Horários Padrão": the standard lesson slots (`cadhorarios`), listed by start. The
// length is computed from the start and the end of the slot as it is stored, with what was typed; the
// times typed are checked, times left as stored are not. A slot is never deleted.
class TfrmCadHorariosPadrao : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadHorariosPadrao(QWidget* parent = nullptr);

    QLineEdit* h1() const { return h1_; }
    QLineEdit* h2() const { return h2_; }
    QLineEdit* edtCH() const { return ch_; }

    // Writes the length of the typed slot into "Carga Horária" (when both times are typed).
    void updateWorkload();

protected:
    bool checkRow(db::Row& values, bool isNew) override;
    void saveRow(db::Row& values, bool isNew) override;
    void stateChanged() override;

private:
    QLineEdit* h1_ = nullptr;
    QLineEdit* h2_ = nullptr;
    QLineEdit* ch_ = nullptr;
};

}  // namespace tessaly::students
