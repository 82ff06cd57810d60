#pragma once

#include "ui/Picker.h"

#include <QString>

namespace tessaly::receivables {

// The student picker of the whole program (the students' windows, the sales and the cash desk):
// "Código" (five digits) and "Aluno(a)" of every row of the student registry, enrolled or not, the
// typed text the start of the name, by name and, among students of the same name, by code; the
// chosen row carries `codcli`. A window that needs more of the row adds its own columns (hidden
// ones to take them back), and a picker of some students only sets its own statement (`list.build`)
// in the same order.
ui::PickerDefinition StudentPickerDefinition(const QString& title, const QString& searchCaption);

// The order of the student pickers: by name, students of the same name by code.
QString StudentPickerOrder();

}  // namespace tessaly::receivables
