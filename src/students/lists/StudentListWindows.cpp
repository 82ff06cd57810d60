/*
 * Registers seven list windows with ui::ActionRegistry, each under a name equal to its class name
 * and paired with a factory that takes the owning widget and returns the new window. Six factories
 * construct their window with new; TfrmImpressaoCarteirinhas is built through its own create()
 * function instead. Nothing here opens a window: the factories run only when the registry invokes
 * them.
 */
#include "students/lists/StudentListWindows.h"

#include "students/lists/FamilyListWindows.h"
#include "students/lists/TfrmImpressaoCarteirinhas.h"
#include "students/lists/TfrmRelAlunosTurma.h"
#include "students/lists/TfrmRelacaoAniversariantes.h"
#include "ui/ActionRegistry.h"

namespace tessaly::students {

void RegisterStudentListWindows() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelAlunosTurma"),
                                   [](QWidget* owner) { return new TfrmRelAlunosTurma(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelPais"),
                                   [](QWidget* owner) { return new TfrmRelPais(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelMaes"),
                                   [](QWidget* owner) { return new TfrmRelMaes(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelResponsaveis"),
                                   [](QWidget* owner) { return new TfrmRelResponsaveis(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelDtNascimento"),
                                   [](QWidget* owner) { return new TfrmRelDtNascimento(owner); });
    // This factory goes through TfrmImpressaoCarteirinhas::create rather than new, so whatever
    // that function does before handing back the window is kept on this path.
    ActionRegistry::registerWindow(QStringLiteral("TfrmImpressaoCarteirinhas"),
                                   [](QWidget* owner) { return TfrmImpressaoCarteirinhas::create(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelacaoAniversariantes"),
                                   [](QWidget* owner) { return new TfrmRelacaoAniversariantes(owner); });
}

}  // namespace tessaly::students
