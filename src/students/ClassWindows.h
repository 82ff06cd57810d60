#pragma once

namespace tessaly::students {

// Makes the windows of school years, courses, classes, disciplines and teacher assignment reachable
// through the action registry (actions CadPeriodoLetivo, CadCurso, CadTurmas, CadDisciplina,
// CadListaDisciplinas). The program calls it once at start.
void RegisterClassWindows();

}  // namespace tessaly::students
