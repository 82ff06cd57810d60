#pragma once

#include "db/Database.h"
#include "grades/GradeStore.h"
#include "grades/StudentGradeRules.h"

#include <QList>

namespace tessaly::grades {

// "Recalcular [F5]" of per-student entry over the listed students of a class's discipline: a student
// without the discipline's row gets the zero row the hub makes; every student's row (the first of the
// student, class, discipline and year) is read and locked in one statement, worked out again by
// DeriveStudentRow as a recalculation (`ctx.recalculating`), the rows that changed written in one
// statement, and every student's transcript line rebuilt (two decimals), all in one transaction under the
// class's lock: all or nothing, a fixed number of statements whatever the class's size. Returns false,
// writing nothing, when a student has no row (deleted at another workstation meanwhile).
bool RecalculateStudents(db::Database& db, int year, int codturma, int coddisciplina, const QList<StudentRef>& students,
                         StudentRules rules, const StudentRowContext& ctx);

// "Recalcular Histórico": the transcript lines of the listed students rebuilt from their grade rows of the
// discipline (RebuildTranscriptRow, two decimals), in one transaction and a fixed number of statements.
void RecalculateTranscriptLines(db::Database& db, int year, int codturma, int coddisciplina,
                                const QList<int>& codclis);

}  // namespace tessaly::grades
