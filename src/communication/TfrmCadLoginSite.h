#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::communication {

// "Cadastro de Login do Site": the site's logins. The list never shows the password; the login of
// code 1 cannot be changed here. Logins are never deleted from this window.
class TfrmCadLoginSite : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadLoginSite(QWidget* parent = nullptr);

protected:
    bool canEdit(const db::Row& row) override;
    bool checkRow(db::Row& values, bool isNew) override;
};

}  // namespace tessaly::communication
