#pragma once

namespace tessaly::students {

// Makes the slot registry, the timetable assembly and the timetable list reachable through the
// action registry (actions CadHorarios, CadGradeCurricular, RelHorarioAulas).
void RegisterTimetableWindows();

}  // namespace tessaly::students
