#pragma once

#include "db/Database.h"

#include <QString>

namespace tessaly::students {

// Why a student cannot be deleted: the first table (orders, receivables, grades, transcripts, in
// this order) that still holds rows of the student gives its message. Empty when nothing holds the
// student. Enrolments, photos, occurrences and announcements do not hold a student. Inside the
// delete's transaction the student's row stays locked from here on, so no merge moves rows to it
// between the tests and the delete.
QString StudentDeleteRefusal(db::Database& db, qint64 codcli);

}  // namespace tessaly::students
