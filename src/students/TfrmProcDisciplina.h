#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// Discipline picker: disciplines whose name begins with the text, by name.
class TfrmProcDisciplina : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcDisciplina(QWidget* parent = nullptr);
    static ui::PickerDefinition pickerDefinition();
};

}  // namespace tessaly::students
