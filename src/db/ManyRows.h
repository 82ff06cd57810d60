#pragma once

// Statements over many rows of one table, a fixed number of them whatever the number of rows: what a
// save or a pull of a whole class or school sends instead of a statement per row. Every value is still
// bound, and every name a caller passes comes from its own fixed list (it goes through Identifier).
//
// The rows travel as one bound JSON array per statement, which the server unrolls (JSON_TABLE). Each
// statement fits the server's packet (max_allowed_packet, read at connect): rows too many for one go in
// several, all inside one transaction (the caller's, or one of their own), so the write is whole or
// nothing. The server stores each value as it stores the same value bound to a prepared statement:
// each travels with its type (a text as a text of any length, a whole number signed or not, a double,
// a date, a time, a date and time, bytes), and a row whose value has another type than the same
// column's in the rows before it goes in a statement of its own. A Fixed4 travels as its exact
// decimal text. A value the server could not be given exactly (a double that is not a number or is
// infinite, a date outside the years 1 to 9999) is refused in Portuguese before anything is sent.

#include "db/Database.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace tessaly::db {

// One row to write: its key and the values of its columns (column -> value).
using KeyedValues = QPair<qint64, QVariantMap>;

// Rows of `table`, each found by its key `keyColumn`, written in as few statements as the packet
// allows, joined to the rows by their key. Each row gets only its own columns: a column another row
// writes stays as it is in this one. The server converts each value as it converts a bound one (a
// decimal's text rounded to the column, a date's or a time's text to the column's type; a null value,
// as IsNullValue says, is NULL). `columns` come from the caller's fixed list; `where` (with `params`)
// narrows the rows further, on the table's alias `x`. The rows go in ascending key order, the order
// the caller locked them in. Returns the rows found.
int UpdateRowsFromJson(Database& db, const QString& table, const QString& keyColumn, const QList<KeyedValues>& rows,
                       const QString& joins = {}, const QString& where = {}, Params params = {});

// The same update, each row written only while it still holds what `held` gives for its key (column
// -> the value it was read with; texts compared byte for byte, NULL equal to NULL): a row another
// connection changed since it was read is left as it is, and not counted.
int UpdateRowsStillHolding(Database& db, const QString& table, const QString& keyColumn,
                           const QList<KeyedValues>& rows, const QHash<qint64, QVariantMap>& held);

// What an insert of many rows made.
struct InsertedRows {
    // The key the server gave the first row (0 when none was made or the table has no
    // auto-increment). The rows' keys ascend from it in the order the rows were given; rows sent in
    // several statements may have another connection's rows between them.
    qint64 firstKey = 0;
    int rows = 0;
};

// `rows` inserted into `table`, each row a value for each of `columns`, in that order, in as few
// statements as the packet allows. The rows are made in the list's order. Nothing is sent for no rows.
InsertedRows InsertRows(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

// Rows inserted into `table` as they come, for rows read part by part (a whole school): a statement
// goes as soon as the next row would not fit beside the rows gathered, so only one statement's rows
// are held at a time. When more than one statement goes, they run inside one transaction (the
// caller's, when one is open), committed by finish(); an inserter left without finish() rolls back.
class RowInserter {
public:
    RowInserter(Database& db, const QString& table, const QStringList& columns);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // `value` written as `column` into every row, bound once per statement. Before the first add().
    void setConstant(const QString& column, const QVariant& value);
    // Rows whose value of `column` (one of the columns) is already the key of a row of the table are
    // left out: not made, not counted. Before the first add().
    void leaveOutExisting(const QString& column);
    // Called after each statement, with the rows handled so far (made, left out or refused).
    void onSent(std::function<void(qint64 handled)> sent);
    // A statement the server refuses (not a lost connection, nor a lock conflict) is sent again row by
    // row, and each row the server refuses again is told here with the refusal and left out; the other
    // rows are made. Without it, the refusal is raised.
    void onRowRefused(std::function<void(const QVariantList& row, const DbError& error)> refused);

    // One row, a value for each of the columns. May send the rows gathered before it.
    void add(const QVariantList& row);
    // Sends what is gathered and commits the transaction begun.
    InsertedRows finish();

private:
    struct State;
    std::unique_ptr<State> d_;
};

// ":<prefix>0,:<prefix>1,..." for `values`, each bound into `params`: the list of an "in (...)".
QString BindList(const QVariantList& values, const QString& prefix, Params& params);

}  // namespace tessaly::db
