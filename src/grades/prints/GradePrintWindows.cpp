/*
 * Maps five window names to factories in the action registry, so that each window of the grade
 * prints and analyses can be opened by its name. Each factory builds its window with the widget it
 * is given as owner.
 */
#include "grades/prints/GradePrintWindows.h"

#include "grades/prints/TfrmAnaliseDesempenhoPedagogico.h"
#include "grades/prints/TfrmDesvioPadrao.h"
#include "grades/prints/TfrmRelAlunoRecuperacao.h"
#include "grades/prints/TfrmRelAlunosPremio.h"
#include "grades/prints/TfrmRelPremio.h"
#include "ui/ActionRegistry.h"

namespace tessaly::grades {

// Each string key is the class name of the window its lambda builds, and a window is only created
// when the registry calls that lambda with an owner widget.
void RegisterGradePrintWindows() {
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelPremio"),
                                       [](QWidget* owner) { return new prints::TfrmRelPremio(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelAlunoRecuperacao"),
                                       [](QWidget* owner) { return new prints::TfrmRelAlunoRecuperacao(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmDesvioPadrao"),
                                       [](QWidget* owner) { return new prints::TfrmDesvioPadrao(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelAlunosPremio"),
                                       [](QWidget* owner) { return new prints::TfrmRelAlunosPremio(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmAnaliseDesempenhoPedagogico"), [](QWidget* owner) {
        return new prints::TfrmAnaliseDesempenhoPedagogico(owner);
    });
}

}  // namespace tessaly::grades
