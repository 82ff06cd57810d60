#include "grades/GradeWindows.h"

#include "grades/TfrmLancNotas.h"
#include "grades/TfrmLancNotas2.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/TfrmNotas.h"
#include "grades/TfrmRelDisciplinas.h"
#include "ui/ActionRegistry.h"

#include <QDialog>

namespace tessaly::grades {

namespace {
ModalRunner& Runner() {
    static ModalRunner runner;
    return runner;
}
}  // namespace

void RegisterGradeWindows() {
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmManutencaoNotas"),
                                       [](QWidget* owner) { return new TfrmManutencaoNotas(owner); });
    // The entry windows read the discipline chooser that opens them.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmLancNotas2"), [](QWidget* owner) -> QDialog* {
        auto* chooser = qobject_cast<TfrmRelDisciplinas*>(owner);
        return chooser ? new TfrmLancNotas2(*chooser, owner) : nullptr;
    });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmLancNotas"), [](QWidget* owner) -> QDialog* {
        auto* chooser = qobject_cast<TfrmRelDisciplinas*>(owner);
        return chooser ? new TfrmLancNotas(*chooser, owner) : nullptr;
    });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmNotas"), [](QWidget* owner) -> QDialog* {
        auto* chooser = qobject_cast<TfrmRelDisciplinas*>(owner);
        return chooser ? new TfrmNotas(*chooser, owner) : nullptr;
    });
}

ModalRunner SetModalRunner(ModalRunner runner) {
    ModalRunner previous = Runner();
    Runner() = std::move(runner);
    return previous;
}

void RunModal(QDialog& dialog) {
    if (Runner())
        Runner()(dialog);
    else
        dialog.exec();
}

}  // namespace tessaly::grades
