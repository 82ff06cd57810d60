/*
 * Registers each grade window class name with the action registry as a factory that builds the
 * window for a given owner widget. Every modal show of these windows goes through one replaceable
 * runner. Factories made by RegisterEntryWindow build their window only for a TfrmRelDisciplinas
 * owner and return nullptr for any other. SetModalRunner swaps that runner, and RunModal calls it
 * when one is set, else exec().
 */
#include "grades/GradeWindows.h"

#include "grades/TfrmFrequencia.h"
#include "grades/TfrmLancNotas.h"
#include "grades/TfrmManutencaoFrequencia.h"
#include "grades/TfrmLancNotas2.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/TfrmNotas.h"
#include "grades/TfrmRelDisciplinas.h"
#include "grades/pending/PendingWindows.h"
#include "grades/reportcards/TfrmEmissaoBoletim.h"
#include "ui/ActionRegistry.h"

#include <QDialog>

namespace tessaly::grades {

namespace {
// Function-local static, built on first use, so SetModalRunner and RunModal always share this one
// instance.
ModalRunner& Runner() {
    static ModalRunner runner;
    return runner;
}
// The entry windows read the discipline chooser that opens them: another owner opens nothing.
template <class Window>
void RegisterEntryWindow(const char* windowClass) {
    ui::ActionRegistry::registerWindow(QString::fromLatin1(windowClass), [](QWidget* owner) -> QDialog* {
        auto* chooser = qobject_cast<TfrmRelDisciplinas*>(owner);
        return chooser ? new Window(*chooser, owner) : nullptr;
    });
}
}  // namespace

void RegisterGradeWindows() {
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmManutencaoNotas"),
                                       [](QWidget* owner) { return new TfrmManutencaoNotas(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmFrequencia"),
                                       [](QWidget* owner) { return new TfrmFrequencia(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmManutencaoFrequencia"),
                                       [](QWidget* owner) { return new TfrmManutencaoFrequencia(owner); });
    RegisterEntryWindow<TfrmLancNotas2>("TfrmLancNotas2");
    RegisterEntryWindow<TfrmLancNotas>("TfrmLancNotas");
    RegisterEntryWindow<TfrmNotas>("TfrmNotas");
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmEmissaoBoletim"),
                                       [](QWidget* owner) { return new TfrmEmissaoBoletim(owner); });
    RegisterPendingGradeWindows();
}

// The current runner is copied before it is overwritten, so a test can restore it by passing the
// returned value back.
ModalRunner SetModalRunner(ModalRunner runner) {
    ModalRunner previous = Runner();
    Runner() = std::move(runner);
    return previous;
}

void RunModal(QDialog& dialog) {
    // An empty std::function tests false, so after SetModalRunner(nullptr) the dialog runs with
    // exec().
    if (Runner())
        Runner()(dialog);
    else
        dialog.exec();
}

}  // namespace tessaly::grades
