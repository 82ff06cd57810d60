#pragma once

#include "ui/RegistryWindow.h"

class QComboBox;
class QLineEdit;

namespace tessaly::shell {

// "Cadastro de Usuários": who may log in (`cadusuario`), with the profile, department, cash desk,
// staff record and the per-user flags. Opened by the action `CadUsuario`. Users are never deleted:
// they are switched off with "Ativo". The administrator (code 1) cannot be edited.
//
// Passwords are never shown. A new user gets the default password (setting
// "usuarios/senha_padrao"), which the login makes them change; typing a password in "Senha" sets
// a new one, leaving it empty keeps the stored one. Only the salted hash is stored.
class TfrmCadastroUsuario : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroUsuario(QWidget* parent = nullptr);
    ~TfrmCadastroUsuario() override;

    QLineEdit* edtLogin() const { return edtLogin_; }
    QLineEdit* edtSenha() const { return edtSenha_; }
    QLineEdit* edtPerfil() const { return edtPerfil_; }
    QComboBox* dbPerfil() const { return dbPerfil_; }
    QComboBox* lbFunc() const { return lbFunc_; }

    // The pop-up menu of the details page: the staff registry, then the staff list read again.
    void openStaffRegistry();

protected:
    void newRowValues(db::Row& values) override;
    bool canEdit(const db::Row& row) override;
    bool checkRow(db::Row& values, bool isNew) override;
    void stateChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the profile list again, keeping the profile of the typed code chosen.
    void loadProfiles();

    bool profilesLoaded_ = false;
    QLineEdit* edtLogin_ = nullptr;
    QLineEdit* edtSenha_ = nullptr;
    QLineEdit* edtPerfil_ = nullptr;
    QComboBox* dbPerfil_ = nullptr;
    QComboBox* lbFunc_ = nullptr;
};

}  // namespace tessaly::shell
