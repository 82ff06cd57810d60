#pragma once

#include "ui/Picker.h"

namespace tessaly::payables {

// Supplier picker of the payable edit window: company names that contain the text.
class TfrmBuscaFornec : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmBuscaFornec(QWidget* parent = nullptr);
    static ui::PickerDefinition pickerDefinition();
};

}  // namespace tessaly::payables
