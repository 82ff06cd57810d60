#pragma once

#include "db/Database.h"

#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <memory>

namespace tessaly::db {

// The session of the statements an administrator types (the SQL command window, the lines of an update
// script): a connection of its own, with the settings of the program's connection it is made beside and
// a name of its own, opened at its first statement and closed with the object (or by close()). What he
// sets there (SET NAMES, a collation, sql_mode, the time zone, his variables, a transaction he leaves
// open) lasts for his next statements, as he expects, and never reaches the program's connection: the
// program's statements run in a session nothing typed has touched.
//
// His statements may be long (an ALTER of a big table): they run under the long read timeout
// (long_read_timeout), never cut by the ordinary one while the server still works on them. They wait as
// long for a row or a table another workstation holds (a report reading the table he alters): up to
// LockWaitSeconds(), shorter than that timeout, so that a wait that does not end well ends as a lock
// conflict (DbError::lockConflict), never as a lost session.
//
// His session never ends unseen. Whatever ends it (the connection dropped, a statement past even the long
// timeout, the server's wait_timeout while he was idle, a KILL from elsewhere, his own KILL CONNECTION_ID(),
// which answers 1927), the statement that meets the end says so, and what became of the transaction he had
// open: undone by the server with the session, when the statement records nothing; not known, when it is one
// that records the transaction (a COMMIT, an ALTER) and its answer never came (OutcomeUnknownText). Before
// such a statement the session is looked at: one found ended already took the transaction with it, undone,
// and the statement is not sent (SessionEndedBeforeSentText). Nothing is sent again for him: that statement
// is not run in another session, and only his next one opens a new session.
//
// Nor does his transaction end unseen, and what is said of it is what the server did. A refusal that ends
// the transaction he had open (a deadlock, a lock wait the server answers by undoing the transaction, any
// other), as the server's status says after it, undid it (TransactionUndoneText); a COMMIT he sends after
// that, with no transaction open since, commits nothing and is refused by CommitWithoutTransactionText(), so
// that it never reads as success. But the server records the open transaction before it runs a statement of
// data definition, LOCK TABLES, BEGIN and the others of its list (StatementKind), whether the statement then
// runs or is refused: the status after it is the same as after an undoing, and only the statement's kind
// tells them apart. Such a statement says the transaction was recorded (RecordedBeforeRefusalText, or
// transactionEnd() after one that ran), never undone.
class TypedSession {
public:
    explicit TypedSession(const Database& program);
    // The same, opened with `settings` (those of the program's connection).
    explicit TypedSession(const ConnectionSettings& settings);
    ~TypedSession();
    TypedSession(const TypedSession&) = delete;
    TypedSession& operator=(const TypedSession&) = delete;

    // What became of the transaction open before his last statement, as far as the program knows.
    enum class TransactionEnd {
        None,      // none was open, it is still open, or his statement ended it as it says (COMMIT, ROLLBACK)
        Undone,    // the server undid it: the statement's refusal, or the session's end under one that records nothing
        Recorded,  // the server recorded it before it ran the statement, whether the statement then ran or not
        Unknown,   // recorded or not: the answer of a statement that records it never came, or a statement the
                   // program does not see into (a procedure's CALL) ended it
    };

    // Runs `sql` as he typed it: no value is written into it, no index hint is taken out, and it is sent
    // once. A statement larger than the server's packet is refused before it is sent (the sentence of
    // detail::TooLargeText), and the session stays as it was. Throws DbError: the server's refusal in its
    // own words, or, when the session cannot be opened, ConnectFailureText(); a session that ended, told
    // as above (DbError::told(), the server's words and number kept for support), and then ended() holds
    // until the next statement; a refusal that ended his transaction, told as above. transactionEnd() says,
    // until the next statement, what became of the transaction open before it, also after one that ran.
    QSqlQuery exec(const QString& sql);
    // Whether his session holds a transaction that is neither committed nor rolled back (BEGIN, START
    // TRANSACTION, or autocommit off with work done), as the server itself says; false when no session is
    // open. Throws as exec() does: a session found ended has no transaction any more.
    bool inTransaction();
    // The same, as the server said with its answer to his last statement, without asking it again.
    bool transactionOpen() const;
    // The last statement met the end of his session (see exec()).
    bool ended() const { return ended_; }
    TransactionEnd transactionEnd() const { return end_; }
    bool transactionUndone() const { return end_ == TransactionEnd::Undone; }
    // The server's id of his session's connection (its CONNECTION_ID()), known from the moment it is made;
    // 0 while none is open. Read from any thread: the one end of his statement another connection may ask
    // for (KILL QUERY) is of this id, never a session found by what it runs.
    qint64 connectionId() const { return connectionId_; }
    // From any thread: his next statement, and the one about to go, are not sent (exec() refuses them with
    // NotSentText()), until allowStatements().
    void holdStatements() { held_ = true; }
    void allowStatements() { held_ = false; }
    // From another thread: holds his statements (holdStatements()), and ends the one the server runs for him
    // there by a KILL QUERY sent on `other` (a connection of the calling thread), naming his session's own id;
    // nothing is sent while no session is open. A KILL that comes between two of his statements ends none:
    // the caller sends it again while the statement has not ended.
    void stop(Database& other);
    // Ends the session: his open transaction, if any, is rolled back by the server.
    void close();
    bool isOpen() const;
    // The settings his session is opened with (those of the program's connection).
    const ConnectionSettings& settings() const { return settings_; }

    // How long his statements wait for another workstation's row or table: under half the long read
    // timeout, at least a second.
    static int LockWaitSeconds(const ConnectionSettings& settings);

    // What he reads when his session ended at a statement (`e`, the error it met): that it ended, that the
    // transaction open in it (`transactionOpen`) was undone with it, and that his settings are gone; with no
    // transaction open, that the statement may have run.
    static QString SessionEndedText(const DbError& e, bool transactionOpen);
    // His session had ended before a statement that records his transaction was sent: not sent, and the
    // transaction undone with the session.
    static QString SessionEndedBeforeSentText(const DbError& e);
    // His session ended under a statement that records his transaction (a COMMIT, an ALTER) before its
    // answer came: the transaction may have been recorded; he checks before repeating.
    static QString OutcomeUnknownText(const DbError& e);
    // What he reads when the refusal `e` of a statement ended the transaction he had open: the server undid
    // it, nothing of it is stored, and the statements after it run outside any transaction.
    static QString TransactionUndoneText(const DbError& e);
    // The refusal `e` of a statement before which the server recorded his transaction: recorded, and the
    // statements after it run outside any transaction.
    static QString RecordedBeforeRefusalText(const DbError& e);
    // A statement that ran, before which the server recorded his transaction; `another`: it opened a new one.
    static QString RecordedText(bool another);
    // A statement ended his transaction without the program knowing how (a procedure's CALL, which it does not
    // see into): refused (`e`) or not, recorded or undone, the server does not say.
    static QString EndedUnseenText(const DbError* e);
    // What he reads of a COMMIT sent after his transaction was undone, with none open since.
    static QString CommitWithoutTransactionText();
    // A statement not sent, as asked (holdStatements()).
    static QString NotSentText();

private:
    // Opens the session when none is open; throws as exec() does.
    void openSession(const QString& sql);
    // Closes the connection the end of the session was met on: the next statement opens another.
    void endSession();

    ConnectionSettings settings_;
    std::unique_ptr<Database> connection_;
    bool ended_ = false;
    TransactionEnd end_ = TransactionEnd::None;
    std::atomic<qint64> connectionId_{0};
    std::atomic<bool> held_{false};
    // His transaction went (undone by a refusal, or with the session) and none has opened since.
    bool transactionLost_ = false;
};

}  // namespace tessaly::db
