#pragma once

#include "db/Database.h"

#include <QString>
#include <QVariant>

namespace tessaly::db {

// The statements of one row, values bound and every name through Identifier. A caller whose column
// names are not its own constants picks them from a fixed list first.

// Inserts `values` (column -> value); returns the key the server gave (LAST_INSERT_ID, 0 when none).
qint64 InsertRow(Database& database, const QString& table, const Params& values);
// Writes `values` to the row of `key`; returns the rows found (the connection counts a row found
// whatever it stored, so 0 means the row is gone). With no values it sends nothing and returns 0.
int UpdateRow(Database& database, const QString& table, const QString& keyColumn, const QVariant& key,
              const Params& values);
// Whether the row of `key` exists.
bool RowExists(Database& database, const QString& table, const QString& keyColumn, const QVariant& key);
// What a save of the columns a user changed needs: writes `changes` (none: nothing) to the row of
// `key` and tells whether the row is still there (false: deleted meanwhile, nothing written).
bool UpdateFoundRow(Database& database, const QString& table, const QString& keyColumn, const QVariant& key,
                    const Params& changes);
int DeleteRow(Database& database, const QString& table, const QString& keyColumn, const QVariant& key);

}  // namespace tessaly::db
