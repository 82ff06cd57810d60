#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <QList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tessaly::db {

// A value of the connection files or of tessaly.ini that cannot be used, with the message that
// names the file and the value. A fatal one stops the start; otherwise the default is in force.
struct SettingsProblem {
    QString message;
    bool fatal = false;
};

// Where the program connects: the one-line files sys.txt, banco.txt and porta.txt
// (beside the program, then in the work folder) and the credentials of tessaly.ini.
struct ConnectionSettings {
    QString host = "localhost";
    QString database = "quivra";
    int port = 3306;
    QString user = "root";
    QString password;
    // The server's socket, used when the host is "localhost" (empty: the client's default).
    QString socket;
    int connectTimeoutSeconds = 10;
    // How long an ordinary statement may keep the server silent before the connection counts as
    // lost; statements run inside LongStatements get longReadTimeoutSeconds instead.
    int readTimeoutSeconds = 30;
    int longReadTimeoutSeconds = 3600;
    // The client library's compressed protocol, where the server offers it (a database across the
    // internet: fewer bytes on a slow link for a little processor time at either end).
    bool compress = false;

    // How long a statement waits for a row or a table another connection holds (innodb_lock_wait_timeout
    // and lock_wait_timeout, set on every connection the program opens): whole seconds, at least 1, at most
    // half the shorter read timeout and 10 s. A wait then ends as a lock conflict (1205), which the save runs
    // again and then tells, never cut by the read timeout as a lost connection; a statement's own work has
    // the rest. (A read timeout of 1 s holds no such wait: tessaly.ini's are 2 s at least.)
    int lockWaitSeconds() const;

    // Applies porta.txt, banco.txt and sys.txt (in that order) over `base`, and the [database]
    // values of tessaly.ini (user, password, socket, connect_timeout, read_timeout,
    // long_read_timeout). Every value is read strictly: porta.txt counts only its digits and must
    // give a port from 1 to 65535, banco.txt and sys.txt must not be empty, a timeout is a whole
    // number of seconds from 1 (the read timeouts from 2) to 86400. A bad file value keeps the value of
    // `base` and is a fatal problem; a bad timeout keeps the default and is reported.
    static ConnectionSettings fromFiles(const ConnectionSettings& base, QList<SettingsProblem>* problems);
    static ConnectionSettings fromFiles(const ConnectionSettings& base);
    static ConnectionSettings fromFiles();
};

// A statement failed. message() is the program's own Portuguese text, shown as it stands, unless
// serverText(): then it is the server's or the driver's own words (English as a rule), never shown to
// a clerk; the user reads a Portuguese sentence chosen by nativeCode() instead (UserText), and the
// words stay in the box's details for support (ServerWords).
class DbError : public std::runtime_error {
public:
    // What a connection lost or given up in the middle of a statement left of the operation
    // (connectionLost()).
    enum class Recorded {
        Maybe,     // a COMMIT, or a write outside a transaction: the server may have applied it
        Nothing,   // inside a transaction, before its COMMIT: the server rolls the transaction back
        ReadOnly,  // a read outside a transaction: there was nothing to record
    };

    DbError(const QString& message, const QString& sql, const QString& nativeCode, bool timedOut = false);
    // A refusal in the server's (or the driver's) own words, as Database raises it, with the SQLSTATE the
    // client library gave beside the number.
    static DbError fromServer(const QString& serverText, const QString& sql, const QString& nativeCode,
                              const QString& sqlState = {});
    QString message() const { return message_; }
    bool serverText() const { return serverText_; }
    // The server's or the driver's own words, kept for support also when message() is the program's
    // Portuguese text in their place (a statement given up, a lock conflict); empty when the program
    // itself refused.
    QString serverWords() const { return words_; }
    QString sql() const { return sql_; }
    QString nativeCode() const { return code_; }
    // The refusal's SQLSTATE ("40001", "HY000"); empty when the server gave none.
    QString sqlState() const { return state_; }
    bool connectionLost() const;
    // The server kept silent past the read timeout: the statement was given up (not sent again) and
    // the connection with it (a lost connection too: connectionLost()). message() is the Portuguese
    // text for the user; the next statement reconnects first.
    bool timedOut() const { return timedOut_; }
    // Meaningful for a lost connection: whether anything of the operation may have been recorded.
    Recorded recorded() const { return recorded_; }
    // The server ended the transaction the statement ran in: it rolled it back whole, and nothing more of it
    // runs (the connection refuses the transaction's next statements and its commit with this error). Known
    // by the refusal's SQLSTATE class 40 ("transaction rollback"), or, for a refusal of the server's own
    // class (HY) inside the program's transaction, by the server saying the transaction is gone while the
    // connection lives (a deadlock on a table's auto-increment lock comes as 1467).
    bool transactionEnded() const { return transactionEnded_; }
    // The server gave the statement up on a row or a table another connection holds: a deadlock however it
    // is reported (the transaction ended by the server, as above: 1213, 1467 of the auto-increment lock, a
    // cluster's certification failure), or a wait for a lock given up (1205, a row's or a table's). Run from
    // the start, the work may well go through. A refusal that ends nothing (1467 of an auto-increment that
    // reached its column's largest value) is none.
    bool lockConflict() const;
    // The same error with `secret` (a password the statement or the connection was given) blotted out
    // of every text it carries, so that no box, details or log can show it.
    DbError withoutSecret(const QString& secret) const;
    // The same error, told by the program's own Portuguese `message` whatever its number (UserText gives
    // that message); the server's words stay with it.
    DbError toldAs(const QString& message) const;
    bool told() const { return told_; }

private:
    friend class Database;
    QString message_;
    QString sql_;
    QString code_;
    QString words_;
    QString state_;
    bool transactionEnded_ = false;
    bool timedOut_ = false;
    bool serverText_ = false;
    bool told_ = false;
    Recorded recorded_ = Recorded::Maybe;
};

class Database;
namespace detail {
class RetryingWork;
}

// Values bound to ":name" placeholders.
using Params = QVariantMap;
using Row = QVariantMap;

class Database {
public:
    explicit Database(const QString& connectionName = "tessaly");
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the connection and runs the after-connect steps. False when the connection cannot be
    // made: `error` receives ConnectFailureText(), `details` the driver's own words with their number
    // for support (ServerWords; never the password).
    bool open(const ConnectionSettings& settings, QString* error = nullptr, QString* details = nullptr);
    void close();
    bool isOpen() const;
    const ConnectionSettings& settings() const { return settings_; }
    QSqlDatabase handle() const;
    QString connectionName() const { return name_; }

    // One statement with its bound values. Decimals come back exactly (as text).
    // Throws DbError. A statement without values runs unprepared (DDL, SHOW).
    // After a lost connection it reports its own error (see setConnectionLostHandlers).
    QSqlQuery exec(const QString& sql, const Params& params = {});
    // A read, as the caller vouches: it changes nothing and reads nothing that belongs to the connection
    // (the key of its last insert, its variables, its locks). After a lost connection outside a
    // transaction it runs again, once, on the new connection, so the first search after a server
    // restart answers. rows(), first() and scalar() are reads.
    // A statement the server keeps silent past the read timeout is neither: it is given up at once
    // (DbError::timedOut), never sent again, and the next statement runs on a new connection.
    // A statement that names an index the table does not have (an older database may hold it under
    // another name) runs without that index hint; so do the connection's later ones.
    QSqlQuery read(const QString& sql, const Params& params = {});
    // The largest statement the server takes (its max_allowed_packet), in bytes, read at every connect
    // (a reconnect and LongStatements' included); 0 when unknown. Every statement is measured against it
    // before it is sent: one with values whose text would pass it goes as a prepared statement (bytes as
    // they are, texts unescaped); one that would pass it that way too, or a statement without values
    // that passes it, is refused with detail::TooLargeText, never sent (the server would drop the
    // connection, and the session with it). The connection stays as it was.
    qint64 packetLimit() const { return packetLimit_; }
    // Whether a statement of `bytes` (its text as sent, in UTF-8) fits the server's packet with the room
    // the packet keeps beside it: what every statement is measured by. True when the limit is unknown.
    bool fits(qint64 bytes) const;
    // Rows touched: for an UPDATE the rows its WHERE found, also those that already held the new
    // values (the connection runs with CLIENT_FOUND_ROWS), so 0 means the row is not there.
    int execAffected(const QString& sql, const Params& params = {});
    // How long this session's statements wait for a row or a table another connection holds, both the
    // row locks' wait and the tables'; `seconds` omitted, the connection's own (settings().lockWaitSeconds(),
    // what every connection opens with).
    void setLockWait(std::optional<int> seconds = std::nullopt);
    // First column of the first row; an invalid QVariant when there is no row. (A read.)
    QVariant scalar(const QString& sql, const Params& params = {});
    std::optional<Row> first(const QString& sql, const Params& params = {});
    QList<Row> rows(const QString& sql, const Params& params = {});
    // Statements sent on this connection so far (a report's count must not grow with its rows).
    qint64 statementCount() const { return statements_; }

    // Hears every statement a caller sends on this connection, with its values and whether the caller
    // vouched for it as a read, before it runs (benchmarks replay what a window sent). Empty: none.
    using StatementTrace = std::function<void(const QString& sql, const Params& params, bool read)>;
    void setStatementTrace(StatementTrace trace) { trace_ = std::move(trace); }

    // A statement that writes rows of one of `tables` (lower case) is refused, as a program error
    // (std::logic_error), unless an OrderedWork is open on this connection (db/OrderedWrites.h).
    void guardOrderedWrites(const QStringList& tables) { orderedTables_ = tables; }

    // The indexes of the database were given new names (the upkeep): statements name them again.
    void forgetMissingIndexes() { missingIndexes_.clear(); }

    // Key of the row the last INSERT of this connection created.
    qint64 lastInsertId();

    // True when the server is a MariaDB (one reading of its version, kept): statements that use
    // its own syntax ("set statement ... for") fall back to plain ones on a MySQL server.
    bool isMariaDb();

    // Steps run after every successful (re)connect: schema upkeep and the like.
    void setAfterConnect(std::function<void(Database&)> step) { afterConnect_ = std::move(step); }

    // Lost connection: two silent reconnects 50 ms apart, then `askRetry`; Yes tries
    // once more. When that fails, or the answer is No, `giveUp` is called with the
    // message to show (empty after a No); it is expected to end the program.
    // The statement that met the lost connection still reports its error, except a read (read(),
    // rows(), first(), scalar()) outside a transaction, which runs again on the new one. Inside a
    // transaction the rest of that transaction is refused too: it never goes on, half done, on the
    // new connection.
    void setConnectionLostHandlers(std::function<bool()> askRetry, std::function<void(const QString&)> giveUp);

    // Transactions (see Transaction). Beginning one meets a lost connection like a statement
    // does, and then begins on the new connection. A transaction begun inside another joins it.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return transactionDepth_ > 0; }

    // The program's one connection (both local connections of the school database).
    static Database& main();
    static bool hasMain();
    static void setMain(Database* db);

private:
    friend class LongStatements;
    friend class TypedSession;
    friend class OrderedWork;
    friend class detail::RetryingWork;
    // Throws std::logic_error for a write of a guarded table outside an OrderedWork (OrderedWrites.cpp).
    void refuseUnorderedWrite(const QString& sql) const;
    // One statement, measured against the server's packet, sent once; no reconnect, no index hint
    // taken out.
    QSqlQuery run(const QString& sql, const Params& params);
    // The statement with its values, in one request when its text fits the server's packet.
    bool runWithValues(QSqlQuery& q, const QString& sql, const Params& params);
    // Throws detail::TooLargeText's refusal when `sql` (a statement without values) passes the packet.
    void refuseUnlessFits(const QString& sql) const;
    // run(), with the index hints that name an index the table does not have taken out.
    QSqlQuery runNamingIndexes(const QString& sql, const Params& params);
    QSqlQuery execute(const QString& sql, const Params& params, bool mayRunAgain);
    bool openHandle(const ConnectionSettings& settings, int readTimeoutSeconds, QString* error,
                    QString* details = nullptr);
    // The statement met a lost connection: the error as the caller hears it, saying what became of
    // the operation; a statement the server kept silent past the read timeout is given up here.
    DbError lostConnection(const DbError& e, DbError::Recorded recorded, qint64 waitedMs);
    bool reconnect();
    void handleLostConnection();
    // Reconnects before a statement when the last one left the connection behind (a timeout).
    void reconnectIfLeft();
    int currentReadTimeout() const;
    void refuseBrokenTransaction() const;
    // The server's refusal `e` as the caller hears it: inside the program's transaction, marked (and the
    // transaction with it) when the server ended that transaction (DbError::transactionEnded).
    DbError refused(const DbError& e);

    QString name_;
    ConnectionSettings settings_;
    std::optional<bool> mariaDb_;
    std::function<void(Database&)> afterConnect_;
    std::function<bool()> askRetry_;
    std::function<void(const QString&)> giveUp_;
    StatementTrace trace_;
    bool inAfterConnect_ = false;
    int transactionDepth_ = 0;
    qint64 statements_ = 0;
    bool transactionBroken_ = false;     // the connection was lost inside the open transaction
    // a transaction that joined it ended without its commit, or a statement of it was refused as written on
    // a table without transactions: the commit refuses
    bool transactionAbandoned_ = false;
    std::optional<DbError> endedBy_;     // the refusal with which the server ended the open transaction
    int retrying_ = 0;                   // works running under RetryOnLockConflict
    int longDepth_ = 0;
    bool reconnectFirst_ = false;  // the connection was given up (a read timed out): a new one first
    QStringList missingIndexes_;   // index names (lower case) the server said a table does not have
    qint64 packetLimit_ = 0;       // the server's max_allowed_packet, read at every connect (0: unknown)
    QStringList orderedTables_;    // written only inside an OrderedWork (guardOrderedWrites)
    int orderedWork_ = 0;          // OrderedWork open on the connection
};

// Statements that may keep the server busy longer than the read timeout (a big table's
// conversion, a whole-school job) run while one of these lives: the connection is opened again
// with the long read timeout, and again with the ordinary one when the last scope ends. A killed
// or unreachable server is still noticed, after the long timeout at worst. Begin it before the
// transaction of the job, never inside one (session values such as LAST_INSERT_ID do not survive).
class LongStatements {
public:
    explicit LongStatements(Database& db);
    ~LongStatements();
    LongStatements(const LongStatements&) = delete;
    LongStatements& operator=(const LongStatements&) = delete;

private:
    Database& db_;
};

// Commits only when told to; rolls back when it goes out of scope otherwise.
// Inside another transaction of the same connection it joins that one: its commit is left to the
// outer transaction, and ending it without commit makes the outer commit fail (nothing is written).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// What the user reads when a connection cannot be made: a Portuguese sentence chosen by the client's
// or the server's error number `code` (the server out of reach or unknown, the user or password
// refused, a database that does not exist or is not open to the user), naming the server, port,
// database or user it concerns and ending with the number for support; never the driver's text.
QString ConnectFailureText(const QString& code, const ConnectionSettings& settings);

// What the user reads when a transaction kept meeting another workstation on the same rows.
QString LockConflictMessage();  // "Outro usuário está alterando estes registros. Tente novamente."
// What the user reads of a failed statement, in Portuguese: the lock and lost-connection messages
// above, the program's own text as it stands, or, for the server's words, a sentence chosen by the
// error's number, with the number for support (NumberedSentence). ui::Dialogs shows it, with
// ServerWords() in the box's details.
QString UserText(const DbError& e);
// What the user reads of a lost connection (DbError::connectionLost), by what it left of the
// operation (DbError::recorded): nothing recorded inside a transaction before its COMMIT (try again);
// a COMMIT or a write on its own that may have been recorded (check first); a read that did not end.
// A statement the server did not answer in time says so.
QString ConnectionLostMessage(const DbError& e);

// The program's one rule for a refusal in the server's (or the driver's) own words, English as a
// rule: the person reads a Portuguese sentence with the number the refusal is known by, and support
// reads the words themselves, with that number, in the box's details.
//
// `sentence` with its "%1" replaced by " (erro N)", or by nothing when the error has no number:
//   NumberedSentence("O servidor recusou o comando%1.", e) == "O servidor recusou o comando (erro 1064)."
QString NumberedSentence(const QString& sentence, const DbError& e);
// The server's or the driver's own words with their number, for support: "Erro 1064: You have an
// error in your SQL syntax; ..." Empty when the error carries none (the program's own refusal).
QString ServerWords(const DbError& e);

// Runs `work`, a whole transaction (it begins and commits its own Transaction), and when the server
// gives it up on a lock conflict (DbError::lockConflict) runs it once more from the start: its rows
// are read again, so the second run sees what the other workstation wrote (a title now paid, a book
// now lent) and answers as it would for that state. When the second run meets a conflict too, or
// when `work` ran inside a transaction of the caller (nothing of it can be run again here), the
// conflict is raised as a DbError whose message is LockConflictMessage() and whose code stays the
// server's: never the server's own text.
// A write (an insert, an update, a delete: OrderedWrites.h's WrittenTables) sent outside any transaction and
// outside such a work is the connection's own to run again: given up on a lock conflict, the server kept
// nothing of it, and it is sent once more before the conflict is told.
template <typename Work>
auto RetryOnLockConflict(Database& db, Work&& work) -> decltype(work());

// The server's date and time, read into Clock so that stamps, the yearly roll-forward, clean-up
// cut-offs and the calendar follow the server on every workstation (see Clock::followServer).
void FollowServerClock(Database& db);

// " where a and b " of a statement's conditions, each a fixed text whose values are bound
// (":name"); empty when there are none. Spaced on both sides, so it joins a from clause and what follows.
QString Where(const QStringList& conditions);

// The statement without the index hints ("force index (...)", "use key for join (...)", "ignore
// index (...)") that name one of `names` (lower case); every other character as it was.
QString WithoutIndexHints(const QString& sql, const QStringList& names);

// A table or column name chosen at run time must pass this (letters, digits, _);
// returns it back-quoted. Throws DbError otherwise.
QString Identifier(const QString& name);

namespace detail {
[[noreturn]] void RaiseLockConflict(const DbError& e);
// While one lives, the work on `db` is run again by RetryOnLockConflict: the connection does not send a
// statement of it again by itself.
class RetryingWork {
public:
    explicit RetryingWork(Database& db) : db_(db) { ++db_.retrying_; }
    ~RetryingWork() { --db_.retrying_; }
    RetryingWork(const RetryingWork&) = delete;
    RetryingWork& operator=(const RetryingWork&) = delete;

private:
    Database& db_;
};
// What the user reads of a statement given up after `seconds` of the server's silence.
QString GivenUpText(DbError::Recorded recorded, int seconds);
// What the user reads of a statement of `bytes` that the server's packet of `limit` bytes
// (max_allowed_packet) cannot take: one sentence naming both sizes ("1,5 MB", "1.025 KB").
QString TooLargeText(qint64 bytes, qint64 limit);
}

template <typename Work>
auto RetryOnLockConflict(Database& db, Work&& work) -> decltype(work()) {
    const detail::RetryingWork retrying(db);
    for (int run = 1;; ++run) {
        try {
            return work();
        } catch (const DbError& e) {
            if (!e.lockConflict()) throw;
            if (run >= 2 || db.inTransaction()) detail::RaiseLockConflict(e);
        }
    }
}

}  // namespace tessaly::db
