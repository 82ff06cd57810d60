#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// "Procura Professor": the active staff members whose name starts with the typed text.
class TfrmProcuraProfessor : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcuraProfessor(QWidget* parent = nullptr);

    static ui::PickerDefinition Definition();
};

}  // namespace tessaly::students
