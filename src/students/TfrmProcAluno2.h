#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// "PROCURA DE ALUNOS", the picker of the duplicate correction: the students with an enrolment
// "Cursando" in the current year whose name begins with the typed text.
class TfrmProcAluno2 : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcAluno2(QWidget* parent = nullptr);

    static ui::PickerDefinition Definition();
};

}  // namespace tessaly::students
