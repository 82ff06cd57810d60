#pragma once

#include "db/Database.h"

#include <QSqlQuery>
#include <QString>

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
// which answers 1927), the statement that meets the end is answered by the sentence of SessionEndedText():
// the session ended, the server undid a transaction open in it, and what he set there is gone. Nothing is
// sent again for him: that statement is not run in another session, and only his next one opens a new
// session.
//
// Nor does his transaction end unseen. A refusal that ends the transaction he had open (a deadlock, a lock
// wait the server answers by undoing the transaction, any other), as the server's @@in_transaction says
// after it, is answered by TransactionUndoneText() (the server's words and number kept for support), and
// transactionUndone() holds; a COMMIT he sends after that, with no transaction open since, commits nothing
// and is refused by CommitWithoutTransactionText(), so that it never reads as success.
class TypedSession {
public:
    explicit TypedSession(const Database& program);
    ~TypedSession();
    TypedSession(const TypedSession&) = delete;
    TypedSession& operator=(const TypedSession&) = delete;

    // Runs `sql` as he typed it: no value is written into it, no index hint is taken out, and it is sent
    // once. A statement larger than the server's packet is refused before it is sent (the sentence of
    // detail::TooLargeText), and the session stays as it was. Throws DbError: the server's refusal in its
    // own words, or, when the session cannot be opened, ConnectFailureText(); a session that ended, told
    // by SessionEndedText() (DbError::told(), the server's words and number kept for support), and then
    // ended() holds until the next statement; a transaction undone by the refusal, told by
    // TransactionUndoneText(), and then transactionUndone() holds until the next statement.
    QSqlQuery exec(const QString& sql);
    // Whether his session holds a transaction that is neither committed nor rolled back (BEGIN, START
    // TRANSACTION, or autocommit off with work done), as the server itself says (@@in_transaction); false
    // when no session is open. Throws as exec() does: a session found ended has no transaction any more.
    bool inTransaction();
    // The same, as the server said with its answer to his last statement, without asking it again.
    bool transactionOpen() const;
    // The last statement met the end of his session (see exec()).
    bool ended() const { return ended_; }
    // The last statement's refusal ended the transaction that was open before it (see exec()).
    bool transactionUndone() const { return undone_; }
    // Ends the session: his open transaction, if any, is rolled back by the server.
    void close();
    bool isOpen() const;
    // The settings his session is opened with (those of the program's connection).
    const ConnectionSettings& settings() const { return settings_; }

    // How long his statements wait for another workstation's row or table: under half the long read
    // timeout, at least a second.
    static int LockWaitSeconds(const ConnectionSettings& settings);

    // What he reads when his session ended at a statement (`e`, the error it met): that it ended, whether
    // that statement may have run, that an open transaction was undone and his settings are gone.
    static QString SessionEndedText(const DbError& e);
    // What he reads when the refusal `e` of a statement ended the transaction he had open: the server undid
    // it, nothing of it is stored, and the statements after it run outside any transaction.
    static QString TransactionUndoneText(const DbError& e);
    // What he reads of a COMMIT sent after his transaction was undone, with none open since.
    static QString CommitWithoutTransactionText();

private:
    ConnectionSettings settings_;
    std::unique_ptr<Database> connection_;
    bool ended_ = false;
    bool undone_ = false;
    // His transaction went (undone by a refusal, or with the session) and none has opened since.
    bool transactionLost_ = false;
};

}  // namespace tessaly::db
