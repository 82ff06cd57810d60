#pragma once

#include "db/Database.h"
#include "grades/HubSelection.h"
#include "grades/prints/DeviationAnalysis.h"
#include "grades/prints/HubPrints.h"
#include "print/TextPage.h"
#include "shell/Login.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::grades::pending {

// The rows every pending-grade list counts: shell::PendingGrades, the rule the login's notice uses.
using shell::PendingGrades;

// A class row's "turma - turno".
QString ClassAndShift(const db::Row& classRow);

// The teacher's chain: the year, bimester and rule of the login's check, for the logged teacher
// (CurrentEmployeeCode; "0" sees nothing) and the bimester of CurrentTermGradeColumns. Invalid when
// no bimester had started at login.
PendingGrades TeacherPendingGrades();
// The school-wide chain: every teacher's rows of `year` and `bimester`, with the school's rule read
// from the parameters.
PendingGrades SchoolPendingGrades(db::Database& db, int year, int bimester);

// The year typed in "Período:": four digits, or else the current year.
int PendingYear(const QString& typed);

// One row per class with pending rows: codturmas, turma, turno, Qtde; by level, series and name.
ListStatement PendingClasses(const PendingGrades& rows);
// One row per discipline of the class with pending rows: coddisciplina, disciplina, Qtde; by name.
ListStatement PendingDisciplines(const PendingGrades& rows, int codturma);
// The pending grade rows of a class and discipline: numchamada, cliente, N1, N2, N3 (the three notes
// of the bimester); by roll-call number.
ListStatement PendingStudents(const PendingGrades& rows, int codturma, int coddisciplina);
// The school's pending rows of `year` per bimester, read in one pass: ordem (1..4), Bimestre
// ("1º Bimestre" ..), Pendencias; always four rows.
ListStatement PendingBimesters(int year, const shell::PendingGradeRule& rule);

// ---- Prints

struct PendingHeading {
    QString turma;  // class name " - " shift
    QString bimester;
    int year = 0;
    QString disciplina;  // the student list only
};
struct PendingDisciplineLine {
    QString disciplina;
    int count = 0;
};
struct PendingStudentLine {
    int numchamada = 0;
    QString cliente;
    QStringList notes;  // the three notes as the grids show them, empty when NULL
};
std::unique_ptr<print::TextPage> PendingDisciplinesPage(const QList<PendingDisciplineLine>& lines,
                                                        const PendingHeading& heading,
                                                        const prints::PrintStamp& stamp);
std::unique_ptr<print::TextPage> PendingStudentsPage(const QList<PendingStudentLine>& lines,
                                                     const PendingHeading& heading, const prints::PrintStamp& stamp);

}  // namespace tessaly::grades::pending
