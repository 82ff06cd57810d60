/*
 * Registers a factory for each of the three library windows with ui::ActionRegistry under the
 * window's class name; each factory builds a new window whose parent is the owner widget it is
 * given.
 */
#include "students/library/LibraryWindows.h"

#include "students/library/TfrmCadastroLivro.h"
#include "students/library/TfrmEmprestimoLivros.h"
#include "students/library/TfrmRelatorioLivros.h"
#include "ui/ActionRegistry.h"

namespace tessaly::students {

// Registering builds no window; each lambda creates a fresh window every time it is called.
void RegisterLibraryWindows() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroLivro"),
                                   [](QWidget* owner) { return new TfrmCadastroLivro(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmEmprestimoLivros"),
                                   [](QWidget* owner) { return new TfrmEmprestimoLivros(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelatorioLivros"),
                                   [](QWidget* owner) { return new TfrmRelatorioLivros(owner); });
}

}  // namespace tessaly::students
