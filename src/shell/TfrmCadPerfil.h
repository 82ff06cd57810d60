#pragma once

#include "ui/RegistryWindow.h"

#include <QHash>

class QCheckBox;
class QLabel;
class QTabWidget;

namespace tessaly::shell {

// "Cadastro de Perfis": the profiles (`cadperfil`) with a name and one check box per right,
// generated from the rights table (ProfileRights()) on the tabs "Cadastros", "Operações",
// "Relatórios" and "Análises". Opened by the action `CadPerfil`. Profiles are never deleted.
// A change takes effect for a user at the next login.
class TfrmCadPerfil : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadPerfil(QWidget* parent = nullptr);
    ~TfrmCadPerfil() override;

    QCheckBox* rightBox(const QString& column) const { return boxes_.value(column.toLower()); }
    QTabWidget* rightsTabs() const { return rightsTabs_; }
    QLabel* namePanelTitle() const { return title_; }

protected:
    void stateChanged() override;

private:
    QHash<QString, QCheckBox*> boxes_;  // lower-case column -> box
    QTabWidget* rightsTabs_ = nullptr;
    QLabel* title_ = nullptr;
};

}  // namespace tessaly::shell
