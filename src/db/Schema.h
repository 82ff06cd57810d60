#pragma once

#include "db/Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>

namespace tessaly::db {

struct ColumnDef {
    QString name;        // as written, without back-quotes
    QString definition;  // type and options, as written after the name
};

struct IndexDef {
    QString name;         // may be empty
    QStringList columns;  // column names, prefix lengths removed
    QString definition;   // the whole item, e.g. "KEY `ix` (`a`,`b`(10))"
    bool primary = false;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    QString createStatement;  // the CREATE TABLE statement as written
    // Only extends a table that exists already (its owner defines it whole elsewhere);
    // never creates it. Marked in the .sql file by a line "-- extend" right before it.
    bool extendOnly = false;
    // A unique key added to an existing table first removes the rows that repeat its columns,
    // keeping the one with the lowest primary key. Marked by a line "-- keep lowest" before it.
    bool uniqueKeepsLowest = false;
    // A key (primary or unique) added to an existing table first merges the rows that repeat its
    // columns into one: the group's first row in this order (an ORDER BY list) stays, the others go.
    // Marked by a line "-- merge repeats by: <order>" before it; the start report says how many
    // rows went.
    QString mergeRepeatsBy;
    // Holds the school's money (titles, orders, cash movements, vouchers...): no statement of the program
    // writes it while it is left without transactions (TablesWithoutTransactions.h). Marked by a line
    // "-- money" before it.
    bool holdsMoney = false;
};

// Table names are written in lower case, in the definitions and in every statement, so the
// program works whether or not the server folds table names (lower_case_table_names).
//
// Reads the CREATE TABLE statements of a schema file. Other statements are ignored.
QList<TableDef> ParseSchema(const QString& sqlText);

// Every table definition the program carries (src/db/schema/*.sql), merged by name:
// a whole definition wins over extend-only ones, whose extra columns and indexes join it.
QList<TableDef> ProgramSchema();

struct UpkeepReport {
    QStringList createdTables;
    QStringList changes;  // statements run that changed something
    // "statement (erro N)" for a refusal of the server, "statement: text" for the program's own
    QStringList failures;
    // What the person starting the program reads of a line of `failures`: one Portuguese sentence naming
    // the table and what was being done to it, with the server's number; never the statement nor the
    // server's words.
    QHash<QString, QString> sentences;
    // The server's words of a line of `failures` or `deniedChanges` (ServerWords), for support.
    QHash<QString, QString> serverWords;
    // Tables whose changes the server refused because the account lacks a right they need (on the
    // database, the table, a column): each once, and the refusals' lines, apart from `failures`.
    QStringList denied;
    QStringList deniedChanges;
    // Tables whose changes could not get their lock within the short wait (a user's work held them: a
    // report, a transaction left open, a backup) and still lack them: the next start tries again.
    QStringList postponed;
    // Data the upkeep changed (rows removed or merged before a key), for the start report: told once the
    // rows are changed, whether or not the key then goes in.
    QStringList notices;
    // The program's tables still without transactions when the upkeep ended (a user's work held them past
    // the wait, the server refused to convert them, the connection dropped first), as the database names
    // them; the next upkeep tries them again. Meanwhile no transaction of the program writes them, and
    // those that hold money, also in `moneyWithoutTransactions`, no statement of the program writes
    // (TablesWithoutTransactions, db/TablesWithoutTransactions.h, which the upkeep keeps up to date).
    QStringList withoutTransactions;
    QStringList moneyWithoutTransactions;
    // The person starting the program stopped the start's wait (UpkeepOptions::stopWaiting) while it waited:
    // what was still held then was left as at the deadline.
    bool waitStopped = false;
    // The connection dropped in the middle: the upkeep stopped there, nothing more was sent. What it did
    // stays (every change, and every step that rewrites rows, is whole or not made: no stored row is
    // lost); the next upkeep finds the rest to do.
    bool connectionLost = false;
    QString connectionLostWords;  // the server's or the driver's words with their number, for support
    int statements = 0;           // statements sent, the read-only ones included
};

// How long a change of the upkeep waits for a table (or a row) that another workstation holds. Every
// workstation that reads or writes the table meanwhile waits behind the change as long: a few times the
// longest the program's own work holds a table (a cash closing of 5,000 movements, a quarter of a
// second), so that this work never postpones a change, and no more.
inline constexpr int kUpkeepLockWaitSeconds = 2;

// How long, at most, a start waits for the upkeep another workstation's start is running (one upkeep at
// a time runs on a database): long enough for the conversion of a large school's tables. Past it the
// start goes on with its own upkeep beside the other, whose tables it then finds held or changed.
inline constexpr int kUpkeepWaitForOtherStartSeconds = 600;

// Sends one change of the upkeep (never its reads) to the server: db.exec unless a test puts the
// answer of another server in its place (an older one that does not know a statement, say).
using UpkeepStatementRunner = std::function<void(Database& db, const QString& sql, const Params& params)>;

// Where the upkeep stands, told before each change it sends and while it waits for another
// workstation's upkeep; never told on a database that is up to date.
struct UpkeepProgress {
    bool waiting = false;  // for the upkeep of another workstation
    // For `table`, which another workstation is using, to make it InnoDB.
    bool tableHeld = false;
    // While it waits: what the start has waited for other workstations so far, in all (the other start's
    // upkeep and every table held), and the most it waits for what it waits for now (its deadline).
    int waitedSeconds = 0;
    int waitLimitSeconds = 0;
    // The step told before, tried again after a wait for its table: the try finds the table held again at
    // once, or is the change itself, which may take a while.
    bool again = false;
    QString table;        // the table being changed, as the database names it
    QString step;         // what is being done to it, in Portuguese ("acrescentando colunas")
    int tableNumber = 0;  // its place among the tables to change, from 1
    int tables = 0;       // the tables to change
};
using UpkeepProgressReport = std::function<void(const UpkeepProgress&)>;

struct UpkeepOptions {
    int lockWaitSeconds = kUpkeepLockWaitSeconds;
    int otherStartWaitSeconds = kUpkeepWaitForOtherStartSeconds;
    // The start's one deadline for tables without transactions that other workstations hold: how long, at
    // most, it waits for them in all, whatever their number, counting what it waited for another start's
    // upkeep (told to `progress`); 0: one try each.
    int tableWaitSeconds = kUpkeepWaitForOtherStartSeconds;
    UpkeepStatementRunner runner;
    UpkeepProgressReport progress;
    // Asked while the start waits (for another start's upkeep or a table held): true once the person
    // starting the program has stopped the wait. Nothing more is waited for then: a table still held is left
    // as at the deadline, and the rest that needs no wait is done.
    std::function<bool()> stopWaiting;
};

// Brings the connected database up to the program's tables: creates the missing
// tables (and gives a new database its seed rows), adds missing columns and indexes,
// widens a column narrower than its definition (longer char/varchar/text, larger integer or
// decimal, date to datetime; never the other way; a text keeps its character set, and any column the
// school's comment on it), turns a text column defined as a date into
// one (every stored spelling, in any character set and collation, read by the program as it reads a
// stored text such as "05/03/2012 14:07:09" and written in the server's form, unreadable ones emptied,
// also in a column that refused NULL or was too narrow for that form), makes every one of the program's
// tables whose engine has no transactions (as the server's engines table says: MyISAM, Aria, ...)
// InnoDB, and rolls the school-year dates forward once a year.
// One upkeep at a time runs on a database: the changes are made under the server's named lock of the
// database (GET_LOCK, no privilege needed). A start that finds another one's upkeep running waits for
// it (at most `otherStartWaitSeconds`, telling `progress`), then reads the tables again and finds the
// work done. Looking costs a fixed handful of reads and takes no lock: a database that is up to date
// (and no upkeep running) is left at that, with only the roll-forward's read.
// Every change waits at most `lockWaitSeconds` for its table; one that cannot get it (a user's report,
// an open transaction, a backup holds the table) is skipped with the rest of its table's changes, and
// the table is named in `postponed`: the next start tries again. A start never waits for a user's work
// beyond that, but for a table without transactions: a change of it (its conversion, or the change that
// carries it) asks for the whole table before it starts, without waiting for it (on MariaDB; elsewhere
// for `lockWaitSeconds`), so it copies nothing and holds nobody back while the table is in use; it is
// asked for again every second until the table is free, within `tableWaitSeconds` for all such tables
// together, telling `progress`, and once it has the table it runs to its end. Money is never written on a
// table left so (`moneyWithoutTransactions`). Table changes run with the long read timeout
// (LongStatements).
// A step that rewrites or removes stored rows (texts becoming dates, rows that repeat a key about to be
// added) runs on a table with transactions, inside one: a table whose engine has none is made InnoDB
// first, and one that cannot be is left with its rows and its key for the next start. Such a step
// stopped anywhere (a refusal, a lock held, a dropped connection) leaves every row as it was.
// A change the server refuses is looked for again in the table, and one made meanwhile (by a start
// that gave up waiting, or an older program) counts as made, not as a failure. An index of the table
// stands for one of the program's when it has the same columns and kind (a full-text index never stands
// for an ordinary one). Indexes are renamed with RENAME INDEX; where the server does not know it,
// dropped and added again under their new names in one statement.
UpkeepReport RunSchemaUpkeep(Database& db, const QList<TableDef>& schema, const UpkeepOptions& options);
UpkeepReport RunSchemaUpkeep(Database& db, const QList<TableDef>& schema = ProgramSchema(),
                             int lockWaitSeconds = kUpkeepLockWaitSeconds, const UpkeepStatementRunner& runner = {});

// A column type as written in a definition or in the catalogue ("varchar(50)", "int(11) unsigned",
// "decimal(15,2)"), and whether `wanted` holds every value of `present` and more.
struct ColumnType {
    QString base;  // lower case: varchar, int, decimal, ...
    int length = -1;
    int scale = -1;
    bool isUnsigned = false;
    static ColumnType parse(const QString& definition);
};
bool IsWider(const ColumnType& wanted, const ColumnType& present);

// A day and a time of day as a stored text gives them, apart. No zone stands between the two (a DATETIME
// column holds none): a day whose local midnight the workstation's zone skips (America/Sao_Paulo moved
// its clocks forward at midnight on one day of each year from 1985 to 2018) is a day like any other.
struct StoredDateTime {
    QDate date;
    QTime time;  // 00:00 for a text that gives only the day
    bool isValid() const { return date.isValid() && time.isValid(); }
    // As the server reads it exactly: "yyyy-MM-dd HH:mm:ss", or "yyyy-MM-dd" without `withTime`.
    QString toSql(bool withTime) const;
};

// A stored text read as a date and time ("05/03/2012 14:07:09", "05/03/2012", "2012-03-05 14:07"), the
// day and the time each by itself; invalid when it is none.
StoredDateTime ParseStoredDateTime(const QString& text);

// A value read from a DATETIME column, a date or a text. The driver hands a DATETIME as a QDateTime on
// the local clock, invalid in an hour that clock skipped, but with its day and time whole: they are
// taken apart, so such a value reads as the day and time stored. Invalid for NULL or a text that is
// no date.
StoredDateTime StoredDateTimeOf(const QVariant& value);

// The yearly roll-forward of the parameter dates (part of the upkeep), alone: one read, and the update
// only when the row is behind, waiting at most `lockWaitSeconds` for the row. The rows moved.
int RollSchoolYearForward(Database& db, int lockWaitSeconds = kUpkeepLockWaitSeconds);

}  // namespace tessaly::db
