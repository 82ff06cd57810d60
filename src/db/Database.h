#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tessaly::db {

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
    int readTimeoutSeconds = 30;

    // Applies porta.txt, banco.txt and sys.txt (in that order) over `base`, and the
    // [database] user/password of the settings file.
    static ConnectionSettings fromFiles(const ConnectionSettings& base);
    static ConnectionSettings fromFiles();
};

// A statement failed; message() holds the server's text.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql, const QString& nativeCode);
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    QString nativeCode() const { return code_; }
    bool connectionLost() const;

private:
    QString message_;
    QString sql_;
    QString code_;
};

// Values bound to ":name" placeholders.
using Params = QVariantMap;
using Row = QVariantMap;

class Database {
public:
    explicit Database(const QString& connectionName = "tessaly");
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the connection and runs the after-connect steps. False (with the
    // server's text in `error`) when the server cannot be reached.
    bool open(const ConnectionSettings& settings, QString* error = nullptr);
    void close();
    bool isOpen() const;
    const ConnectionSettings& settings() const { return settings_; }
    QSqlDatabase handle() const;
    QString connectionName() const { return name_; }

    // One statement with its bound values. Decimals come back exactly (as text).
    // Throws DbError. A statement without values runs unprepared (DDL, SHOW).
    QSqlQuery exec(const QString& sql, const Params& params = {});
    // Rows changed (matched rows for UPDATE, see CLIENT_FOUND_ROWS off: changed rows).
    int execAffected(const QString& sql, const Params& params = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    std::optional<Row> first(const QString& sql, const Params& params = {});
    QList<Row> rows(const QString& sql, const Params& params = {});
    // Key of the row the last INSERT of this connection created.
    qint64 lastInsertId();

    // Steps run after every successful (re)connect: schema upkeep and the like.
    void setAfterConnect(std::function<void(Database&)> step) { afterConnect_ = std::move(step); }

    // Lost connection: two silent reconnects 50 ms apart, then `askRetry`; Yes tries
    // once more. When that fails, or the answer is No, `giveUp` is called with the
    // message to show (empty after a No); it is expected to end the program.
    void setConnectionLostHandlers(std::function<bool()> askRetry, std::function<void(const QString&)> giveUp);

    // The program's one connection (both local connections of the school database).
    static Database& main();
    static bool hasMain();
    static void setMain(Database* db);

private:
    QSqlQuery run(const QString& sql, const Params& params);
    bool reconnect();
    void handleLostConnection();

    QString name_;
    ConnectionSettings settings_;
    std::function<void(Database&)> afterConnect_;
    std::function<bool()> askRetry_;
    std::function<void(const QString&)> giveUp_;
    bool inAfterConnect_ = false;
};

// Commits only when told to; rolls back when it goes out of scope otherwise.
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

// A table or column name chosen at run time must pass this (letters, digits, _);
// returns it back-quoted. Throws DbError otherwise.
QString Identifier(const QString& name);

}  // namespace tessaly::db
