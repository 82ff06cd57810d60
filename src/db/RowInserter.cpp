#include "db/ManyRows.h"

#include "db/StatementValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace tessaly::db {

namespace {

using detail::Fits;
using detail::kMostStatementBytes;

// A refusal of the statement by the server: not a lost connection, not a lock conflict (which ends the
// whole transaction), not the program's own. On a table with transactions it left nothing behind.
bool RefusedByServer(const DbError& e) { return e.serverText() && !e.connectionLost() && !e.lockConflict(); }

// Paced statements: the first one's size, the least any is made, in bytes, and how many times the one
// before it the next may grow.
constexpr qint64 kFirstPacedBytes = 4 * 1024 * 1024;
constexpr qint64 kLeastPacedBytes = 16 * 1024;
constexpr qint64 kMostGrowth = 8;

// How long a round trip measured stands before the link is measured again.
constexpr qint64 kRoundTripStandsMs = 20000;

qint64 ElapsedUs(const QElapsedTimer& timer) { return std::max<qint64>(timer.nsecsElapsed() / 1000, 1); }

// Where the server keeps the session's counters: MariaDB's information_schema, MySQL's performance_schema.
const char* const kCounterTables[] = {"information_schema.session_status", "performance_schema.session_status"};

}  // namespace

qint64 ServerTime::roundTripUs() {
    if (roundTrip_ < 0 || QDateTime::currentMSecsSinceEpoch() - measuredAt_ > kRoundTripStandsMs) ping();
    return roundTrip_;
}

qint64 ServerTime::serverUs(qint64 elapsedUs) {
    const qint64 trip = roundTripUs();
    if (elapsedUs < trip) roundTrip_ = elapsedUs;
    return std::max<qint64>(elapsedUs - roundTrip_, 1000);
}

void ServerTime::pinged(qint64 elapsedUs) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (roundTrip_ < 0 || now - measuredAt_ > kRoundTripStandsMs) {
        roundTrip_ = elapsedUs;
        measuredAt_ = now;
    } else {
        roundTrip_ = std::min(roundTrip_, elapsedUs);
    }
}

void ServerTime::ping() {
    QElapsedTimer took;
    took.start();
    db_.exec(QStringLiteral("do 0"));
    roundTrip_ = -1;
    pinged(ElapsedUs(took));
}

struct RowInserter::State {
    Database& db;
    QString table;
    QStringList columns;
    QStringList constantColumns;
    QVariantList constants;
    int existingColumn = -1;
    std::function<void(qint64, qint64, qint64)> sending;
    std::function<void(qint64)> sent;
    std::function<void(const QVariantList&, const DbError&)> refused;
    // Paced: the server's own time a statement should take, the size of the next one, and the bytes the
    // server took in a microsecond of its own (0 before the first statement).
    int paceMs = 0;
    qint64 paced = kFirstPacedBytes;
    std::unique_ptr<ServerTime> ownTime;
    ServerTime* time = nullptr;
    double rate = 0;

    // Where a refusal came: the session's count of the rows it wrote as it stood before the next
    // statement (unknown before the first, or after a statement whose writes are not known), where the
    // server keeps it, and whether it has told where the refusals came so far; the session's
    // last_insert_id() before the next statement.
    std::optional<qint64> written;
    QString counterTable;
    bool countTells = true;
    qint64 lastKey = 0;
    // The table: whether its engine has transactions (read at the first refusal), and its
    // auto-increment column.
    std::optional<bool> transactional;
    QString autoKey;

    // "insert into t (...) values ", its bytes, and the constants as every row ends with them: made at
    // the first row.
    QString head;
    qint64 headBytes = 0;
    QByteArray constantText;
    // The next statement as it goes, "<head>(...),(...)", its bytes, where each of its rows ends, and
    // their keys when the table's are left out.
    QString statement;
    qint64 bytes = 0;
    QList<qsizetype> ends;
    QVariantList keys;
    QByteArray tuple;
    std::optional<Transaction> tx;
    InsertedRows made;
    qint64 handled = 0;
    qint64 told = 0;  // of the statement being sent, the rows told as handled

    State(Database& d, const QString& t, const QStringList& c) : db(d), table(t), columns(c) {}

    void start() {
        QStringList names;
        for (const QString& c : columns + constantColumns) names << Identifier(c);
        head = QStringLiteral("insert into %1 (%2) values ").arg(Identifier(table), names.join(QStringLiteral(", ")));
        headBytes = head.toUtf8().size();
        for (const QVariant& value : std::as_const(constants)) {
            constantText += ',';
            AppendValues(constantText, db.handle(), {value});
        }
        if (paceMs > 0 && !time) {
            ownTime = std::make_unique<ServerTime>(db);
            time = ownTime.get();
        }
    }

    // Whether the rows gathered may grow to a statement of `size` bytes.
    bool mayGrowTo(qint64 size) const { return Fits(db, size) && (paceMs <= 0 || size <= paced); }

    // A statement of `size` bytes went whole in `elapsedUs`: the next one sized to take the server the
    // time asked at the rate it took this one, the round trip left out. One quick answer says little of
    // a larger statement, so the next one grows at most eightfold.
    void measured(qint64 size, qint64 elapsedUs) {
        if (paceMs <= 0) return;
        rate = double(size) / double(time->serverUs(elapsedUs));
        const qint64 next = std::min(qint64(rate * paceMs * 1000.0), std::max(size, paced) * kMostGrowth);
        paced = std::clamp(next, kLeastPacedBytes, kMostStatementBytes);
    }

    // What a statement of about `size` bytes should take in all, in milliseconds.
    qint64 expectedMs(qint64 size) const {
        if (!time) return 0;
        const qint64 trip = std::max<qint64>(time->lastRoundTripUs(), 0);
        return (trip + (rate > 0 ? qint64(double(size) / rate) : qint64(paceMs) * 1000)) / 1000;
    }

    // A statement follows this one: they all go inside one transaction.
    void more() {
        if (!tx) tx.emplace(db);
    }

    QStringView rowAt(qsizetype i) const {
        const qsizetype from = i == 0 ? head.size() : ends.at(i - 1) + 1;
        return QStringView(statement).sliced(from, ends.at(i) - from);
    }

    // The gathered rows [from, to) in one statement.
    QString statementOf(qsizetype from, qsizetype to) const {
        if (from == 0 && to == ends.size()) return statement;
        QString some = head;
        for (qsizetype i = from; i < to; ++i) {
            if (i > from) some += QLatin1Char(',');
            some += rowAt(i);
        }
        return some;
    }

    // Which of `some` keys the table holds already: one read, which asks the server little.
    QSet<qint64> existing(const QVariantList& some) {
        QSet<qint64> found;
        if (existingColumn < 0 || some.isEmpty()) return found;
        QByteArray list;
        AppendValues(list, db.handle(), some);
        const QString column = Identifier(columns.at(existingColumn));
        QElapsedTimer took;
        took.start();
        QSqlQuery q = db.read(QStringLiteral("select %1 from %2 where %1 in (%3)")
                                  .arg(column, Identifier(table), QString::fromUtf8(list)));
        if (time) time->pinged(ElapsedUs(took));
        while (q.next()) found.insert(q.value(0).toLongLong());
        return found;
    }

    // The session's count of rows written, as a column of a select ("" when the server keeps none).
    QString counter() const {
        if (counterTable.isEmpty()) return {};
        return QStringLiteral("(select variable_value from %1 where variable_name = 'Handler_write')").arg(counterTable);
    }

    // The count and last_insert_id() read anew, before a statement: one read, which asks the server
    // little (and measures the link). Where the server keeps no count, the refusals are narrowed by
    // halves.
    void readCount() {
        for (const char* where : kCounterTables) {
            if (!counterTable.isEmpty() && counterTable != QLatin1String(where)) continue;
            counterTable = QString::fromLatin1(where);
            try {
                QElapsedTimer took;
                took.start();
                QSqlQuery q = db.read(QStringLiteral("select last_insert_id(), %1").arg(counter()));
                if (time) time->pinged(ElapsedUs(took));
                if (q.next() && !q.value(1).isNull()) {
                    lastKey = q.value(0).toLongLong();
                    written = q.value(1).toLongLong();
                    return;
                }
            } catch (const DbError& e) {
                if (!RefusedByServer(e)) throw;
            }
        }
        counterTable.clear();
        countTells = false;
    }

    void count(const QSqlQuery& q) {
        const int n = q.numRowsAffected();
        if (n > 0 && made.rows == 0) made.firstKey = q.lastInsertId().toLongLong();
        if (n > 0 && q.lastInsertId().toLongLong() > 0) lastKey = q.lastInsertId().toLongLong();
        made.rows += std::max(n, 0);
        if (written) *written += std::max(n, 0);
    }

    // One row's statement; a refusal told to the caller, when it hears of them, with `values()`, the
    // row's values.
    void insertOne(const QString& sql, const Params& params, const std::function<QVariantList()>& values) {
        try {
            count(db.exec(sql, params));
        } catch (const DbError& e) {
            if (!refused || !RefusedByServer(e)) throw;
            written.reset();
            refused(values(), e);
        }
    }

    // The values of the gathered row `i`, as the server reads them from the statement's text (the rows
    // gathered are held only as that text); the count read anew with them.
    QVariantList carried(qsizetype i) {
        const QStringView row = rowAt(i);
        QString sql = QStringLiteral("select ").append(row.sliced(1, row.size() - 2));
        const bool withCount = countTells && !counterTable.isEmpty();
        if (withCount) sql += QStringLiteral(", last_insert_id(), ") + counter();
        QSqlQuery q = db.read(sql);
        QVariantList values;
        written.reset();
        if (q.next()) {
            for (int c = 0; c < columns.size(); ++c) values << q.value(c);
            const int at = int(columns.size() + constantColumns.size());
            if (withCount && !q.value(at + 1).isNull()) {
                lastKey = q.value(at).toLongLong();
                written = q.value(at + 1).toLongLong();
            }
        }
        return values;
    }

    // The gathered rows [from, to) in one statement, sent as they stand.
    void go(qsizetype from, qsizetype to) {
        if (refused && countTells && !written) readCount();
        const bool whole = from == 0 && to == ends.size();
        const QString sql = statementOf(from, to);
        if (sending) sending(handled, to - from, expectedMs(whole ? bytes : sql.size()));
        QElapsedTimer took;
        took.start();
        count(db.exec(sql));
        if (whole)
            measured(bytes, ElapsedUs(took));
        else
            done(to - from);
    }

    // The gathered rows [from, to) in one statement, as they stand: the server's refusal (not a lost
    // connection, nor a lock conflict), when the caller hears of refused rows, returned without the
    // statement it came from, so that nothing of the statement outlives its sending; nothing when they went.
    std::optional<DbError> attempt(qsizetype from, qsizetype to) {
        try {
            go(from, to);
            return std::nullopt;
        } catch (const DbError& e) {
            if (!refused || !RefusedByServer(e)) throw;
            // The refusal as the server gave it, its number and words, without the statement.
            return DbError::fromServer(e.serverWords(), QString(), e.nativeCode(), e.sqlState());
        }
    }

    // The gathered rows [from, to) in one statement; one the server refuses narrowed down to the rows it
    // refuses alone, each told to the caller, when it hears of them. The rows of each part that goes, and
    // each refused, are told as handled at once, so a bar moves while a refusal is narrowed. After each
    // refusal the rest goes on from the row after the refused one, in a loop: a refusal costs a few
    // statements and the refusal held, never a copy of the rest per refused row. True when the rows went
    // in one statement.
    bool sendRows(qsizetype from, qsizetype to) {
        bool whole = true;
        while (from < to) {
            const std::optional<DbError> refusal = attempt(from, to);
            if (!refusal) return whole;
            whole = false;
            if (to - from == 1) {
                tellRefused(from, *refusal);
                return false;
            }
            from = narrow(from, to, *refusal);
        }
        return whole;
    }

    void tellRefused(qsizetype i, const DbError& e) {
        refused(carried(i), e);
        done(1);
    }

    // Row `i` alone, its own refusal told: true when the server refused it.
    bool refusedAlone(qsizetype i) {
        const std::optional<DbError> refusal = attempt(i, i + 1);
        if (refusal) tellRefused(i, *refusal);
        return refusal.has_value();
    }

    // The table's engine and auto-increment column, read once.
    void learnTable() {
        if (transactional) return;
        const auto r = db.first(
            QStringLiteral("select e.transactions as transacoes, (select c.column_name from information_schema.columns c"
                           " where c.table_schema = t.table_schema and c.table_name = t.table_name"
                           " and c.extra like '%auto_increment%' limit 1) as chave"
                           " from information_schema.tables t left join information_schema.engines e on e.engine = t.engine"
                           " where t.table_schema = database() and t.table_name = :tabela"),
            {{QStringLiteral("tabela"), table}});
        transactional = !r || r->value("transacoes").toString().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
        autoKey = r ? r->value("chave").toString() : QString();
    }

    // The rows the refused statement wrote before its refusal, by the session's count: the refused row
    // is the one after them, or, when the server counted the refused row's own write, the last of them.
    std::optional<qint64> writtenBefore(qsizetype rows) {
        if (!countTells || !written) return std::nullopt;
        const qint64 before = *written;
        readCount();
        if (!written) return std::nullopt;
        const qint64 wrote = *written - before;
        if (wrote < 0 || wrote > rows) {
            countTells = false;
            return std::nullopt;
        }
        return wrote;
    }

    // The refused statement of rows [from, to), `e` its refusal, narrowed down to its first refused row:
    // the rows before it stored once, it told. Returns the row the rest goes on from (`to`: none left).
    qsizetype narrow(qsizetype from, qsizetype to, const DbError& e) {
        learnTable();
        if (!*transactional) return narrowKept(from, to, e);
        // Nothing of it stayed. Where the refusal came is read from the session's count of rows written.
        const std::optional<qint64> wrote = writtenBefore(to - from);
        if (!wrote) {
            halve(from, to);
            return to;
        }
        // Nothing written: the first row was refused, or the statement as a whole; the row alone tells.
        if (*wrote == 0) {
            if (!refusedAlone(from)) countTells = false;
            return from + 1;
        }
        // The refused row is the one after the rows written (the server counts no write of a row it
        // refuses by its values) or, when it counted the refused row's own write (a key the table holds),
        // the last of them. The rows before it go whole; the candidate alone, for its own refusal.
        const qsizetype after = from + qsizetype(*wrote);
        if (after < to) {
            // Refused among them, they were narrowed on their own: the rest goes on after them.
            if (!sendRows(from, after)) return after;
            // The count did not tell where: halves from here on.
            if (!refusedAlone(after)) countTells = false;
            return after + 1;
        }
        sendRows(from, to - 1);
        if (!refusedAlone(to - 1)) countTells = false;
        return to;
    }

    // Split in two, each half sent in turn: when the first went, the second is known refused and split at
    // once (a single row is still sent, for the server's own refusal of it).
    void halve(qsizetype from, qsizetype to) {
        const qsizetype middle = from + (to - from) / 2;
        const bool firstWent = sendRows(from, middle);
        if (firstWent && to - middle > 1)
            halve(middle, to);
        else
            sendRows(middle, to);
    }

    // On a table without transactions the refused statement kept the rows before the refused one: they
    // are counted as made, not sent again; the refused row alone. What it kept is read from the table: the
    // rows' own keys, or the keys the server gave them compared value by value. Returns the row the rest
    // goes on from.
    qsizetype narrowKept(qsizetype from, qsizetype to, const DbError& e) {
        qsizetype kept = -1;
        if (existingColumn >= 0) {
            const QSet<qint64> there = existing(keys.mid(from, to - from));
            kept = 0;
            while (from + kept < to && there.contains(keys.at(from + kept).toLongLong())) ++kept;
            written.reset();
        } else if (!autoKey.isEmpty()) {
            kept = keptByKey(from, to);
        }
        if (kept < 0) throw e;
        made.rows += int(kept);
        done(kept);
        const qsizetype refusedRow = from + kept;
        if (refusedRow < to) sendRows(refusedRow, refusedRow + 1);
        return refusedRow + 1;
    }

    // The refused statement's rows [from, to) kept on a table without transactions with an
    // auto-increment key: they took consecutive keys from last_insert_id() (the table's lock held them
    // together), as many as the session's count says or one fewer (the refused row's own write counted);
    // the last one or two of them compared with the table's rows at their keys. -1 when it cannot tell.
    qsizetype keptByKey(qsizetype from, qsizetype to) {
        const qint64 keyBefore = lastKey;
        const std::optional<qint64> wrote = writtenBefore(to - from);
        if (!wrote) return -1;
        if (*wrote == 0 || lastKey == keyBefore) return *wrote <= 1 ? 0 : -1;
        QStringList names;
        for (const QString& c : columns + constantColumns) names << Identifier(c);
        const QString held = QStringLiteral("(select count(*) from %1 where %2 = :%3 and (%4) <=> %5)")
                                 .arg(Identifier(table), Identifier(autoKey));
        QStringList checks;
        Params params;
        for (qint64 i = std::max<qint64>(*wrote - 2, 0); i < *wrote; ++i) {
            const QString name = QStringLiteral("k%1").arg(i);
            params.insert(name, lastKey + i);
            checks << QString(held).arg(name, names.join(QLatin1Char(',')), rowAt(from + i).toString());
        }
        QSqlQuery q = db.read(QStringLiteral("select ") + checks.join(QLatin1Char(',')), params);
        if (!q.next()) return -1;
        const bool lastHeld = q.value(int(checks.size()) - 1).toInt() == 1;
        if (checks.size() == 2 && q.value(0).toInt() != 1) return -1;
        return lastHeld ? qsizetype(*wrote) : qsizetype(*wrote - 1);
    }

    // `rowsHandled` more rows of the statement being sent made, left out or refused.
    void done(qsizetype rowsHandled) {
        handled += rowsHandled;
        told += rowsHandled;
        if (sent) sent(handled);
    }

    // The rows gathered, in one statement, those the table holds left out; a refusal narrowed.
    void send() {
        const qsizetype gathered = ends.size();
        if (gathered == 0) return;
        told = 0;
        const QSet<qint64> there = existing(keys);
        if (!there.isEmpty()) {
            QString some = head;
            QList<qsizetype> someEnds;
            QVariantList someKeys;
            for (qsizetype i = 0; i < gathered; ++i) {
                if (there.contains(keys.at(i).toLongLong())) continue;
                if (!someEnds.isEmpty()) some += QLatin1Char(',');
                some += rowAt(i);
                someEnds << some.size();
                someKeys << keys.at(i);
            }
            statement = some;
            bytes = statement.toUtf8().size();
            ends = someEnds;
            keys = someKeys;
        }
        if (!ends.isEmpty()) sendRows(0, ends.size());
        statement.clear();
        bytes = 0;
        ends.clear();
        keys.clear();
        done(gathered - told);
    }

    // The row in `tuple` joins the rows gathered, after those gathered go when it would pass the
    // statement's size.
    void gather();

    // A row too large for the packet as text, in a statement of its own: its values bound, as Database
    // sends any statement (prepared when that fits the packet; refused with the sizes when nothing does).
    void sendAlone(const QVariantList& row) {
        if (existingColumn < 0 || existing({row.at(existingColumn)}).isEmpty()) {
            Params params;
            const QString holders = BindList(row + constants, QStringLiteral("v"), params);
            insertOne(head + QLatin1Char('(') + holders + QLatin1Char(')'), params, [&row] { return row; });
        }
        done(1);
    }
};

RowInserter::RowInserter(Database& db, const QString& table, const QStringList& columns)
    : d_(std::make_unique<State>(db, table, columns)) {}

RowInserter::~RowInserter() = default;

void RowInserter::setConstant(const QString& column, const QVariant& value) {
    d_->constantColumns << column;
    d_->constants << value;
}

void RowInserter::leaveOutExisting(const QString& column) { d_->existingColumn = int(d_->columns.indexOf(column)); }

void RowInserter::paceStatements(int milliseconds, ServerTime* time) {
    d_->paceMs = std::max(milliseconds, 0);
    d_->time = time;
}

void RowInserter::onSending(std::function<void(qint64, qint64, qint64)> sending) { d_->sending = std::move(sending); }

void RowInserter::onSent(std::function<void(qint64)> sent) { d_->sent = std::move(sent); }

void RowInserter::onRowRefused(std::function<void(const QVariantList&, const DbError&)> refused) {
    d_->refused = std::move(refused);
}

RowValueWriter::RowValueWriter(Database& db) : backslashes_(WritesWithBackslashes(db.handle())) {}

QByteArray RowValueWriter::write(const QVariantList& values) const {
    QByteArray out;
    AppendValues(out, backslashes_, values);
    return out;
}

void RowInserter::add(const QVariantList& row) {
    State& s = *d_;
    if (row.size() != s.columns.size())
        throw DbError(QStringLiteral("Linha com %1 valores para %2 colunas.").arg(row.size()).arg(s.columns.size()), {},
                      {});
    if (s.head.isEmpty()) s.start();
    s.tuple = "(";
    AppendValues(s.tuple, s.db.handle(), row);
    s.tuple += s.constantText;
    s.tuple += ')';
    // The rows go in their order: one that would pass the packet beside those gathered starts the next
    // statement.
    if (!Fits(s.db, s.headBytes + s.tuple.size())) {
        s.more();
        s.send();
        s.sendAlone(row);
        return;
    }
    s.gather();
    if (s.existingColumn >= 0) s.keys << row.at(s.existingColumn);
}

void RowInserter::addWritten(const QByteArray& values) {
    State& s = *d_;
    if (s.head.isEmpty()) s.start();
    s.tuple = "(";
    s.tuple += values;
    s.tuple += s.constantText;
    s.tuple += ')';
    if (!Fits(s.db, s.headBytes + s.tuple.size()))
        throw DbError(detail::TooLargeText(s.headBytes + s.tuple.size(), s.db.packetLimit()), {}, {});
    s.gather();
}

void RowInserter::State::gather() {
    State& s = *this;
    if (!s.ends.isEmpty() && !s.mayGrowTo(s.bytes + 1 + s.tuple.size())) {
        s.more();
        s.send();
    }
    if (s.ends.isEmpty()) {
        s.statement = s.head;
        s.bytes = s.headBytes;
    } else {
        s.statement += QLatin1Char(',');
        ++s.bytes;
    }
    s.statement += QString::fromUtf8(s.tuple);
    s.bytes += s.tuple.size();
    s.ends << s.statement.size();
}

InsertedRows RowInserter::finish() {
    d_->send();
    if (d_->tx) {
        d_->tx->commit();
        d_->tx.reset();
    }
    return d_->made;
}

InsertedRows InsertRows(Database& db, const QString& table, const QStringList& columns,
                        const QList<QVariantList>& rows) {
    RowInserter inserter(db, table, columns);
    for (const QVariantList& row : rows) inserter.add(row);
    return inserter.finish();
}

QString RowRefusalText(const DbError& e) {
    // The column as the server's words name it: the first name in apostrophes ("Data too long for column
    // 'cliente' at row 1"), or the last between backquotes ("... for column `db`.`t`.`m1` at row 1").
    const QString words = e.serverWords();
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    static const QRegularExpression backquoted(QStringLiteral("`([^`]*)`"));
    const auto column = [&](bool lastBackquoted) {
        if (lastBackquoted) {
            QString last;
            for (auto it = backquoted.globalMatch(words); it.hasNext();) last = it.next().captured(1);
            return last;
        }
        return quoted.match(words).captured(1);
    };
    struct Known {
        int code;
        bool lastBackquoted;
        const char* withColumn;  // "@": the column; "%1": the number
        const char* without;
    };
    static const Known known[] = {
        {1406, false, "O texto é maior do que a coluna \"@\" aceita%1.", "O texto é maior do que a coluna aceita%1."},
        {1264, false, "O número está fora dos limites da coluna \"@\"%1.", "O número está fora dos limites da coluna%1."},
        {1062, false, nullptr, "Já existe um registro com a mesma chave%1."},
        {1586, false, nullptr, "Já existe um registro com a mesma chave%1."},
        {1048, false, "A coluna \"@\" não aceita valor vazio%1.", "Uma coluna não aceita valor vazio%1."},
        {1265, false, "Um valor não é válido para a coluna \"@\"%1.", "Um valor não é válido para a coluna%1."},
        {1366, true, "Um valor não é válido para a coluna \"@\"%1.", "Um valor não é válido para a coluna%1."},
        {1292, true, "Um valor não é válido para a coluna \"@\"%1.", "Um valor não é válido para a coluna%1."},
    };
    bool ok = false;
    const int number = e.nativeCode().trimmed().toInt(&ok);
    if (ok)
        for (const Known& k : known) {
            if (k.code != number) continue;
            const QString name = k.withColumn ? column(k.lastBackquoted) : QString();
            if (name.isEmpty()) return NumberedSentence(QString::fromUtf8(k.without), e);
            QString sentence = NumberedSentence(QString::fromUtf8(k.withColumn), e);
            return sentence.replace(sentence.indexOf(QLatin1Char('@')), 1, name);
        }
    return NumberedSentence(QStringLiteral("O servidor recusou a linha%1."), e);
}

}  // namespace tessaly::db
