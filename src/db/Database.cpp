#include "db/Database.h"

#include "core/Paths.h"
#include "core/Text.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

namespace tessaly::db {

namespace {
Database* g_main = nullptr;

bool isLostConnectionCode(const QString& code) {
    // 2006 server has gone away, 2013 lost connection during query,
    // 2002/2003 cannot reach the server, 2055 lost connection (system error).
    return code == "2006" || code == "2013" || code == "2002" || code == "2003" || code == "2055";
}
}  // namespace

// ---------------------------------------------------------------- settings

ConnectionSettings ConnectionSettings::fromFiles() { return fromFiles(ConnectionSettings{}); }

ConnectionSettings ConnectionSettings::fromFiles(const ConnectionSettings& base) {
    ConnectionSettings s = base;
    if (ConfigFileExists("porta.txt")) s.port = DigitsOnly(ReadFirstLine(FindConfigFile("porta.txt"))).toLongLong();
    if (ConfigFileExists("banco.txt")) s.database = ReadFirstLine(FindConfigFile("banco.txt")).trimmed();
    if (ConfigFileExists("sys.txt")) s.host = ReadFirstLine(FindConfigFile("sys.txt")).trimmed();
    s.user = Settings::text("database/user", s.user);
    s.password = Settings::text("database/password", s.password);
    s.socket = Settings::text("database/socket", s.socket);
    s.connectTimeoutSeconds = Settings::value("database/connect_timeout", s.connectTimeoutSeconds).toInt();
    s.readTimeoutSeconds = Settings::value("database/read_timeout", s.readTimeoutSeconds).toInt();
    return s;
}

// ---------------------------------------------------------------- errors

DbError::DbError(const QString& message, const QString& sql, const QString& nativeCode)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), code_(nativeCode) {}

bool DbError::connectionLost() const { return isLostConnectionCode(code_); }

QString Identifier(const QString& name) {
    // Letters, digits and "_", not digits alone (old tables have columns such as `2telefone`).
    static const QRegularExpression ok("^[A-Za-z0-9_]*[A-Za-z_][A-Za-z0-9_]*$");
    if (!ok.match(name).hasMatch()) throw DbError(QStringLiteral("Nome inválido: %1").arg(name), {}, {});
    return '`' + name + '`';
}

// ---------------------------------------------------------------- connection

Database::Database(const QString& connectionName) : name_(connectionName) {
    if (!QSqlDatabase::contains(name_)) QSqlDatabase::addDatabase("QMYSQL", name_);
}

Database::~Database() {
    if (g_main == this) g_main = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Database::handle() const { return QSqlDatabase::database(name_, false); }

bool Database::isOpen() const { return handle().isOpen(); }

bool Database::open(const ConnectionSettings& settings, QString* error) {
    settings_ = settings;
    QSqlDatabase db = handle();
    if (db.isOpen()) db.close();
    db.setHostName(settings.host);
    db.setDatabaseName(settings.database);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    QString options =
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
            .arg(settings.connectTimeoutSeconds)
            .arg(settings.readTimeoutSeconds);
    if (settings.host == QLatin1String("localhost") && !settings.socket.isEmpty() && !settings.socket.contains(';'))
        options += QStringLiteral(";UNIX_SOCKET=") + settings.socket;
    db.setConnectOptions(options);
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    if (afterConnect_ && !inAfterConnect_) {
        inAfterConnect_ = true;
        try {
            afterConnect_(*this);
        } catch (...) {
            inAfterConnect_ = false;
            throw;
        }
        inAfterConnect_ = false;
    }
    return true;
}

void Database::close() {
    QSqlDatabase db = handle();
    if (db.isOpen()) db.close();
}

void Database::setConnectionLostHandlers(std::function<bool()> askRetry, std::function<void(const QString&)> giveUp) {
    askRetry_ = std::move(askRetry);
    giveUp_ = std::move(giveUp);
}

bool Database::reconnect() {
    close();
    QString ignored;
    try {
        return open(settings_, &ignored);
    } catch (const DbError&) {
        return isOpen();
    }
}

void Database::handleLostConnection() {
    if (reconnect()) return;
    QThread::msleep(50);
    if (reconnect()) return;
    QThread::msleep(50);
    const bool again = askRetry_ ? askRetry_() : false;
    if (again) {
        if (reconnect()) return;
        close();
        if (giveUp_) giveUp_(QStringLiteral("Não é possível conectar o banco de dados"));
        return;
    }
    if (giveUp_) giveUp_(QString());
}

// ---------------------------------------------------------------- statements

QSqlQuery Database::run(const QString& sql, const Params& params) {
    QSqlQuery q(handle());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (auto it = params.cbegin(); it != params.cend(); ++it) q.bindValue(':' + it.key(), it.value());
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        if (!handle().isOpen() && text.isEmpty()) text = QStringLiteral("Sem conexão com o banco de dados");
        throw DbError(text, sql, e.nativeErrorCode());
    }
    return q;
}

QSqlQuery Database::exec(const QString& sql, const Params& params) {
    try {
        return run(sql, params);
    } catch (const DbError& e) {
        if (e.connectionLost() && !inAfterConnect_) handleLostConnection();
        throw;
    }
}

int Database::execAffected(const QString& sql, const Params& params) { return exec(sql, params).numRowsAffected(); }

QVariant Database::scalar(const QString& sql, const Params& params) {
    QSqlQuery q = exec(sql, params);
    if (!q.next()) return {};
    return q.value(0);
}

std::optional<Row> Database::first(const QString& sql, const Params& params) {
    QSqlQuery q = exec(sql, params);
    if (!q.next()) return std::nullopt;
    Row row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i), q.value(i));
    return row;
}

QList<Row> Database::rows(const QString& sql, const Params& params) {
    QSqlQuery q = exec(sql, params);
    QList<Row> out;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        Row row;
        for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i), q.value(i));
        out.append(row);
    }
    return out;
}

qint64 Database::lastInsertId() { return scalar("SELECT LAST_INSERT_ID()").toLongLong(); }

Database& Database::main() {
    if (!g_main) throw DbError(QStringLiteral("Sem conexão com o banco de dados"), {}, {});
    return *g_main;
}

bool Database::hasMain() { return g_main != nullptr; }

void Database::setMain(Database* db) { g_main = db; }

// ---------------------------------------------------------------- transactions

Transaction::Transaction(Database& db) : db_(db) {
    if (!db_.handle().transaction())
        throw DbError(db_.handle().lastError().text(), "START TRANSACTION", db_.handle().lastError().nativeErrorCode());
}

Transaction::~Transaction() {
    if (!done_) db_.handle().rollback();
}

void Transaction::commit() {
    if (!db_.handle().commit())
        throw DbError(db_.handle().lastError().text(), "COMMIT", db_.handle().lastError().nativeErrorCode());
    done_ = true;
}

}  // namespace tessaly::db
