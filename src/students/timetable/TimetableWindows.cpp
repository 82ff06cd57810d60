/*
 * Registers the three timetable windows with the action registry under their class names. Each
 * registered lambda builds a new window from the owner widget it is handed.
 */
#include "students/timetable/TimetableWindows.h"

#include "students/timetable/TfrmCadHorariosPadrao.h"
#include "students/timetable/TfrmMontagemAulas.h"
#include "students/timetable/TfrmRelHorariosAula.h"
#include "ui/ActionRegistry.h"

namespace tessaly::students {

void RegisterTimetableWindows() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadHorariosPadrao"),
                                   [](QWidget* owner) { return new TfrmCadHorariosPadrao(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmMontagemAulas"),
                                   [](QWidget* owner) { return new TfrmMontagemAulas(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelHorariosAula"),
                                   [](QWidget* owner) { return new TfrmRelHorariosAula(owner); });
}

}  // namespace tessaly::students
