#pragma once

#include "ui/Picker.h"

#include <functional>

namespace tessaly::students {

// "Importa Dados de Alunos": the students whose name begins with the typed text; a double click (or
// Enter) on one hands its code to the registry, which copies that student's family data into the
// student being entered, and closes the window. Nothing is saved here.
class TfrmImportaDadosAlunos : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmImportaDadosAlunos(std::function<void(qint64 codcli)> import, QWidget* parent = nullptr);

    static ui::PickerDefinition Definition();
};

}  // namespace tessaly::students
