#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// "Procura Aluno": the students enrolled "Cursando" in the current year whose name starts with the
// typed text.
class TfrmProcAlunos : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcAlunos(QWidget* parent = nullptr);

    static ui::PickerDefinition Definition();
};

}  // namespace tessaly::students
