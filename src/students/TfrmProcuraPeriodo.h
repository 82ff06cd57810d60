#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// School-year picker: the years whose description begins with the text, by year.
class TfrmProcuraPeriodo : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcuraPeriodo(QWidget* parent = nullptr);
    static ui::PickerDefinition pickerDefinition();
};

}  // namespace tessaly::students
