#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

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

// ---- text dates (SchemaTextDates.cpp)

// What the stored texts of a column about to become a date are rewritten to: for each different byte
// string (`hex`, as the server's hex() of the column gives it), the form the server reads exactly
// ("yyyy-MM-dd HH:mm:ss" with `withTime`, else "yyyy-MM-dd"), or NULL where the program reads no date
// from the text. Texts stored in that form already are left out.
struct TextDateRewrite {
    QString hex;
    QString text;      // as the program read it
    QVariant written;  // a null QString for NULL
};
struct TextDateRewrites {
    QList<TextDateRewrite> rewrites;
    bool withTime = false;
    bool emptiesSome = false;  // some text becomes NULL
    qint64 longest = 0;        // characters of the longest form written
};
// The read of each different byte string of `column` of `table` (both quoted), its hex() in "h" and its
// text in "v", decoded from the column's character set `charset` (a QString, or the bytes of a binary
// collation as UTF-8).
QString TextDatesRead(const QString& table, const QString& column, const QString& charset);
// What the rows of that read are rewritten to.
TextDateRewrites ReadTextDates(const QList<QVariantMap>& read, bool withTime);

// The updates that write `rewrites` into `column` of `table` (both quoted). Every row is found by its
// bytes (hex(column) in a list of bound values, so spellings the collation holds equal each get their
// own value) and given its value by the server: NULL, or, for texts of a common spelling (dd/mm/yyyy,
// yyyy-mm-dd, with or without a time), the pieces of the text put in the written order, which the
// program has checked give its own reading of each one; any other text gets its value through a CASE
// of bound values. A list holds at most `perStatement` texts, a CASE a tenth of them. A row whose bytes
// no list holds (written after the read) is left as it is.
QList<QPair<QString, QVariantMap>> TextDateUpdates(const QString& table, const QString& column,
                                                   const TextDateRewrites& rewrites, qsizetype perStatement);

// The clause of `column` in the text of SHOW CREATE TABLE (what follows its name: type, character set,
// NULL-ness, default, comment, as the server keeps them); empty when the text has no such column.
QString ColumnClause(const QString& createTable, const QString& column);
// `clause` with its type made `type` and, with `acceptsNull`, its NOT NULL made NULL; its character
// set, collation, default and comment as they were.
QString WidenedClause(const QString& clause, const QString& type, bool acceptsNull);

// ---- repeated rows (SchemaRepeatedRows.cpp)

// The read of the first row of each group of rows of `table` that repeat `keyColumns` (NULLs repeat
// each other), in the order `orderBy`: each of `columns` as its bytes, under its own name, and the rows
// of its group as "tessaly_rows". Names come quoted.
QString FirstOfRepeatsRead(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                           const QString& orderBy);
// The delete of every row of such a group.
QString RepeatedRowsDelete(const QString& table, const QStringList& keyColumns);
// The inserts that write `rows` (as that read gave them: `names` unquoted, in the order of `columns`)
// back, each value bound, at most `perStatement` rows a statement.
QList<QPair<QString, QVariantMap>> RowInserts(const QString& table, const QStringList& columns,
                                              const QStringList& names, const QList<QVariantMap>& rows,
                                              qsizetype perStatement);

}  // namespace tessaly::db::detail
