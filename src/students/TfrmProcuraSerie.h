#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// Course picker of the class window: course products (revenda "C") whose description begins with the text.
class TfrmProcuraSerie : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcuraSerie(QWidget* parent = nullptr);
    static ui::PickerDefinition pickerDefinition();
};

}  // namespace tessaly::students
