#pragma once

#include "db/Database.h"
#include "grades/GradeStore.h"
#include "grades/StudentGradeRules.h"

#include <QList>

namespace tessaly::grades {

// A box of per-student entry left with a new value (`typed`): inside one transaction the row `codnota` as
// stored now is read and locked, what was typed goes over it, DeriveStudentRow works out the rest from
// both, and what changed is written (GradeWrite: what was typed is the user's); then the student's
// transcript line of the discipline is rebuilt (two decimals). Another workstation's grades saved since
// the window read the row count, and are kept. Throws DbError (a row deleted meanwhile too: nothing is
// written). Returns the row as worked out. The locks are taken as every writer of a class takes them (the
// class, the row, the line; RunClassWork), and a save given up on a lock conflict runs again first.
StudentRow SaveStudentGrades(db::Database& db, int codnota, int year, int codturma, int coddisciplina,
                             const TypedGrades& typed, StudentRules rules, const StudentRowContext& ctx);

// "Recalcular [F5]" of per-student entry over the listed students of a class's discipline (each the student
// its enrolment holds now: one merged into another meanwhile stands for the other): a student
// without the discipline's row gets the zero row the hub makes; every student's row (the first of the
// student, class, discipline and year) is read and locked in one statement, worked out again by
// DeriveStudentRow as a recalculation (`ctx.recalculating`), the rows that changed written in one
// statement, and every student's transcript line rebuilt (two decimals), all in one transaction under the
// class's lock: all or nothing, a fixed number of statements whatever the class's size. Returns false,
// writing nothing, when a student has no row (deleted at another workstation meanwhile).
bool RecalculateStudents(db::Database& db, int year, int codturma, int coddisciplina, const QList<StudentRef>& students,
                         StudentRules rules, const StudentRowContext& ctx);

}  // namespace tessaly::grades
