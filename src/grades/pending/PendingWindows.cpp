/*
 * Registers the two pending-grade windows with the action registry under their class names. Each
 * factory builds a fresh window owned by the widget the registry passes in.
 */
#include "grades/pending/PendingWindows.h"

#include "grades/pending/TfrmPendencias.h"
#include "grades/pending/TfrmRelPendenciasNotas.h"
#include "ui/ActionRegistry.h"

namespace tessaly::grades {

void RegisterPendingGradeWindows() {
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmPendencias"),
                                       [](QWidget* owner) { return new pending::TfrmPendencias(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelPendenciasNotas"),
                                       [](QWidget* owner) { return new pending::TfrmRelPendenciasNotas(owner); });
}

}  // namespace tessaly::grades
