#pragma once

#include "db/Database.h"

#include <QDate>
#include <QList>

namespace tessaly::cashdesk {

// The desk's lists count the days past due to the server's date of the moment they were read, and
// every row carries that date. A desk left open past midnight shows another day's figures: before
// anything is written, the date a title was read on is held against the server's date.

// The server's date now.
QDate ServerToday(db::Database& db);

// True when the server's date is no longer one of `readOn` (the dates rows were read on; an unknown
// one is left out). Throws db::DbError.
bool DayMovedOn(db::Database& db, const QList<QDate>& readOn);

}  // namespace tessaly::cashdesk
