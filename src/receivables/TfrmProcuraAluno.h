#pragma once

#include "ui/Picker.h"

namespace tessaly::receivables {

// "Procura Aluno", the booklet generator's picker: the enrolments without a booklet whose student's
// name begins with the typed text. The chosen row carries `codcli` and `codmatricula`.
class TfrmProcuraAluno : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcuraAluno(QWidget* parent = nullptr);

    static ui::PickerDefinition Definition();
};

}  // namespace tessaly::receivables
