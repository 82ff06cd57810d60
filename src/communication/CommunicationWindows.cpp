/*
 * Registers a factory for each of five windows with ui::ActionRegistry, each under a string equal
 * to its class name. Each factory is a capture-less lambda that builds its window with `new`,
 * passing on the owner widget it is given.
 */
#include "communication/CommunicationWindows.h"

#include "communication/TfrmAtualizaNotas.h"
#include "communication/TfrmCadLoginSite.h"
#include "communication/TfrmCadMensagens.h"
#include "communication/TfrmEnviarComunicado.h"
#include "communication/TfrmGerarArqSite.h"
#include "ui/ActionRegistry.h"

namespace tessaly::communication {

// Each string below must be spelled exactly as the class its lambda constructs, since the name is
// the only link between them.
void RegisterSiteAndMessageWindows() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow("TfrmGerarArqSite", [](QWidget* owner) { return new TfrmGerarArqSite(owner); });
    ActionRegistry::registerWindow("TfrmAtualizaNotas", [](QWidget* owner) { return new TfrmAtualizaNotas(owner); });
    ActionRegistry::registerWindow("TfrmCadMensagens", [](QWidget* owner) { return new TfrmCadMensagens(owner); });
    ActionRegistry::registerWindow("TfrmEnviarComunicado", [](QWidget* owner) { return new TfrmEnviarComunicado(owner); });
    ActionRegistry::registerWindow("TfrmCadLoginSite", [](QWidget* owner) { return new TfrmCadLoginSite(owner); });
}

}  // namespace tessaly::communication
