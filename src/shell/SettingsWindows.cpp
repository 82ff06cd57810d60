/*
 * Registers factories for the four settings windows in ui::ActionRegistry, each under its window
 * class name.
 */
#include "shell/SettingsWindows.h"

#include "shell/TfrmCadPerfil.h"
#include "shell/TfrmCadastroEmpresa.h"
#include "shell/TfrmCadastroUsuario.h"
#include "shell/TfrmParametros.h"
#include "ui/ActionRegistry.h"

namespace tessaly::shell {

void RegisterSettingsWindows() {
    using ui::ActionRegistry;
    // Each lambda creates a new window on every call and passes the given owner as its parent. The
    // lambdas keep no window of their own.
    ActionRegistry::registerWindow(QStringLiteral("TfrmParametros"),
                                   [](QWidget* owner) { return new TfrmParametros(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroEmpresa"),
                                   [](QWidget* owner) { return new TfrmCadastroEmpresa(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroUsuario"),
                                   [](QWidget* owner) { return new TfrmCadastroUsuario(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadPerfil"),
                                   [](QWidget* owner) { return new TfrmCadPerfil(owner); });
}

}  // namespace tessaly::shell
