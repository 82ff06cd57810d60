#pragma once

#include <QString>
#include <QStringList>

// Table, column and index names as the schema code compares and writes them: the reading of the
// program's definitions and the upkeep share them.
namespace tessaly::db::detail {

inline QString lower(const QString& s) { return s.toLower(); }
QStringList lowered(const QStringList& names);

// Back-quotes a table or column name taken from the program's own definitions or from the server's
// catalogue. Unlike Identifier() it accepts a leading digit (`2telefone`), which MySQL allows for
// names that are not all digits. Throws DbError for any other name.
QString quoteName(const QString& name);

}  // namespace tessaly::db::detail
