#pragma once

#include <QString>

namespace tessaly::db {

// What a statement does to the transaction open in its session, known by what the statement is (after
// blanks, comments, the server's versioned comments "/*!...*/" and a "SET STATEMENT ... FOR"). The
// statements an administrator types (the SQL command window, the lines of an update script) may be of any
// kind; the server's status after a refused one says only that no transaction is open any more, the same
// whether it recorded the transaction or undid it.
enum class StatementKind {
    Other,          // runs inside the open transaction: a read, a write, a SET, a savepoint
    Commit,         // COMMIT: records it
    Rollback,       // ROLLBACK (not to a savepoint): undoes it
    AutocommitOff,  // SET autocommit = 0: the statements after it open a transaction of their own
    // The server records (commits) the open transaction before it runs these, also when the statement then
    // fails (a missing table, a wait for a table given up):
    Begin,         // BEGIN, START TRANSACTION: and opens another
    AutocommitOn,  // SET autocommit = 1, where it was 0
    // data definition (ALTER, CREATE, DROP, TRUNCATE, RENAME; not a temporary table's CREATE or DROP),
    // LOCK TABLES and UNLOCK TABLES (this one while tables are locked), accounts and rights (GRANT, REVOKE,
    // SET PASSWORD, SET DEFAULT ROLE), a table's upkeep (ANALYZE, CHECK, OPTIMIZE, REPAIR TABLE), FLUSH,
    // RESET, CACHE INDEX and LOAD INDEX INTO CACHE (where the engine keeps such a cache), INSTALL, UNINSTALL,
    // replication's (CHANGE MASTER, START and STOP SLAVE), SHUTDOWN
    RecordsFirst,
    // Runs statements the program does not see (the CALL of a procedure, the EXECUTE of a prepared
    // statement, a compound statement, XA, a SET autocommit to a value it does not read): it may record the
    // open transaction, or undo it.
    Unseen,
};

StatementKind KindOfStatement(const QString& sql);

// The server records the open transaction before it runs a statement of `kind`, whatever then becomes of it.
inline bool RecordsTransactionFirst(StatementKind kind) {
    return kind == StatementKind::Begin || kind == StatementKind::AutocommitOn || kind == StatementKind::RecordsFirst;
}

}  // namespace tessaly::db
