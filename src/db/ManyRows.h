#pragma once

// Statements over many rows of one table, a fixed number of them whatever the number of rows: what a
// save or a pull of a whole class or school sends instead of a statement per row. Every value is still
// bound, and every name a caller passes comes from its own fixed list (it goes through Identifier).

#include "db/Database.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tessaly::db {

// One row to write: its key and the values of its columns (column -> value).
using KeyedValues = QPair<qint64, QVariantMap>;

// Rows of `table`, each found by its key `keyColumn`, written in one statement whatever their number: the
// values travel as one bound JSON array that the server unrolls (JSON_TABLE) and joins to the rows by
// their key. Each row gets only its own columns: a column another row writes stays as it is in this
// one. The server converts each value as it converts a bound one (a decimal's text rounded to the
// column, a date's or a time's text to the column's type; a null value, as IsNullValue says, is NULL).
// `columns` come from the caller's fixed list; `where` (with `params`) narrows the rows further, on the
// table's alias `x`. The JSON rows go in ascending key order, the order the caller locked them in.
// Returns the rows found.
int UpdateRowsFromJson(Database& db, const QString& table, const QString& keyColumn, const QList<KeyedValues>& rows,
                       const QString& joins = {}, const QString& where = {}, Params params = {});

// `rows` inserted into `table` in one statement (one multi-row insert, its values bound), each row a
// value for each of `columns`, in that order. The rows are made in the list's order, so an
// auto-increment key ascends with it. Nothing is sent for no rows (an inactive query then). The query
// tells the key the server gave the first row (QSqlQuery::lastInsertId) and the rows made
// (numRowsAffected).
QSqlQuery InsertRows(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

// ":<prefix>0,:<prefix>1,..." for `values`, each bound into `params`: the list of an "in (...)".
QString BindList(const QVariantList& values, const QString& prefix, Params& params);

}  // namespace tessaly::db
