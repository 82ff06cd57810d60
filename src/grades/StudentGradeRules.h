#pragma once

#include "db/Database.h"
#include "grades/GradeRules.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace tessaly::grades {

// What the rules of per-student entry read besides the grade row.
struct StudentRowContext {
    GradeParameters p;
    ClassGrading grading;
    QDate today;
    int year = 0;
    int bimester = 1;              // the bimester chosen in the window
    bool mayChangeGrades = false;  // the profile's `alteranotas`
    // "Recalcular": a value is worked out again from its terms as stored, where they are all there.
    bool recalculating = false;
};

// Which rules a change runs: none (a typed annual average), those of the averages (a bimester average, a
// bimester recovery or the final recovery typed), or those of the notes (the chosen bimester's average and
// the prize rule first, then those of the averages).
enum class StudentRules { None, FromAverages, FromNotes };

// The prize rule's sum when it decided: M1, M2, M3 and the fourth bimester's first note.
struct PrizeSum {
    std::array<Fixed4, 4> terms;
    Fixed4 points;
    bool passed = false;
};

// A grade typed in a box: nullopt for a box left empty (no grade, never 0).
using TypedGrades = QMap<QString, MaybeGrade>;

struct StudentRow {
    db::Row row;            // the row as stored, with what was typed and what the rules worked out over it
    QSet<QString> changed;  // the columns whose value is no longer the stored one
    std::optional<PrizeSum> sum;
};

// One student's grade row of per-student entry after `typed` goes over the row as `stored`: the chosen
// bimester's average from its notes (the stored one stays while a counted note is missing; the fourth
// bimester's only for a user who may change grades, or once the prize window closed without a prize
// pass), the prize rule (inside its window, with the fourth bimester chosen: `m4` follows the fourth
// bimester's first note, and after `DtDigBimestre4` the situation and prize are decided), the annual
// average and ResolveSituation. A value is worked out again only when one of its terms changed (or in a
// recalculation); a value whose terms changed but are not all there is stored empty, never worked out
// with a missing term read as 0; a value whose terms did not change stays as stored. Words the rules set
// take the accented spelling.
StudentRow DeriveStudentRow(const db::Row& stored, const TypedGrades& typed, StudentRules rules,
                            const StudentRowContext& ctx);

}  // namespace tessaly::grades
