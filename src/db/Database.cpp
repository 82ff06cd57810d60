#include "db/Database.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "db/OrderedWrites.h"
#include "db/StatementValues.h"
#include "db/TablesWithoutTransactions.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QThread>

#include <algorithm>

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

// Whole seconds (the server takes no fraction), never 0 (a lock wait of 0 gives up at once), and shorter than
// the read timeout, the long statements' included: a read timeout of 2 s waits 1 s for a lock, 30 s waits 10.
int ConnectionSettings::lockWaitSeconds() const {
    return std::clamp((std::min(readTimeoutSeconds, longReadTimeoutSeconds) - 1) / 2, 1, 10);
}

ConnectionSettings ConnectionSettings::fromFiles() { return fromFiles(ConnectionSettings{}, nullptr); }

ConnectionSettings ConnectionSettings::fromFiles(const ConnectionSettings& base) { return fromFiles(base, nullptr); }

namespace {

QString quoted(const QString& value) { return QStringLiteral("\"%1\"").arg(value); }

// A timeout of tessaly.ini: a whole number of seconds from `least` to a day. Anything else keeps the
// default, and says so.
int timeoutSetting(const QString& key, int fallback, QList<SettingsProblem>* problems, int least = 1) {
    const QVariant raw = Settings::value(QStringLiteral("database/") + key);
    if (!raw.isValid()) return fallback;
    const QString text = raw.toString().trimmed();
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,5}$"));
    const int seconds = whole.match(text).hasMatch() ? text.toInt() : 0;
    if (seconds >= least && seconds <= 86400) return seconds;
    if (problems)
        problems->append({QStringLiteral("O valor %1 de %2 no arquivo tessaly.ini (seção [database]) não é um número "
                                         "inteiro de segundos entre %3 e 86400. Será usado o padrão de %4 segundos.")
                              .arg(quoted(raw.toString()), key)
                              .arg(least)
                              .arg(fallback),
                          false});
    return fallback;
}

// A read timeout holds a lock wait of a whole second at least, shorter than itself (lockWaitSeconds).
constexpr int kLeastReadTimeout = 2;

void fatal(QList<SettingsProblem>* problems, const QString& message) {
    if (problems) problems->append({message, true});
}

}  // namespace

ConnectionSettings ConnectionSettings::fromFiles(const ConnectionSettings& base, QList<SettingsProblem>* problems) {
    ConnectionSettings s = base;
    const QString stop = QStringLiteral(" Corrija o arquivo; o programa não pode continuar sem ele.");
    if (ConfigFileExists("porta.txt")) {
        const QString path = FindConfigFile("porta.txt");
        const QString line = ReadFirstLine(path);
        // Only the digits count ("33 07" is port 3307); none at all, or a number that is no port, is refused.
        QString digits;
        for (const QChar c : line)
            if (c >= '0' && c <= '9') digits += c;
        bool ok = false;
        const qlonglong port = digits.size() <= 9 ? digits.toLongLong(&ok) : 0;
        if (ok && port >= 1 && port <= 65535)
            s.port = int(port);
        else
            fatal(problems, QStringLiteral("O arquivo porta.txt (%1) traz %2, que não é uma porta válida "
                                           "(um número de 1 a 65535).")
                                    .arg(path, quoted(line)) +
                                stop);
    }
    if (ConfigFileExists("banco.txt")) {
        const QString path = FindConfigFile("banco.txt");
        const QString name = ReadFirstLine(path).trimmed();
        if (!name.isEmpty())
            s.database = name;
        else
            fatal(problems,
                  QStringLiteral("O arquivo banco.txt (%1) está vazio: a primeira linha deve trazer o nome do "
                                 "banco de dados.")
                          .arg(path) +
                      stop);
    }
    if (ConfigFileExists("sys.txt")) {
        const QString path = FindConfigFile("sys.txt");
        const QString line = ReadFirstLine(path);
        const QString host = line.trimmed();
        static const QRegularExpression blank(QStringLiteral("\\s"));
        if (!host.isEmpty() && !host.contains(blank))
            s.host = host;
        else
            fatal(problems,
                  QStringLiteral("O arquivo sys.txt (%1) traz %2, que não é o nome ou endereço de um servidor: "
                                 "a primeira linha deve trazer só o nome ou o endereço.")
                          .arg(path, quoted(line)) +
                      stop);
    }
    s.user = Settings::text("database/user", s.user);
    s.password = Settings::text("database/password", s.password);
    const QString socket = Settings::text("database/socket", s.socket);
    if (socket.contains(';')) {
        // The client options are a ";" list: such a path cannot be passed on.
        if (problems)
            problems->append({QStringLiteral("O valor %1 de socket no arquivo tessaly.ini (seção [database]) "
                                             "contém \";\" e não será usado.")
                                  .arg(quoted(socket)),
                              false});
    } else {
        s.socket = socket;
    }
    s.connectTimeoutSeconds = timeoutSetting(QStringLiteral("connect_timeout"), s.connectTimeoutSeconds, problems);
    s.readTimeoutSeconds =
        timeoutSetting(QStringLiteral("read_timeout"), s.readTimeoutSeconds, problems, kLeastReadTimeout);
    s.longReadTimeoutSeconds =
        timeoutSetting(QStringLiteral("long_read_timeout"), s.longReadTimeoutSeconds, problems, kLeastReadTimeout);
    return s;
}

// ---------------------------------------------------------------- errors

DbError::DbError(const QString& message, const QString& sql, const QString& nativeCode, bool timedOut)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), code_(nativeCode), timedOut_(timedOut) {}

DbError DbError::fromServer(const QString& serverText, const QString& sql, const QString& nativeCode,
                            const QString& sqlState) {
    DbError e(serverText, sql, nativeCode);
    e.serverText_ = true;
    e.words_ = serverText;
    e.state_ = sqlState;
    return e;
}

DbError DbError::withoutSecret(const QString& secret) const {
    if (secret.isEmpty()) return *this;
    DbError e = *this;
    const QString blot = QStringLiteral("******");
    e.message_.replace(secret, blot);
    e.words_.replace(secret, blot);
    e.sql_.replace(secret, blot);
    return e;
}

DbError DbError::toldAs(const QString& message) const {
    DbError e = *this;
    e.message_ = message;
    e.serverText_ = false;
    e.told_ = true;
    return e;
}

bool DbError::connectionLost() const { return isLostConnectionCode(code_); }

bool DbError::lockConflict() const {
    // Class 40 is the server's "transaction rollback" (a deadlock, 40001, whichever server or cluster says
    // it); 1205 a wait for a row's or a table's lock given up, which leaves the transaction open.
    return transactionEnded_ || state_.startsWith(QLatin1String("40")) || code_ == QLatin1String("1205");
}

void detail::RaiseLockConflict(const DbError& e) { throw e.toldAs(LockConflictMessage()); }

QString Where(const QStringList& conditions) {
    if (conditions.isEmpty()) return QStringLiteral(" ");
    return QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")) + QLatin1Char(' ');
}

bool Database::isMariaDb() {
    if (!mariaDb_)
        mariaDb_ = scalar(QStringLiteral("select version()"))
                       .toString()
                       .contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive);
    return *mariaDb_;
}

QString WithoutIndexHints(const QString& sql, const QStringList& names) {
    static const QRegularExpression hint(
        QStringLiteral("\\s+(?:force|use|ignore)\\s+(?:index|key)(?:\\s+for\\s+(?:join|order\\s+by|group\\s+by))?"
                       "\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    auto it = hint.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool named = false;
        for (QString listed : m.captured(1).split(QLatin1Char(','))) {
            listed = listed.trimmed().remove(QLatin1Char('`')).toLower();
            named = named || names.contains(listed);
        }
        if (!named) continue;
        out += sql.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        if (from < sql.size() && !sql.at(from).isSpace()) out += QLatin1Char(' ');
    }
    return from == 0 ? sql : out + sql.mid(from);
}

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

bool Database::openHandle(const ConnectionSettings& settings, int readTimeoutSeconds, QString* error,
                          QString* details) {
    QSqlDatabase db = handle();
    if (db.isOpen()) db.close();
    packetLimit_ = 0;
    db.setHostName(settings.host);
    db.setDatabaseName(settings.database);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // CLIENT_FOUND_ROWS: an UPDATE reports the rows it found, so a row deleted meanwhile (0) is
    // told apart from one that already held the values.
    QString options =
        QStringLiteral(
            "CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
            .arg(settings.connectTimeoutSeconds)
            .arg(readTimeoutSeconds);
    if (settings.compress) options += QStringLiteral(";CLIENT_COMPRESS");
    if (settings.host == QLatin1String("localhost") && !settings.socket.isEmpty() && !settings.socket.contains(';'))
        options += QStringLiteral(";UNIX_SOCKET=") + settings.socket;
    db.setConnectOptions(options);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        // The driver's words (English) are for support, never with the password.
        const DbError refused =
            DbError::fromServer(e.databaseText().isEmpty() ? e.text() : e.databaseText(), {}, e.nativeErrorCode())
                .withoutSecret(settings.password);
        qWarning("tessaly::db: connection \"%s\" to %s port %d, database \"%s\", user \"%s\" failed: %s",
                 qUtf8Printable(name_), qUtf8Printable(settings.host), settings.port, qUtf8Printable(settings.database),
                 qUtf8Printable(settings.user), qUtf8Printable(ServerWords(refused)));
        if (error) *error = ConnectFailureText(e.nativeErrorCode(), settings);
        if (details) *details = ServerWords(refused);
        return false;
    }
    // The session's packet limit is the server's at connect, for as long as the session lasts: read at
    // every connect, a reconnect and the long statements' too (the server's may have been changed since).
    if (QSqlQuery q(db); q.exec(QStringLiteral("select @@max_allowed_packet")) && q.next())
        packetLimit_ = q.value(0).toLongLong();
    // A wait for another workstation's row (or table) ends as a lock conflict before the read timeout could
    // cut it: on every connection, a reconnect and the long statements' included. Refused only by a
    // connection gone already, which the next statement meets.
    QSqlQuery(db).exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1")
                           .arg(settings.lockWaitSeconds()));
    return true;
}

void Database::setLockWait(std::optional<int> seconds) {
    exec(QStringLiteral("SET SESSION lock_wait_timeout = :espera, innodb_lock_wait_timeout = :espera"),
         {{QStringLiteral("espera"), seconds.value_or(settings_.lockWaitSeconds())}});
}

bool Database::open(const ConnectionSettings& settings, QString* error, QString* details) {
    settings_ = settings;
    // A connection opened anew has no transaction of the old one.
    transactionDepth_ = 0;
    transactionBroken_ = false;
    transactionAbandoned_ = false;
    endedBy_.reset();
    reconnectFirst_ = false;
    // The upkeep of this connection may have given the indexes their names.
    missingIndexes_.clear();
    const int readTimeout = longDepth_ > 0 ? settings.longReadTimeoutSeconds : settings.readTimeoutSeconds;
    if (!openHandle(settings, readTimeout, error, details)) return false;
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
    // The transaction (if any) died with the old connection; the new one starts without it, and
    // transactionBroken_ keeps the rest of that transaction from running there.
    const int depth = transactionDepth_;
    const bool broken = transactionBroken_;
    const std::optional<DbError> ended = endedBy_;
    bool ok = false;
    try {
        ok = open(settings_, &ignored);
    } catch (const DbError&) {
        ok = isOpen();
    }
    transactionDepth_ = depth;
    transactionBroken_ = broken;
    endedBy_ = ended;
    return ok;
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

namespace {
// Room left in the server's packet beside a statement's own bytes (the packet's command byte and the
// like), so that a statement close to the limit is never the one that passes it.
constexpr qint64 kPacketSlack = 1024;

// Qt's own prepare reads ":name" again in the text it is given, inside comments and past a quote
// escaped by a backslash too. The driver's prepare takes the statement as it is: its placeholders are
// those the program's one reading of a statement found (FindPlaceholders), each a "?" by then.
struct DriverPrepare : QSqlResult {
    static bool run(QSqlQuery& q, const QString& positional) {
        bool (QSqlResult::*prepare)(const QString&) = &DriverPrepare::prepare;
        return (const_cast<QSqlResult*>(q.result())->*prepare)(positional);
    }
};
}  // namespace

bool Database::fits(qint64 bytes) const { return packetLimit_ <= 0 || bytes + kPacketSlack <= packetLimit_; }

void Database::refuseUnlessFits(const QString& sql) const {
    // A character is at most three bytes of UTF-8 (a pair of surrogates, four for two).
    if (fits(qint64(sql.size()) * 3)) return;
    const qint64 bytes = sql.toUtf8().size();
    // The room it needs, told with what the packet holds beside it: sent, the server would end the
    // connection (and the session with it).
    if (!fits(bytes)) throw DbError(detail::TooLargeText(bytes + kPacketSlack, packetLimit_), sql, {});
}

bool Database::runWithValues(QSqlQuery& q, const QString& sql, const Params& params) {
    const QSqlDatabase connection = handle();
    if (!CarriesLargeBytes(params)) {
        // The values written into the text by the connection: one request, one answer. Prepared,
        // the same statement costs three round trips (prepare, reset, execute).
        const QString text = WithValues(connection, sql, params);
        if (fits(qint64(text.size()) * 3) || fits(qint64(text.toUtf8().size()))) return q.exec(text);
    }
    // Megabytes of bytes travel as they are, rather than doubled as text, and a text whose escaping
    // would pass the server's packet goes unescaped: in a prepared statement. One the packet cannot
    // take that way either is not sent: the server would end the connection.
    const qint64 prepared = PreparedSize(sql, params);
    if (!fits(prepared)) throw DbError(detail::TooLargeText(prepared + kPacketSlack, packetLimit_), sql, {});
    QVariantList values;
    if (!DriverPrepare::run(q, PositionalForm(connection, sql, params, &values))) return false;
    for (const QVariant& value : std::as_const(values)) q.addBindValue(value);
    return q.exec();
}

QSqlQuery Database::run(const QString& sql, const Params& params) {
    const QSqlDatabase connection = handle();
    QSqlQuery q(connection);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ++statements_;
    bool ok;
    if (!connection.isOpen()) {
        // Without a connection the statement fails as any other does.
        ok = q.exec(sql);
    } else if (params.isEmpty()) {
        refuseUnlessFits(sql);
        ok = q.exec(sql);
    } else {
        ok = runWithValues(q, sql, params);
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        if (!handle().isOpen() && text.trimmed().isEmpty())
            throw DbError(QStringLiteral("Sem conexão com o banco de dados"), sql, e.nativeErrorCode());
        throw DbError::fromServer(text, sql, e.nativeErrorCode(), LastSqlState(connection))
            .withoutSecret(settings_.password);
    }
    return q;
}

QSqlQuery Database::runNamingIndexes(const QString& sql, const Params& params) {
    // 1176: "Key '...' doesn't exist in table '...'", found before the statement does anything.
    static const QRegularExpression keyName(QStringLiteral("'([^']+)'"));
    QString text = missingIndexes_.isEmpty() ? sql : WithoutIndexHints(sql, missingIndexes_);
    for (;;) {
        try {
            return run(text, params);
        } catch (const DbError& e) {
            if (e.nativeCode() != QLatin1String("1176")) throw;
            const QString missing = keyName.match(e.message()).captured(1).toLower();
            if (missing.isEmpty() || missingIndexes_.contains(missing)) throw;
            missingIndexes_ << missing;
            const QString again = WithoutIndexHints(text, missingIndexes_);
            if (again == text) throw;
            text = again;
        }
    }
}

void Database::refuseBrokenTransaction() const {
    if (transactionDepth_ <= 0) return;
    // What the server ended is not gone on with: the rest of it would run outside any transaction.
    if (endedBy_) throw *endedBy_;
    if (!transactionBroken_) return;
    DbError broken(QString(), {}, QStringLiteral("2013"));
    broken.recorded_ = DbError::Recorded::Nothing;
    broken.message_ = ConnectionLostMessage(broken);
    throw broken;
}

DbError Database::refused(const DbError& e) {
    if (transactionDepth_ <= 0 || !e.serverText() || e.connectionLost()) return e;
    DbError out = e;
    const QString kind = e.sqlState().left(2);
    if (kind == QLatin1String("40")) {
        out.transactionEnded_ = true;
    } else if (kind == QLatin1String("HY")) {
        // The server's own trouble, not the statement's values, syntax or rights (whose classes end nothing):
        // asked on this road alone whether the transaction outlived it. A refusal's answer carries no status,
        // the answer to a statement that does nothing does: MariaDB and MySQL alike say there whether a
        // transaction is open (MySQL has no @@in_transaction to read).
        try {
            run(QStringLiteral("do 0"), {});
            out.transactionEnded_ = !TransactionOpenByLastAnswer(handle());
        } catch (const DbError&) {
            // A connection gone: the next statement meets what became of it.
        }
    }
    if (out.transactionEnded_) endedBy_ = out;
    return out;
}

int Database::currentReadTimeout() const {
    return longDepth_ > 0 ? settings_.longReadTimeoutSeconds : settings_.readTimeoutSeconds;
}

void Database::reconnectIfLeft() {
    if (!reconnectFirst_) return;
    // The reconnect and the question after two failed tries, as for a lost connection; a connection
    // that cannot be made leaves the statement to meet the closed one and report it.
    handleLostConnection();
    if (isOpen()) reconnectFirst_ = false;
}

DbError Database::lostConnection(const DbError& e, DbError::Recorded recorded, qint64 waitedMs) {
    DbError lost = e;
    lost.recorded_ = recorded;
    // A server that stayed silent for the whole read timeout is slow (or hung), not gone: the client
    // gave the connection up with the same code as a dropped one. Sending the statement again would
    // make the user wait as long once more, so it is given up here, and the next statement opens a
    // new connection first. The server ends what this connection left open: a transaction not yet
    // committed is rolled back.
    const int timeout = currentReadTimeout();
    if (e.nativeCode() == QLatin1String("2013") && waitedMs >= qint64(timeout) * 900) {
        close();
        reconnectFirst_ = true;
        lost.message_ = detail::GivenUpText(recorded, timeout);
        lost.serverText_ = false;
        lost.timedOut_ = true;
    }
    return lost;
}

QSqlQuery Database::execute(const QString& sql, const Params& params, bool mayRunAgain) {
    if (trace_) trace_(sql, params, mayRunAgain);
    refuseUnorderedWrite(sql);
    // Money is never written on a table the start left without transactions, nor is any such table inside
    // a transaction, whose earlier writes would roll back and leave this one: refused before it is sent, and
    // the transaction can then only be undone, so that nothing of the piece of work stays.
    try {
        detail::RefuseWithoutTransactions(settings_, sql, transactionDepth_ > 0);
    } catch (const DbError&) {
        if (transactionDepth_ > 0) transactionAbandoned_ = true;
        throw;
    }
    refuseBrokenTransaction();
    if (!inAfterConnect_) reconnectIfLeft();
    bool reconnected = false, sentAgain = false;
    for (;;) {
        QElapsedTimer waited;
        waited.start();
        try {
            return runNamingIndexes(sql, params);
        } catch (const DbError& e) {
            if (!e.connectionLost()) {
                const DbError told = refused(e);
                // On its own (no transaction, no work that runs again), a write given up on a lock conflict
                // left nothing behind: it is sent once more.
                if (told.lockConflict() && !sentAgain && transactionDepth_ == 0 && retrying_ == 0 &&
                    !inAfterConnect_ && !WrittenTables(sql).isEmpty()) {
                    sentAgain = true;
                    continue;
                }
                throw told;
            }
            if (inAfterConnect_) throw;
            const bool inTransaction = transactionDepth_ > 0;
            if (inTransaction) transactionBroken_ = true;
            using Recorded = DbError::Recorded;
            const DbError lost = lostConnection(
                e, inTransaction ? Recorded::Nothing : (mayRunAgain ? Recorded::ReadOnly : Recorded::Maybe),
                waited.elapsed());
            if (lost.timedOut() || reconnected) throw lost;
            handleLostConnection();
            reconnected = true;
            if (inTransaction || !isOpen() || !mayRunAgain) throw lost;
        }
    }
}

QSqlQuery Database::exec(const QString& sql, const Params& params) { return execute(sql, params, false); }

QSqlQuery Database::read(const QString& sql, const Params& params) { return execute(sql, params, true); }

int Database::execAffected(const QString& sql, const Params& params) { return exec(sql, params).numRowsAffected(); }

QVariant Database::scalar(const QString& sql, const Params& params) {
    QSqlQuery q = read(sql, params);
    if (!q.next()) return {};
    return q.value(0);
}

std::optional<Row> Database::first(const QString& sql, const Params& params) {
    QSqlQuery q = read(sql, params);
    if (!q.next()) return std::nullopt;
    Row row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i), q.value(i));
    return row;
}

QList<Row> Database::rows(const QString& sql, const Params& params) {
    QSqlQuery q = read(sql, params);
    QList<Row> out;
    if (q.size() > 0) out.reserve(q.size());
    // The columns by name, in the order a row's map keeps them, each name once (of two columns of one name
    // the later one's value is the row's): every row is then built at its end, with no name looked for.
    const QSqlRecord rec = q.record();
    QList<std::pair<QString, int>> columns;
    for (int i = 0; i < rec.count(); ++i) columns.append({rec.fieldName(i), i});
    std::stable_sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = columns.size() - 1; i > 0; --i)
        if (columns.at(i - 1).first == columns.at(i).first) columns.removeAt(i - 1);
    while (q.next()) {
        Row row;
        for (const auto& [name, i] : std::as_const(columns)) row.insert(row.cend(), name, q.value(i));
        out.append(std::move(row));
    }
    return out;
}

qint64 Database::lastInsertId() {
    // Of this connection: never read again on another one.
    QSqlQuery q = exec(QStringLiteral("SELECT LAST_INSERT_ID()"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

Database& Database::main() {
    if (!g_main) throw DbError(QStringLiteral("Sem conexão com o banco de dados"), {}, {});
    return *g_main;
}

bool Database::hasMain() { return g_main != nullptr; }

void Database::setMain(Database* db) { g_main = db; }

// ---------------------------------------------------------------- transactions

void Database::begin() {
    if (transactionDepth_ > 0) {
        refuseBrokenTransaction();
        ++transactionDepth_;
        return;
    }
    if (!inAfterConnect_) reconnectIfLeft();
    try {
        run(QStringLiteral("START TRANSACTION"), {});
    } catch (const DbError& e) {
        // Nothing has been written yet: after a silent reconnect (or a Yes to the question) the
        // transaction simply begins on the new connection.
        if (!e.connectionLost() || inAfterConnect_) throw;
        handleLostConnection();
        if (!isOpen()) throw;
        run(QStringLiteral("START TRANSACTION"), {});
    }
    transactionDepth_ = 1;
    transactionBroken_ = false;
    transactionAbandoned_ = false;
    endedBy_.reset();
}

void Database::commit() {
    if (transactionDepth_ <= 0) return;
    if (transactionDepth_ > 1) {
        --transactionDepth_;
        return;
    }
    refuseBrokenTransaction();
    if (transactionAbandoned_) {
        rollback();
        throw DbError(QStringLiteral("Uma parte desta operação falhou; nada dela foi gravado."),
                      QStringLiteral("COMMIT"), {});
    }
    QElapsedTimer waited;
    waited.start();
    try {
        run(QStringLiteral("COMMIT"), {});
    } catch (const DbError& e) {
        // Whether the server got the COMMIT is unknown: the caller hears it may have been recorded.
        transactionDepth_ = 0;
        if (!e.connectionLost() || inAfterConnect_) throw;
        const DbError lost = lostConnection(e, DbError::Recorded::Maybe, waited.elapsed());
        if (!lost.timedOut()) handleLostConnection();
        throw lost;
    }
    transactionDepth_ = 0;
}

void Database::rollback() {
    if (transactionDepth_ <= 0) return;
    if (--transactionDepth_ > 0) {
        // A joined transaction that gave up spoils the whole one: the outer commit refuses.
        transactionAbandoned_ = true;
        return;
    }
    const bool broken = transactionBroken_ || endedBy_;
    transactionBroken_ = false;
    transactionAbandoned_ = false;
    endedBy_.reset();
    // After a lost connection, or a refusal that ended it, the server has rolled the transaction back already.
    if (broken || !isOpen()) return;
    try {
        run(QStringLiteral("ROLLBACK"), {});
    } catch (const DbError&) {
        // The connection went away: the server rolls back an open transaction by itself.
    }
}

Transaction::Transaction(Database& db) : db_(db) { db_.begin(); }

Transaction::~Transaction() {
    if (!done_) db_.rollback();
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

// ---------------------------------------------------------------- long statements

LongStatements::LongStatements(Database& db) : db_(db) {
    if (db_.longDepth_ > 0) {
        ++db_.longDepth_;
        return;
    }
    if (db_.inTransaction()) throw std::logic_error("LongStatements begun inside a transaction");
    ++db_.longDepth_;
    const ConnectionSettings& s = db_.settings_;
    if (s.longReadTimeoutSeconds == s.readTimeoutSeconds || !db_.isOpen()) return;
    QString error;
    if (!db_.openHandle(s, s.longReadTimeoutSeconds, &error)) {
        db_.longDepth_ = 0;
        throw DbError(error, {}, QStringLiteral("2002"));
    }
}

LongStatements::~LongStatements() {
    if (db_.longDepth_ <= 0 || --db_.longDepth_ > 0) return;
    const ConnectionSettings& s = db_.settings_;
    if (s.longReadTimeoutSeconds == s.readTimeoutSeconds || !db_.isOpen() || db_.inTransaction()) return;
    QString error;
    // When this fails the next statement reconnects first.
    if (!db_.openHandle(s, s.readTimeoutSeconds, &error)) {
        db_.close();
        db_.reconnectFirst_ = true;
    }
}

// ---------------------------------------------------------------- server clock

void FollowServerClock(Database& db) {
    try {
        Clock::followServer(db.scalar(QStringLiteral("select now(3)")).toDateTime());
    } catch (const DbError&) {
        // The clock keeps its last offset; the next connect reads the server again.
    }
}

}  // namespace tessaly::db
