#include "db/ManyRows.h"

#include "db/StatementValues.h"

#include <QByteArray>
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

// A refusal of the statement by the server, which left nothing of it behind: not a lost connection, not
// a lock conflict (which ends the whole transaction), not the program's own.
bool RefusedByServer(const DbError& e) { return e.serverText() && !e.connectionLost() && !e.lockConflict(); }

// Paced statements: the first one's size, the least any is made, in bytes.
constexpr qint64 kFirstPacedBytes = 256 * 1024;
constexpr qint64 kLeastPacedBytes = 16 * 1024;

}  // namespace

struct RowInserter::State {
    Database& db;
    QString table;
    QStringList columns;
    QStringList constantColumns;
    QVariantList constants;
    int existingColumn = -1;
    std::function<void(qint64)> sent;
    std::function<void(const QVariantList&, const DbError&)> refused;
    // Paced: the time a statement should take, and the size of the next one.
    int paceMs = 0;
    qint64 paced = kFirstPacedBytes;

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
    }

    // Whether the rows gathered may grow to a statement of `size` bytes.
    bool mayGrowTo(qint64 size) const { return Fits(db, size) && (paceMs <= 0 || size <= paced); }

    // A statement of `size` bytes went whole in `ms`: the next one sized to take the time asked at that
    // rate. One quick answer says little of a larger statement, so it at most doubles.
    void measured(qint64 size, qint64 ms) {
        if (paceMs <= 0) return;
        const double rate = double(size) / double(std::max<qint64>(ms, 1));
        const qint64 next = std::min(qint64(rate * paceMs), std::max(size, paced) * 2);
        paced = std::clamp(next, kLeastPacedBytes, kMostStatementBytes);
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

    // Which of `some` keys the table holds already: one read.
    QSet<qint64> existing(const QVariantList& some) {
        QSet<qint64> found;
        if (existingColumn < 0) return found;
        QByteArray list;
        AppendValues(list, db.handle(), some);
        const QString column = Identifier(columns.at(existingColumn));
        QSqlQuery q = db.read(QStringLiteral("select %1 from %2 where %1 in (%3)")
                                  .arg(column, Identifier(table), QString::fromUtf8(list)));
        while (q.next()) found.insert(q.value(0).toLongLong());
        return found;
    }

    void count(const QSqlQuery& q) {
        const int n = q.numRowsAffected();
        if (n > 0 && made.rows == 0) made.firstKey = q.lastInsertId().toLongLong();
        made.rows += std::max(n, 0);
    }

    // One row's statement; a refusal told to the caller, when it hears of them, with `values()`, the
    // row's values.
    void insertOne(const QString& sql, const Params& params, const std::function<QVariantList()>& values) {
        try {
            count(db.exec(sql, params));
        } catch (const DbError& e) {
            if (!refused || !RefusedByServer(e)) throw;
            refused(values(), e);
        }
    }

    // The values of the gathered row `i`, as the server reads them from the statement's text: the rows
    // gathered are held only as that text.
    QVariantList carried(qsizetype i) {
        const QStringView row = rowAt(i);
        QSqlQuery q = db.read(QStringLiteral("select ").append(row.sliced(1, row.size() - 2)));
        QVariantList values;
        if (q.next())
            for (int c = 0; c < columns.size(); ++c) values << q.value(c);
        return values;
    }

    // The gathered rows [from, to) in one statement. One the server refuses (a refusal that left nothing
    // of it behind) is split in two and each half sent in turn, down to the rows refused alone, each told
    // to the caller, when it hears of them; the rows of each part that goes, and each refused, are told
    // as handled at once, so a bar moves while a refusal is narrowed. `refusedTogether`: these rows are
    // known to be refused together (the statement of them and the half before them was, and that half
    // went in alone), so they are split at once; a single row is still sent, for the server's own refusal
    // of it. True when the rows went in one statement.
    bool sendRows(qsizetype from, qsizetype to, bool refusedTogether) {
        const bool whole = from == 0 && to == ends.size();
        if (!refusedTogether || to - from == 1) {
            try {
                const QString sql = statementOf(from, to);
                QElapsedTimer took;
                took.start();
                count(db.exec(sql));
                if (whole)
                    measured(bytes, took.elapsed());
                else
                    done(to - from);
                return true;
            } catch (const DbError& e) {
                if (!refused || !RefusedByServer(e)) throw;
                if (to - from == 1) {
                    refused(carried(from), e);
                    done(1);
                    return false;
                }
            }
        }
        const qsizetype middle = from + (to - from) / 2;
        const bool firstHalfWent = sendRows(from, middle, false);
        sendRows(middle, to, firstHalfWent);
        return false;
    }

    // `rowsHandled` more rows of the statement being sent made, left out or refused.
    void done(qsizetype rowsHandled) {
        handled += rowsHandled;
        told += rowsHandled;
        if (sent) sent(handled);
    }

    // The rows gathered, in one statement, those the table holds left out; a refusal narrowed by halves.
    void send() {
        const qsizetype gathered = ends.size();
        if (gathered == 0) return;
        told = 0;
        const QSet<qint64> there = existing(keys);
        if (!there.isEmpty()) {
            QString some = head;
            QList<qsizetype> someEnds;
            for (qsizetype i = 0; i < gathered; ++i) {
                if (there.contains(keys.at(i).toLongLong())) continue;
                if (!someEnds.isEmpty()) some += QLatin1Char(',');
                some += rowAt(i);
                someEnds << some.size();
            }
            statement = some;
            bytes = statement.toUtf8().size();
            ends = someEnds;
        }
        if (!ends.isEmpty()) sendRows(0, ends.size(), false);
        statement.clear();
        bytes = 0;
        ends.clear();
        keys.clear();
        done(gathered - told);
    }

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

void RowInserter::paceStatements(int milliseconds) { d_->paceMs = std::max(milliseconds, 0); }

void RowInserter::onSent(std::function<void(qint64)> sent) { d_->sent = std::move(sent); }

void RowInserter::onRowRefused(std::function<void(const QVariantList&, const DbError&)> refused) {
    d_->refused = std::move(refused);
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
    if (s.existingColumn >= 0) s.keys << row.at(s.existingColumn);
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
