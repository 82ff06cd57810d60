#pragma once

namespace tessaly::students {

// Makes the student and family lists reachable through the action registry: students per class
// (RelAlunosTurma), parents (RelPais), mothers (RelMaes), guardians (RelResponsaveis), birth dates
// (Action2), ID cards (OpImpCarteirinha) and birthdays (RelAniversario). Called once at program start.
void RegisterStudentListWindows();

}  // namespace tessaly::students
