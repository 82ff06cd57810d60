#include "db/ManyRows.h"

#include "core/Fixed4.h"
#include "db/StatementValues.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessaly::db {

namespace {

// ---------------------------------------------------------------- how a value travels

// The type a value travels as in the JSON array, declared as the same type in JSON_TABLE, so that
// the server stores it as it stores the value bound to a prepared statement. Null is no type: a null
// travels in a column of any.
enum class Kind : quint8 { Null, Text, Bytes, Int, UInt, Double, Date, Time, TimeFraction, DateTime, DateTimeFraction };

// The JSON_TABLE column type of a kind. A text of any length (a `text` column would cut one past
// 65,535 bytes without a word); bytes as their hexadecimal text, made bytes again by unhex().
const char* Declared(Kind kind) {
    switch (kind) {
        case Kind::Int: return "bigint";
        case Kind::UInt: return "bigint unsigned";
        case Kind::Double: return "double";
        case Kind::Date: return "date";
        case Kind::Time: return "time";
        case Kind::TimeFraction: return "time(6)";
        case Kind::DateTime: return "datetime";
        case Kind::DateTimeFraction: return "datetime(6)";
        default: return "longtext character set utf8mb4";
    }
}

// What the server stores for the JSON column `field` of a kind.
QString Expression(Kind kind, const QString& field) {
    return kind == Kind::Bytes ? QStringLiteral("unhex(%1)").arg(field) : field;
}

// A kind whose value, put beside a column of another type (if(..., value, column)), stays what it
// was: a text (or bytes) is still that text. Any other kind is written only into columns that every
// row of the statement writes.
bool KeepsBesideAnyColumn(Kind kind) { return kind == Kind::Null || kind == Kind::Text || kind == Kind::Bytes; }

DbError Refusal(const QString& message) { return DbError(message, {}, {}); }

void CheckYear(const QDate& d) {
    if (d.year() < 1 || d.year() > 9999)
        throw Refusal(QStringLiteral("A data %1 está fora do intervalo que o banco de dados aceita (anos 1 a 9999); "
                                     "nada foi gravado.")
                          .arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
}

// The kind of a value, as Qt's binding of a prepared statement gave it a type: the types it bound as
// themselves keep theirs, every other value is its text. A Fixed4 is its exact decimal text.
Kind KindOf(const QVariant& value) {
    if (IsNullValue(value)) return Kind::Null;
    if (value.metaType() == QMetaType::fromType<Fixed4>()) return Kind::Text;
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return Kind::Int;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return Kind::UInt;
        case QMetaType::Double:
            if (!std::isfinite(value.toDouble()))
                throw Refusal(QStringLiteral("Um valor numérico do comando não é um número válido; nada foi gravado."));
            return Kind::Double;
        case QMetaType::QDate:
            CheckYear(value.toDate());
            return Kind::Date;
        case QMetaType::QTime:
            return value.toTime().msec() != 0 ? Kind::TimeFraction : Kind::Time;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            CheckYear(dt.date());
            return dt.time().msec() != 0 ? Kind::DateTimeFraction : Kind::DateTime;
        }
        case QMetaType::QByteArray:
            return Kind::Bytes;
        default:
            return Kind::Text;
    }
}

// `value` (not negative) in at least `width` digits.
void AppendDigits(QString& out, int value, int width) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i) out += QLatin1Char('0');
    while (n > 0) out += QLatin1Char(digits[--n]);
}

void AppendDate(QString& out, const QDate& d) {
    AppendDigits(out, d.year(), 4);
    out += QLatin1Char('-');
    AppendDigits(out, d.month(), 2);
    out += QLatin1Char('-');
    AppendDigits(out, d.day(), 2);
}

void AppendTime(QString& out, const QTime& t) {
    AppendDigits(out, t.hour(), 2);
    out += QLatin1Char(':');
    AppendDigits(out, t.minute(), 2);
    out += QLatin1Char(':');
    AppendDigits(out, t.second(), 2);
    if (t.msec() != 0) {
        out += QLatin1Char('.');
        AppendDigits(out, t.msec() * 1000, 6);
    }
}

// A text as a JSON string. Characters outside ASCII go as they are: the statement becomes UTF-8 as a
// bound text does, so even a lone surrogate becomes what it became there.
void AppendJsonText(QString& out, QStringView text) {
    out += QLatin1Char('"');
    // The runs of characters that need no escape go in whole.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u != '"' && u != '\\' && u >= 0x20) continue;
        out += text.mid(from, i - from);
        from = i + 1;
        if (u == '"' || u == '\\') {
            out += QLatin1Char('\\');
            out += QChar(u);
        } else {
            out += QStringLiteral("\\u00");
            out += QLatin1Char("0123456789abcdef"[u >> 4]);
            out += QLatin1Char("0123456789abcdef"[u & 15]);
        }
    }
    out += text.mid(from);
    out += QLatin1Char('"');
}

// `value` of `kind` as a JSON value.
void AppendJsonValue(QString& out, const QVariant& value, Kind kind) {
    QString text;
    switch (kind) {
        case Kind::Null:
            out += QStringLiteral("null");
            return;
        case Kind::Int:
            out += QString::number(value.toLongLong());
            return;
        case Kind::UInt:
            // As a text: the whole range of an unsigned number, read exactly by the server.
            out += QLatin1Char('"') + QString::number(value.toULongLong()) + QLatin1Char('"');
            return;
        case Kind::Double:
            out += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            return;
        case Kind::Date:
            AppendDate(text, value.toDate());
            break;
        case Kind::Time:
        case Kind::TimeFraction:
            AppendTime(text, value.toTime());
            break;
        case Kind::DateTime:
        case Kind::DateTimeFraction: {
            const QDateTime dt = value.toDateTime();
            AppendDate(text, dt.date());
            text += QLatin1Char(' ');
            AppendTime(text, dt.time());
            break;
        }
        case Kind::Bytes:
            text = QString::fromLatin1(value.toByteArray().toHex());
            break;
        case Kind::Text:
            text = value.metaType() == QMetaType::fromType<Fixed4>() ? value.value<Fixed4>().toSql(4) : value.toString();
            break;
    }
    AppendJsonText(out, text);
}

// A JSON value as the value it was made from, by its kind.
QVariant FromJson(const QJsonValue& v, Kind kind) {
    if (v.isNull()) return QVariant();
    switch (kind) {
        case Kind::Int: return QVariant(qlonglong(v.toInteger()));
        case Kind::UInt: return QVariant(v.toString().toULongLong());
        case Kind::Double: return QVariant(v.toDouble());
        case Kind::Date: return QVariant(QDate::fromString(v.toString(), Qt::ISODate));
        case Kind::Time:
        case Kind::TimeFraction: return QVariant(QTime::fromString(v.toString(), Qt::ISODateWithMs));
        case Kind::DateTime:
        case Kind::DateTimeFraction: return QVariant(QDateTime::fromString(v.toString(), Qt::ISODateWithMs));
        case Kind::Bytes: return QVariant(QByteArray::fromHex(v.toString().toLatin1()));
        default: return QVariant(v.toString());
    }
}

// ---------------------------------------------------------------- how much a statement may hold

// Room left in the server's packet beside what a statement's rows and its text are counted for.
constexpr qint64 kPacketRoom = 4096;
// A server that did not tell its packet: the smallest any server is given in practice.
constexpr qint64 kUnknownPacket = 1024 * 1024;
// The most one statement holds whatever the packet, in bytes: the statement and its copies while it
// is made and sent stay a few tens of megabytes however large the server's packet is.
constexpr qint64 kMostStatementBytes = 8 * 1024 * 1024;

// The bytes a statement may give its rows beside `fixed` bytes of its own text and values: rows are
// gathered up to `batch`; one row alone may take up to `alone`, the whole packet.
struct Room {
    qint64 batch = 0;
    qint64 alone = 0;
    qint64 packet = 0;
    qint64 fixed = 0;
};

Room RoomFor(Database& db, qint64 fixed) {
    const qint64 packet = db.packetLimit() > 0 ? db.packetLimit() : kUnknownPacket;
    return {std::min(packet, kMostStatementBytes) - kPacketRoom - fixed, packet - kPacketRoom - fixed, packet, fixed};
}

// A row the packet cannot take even alone: one sentence naming both sizes.
void CheckAlone(const Room& room, qint64 bytes) {
    if (bytes > room.alone) throw Refusal(detail::TooLargeText(bytes + room.fixed + kPacketRoom, room.packet));
}

// The most `sql` with `params` can take as sent: every value written as its literal (a text escaped,
// bytes as hexadecimal) is at most twice its size and the number of the rest.
qint64 FixedBytes(const QString& sql, const Params& params) { return 2 * PreparedSize(sql, params) + 64; }

// The bytes `json` takes in a statement: its UTF-8, each quote and backslash escaped by the connection.
qint64 JsonBytes(QStringView json) {
    qint64 bytes = 0;
    for (const QChar c : json) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? ((u == '"' || u == '\\' || u == '\'') ? 2 : 1) : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

// ---------------------------------------------------------------- one statement's rows

// The rows of one statement: their JSON objects or arrays one after the other, where each ends, and
// what each column holds in them.
struct Part {
    QString json = QStringLiteral("[");
    bool closed = false;
    QList<qsizetype> ends;
    qint64 bytes = 0;
    QList<Kind> kinds;
    QList<bool> someWith, someWithout;  // rows that write a column, rows that do not (an update's)
    QVariantList keys;

    explicit Part(int columns) : kinds(columns, Kind::Null), someWith(columns, false), someWithout(columns, false) {}
    bool empty() const { return ends.isEmpty(); }
    // The JSON array of the rows (no copy of them).
    QString array() {
        if (!closed) json += QLatin1Char(']');
        closed = true;
        return json;
    }
    QStringView row(qsizetype i) const {
        const qsizetype from = ends.value(i - 1, 0) + 1;
        return QStringView(json).mid(from, ends.at(i) - from);
    }
    void append(const QString& fragment, qint64 size) {
        if (!ends.isEmpty()) json += QLatin1Char(',');
        json += fragment;
        ends << json.size();
        bytes += size + 1;
    }
};

// Whether a row of `kinds` (absent columns are missing from `present`) can join `part`: each column of
// one kind, and a column of a kind that keeps only beside itself written by all of its rows or none.
bool Fits(const Part& part, const QList<Kind>& kinds, const QList<bool>& present) {
    for (int c = 0; c < kinds.size(); ++c) {
        Kind kind = part.kinds.at(c);
        if (present.at(c) && kinds.at(c) != Kind::Null) {
            if (kind != Kind::Null && kind != kinds.at(c)) return false;
            kind = kinds.at(c);
        }
        const bool with = part.someWith.at(c) || present.at(c);
        const bool without = part.someWithout.at(c) || !present.at(c);
        if (with && without && !KeepsBesideAnyColumn(kind)) return false;
    }
    return true;
}

void Take(Part& part, const QList<Kind>& kinds, const QList<bool>& present) {
    for (int c = 0; c < kinds.size(); ++c) {
        if (present.at(c) && kinds.at(c) != Kind::Null) part.kinds[c] = kinds.at(c);
        (present.at(c) ? part.someWith : part.someWithout)[c] = true;
    }
}

// ---------------------------------------------------------------- updates

struct KeyedUpdate {
    qint64 key = 0;
    QVariantMap values, held;
};

QString UpdateStatement(const QString& table, const QString& keyColumn, const QStringList& columns, int heldFrom,
                        const Part& part, const QString& joins, const QString& where, const QString& keyList) {
    QStringList fields{QStringLiteral("k bigint path '$.k'")}, sets, guards;
    for (int i = 0; i < columns.size(); ++i) {
        const bool held = i >= heldFrom;
        const QString name = QStringLiteral("%1%2").arg(held ? QLatin1Char('h') : QLatin1Char('v')).arg(i);
        if (!part.someWith.at(i)) continue;
        fields << QStringLiteral("%1 %2 path '$.%1'").arg(name, QLatin1String(Declared(part.kinds.at(i))));
        const QString column = QStringLiteral("x.") + Identifier(columns.at(i));
        const QString value = Expression(part.kinds.at(i), QStringLiteral("j.") + name);
        if (held) {
            // A text compared byte for byte, as it was read; a row that holds nothing of the column is not
            // asked about it.
            QString guard = column + QStringLiteral(" <=> ") +
                            (part.kinds.at(i) == Kind::Text ? value + QStringLiteral(" collate utf8mb4_bin") : value);
            if (part.someWithout.at(i)) {
                fields << QStringLiteral("s%1 int exists path '$.%2'").arg(i).arg(name);
                guard = QStringLiteral("(j.s%1 = 0 or %2)").arg(i).arg(guard);
            }
            guards << guard;
        } else if (part.someWithout.at(i)) {
            // The JSON key is there (even with a null) only in the rows that write the column.
            fields << QStringLiteral("s%1 int exists path '$.%2'").arg(i).arg(name);
            sets << QStringLiteral("%1 = if(j.s%2, %3, %1)").arg(column).arg(i).arg(value);
        } else {
            sets << column + QStringLiteral(" = ") + value;
        }
    }
    QString conditions = QStringLiteral("x.%1 in (%2)").arg(Identifier(keyColumn), keyList);
    if (!where.isEmpty()) conditions += QStringLiteral(" and ") + where;
    for (const QString& g : guards) conditions += QStringLiteral(" and ") + g;
    return QStringLiteral("update %1 x join json_table(:linhas, '$[*]' columns (%2)) j on x.%3 = j.k %4set %5 where %6")
        .arg(Identifier(table), fields.join(QStringLiteral(", ")), Identifier(keyColumn),
             joins.isEmpty() ? QString() : joins + QLatin1Char(' '), sets.join(QStringLiteral(", ")), conditions);
}

int UpdateRows(Database& db, const QString& table, const QString& keyColumn, QList<KeyedUpdate> rows, const QString& joins,
               const QString& where, const Params& params) {
    // The columns written, then those compared.
    QStringList columns, heldColumns;
    for (const KeyedUpdate& row : rows) {
        for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
            if (!columns.contains(it.key())) columns << it.key();
        for (auto it = row.held.cbegin(); it != row.held.cend(); ++it)
            if (!heldColumns.contains(it.key())) heldColumns << it.key();
    }
    if (columns.isEmpty()) return 0;
    const int heldFrom = int(columns.size());
    columns << heldColumns;
    std::sort(rows.begin(), rows.end(), [](const KeyedUpdate& a, const KeyedUpdate& b) { return a.key < b.key; });

    // The statement's own bytes, measured with every column written in either way and no key.
    Part widest(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) widest.someWith[i] = widest.someWithout[i] = true;
    const QString longest = UpdateStatement(table, keyColumn, columns, heldFrom, widest, joins, where, {});
    const Room room = RoomFor(db, FixedBytes(longest, params));

    // Each row joins the first statement its kinds fit, or the statement of the next part of them.
    QList<Part> parts;
    QList<qsizetype> open;  // per group of kinds, its part being filled
    QString fragment;
    QList<Kind> kinds(columns.size());
    QList<bool> present(columns.size());
    for (const KeyedUpdate& row : rows) {
        fragment = QStringLiteral("{\"k\":") + QString::number(row.key);
        for (int i = 0; i < columns.size(); ++i) {
            const QVariantMap& from = i < heldFrom ? row.values : row.held;
            const auto it = from.constFind(columns.at(i));
            present[i] = it != from.cend();
            kinds[i] = Kind::Null;
            if (!present.at(i)) continue;
            kinds[i] = KindOf(*it);
            fragment += QStringLiteral(",\"%1%2\":").arg(i < heldFrom ? QLatin1Char('v') : QLatin1Char('h')).arg(i);
            AppendJsonValue(fragment, *it, kinds.at(i));
        }
        fragment += QLatin1Char('}');
        // Its key is named once more in the statement's list of keys.
        const qint64 bytes = JsonBytes(fragment) + 22;
        CheckAlone(room, bytes);
        qsizetype at = -1;
        for (qsizetype g = 0; g < open.size() && at < 0; ++g)
            if (Fits(parts.at(open.at(g)), kinds, present)) at = g;
        if (at < 0) {
            parts << Part(int(columns.size()));
            open << parts.size() - 1;
            at = open.size() - 1;
        } else if (parts.at(open.at(at)).bytes + bytes > room.batch) {
            parts << Part(int(columns.size()));
            open[at] = parts.size() - 1;
        }
        Part& part = parts[open.at(at)];
        Take(part, kinds, present);
        part.append(fragment, bytes);
        part.keys << row.key;
    }

    std::optional<Transaction> tx;
    if (parts.size() > 1) tx.emplace(db);
    int found = 0;
    for (Part& part : parts) {
        Params p = params;
        p.insert(QStringLiteral("linhas"), part.array());
        // The rows are reached by their keys, named once more beside the JSON: the server then reads (and
        // locks) only them, never a scan of the table that would lock another workstation's rows (two
        // classes saved at once deadlocked so).
        const QString keyList = BindList(part.keys, QStringLiteral("chave"), p);
        found += db.execAffected(UpdateStatement(table, keyColumn, columns, heldFrom, part, joins, where, keyList), p);
    }
    if (tx) tx->commit();
    return found;
}

}  // namespace

int UpdateRowsFromJson(Database& db, const QString& table, const QString& keyColumn, const QList<KeyedValues>& rows,
                       const QString& joins, const QString& where, Params params) {
    QList<KeyedUpdate> list;
    list.reserve(rows.size());
    for (const KeyedValues& row : rows) list << KeyedUpdate{row.first, row.second, {}};
    return UpdateRows(db, table, keyColumn, list, joins, where, params);
}

int UpdateRowsStillHolding(Database& db, const QString& table, const QString& keyColumn,
                           const QList<KeyedValues>& rows, const QHash<qint64, QVariantMap>& held) {
    QList<KeyedUpdate> list;
    list.reserve(rows.size());
    for (const KeyedValues& row : rows) list << KeyedUpdate{row.first, row.second, held.value(row.first)};
    return UpdateRows(db, table, keyColumn, list, {}, {}, {});
}

// ---------------------------------------------------------------- inserts

struct RowInserter::State {
    Database& db;
    QString table;
    QStringList columns;
    QList<QPair<QString, QVariant>> constants;
    int existingColumn = -1;
    std::function<void(qint64)> sent;
    std::function<void(const QVariantList&, const DbError&)> refused;

    std::optional<Room> room;
    Part part;
    QString fragment;
    QList<Kind> kinds;
    std::optional<Transaction> tx;
    InsertedRows made;
    qint64 handled = 0;

    State(Database& d, const QString& t, const QStringList& c)
        : db(d), table(t), columns(c), part(int(c.size())), kinds(c.size()) {}

    QString statement(const QList<Kind>& partKinds) const {
        QStringList names, fields{QStringLiteral("n for ordinality")}, values;
        for (int i = 0; i < columns.size(); ++i) {
            names << Identifier(columns.at(i));
            fields << QStringLiteral("v%1 %2 path '$[%1]'").arg(i).arg(QLatin1String(Declared(partKinds.at(i))));
            values << Expression(partKinds.at(i), QStringLiteral("j.v%1").arg(i));
        }
        for (int i = 0; i < constants.size(); ++i) {
            names << Identifier(constants.at(i).first);
            values << QStringLiteral(":fixo%1").arg(i);
        }
        const QString leaveOut =
            existingColumn < 0 ? QString()
                               : QStringLiteral(" where not exists (select 1 from %1 e where e.%2 = j.v%3)")
                                     .arg(Identifier(table), Identifier(columns.at(existingColumn)))
                                     .arg(existingColumn);
        return QStringLiteral("insert into %1 (%2) select %3 from json_table(:linhas, '$[*]' columns (%4)) j%5 order by j.n")
            .arg(Identifier(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                 fields.join(QStringLiteral(", ")), leaveOut);
    }

    Params constantParams() const {
        Params p;
        for (int i = 0; i < constants.size(); ++i) p.insert(QStringLiteral("fixo%1").arg(i), constants.at(i).second);
        return p;
    }

    const Room& rowRoom() {
        // Measured with every column in its longest declaration.
        if (!room) room = RoomFor(db, FixedBytes(statement(QList<Kind>(columns.size(), Kind::Text)), constantParams()));
        return *room;
    }

    QSqlQuery run(const QString& json, const QList<Kind>& partKinds) {
        Params p = constantParams();
        p.insert(QStringLiteral("linhas"), json);
        return db.exec(statement(partKinds), p);
    }

    void count(const QSqlQuery& q) {
        const int rows = q.numRowsAffected();
        if (rows > 0 && made.rows == 0) made.firstKey = q.lastInsertId().toLongLong();
        made.rows += std::max(rows, 0);
    }

    // The rows gathered, in one statement; refused, one by one when the caller hears of the refusals.
    void send() {
        if (part.empty()) return;
        try {
            count(run(part.array(), part.kinds));
        } catch (const DbError& e) {
            if (!refused || e.connectionLost() || e.lockConflict() || !e.serverText()) throw;
            // The statement refused left nothing behind: its rows again, one statement each.
            for (qsizetype i = 0; i < part.ends.size(); ++i) {
                const QString one = QStringLiteral("[%1]").arg(part.row(i));
                try {
                    count(run(one, part.kinds));
                } catch (const DbError& rowError) {
                    if (rowError.connectionLost() || rowError.lockConflict() || !rowError.serverText()) throw;
                    const QJsonArray values = QJsonDocument::fromJson(one.toUtf8()).array().at(0).toArray();
                    QVariantList row;
                    for (int c = 0; c < columns.size(); ++c) row << FromJson(values.at(c), part.kinds.at(c));
                    refused(row, rowError);
                }
            }
        }
        handled += part.ends.size();
        part = Part(int(columns.size()));
        if (sent) sent(handled);
    }
};

RowInserter::RowInserter(Database& db, const QString& table, const QStringList& columns)
    : d_(std::make_unique<State>(db, table, columns)) {}

RowInserter::~RowInserter() = default;

void RowInserter::setConstant(const QString& column, const QVariant& value) { d_->constants << qMakePair(column, value); }

void RowInserter::leaveOutExisting(const QString& column) { d_->existingColumn = int(d_->columns.indexOf(column)); }

void RowInserter::onSent(std::function<void(qint64)> sent) { d_->sent = std::move(sent); }

void RowInserter::onRowRefused(std::function<void(const QVariantList&, const DbError&)> refused) {
    d_->refused = std::move(refused);
}

void RowInserter::add(const QVariantList& row) {
    State& s = *d_;
    if (row.size() != s.columns.size())
        throw DbError(QStringLiteral("Linha com %1 valores para %2 colunas.").arg(row.size()).arg(s.columns.size()), {}, {});
    s.fragment = QLatin1Char('[');
    for (int i = 0; i < row.size(); ++i) {
        s.kinds[i] = KindOf(row.at(i));
        if (i > 0) s.fragment += QLatin1Char(',');
        AppendJsonValue(s.fragment, row.at(i), s.kinds.at(i));
    }
    s.fragment += QLatin1Char(']');
    const qint64 bytes = JsonBytes(s.fragment);
    const Room& room = s.rowRoom();
    CheckAlone(room, bytes);
    // The rows go in their order: a row of other kinds, or one that would pass the packet, starts the
    // next statement.
    const QList<bool> present(row.size(), true);
    if (!s.part.empty() && (s.part.bytes + bytes > room.batch || !Fits(s.part, s.kinds, present))) {
        if (!s.tx) s.tx.emplace(s.db);
        s.send();
    }
    Take(s.part, s.kinds, present);
    s.part.append(s.fragment, bytes);
}

InsertedRows RowInserter::finish() {
    d_->send();
    if (d_->tx) {
        d_->tx->commit();
        d_->tx.reset();
    }
    return d_->made;
}

InsertedRows InsertRows(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    RowInserter inserter(db, table, columns);
    for (const QVariantList& row : rows) inserter.add(row);
    return inserter.finish();
}

QString BindList(const QVariantList& values, const QString& prefix, Params& params) {
    QStringList holders;
    holders.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        holders << QLatin1Char(':') + name;
        params.insert(name, values.at(i));
    }
    return holders.join(QLatin1Char(','));
}

}  // namespace tessaly::db
