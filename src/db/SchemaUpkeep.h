#pragma once

// One run of the upkeep (RunSchemaUpkeep) as an object: what it has read of the database, where it
// stands, and its steps, in files by what they change: Schema.cpp (the look, the lock, the walk over the
// tables), SchemaBringUp.cpp (the columns and indexes of one table), SchemaRowSteps.cpp (the steps that
// rewrite or remove rows: text dates, repeated rows). Only those files include this.
#include "db/Database.h"
#include "db/Schema.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaly::db::detail {

struct PresentColumn {
    QString name;
    ColumnType type;
    bool nullable = true;
    QString charset, collation;  // of a text column; empty for others
    QString comment;             // the school's own comment on it; empty for none
};

struct PresentIndex {
    QString name;
    QStringList columns;  // lower case, in the index's order
    bool unique = false;
    QList<QPair<QString, int>> parts;  // each column as the catalogue names it, with its prefix length (0: none)
    QString kind;                      // "FULLTEXT", "SPATIAL", or empty for an ordinary one
};

// What an index of the program's definitions is for, beside its columns: "FULLTEXT", "SPATIAL", or empty
// for an ordinary (B-tree or hash) one, plain or unique. One kind never stands for another.
QString ProgramIndexKind(const IndexDef& ix);

// What the upkeep's window says of a table becoming InnoDB.
inline constexpr const char* kConvertingStep = "convertendo a tabela para InnoDB";

// The server gave a statement up waiting for a lock another connection holds.
inline bool IsLockTimeout(const DbError& e) { return e.nativeCode() == QLatin1String("1205"); }

// A look at the database met a change to make (see RunSchemaUpkeep).
struct ChangeAhead {};

// The connection dropped in the middle of the upkeep: nothing more is sent (see RunSchemaUpkeep).
struct ConnectionGone {
    DbError error;
};

class Upkeep {
public:
    Upkeep(Database& db, const QList<TableDef>& schema, const UpkeepOptions& options);
    UpkeepReport run();

private:
    // Found: refused, but another workstation's upkeep had made the change (see attemptOrFind).
    enum class Outcome { Done, Found, Failed, Postponed };

    // ---- Schema.cpp
    // A refusal as the report lists it, `what` being the statement refused (or, with `label`, the step
    // the program names so); the server's words kept beside it, a missing right apart, and the sentence
    // the person starting the program reads of it (refusalSentence).
    QString failure(const QString& what, const DbError& e, const QString& label = {});
    QString refusalSentence(const QString& label, const DbError& e) const;
    // A refusal of a step that is no statement of a table (the seed rows, the roll-forward), as the
    // program names it.
    QString stepFailure(const QString& step, const DbError& e);
    // A statement that met a dropped connection ends the upkeep: none is sent on another connection
    // (the named lock and the session's short waits went with this one).
    static void leaveIfLost(const DbError& e);
    void useShortWaits();
    void working(const QString& table, const QString& step);
    UpkeepProgress where() const;
    void tell();
    // A change of the current table could not get it (its try took `triedMs`): when the table has no
    // transactions, waits a moment (telling `progress`) and says to try again, while the start's waits
    // together stay within `tableWaitSeconds` and nobody stopped them.
    bool waitForHeldTable(qint64 triedMs);
    // The person starting the program has stopped the start's wait (UpkeepOptions::stopWaiting).
    bool waitStopped();
    // `sql` as sent: a change of a table without transactions takes the table whole before it starts, and
    // on MariaDB does not wait for it (see RunSchemaUpkeep).
    QString onFreeTable(const QString& sql);
    // The table's engine has transactions now: its rows may be written, by the upkeep's own steps first.
    void becameTransactional(const QString& key);
    // What the run leaves without transactions, in the report and for the program's statements.
    void noteTablesWithoutTransactions();
    void prepareForChanges();
    // One change, sent once; a refusal of the server is left in `refused` for the caller to judge.
    Outcome send(const QString& sql, const Params& params, std::optional<DbError>& refused);
    Outcome attempt(const QString& sql, const Params& params = {});
    void readCatalogue(const QString& only);
    Outcome attemptOrFind(const QString& sql, const QString& table, const std::function<bool()>& made);
    void postpone(const QString& name);
    void walk();
    QVariant lockStatement(const QString& call, const Params& params);
    bool takeLock();
    void releaseLock();
    // What the server's engines table says of the table's engine: it has transactions, or it has none
    // (MyISAM, Aria, whatever it is called). Neither for an engine the server does not list.
    bool hasTransactions(const QString& key) const;
    bool lacksTransactions(const QString& key) const;

    // ---- SchemaBringUp.cpp
    // Adds what one existing table lacks; false when a change could not get the table's lock.
    bool bringUp(const TableDef& t, const QString& key);
    bool addColumns(const TableDef& t, const QString& key);
    bool changeColumns(const TableDef& t, const QString& key);
    bool nameIndexes(const TableDef& t, const QString& key);
    bool addIndexes(const TableDef& t, const QString& key);
    // The ", ENGINE=InnoDB" a copying change of a table without transactions carries, and what the window
    // says of it.
    QString withEngine(const QString& key, const QStringList& items) const;
    QString engineStep(const QString& key, const QString& step) const;
    void engineChanged(const QString& key);

    // ---- SchemaRowSteps.cpp
    // Makes a table whose engine has no transactions (MyISAM, Aria, ...) an InnoDB one, before a step
    // removes or rewrites its rows: Done when it has transactions (now or already).
    Outcome makeTransactional(const QString& key);
    Outcome inTransaction(const std::function<Outcome()>& work);
    Outcome convertTexts(const QString& realName, const ColumnDef& c, const PresentColumn& present, bool* nullable);
    Outcome removeRepeatedRows(const TableDef& t, const QString& table, const IndexDef& ix);
    Outcome mergeRepeatedRows(const TableDef& t, const QString& table, const QString& key, const IndexDef& ix,
                              const std::function<bool()>& covered);

    Database& db_;
    const QList<TableDef>& schema_;
    const UpkeepOptions& options_;
    UpkeepReport report_;
    // Where the changes stand, for `options.progress`: the table and what is being done to it, and the
    // tables the changes have reached so far, in order.
    QString currentTable_, currentStep_, toldTable_, toldStep_;
    QStringList reached_;
    // A refusal for want of a right, by its line: the table it concerns.
    QHash<QString, QString> deniedLines_;
    std::optional<LongStatements> longScope_;
    bool shortWaits_ = false;
    // The upkeep first looks: it walks the tables as for the changes, but the first change a table needs
    // ends that table's walk (ChangeAhead), which then goes on the list of tables to change.
    bool looking_ = true;
    QStringList tablesToChange_;
    // What the database has (readCatalogue), by lower table name.
    QHash<QString, QString> engines_;
    QHash<QString, QString> transactions_;  // the engines table's word for its engine: "YES", "NO", or none
    QHash<QString, QString> realNames_;
    QHash<QString, QStringList> columns_;                           // column names in order
    QHash<QString, QHash<QString, PresentColumn>> presentColumns_;  // lower column -> column
    QHash<QString, QList<PresentIndex>> indexes_;
    // What the start has waited for other workstations so far (another start's upkeep, tables held).
    qint64 waitedMs_ = 0;
    bool triesAgain_ = false;  // the next try follows a wait for its table (UpkeepProgress::again)
    bool renameUnknown_ = false;  // the server refused RENAME INDEX as unknown syntax
    bool catalogueRead_ = false;  // what the tables' engines are is known
    QStringList created_;
    bool locked_ = false;
};

}  // namespace tessaly::db::detail
