#pragma once

#include <QString>
#include <QStringList>

namespace tessaly::db {
class Database;
struct ColumnType;
}  // namespace tessaly::db

// What the schema code's files share: table, column and index names as they are compared and written
// (the reading of the program's definitions and the upkeep), column types, the yearly roll-forward.
namespace tessaly::db::detail {

inline QString lower(const QString& s) { return s.toLower(); }
QStringList lowered(const QStringList& names);

// Back-quotes a table or column name taken from the program's own definitions or from the server's
// catalogue. Unlike Identifier() it accepts a leading digit (`2telefone`), which MySQL allows for
// names that are not all digits. Throws DbError for any other name.
QString quoteName(const QString& name);

// Characters a text column holds; -1 when the type is no text.
qint64 TextCapacity(const ColumnType& t);
bool IsDateType(const ColumnType& t);

// The yearly roll-forward: its update, whether the parameters row is behind (a plain read), and the
// update itself (the rows it moved).
QString RollForwardStatement();
bool SchoolYearBehind(Database& db);
int RollForward(Database& db);

}  // namespace tessaly::db::detail
