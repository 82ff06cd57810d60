/*
 * Makes the three support windows known to the action table by name. Each call of a factory builds
 * a fresh window with the given owner as its parent, so no window is reused.
 */
#include "communication/SupportWindows.h"

#include "communication/TfrmAberturaChamado.h"
#include "communication/TfrmAgendamento.h"
#include "communication/TfrmEmail.h"
#include "ui/ActionRegistry.h"

namespace tessaly::communication {

void RegisterSupportWindows() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow("TfrmAgendamento", [](QWidget* owner) { return new TfrmAgendamento(owner); });
    ActionRegistry::registerWindow("TfrmEmail", [](QWidget* owner) { return new TfrmEmail(owner); });
    ActionRegistry::registerWindow("TfrmAberturaChamado", [](QWidget* owner) { return new TfrmAberturaChamado(owner); });
}

}  // namespace tessaly::communication
