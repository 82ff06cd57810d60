#include "grades/GradeWindows.h"

#include "grades/TfrmManutencaoNotas.h"
#include "grades/reportcards/TfrmEmissaoBoletim.h"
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
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmEmissaoBoletim"),
                                       [](QWidget* owner) { return new TfrmEmissaoBoletim(owner); });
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
