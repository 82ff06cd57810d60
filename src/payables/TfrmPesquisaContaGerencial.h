#pragma once

#include "ui/Picker.h"

namespace tessaly::payables {

// Account picker of the payable entry: descriptions that start with the text.
class TfrmPesquisaContaGerencial : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmPesquisaContaGerencial(QWidget* parent = nullptr);
    static ui::PickerDefinition pickerDefinition();
};

}  // namespace tessaly::payables
