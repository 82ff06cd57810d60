#pragma once

#include "db/Database.h"

#include <QStringList>

namespace tessaly::db {

// Seed rows of a new database, for the tables that the upkeep has just created
// (`createdTables`): the administrator, a full-rights profile, one parameters row,
// one company row, cash desk 1, the cash and booklet currencies, support ticket type 1.
void ApplySeed(Database& db, const QStringList& createdTables);

}  // namespace tessaly::db
