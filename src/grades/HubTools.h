#pragma once

#include "db/Database.h"
#include "grades/GradeStore.h"
#include "grades/HubSelection.h"

#include <QString>

#include <functional>

namespace tessaly::grades {

// ---- the hub's lists

// The classes of a year listed by the hub (names longer than two characters; " - VESPERTINO" after an
// afternoon class): graded classes, or only pre-school ones.
ListStatement HubClassList(int year, bool onlyPreschool);
// The classes of any year that carry grade rows of `year` (when the year has no class of its own).
ListStatement HubFallbackClassList(int year);

enum class StudentListKind {
    Class,             // class choice and "Mostrar Alunos Transferidos e Desistentes"
    StayedInRecovery,  // "Mostrar Alunos que ficaram em recuperação"
    PassedByAverage,   // "Mostrar Alunos que passaram por média"
    RecoveryButton,    // "Mostrar Alunos em Recuperação"
    AllCurrent,        // "Mostrar Todos os Alunos"
};
// codcli, cliente, numchamada, codturma, periodoletivo, codmatricula, status by roll number.
StudentListQuery HubStudentList(int year, int codturma, StudentListKind kind, bool showTransferred);

// ---- class transfer

// Classes of the same series, level and year as the class, itself left out, by name.
ListStatement TransferTargets(const db::Row& classRow);

struct TransferOutcome {
    bool done = false;
    int numchamada = 0;
};
// Moves the enrolment to `target` with the next roll-call number of the target's 'Cursando' enrolments
// (1 when none) and the enrolment's grade rows of its year and old class, in one class work that first
// locks both classes (RunClassWork). Not done (nothing written) when the target or the enrolment is missing
// or a statement fails.
TransferOutcome TransferStudent(db::Database& db, int codmatricula, int target);
QString TransferRefusedMessage();

// ---- roll call

// Renumbers the 'Cursando' and 'Aprovado' enrolments of the class and year 1..n in the order of the
// students' names, in one transaction that first locks the class row. Returns how many.
int RenumberRollCall(db::Database& db, int year, int codturma);
// The roll-call number typed for one enrolment; false (nothing written) when it is not a whole number.
bool SetRollCallNumber(db::Database& db, int codmatricula, const QString& typed);
QString RollCallNotANumberMessage();

// ---- row checks

// "Verificar as disciplinas desta turma": what FillStudentGradeRows adds, over the class list in its
// order. What each student lacks is looked at first, in one statement; the students who lack something
// are then taken up to kClassCheckPassStudents at a time (with the students between them who lack
// nothing), each pass set-based, in a transaction of its own under the class lock, so that another
// workstation waits for one pass at most. `advanced` is told, after each pass, how many students of
// the list are done; a class that lacks nothing runs no pass and is told once that all are done. A
// failed statement stops the check (DbError); the passes before it stay written.
constexpr qsizetype kClassCheckPassStudents = 40;
FillResult CheckClassInPasses(db::Database& db, int year, int codturma, const QList<StudentRef>& students,
                              const std::function<void(int done)>& advanced = {});

// ---- corrections

// "Corrigir notas desse aluno": the student's grade rows of the enrolment's year and class take the
// enrolment. Returns the rows changed.
int CorrectStudentGrades(db::Database& db, int codmatricula);

// The students of a list statement as enrolments.
QList<StudentRef> StudentsOf(db::Database& db, const StudentListQuery& list);

}  // namespace tessaly::grades
