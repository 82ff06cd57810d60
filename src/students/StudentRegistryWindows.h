#pragma once

namespace tessaly::students {

// Makes the student registry ("CadCliente") and the duplicate correction ("OpCorrAlunoDuplicado")
// reachable through the action registry. Called once at program start.
void RegisterStudentRegistryWindows();

}  // namespace tessaly::students
