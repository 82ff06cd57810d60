/*
 * Registers window factories for the student registry and the duplicate correction with the action
 * registry, under their class names. Each factory creates a new window and passes it the owner it
 * receives.
 */
#include "students/StudentRegistryWindows.h"

#include "students/TfrmCadastroClientes.h"
#include "students/TfrmCorrecaoAlunoDuplicado.h"
#include "ui/ActionRegistry.h"

namespace tessaly::students {

void RegisterStudentRegistryWindows() {
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroClientes"),
                                       [](QWidget* owner) { return new TfrmCadastroClientes(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCorrecaoAlunoDuplicado"),
                                       [](QWidget* owner) { return new TfrmCorrecaoAlunoDuplicado(owner); });
}

}  // namespace tessaly::students
