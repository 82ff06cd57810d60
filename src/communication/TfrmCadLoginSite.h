#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::communication {

// "Cadastro de Login do Site": the site's logins. The buttons are "Novo", "Alterar", "Cancelar",
// "Salvar" and "Sair". The window opens on "Detalhes" with every button and the inputs enabled:
// what is typed there is saved as a new login ("Cancelar" drops it). The list stays empty until
// something is typed in its search box and never shows the password; the login of code 1 cannot
// be changed here. Logins are never deleted from this window.
class TfrmCadLoginSite : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadLoginSite(QWidget* parent = nullptr);

    // The opening state above: until a button ends it or a row is shown.
    bool isOpening() const { return opening_; }

protected:
    bool canEdit(const db::Row& row) override;
    bool checkRow(db::Row& values, bool isNew) override;
    void rowShown(const db::Row& row) override;
    void stateChanged() override;
    void showEvent(QShowEvent* event) override;

private:
    void endOpening();

    bool opening_ = false;
    bool opened_ = false;
    bool searched_ = false;  // something was typed in the search box
};

}  // namespace tessaly::communication
