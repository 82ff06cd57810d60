/*
 * Registers the enrolment window and the status window with the action registry under their class
 * names; each factory creates a new window with the given owner.
 */
#include "students/enrolment/EnrolmentWindows.h"

#include "students/enrolment/TfrmMatricula.h"
#include "students/enrolment/TfrmStatusMatricula.h"
#include "ui/ActionRegistry.h"

namespace tessaly::students {

void RegisterEnrolmentWindows() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow(QStringLiteral("TfrmMatricula"), [](QWidget* owner) { return new TfrmMatricula(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmStatusMatricula"),
                                   [](QWidget* owner) { return new TfrmStatusMatricula(owner); });
}

}  // namespace tessaly::students
