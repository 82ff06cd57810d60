#pragma once

#include "ui/Picker.h"

namespace tessaly::payables {

// Supplier picker of the payable entry: company names that start with the text.
class TfrmPesquisaFornecedores : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmPesquisaFornecedores(QWidget* parent = nullptr);
    static ui::PickerDefinition pickerDefinition();
};

}  // namespace tessaly::payables
