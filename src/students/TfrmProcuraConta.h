#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// Management-account picker: accounts whose description contains the text, by description. It answers
// whoever opened it through its callback (the class window, the payables instalments).
class TfrmProcuraConta : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcuraConta(QWidget* parent = nullptr);
    static ui::PickerDefinition pickerDefinition();
};

}  // namespace tessaly::students
