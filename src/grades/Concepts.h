#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace tessaly::grades {

// Concept grades of pre-school classes: one `notasconceito` row per enrolment, one text per bimester.

// "conceito1b" .. "conceito4b"; bimester outside 1..4 throws DbError.
QString ConceptColumn(int bimester);

// The concept of the bimester; nullopt when the enrolment has no row (a row without that bimester's
// concept reads empty).
std::optional<QString> LoadConcept(db::Database& db, int codmatricula, int bimester);

struct ConceptOwner {
    int codmatricula = 0;
    int codcli = 0;
    int year = 0;
};
// Inserts the enrolment's row with this bimester's concept, or updates the year and that concept of
// the row it has: one statement, the text bound as typed.
void SaveConcept(db::Database& db, const ConceptOwner& owner, int bimester, const QString& text);

// The latest bimester whose start date is today or earlier (1..4), or 0 when none has started or the
// current year has no period row (the window then works on the first bimester with no option checked).
int StartedBimester(const QDate& today, const std::array<QDate, 4>& starts, bool periodExists);

}  // namespace tessaly::grades
