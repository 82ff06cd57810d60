/*
 * Registers each class-related window with the action registry under its class name, paired with a
 * factory lambda that builds it. The registry keeps the factories and calls one when that window
 * is requested, passing the owner widget to the window's constructor.
 */
#include "students/ClassWindows.h"

#include "students/TfrmCadDisciplinas.h"
#include "students/TfrmCadTurma.h"
#include "students/TfrmCadastroCursos.h"
#include "students/TfrmCadastroPeriodoLetivo.h"
#include "students/TfrmListaDisciplina.h"
#include "ui/ActionRegistry.h"

namespace tessaly::students {

void RegisterClassWindows() {
    using ui::ActionRegistry;
    // The name string is the lookup key, so it must match exactly the name the actions ask for.
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroPeriodoLetivo"),
                                   [](QWidget* owner) { return new TfrmCadastroPeriodoLetivo(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroCursos"),
                                   [](QWidget* owner) { return new TfrmCadastroCursos(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadTurma"),
                                   [](QWidget* owner) { return new TfrmCadTurma(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadDisciplinas"),
                                   [](QWidget* owner) { return new TfrmCadDisciplinas(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmListaDisciplina"),
                                   [](QWidget* owner) { return new TfrmListaDisciplina(owner); });
}

}  // namespace tessaly::students
