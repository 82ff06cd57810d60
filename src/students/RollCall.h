#pragma once

#include "db/Database.h"

#include <QList>

namespace tessaly::students {

// Writes the roll-call numbers 1, 2, 3, ... to the enrolments in the order given, in one statement,
// inside the caller's transaction (the caller locks what it serialises on). Other enrolments keep
// their numbers. Used by the grade hub's renumbering and the school minutes.
void WriteRollCall(db::Database& db, const QList<int>& enrolmentsInOrder);

}  // namespace tessaly::students
