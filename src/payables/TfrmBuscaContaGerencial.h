#pragma once

#include "ui/Picker.h"

namespace tessaly::payables {

// Account picker of the payable edit window: descriptions that contain the text.
class TfrmBuscaContaGerencial : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmBuscaContaGerencial(QWidget* parent = nullptr);
    static ui::PickerDefinition pickerDefinition();
};

}  // namespace tessaly::payables
