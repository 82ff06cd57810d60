#pragma once

// A statement's values written into its text by the connection, so that the server gets the whole
// statement in one request and answers in one round trip (a prepared statement costs a prepare, a
// reset and an execute). Only the db layer calls this (Database, and the statements of many rows of
// ManyRows.h): nowhere else is a value turned into SQL.

#include "db/Database.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

namespace tessaly::db {

// One ":name" placeholder of a statement: where it starts, how long it is (the colon included), and
// its name.
struct Placeholder {
    qsizetype position = 0;
    qsizetype length = 0;
    QString name;
};

// The ":name" placeholders of `sql` in order (a name is letters, digits and "_"; "::name" is none),
// outside quoted texts and names ('...', "...", `...`, a doubled quote staying inside, a backslash
// escaping the next character unless `backslashEscapes` is false, as the server's
// NO_BACKSLASH_ESCAPES mode says) and outside comments ("-- " and "#" to the end of the line,
// "/* ... */", the version-gated "/*! ... */" and "/*M! ... */" too: the server ends such a comment at
// the first "*/", even one a value written inside it would hold). ":=" is an assignment.
QList<Placeholder> FindPlaceholders(const QString& sql, bool backslashEscapes = true);

// Whether a bound value is NULL, as Qt's binding took it: an invalid QVariant, a null of any type,
// a null QString or QByteArray, a null QDate, an invalid QTime or QDateTime. An empty text is not.
bool IsNullValue(const QVariant& value);

// True when `params` carry bytes (QByteArray) too many to double as hexadecimal text within the
// server's packet: such a statement goes as a prepared one, its bytes as they are.
bool CarriesLargeBytes(const Params& params);

// What a prepared statement of `sql` with `params` sends at most, in bytes: its text, and each value
// as it travels (bytes as they are, a text as UTF-8).
qint64 PreparedSize(const QString& sql, const Params& params);

// `sql` with each placeholder replaced by its value in `params` written as an SQL literal, by the
// open MySQL/MariaDB `connection` (its own escaping, for its character set and its
// NO_BACKSLASH_ESCAPES mode):
// - NULL for IsNullValue();
// - bool as 1 or 0, integers as themselves, a double as an exact approximate-value literal
//   ("1.1e0": a double on the server, as a bound double was);
// - QDate, QTime and QDateTime from their own fields, whatever their zone, as DATE'...', TIME'...'
//   and TIMESTAMP'...' (with six decimals of the second when its milliseconds are not 0);
// - QByteArray as a binary string (_binary X'...');
// - anything else as its text (QVariant::toString), escaped by the connection.
// Throws DbError for a placeholder `params` has no value for, for a double that is not a number or is
// infinite, for a date outside the years 1 to 9999, and for a connection whose character set is not utf8mb4 (the text
// goes as UTF-8: escaped for another set, a value could close its quotes).
QString WithValues(const QSqlDatabase& connection, const QString& sql, const Params& params);

// A date the server's types hold (years 1 to 9999), and a double that is a number: anything else is
// refused (DbError with `sql`) before it is written, since the server would refuse the whole statement in
// its own words or store another value.
void CheckDateRange(const QDate& d, const QString& sql);
void CheckFinite(double value, const QString& sql);
// A date as the server reads it ("2026-12-17"), and a time ("13:14:15", or with its microseconds
// "13:14:15.016000", as a bound time carries them), appended to `out`.
void AppendDateText(QByteArray& out, const QDate& d);
void AppendTimeText(QByteArray& out, const QTime& t);

// `values`, each written as WithValues writes it for the open `connection`, separated by commas, appended
// to `out` in UTF-8: a row of a VALUES list, or a single value, as the statements of many rows
// (ManyRows.h) gather them, each measured as it will be sent. Throws as WithValues does.
void AppendValues(QByteArray& out, const QSqlDatabase& connection, const QVariantList& values);
// The open `connection`'s rule for writing texts (its NO_BACKSLASH_ESCAPES mode), read on its own thread;
// throws as WithValues does for a connection that is not in utf8mb4.
bool WritesWithBackslashes(const QSqlDatabase& connection);
// The same as AppendValues, on any thread, by that rule: what the client library writes for a utf8mb4
// connection in that mode.
void AppendValues(QByteArray& out, bool backslashEscapes, const QVariantList& values);

// `sql` for a prepared statement: each of its placeholders, as WithValues reads them (outside quotes
// and comments, in the open `connection`'s escaping mode), made a "?", and the value of each appended
// to `values` in order. Throws DbError for a placeholder `params` has no value for.
QString PositionalForm(const QSqlDatabase& connection, const QString& sql, const Params& params, QVariantList* values);

// Whether the open `connection`'s session holds a transaction, as the server said with its last answer
// (the status it sends with every statement's end, what its @@in_transaction reads): no round trip. False
// when the connection is not open. A refused statement's answer carries no status: after one, this still
// says what held before it.
bool TransactionOpenByLastAnswer(const QSqlDatabase& connection);

// The server's id of the open `connection`'s session (what its CONNECTION_ID() answers), as the server gave
// it when the connection was made: no round trip. 0 when the connection is not open.
qint64 ServerConnectionId(const QSqlDatabase& connection);

// The SQLSTATE the client library holds for the last statement `connection` sent ("40001", "HY000",
// "00000" when it went through); empty when the connection is not open.
QString LastSqlState(const QSqlDatabase& connection);

}  // namespace tessaly::db
