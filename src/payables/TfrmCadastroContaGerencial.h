#pragma once

#include "ui/RegistryWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tessaly::payables {

// Management-account registry ("Cadastro de Contas Gerenciais") with its group chooser: choosing a
// group in the drop-down copies its code into "Cód. Grupo:". An account that payables, receivables,
// classes, cash movements or the parameters name cannot be deleted.
class TfrmCadastroContaGerencial : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroContaGerencial(QWidget* parent = nullptr);

    QComboBox* groupChooser() const { return groupCombo_; }
    // Makes the group of the drop-down's item `index` the chosen one.
    void chooseGroup(int index);

protected:
    void rowShown(const db::Row& row) override;
    void stateChanged() override;
    bool confirmCancel(bool isNew) override;
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;

private:
    void loadGroups();
    void showGroup(const QVariant& code);

    QComboBox* groupCombo_ = nullptr;
    QLineEdit* groupCode_ = nullptr;
    QLabel* groupName_ = nullptr;
};

}  // namespace tessaly::payables
