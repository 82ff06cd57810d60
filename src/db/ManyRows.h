#pragma once

// Statements over many rows of one table, a fixed number of them whatever the number of rows: what a
// save or a pull of a whole class or school sends instead of a statement per row. Every value is still
// bound, and every name a caller passes comes from its own fixed list (it goes through Identifier).
//
// Each statement fits the server's packet, measured as it will be sent (Database::fits): rows too many
// for one go in several, all inside one transaction (the caller's, or one of their own), so the write is
// whole or nothing. A row too large for the packet even in a statement of its own is refused with the
// sentence that names both sizes (detail::TooLargeText), and nothing is written.
//
// The inserts and the guarded update are plain statements (a list of VALUES; "in" a list of rows of
// values), each value written into the text as Database writes a bound one (StatementValues.h): they run
// on any server, the parents' cloud database included, and the rows of an insert take consecutive
// auto-increment keys, none skipped (an "insert ... select" would take them in blocks and leave gaps).
//
// The update of many rows by key sends its rows as one bound JSON array per statement, which the
// server unrolls (JSON_TABLE: MariaDB 10.6, MySQL 8.0.4; the school's own server only). The server
// stores each value as it stores the same value bound to a prepared statement: each travels with its
// type (a text as a text of any length, a whole number signed or not, a double, a date, a time, a date
// and time, bytes), and a row whose value has another type than the same column's in the rows before it
// goes in a statement of its own. A Fixed4 travels as its exact decimal text. A value the server could
// not be given exactly (a double that is not a number or is infinite, a date outside the years 1 to
// 9999) is refused in Portuguese before anything is sent.

#include "db/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <functional>
#include <memory>

namespace tessaly::db {

// One row to write: its key and the values of its columns (column -> value).
using KeyedValues = QPair<qint64, QVariantMap>;

// Rows of `table`, each found by its key `keyColumn` (the table's primary key), written in as few
// statements as the packet allows, joined to the rows by their key. The rows are read through the primary
// key alone, whatever the table's size: only they are locked. Each row gets only its own columns: a column another row
// writes stays as it is in this one. The server converts each value as it converts a bound one (a
// decimal's text rounded to the column, a date's or a time's text to the column's type; a null value,
// as IsNullValue says, is NULL). `columns` come from the caller's fixed list; `where` (with `params`)
// narrows the rows further, on the table's alias `x`. The rows go in ascending key order, the order
// the caller locked them in. Returns the rows found.
int UpdateRowsFromJson(Database& db, const QString& table, const QString& keyColumn, const QList<KeyedValues>& rows,
                       const QString& joins = {}, const QString& where = {}, Params params = {});

// `values` (column -> value, the same for every row) written into the rows of `table` whose key
// `keyColumn` is one of `held`'s and that still hold what `held` gives for that key (column -> the value
// it was read with; a text compared byte for byte, NULL equal to NULL): a row another connection changed
// since it was read is left as it is, and not counted. The rows are reached by key, in ascending order.
// Returns the rows written.
int UpdateRowsStillHolding(Database& db, const QString& table, const QString& keyColumn, const QVariantMap& values,
                           const QList<KeyedValues>& held);

// What an insert of many rows made.
struct InsertedRows {
    // The key the server gave the first row (0 when none was made or the table has no
    // auto-increment). The rows' keys follow it one by one in the order the rows were given; rows sent
    // in several statements may have another connection's rows between them.
    qint64 firstKey = 0;
    int rows = 0;
};

// `rows` inserted into `table`, each row a value for each of `columns`, in that order, in as few
// statements as the packet allows. The rows are made in the list's order. Nothing is sent for no rows.
InsertedRows InsertRows(Database& db, const QString& table, const QStringList& columns,
                        const QList<QVariantList>& rows);

// The server's own time for statements sent across a slow link (the parents' cloud): a statement's
// elapsed time less the link's round trip. The round trip is what a statement that asks the server
// almost nothing takes (pinged(); ping() sends one, "do 0"), the least of those measured in the last
// 20 seconds, and lowered at once by any statement that comes back quicker: work paced by the server's
// time sends the same statements whatever the link's delay. Times in microseconds.
class ServerTime {
public:
    explicit ServerTime(Database& db) : db_(db) {}
    // The link's round trip: measured by ping() when nothing measured it in the last 20 seconds.
    qint64 roundTripUs();
    // The round trip as last measured, without measuring it (0 before the first measure).
    qint64 lastRoundTripUs() const { return std::max<qint64>(roundTrip_, 0); }
    // The server's part of a statement that took `elapsedUs` (at least 1).
    qint64 serverUs(qint64 elapsedUs);
    // A statement that asked the server almost nothing took `elapsedUs`.
    void pinged(qint64 elapsedUs);
    // Sends "do 0" and measures it.
    void ping();

private:
    Database& db_;
    qint64 roundTrip_ = -1;
    qint64 measuredAt_ = 0;  // ms since the epoch of the first measure of the current window
};

// A row's values written ahead as a RowInserter on the same connection writes them, on any thread (the
// one that reads the rows, while the connection's own waits for the statement before them). Made on the
// connection's thread, it takes the connection's rule for texts (its NO_BACKSLASH_ESCAPES mode; a
// connection not in utf8mb4 is refused, as any statement with values is).
class RowValueWriter {
public:
    explicit RowValueWriter(Database& db);
    // The values, each as the connection writes it, separated by commas (RowInserter::addWritten).
    QByteArray write(const QVariantList& values) const;

private:
    bool backslashes_ = true;
};

// Rows inserted into `table` as they come, for rows read part by part (a whole school): a statement
// goes as soon as the next row would pass the packet beside the rows gathered (or, paced, the size the
// server takes in the time asked), so only one statement's rows are held at a time. When more than one
// statement goes, they run inside one transaction (the caller's, when one is open), committed by
// finish(); an inserter left without finish() rolls back.
class RowInserter {
public:
    RowInserter(Database& db, const QString& table, const QStringList& columns);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // `value` written as `column` into every row, written once for them all. Before the first add().
    void setConstant(const QString& column, const QVariant& value);
    // Rows whose value of `column` (one of the columns, a whole number) is already the key of a row of the
    // table are left out: not made, not counted. The keys of each statement's rows are read first, in one
    // statement. Before the first add().
    void leaveOutExisting(const QString& column);
    // Each statement sized so that the server itself takes about `milliseconds` for it, the link's round
    // trip left out (`time`, shared with the caller's other statements on the connection; one of the
    // inserter's own when null), at the rate the statements before it went: the number of statements
    // follows the rows, the packet and the server, never the link's delay. The first statement is small;
    // each next one grows (at most eightfold) or shrinks with what the server took, never past the
    // packet. Before the first add(). Without it, each statement is as large as the packet takes.
    void paceStatements(int milliseconds, ServerTime* time = nullptr);
    // Called as each statement goes, with the rows handled before it, its rows and the time it is
    // expected to take in all (round trip included), in milliseconds: a bar may move by the time while
    // the server works.
    void onSending(std::function<void(qint64 handled, qint64 rows, qint64 expectedMs)> sending);
    // Called after each statement, with the rows handled so far (made, left out or refused); while a
    // refused statement is narrowed, after each of its parts.
    void onSent(std::function<void(qint64 handled)> sent);
    // A statement the server refuses (not a lost connection, nor a lock conflict) is narrowed down to the
    // rows the server refuses alone, each told here with the refusal and left out; the other rows are
    // made once each, in their order. Where the refusal came is read from the server's count of the rows
    // the session wrote (the statement stopped at the refused row): the rows before it are sent again, the
    // candidates alone, then the rest, a few statements for each refused row; where that count does not
    // tell, the statement is split in two and each half sent again (about 2·log2(n) statements for one
    // refused row among n). On a table without transactions (its engine's property, read at the first
    // refusal) the rows before the refused one stay stored: they are not sent again, and the rows the
    // table holds are read to know them (by the key of leaveOutExisting(), or by the key the server gave
    // each row, compared value by value); a table where neither tells has the refusal raised.
    // Without it, the refusal is raised.
    // The rows gathered are held only as the statement's text: a refused row's values are those the
    // server reads from it (a text, a whole number, a double, a date, a time, a date and time, bytes, or
    // NULL), read back in one statement.
    void onRowRefused(std::function<void(const QVariantList& row, const DbError& error)> refused);

    // One row, a value for each of the columns. May send the rows gathered before it.
    void add(const QVariantList& row);
    // One row written ahead by a RowValueWriter of the inserter's connection, a value for each of the
    // columns; not with leaveOutExisting(). May send the rows gathered before it.
    void addWritten(const QByteArray& values);
    // Sends what is gathered and commits the transaction begun.
    InsertedRows finish();

private:
    struct State;
    std::unique_ptr<State> d_;
};

// Why the server refused a row (RowInserter::onRowRefused), in Portuguese, for the person reading the
// rows left out: by the refusal's number a text longer than its column takes, a number out of its
// column's range, a key the table holds already, an empty value where the column takes none, a value
// the column does not take; the column named as the server's words name it; the number for support
// (NumberedSentence). Any other refusal is the server's, told by its number. The server's own words stay
// for the details (ServerWords).
QString RowRefusalText(const DbError& e);

// ":<prefix>0,:<prefix>1,..." for `values`, each bound into `params`: the list of an "in (...)".
QString BindList(const QVariantList& values, const QString& prefix, Params& params);

// The rows `select` reads (a read, Database::read), each as its first `columns` values in their order: rows
// to insert by their values (InsertRows) after a plain read found them missing. Unlike an
// "insert ... select", such an insert holds the table's auto-increment lock only while it takes its keys,
// never while its read waits for a row another transaction holds.
QList<QVariantList> ReadValueRows(Database& db, const QString& select, const Params& params, int columns);

namespace detail {
// The most one statement of many rows holds whatever the packet, in bytes (the default packet of MariaDB
// and MySQL): the statement and its copies while it is made and sent stay a few tens of megabytes however
// large the server's packet is.
constexpr qint64 kMostStatementBytes = 16 * 1024 * 1024;
// Whether a statement of many rows of `bytes`, as sent, may go.
bool Fits(const Database& db, qint64 bytes);
}  // namespace detail

}  // namespace tessaly::db
