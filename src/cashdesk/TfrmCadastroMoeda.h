#pragma once

#include "ui/RegistryWindow.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;

namespace tessaly::cashdesk {

// "Cadastro de Moedas": the payment means (`cadmoeda`). The "Tipo:" group offers the five kinds
// the program knows; the small "tipo" box beside it holds the code as stored and takes any code of
// up to two characters ("BD", "VB", "DS"), which then leaves the group with no kind chosen. An
// empty fee is stored as 0. Payment means are never deleted.
class TfrmCadastroMoeda : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroMoeda(QWidget* parent = nullptr);

    QGroupBox* tipoGroup() const { return rgTipo_; }
    QLineEdit* tipoBox() const { return edtTipo_; }

protected:
    bool checkRow(db::Row& values, bool isNew) override;
    void stateChanged() override;

private:
    void showKind(const QString& code);

    QGroupBox* rgTipo_ = nullptr;
    QButtonGroup* kinds_ = nullptr;
    QLineEdit* edtTipo_ = nullptr;
};

}  // namespace tessaly::cashdesk
