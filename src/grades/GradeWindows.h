#pragma once

#include <functional>

class QDialog;

namespace tessaly::grades {

// Makes the grade hub (action OpBoletim) and the attendance check-in and
// maintenance (OpFrenquencia, OpManFrequencia) reachable through
// the action registry. The program calls it once at start.
void RegisterGradeWindows();

// How the grade windows show the windows they open: modally (exec) unless tests install a runner that
// looks at the window instead. Returns the previous runner; nullptr goes back to exec().
using ModalRunner = std::function<void(QDialog&)>;
ModalRunner SetModalRunner(ModalRunner runner);
void RunModal(QDialog& dialog);

}  // namespace tessaly::grades
