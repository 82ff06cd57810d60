#include "db/ManyRows.h"

#include "core/Fixed4.h"
#include "db/StatementValues.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <optional>

namespace tessaly::db {

bool detail::Fits(const Database& db, qint64 bytes) { return bytes <= kMostStatementBytes && db.fits(bytes); }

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
        case Kind::Int:
            return "bigint";
        case Kind::UInt:
            return "bigint unsigned";
        case Kind::Double:
            return "double";
        case Kind::Date:
            return "date";
        case Kind::Time:
            return "time";
        case Kind::TimeFraction:
            return "time(6)";
        case Kind::DateTime:
            return "datetime";
        case Kind::DateTimeFraction:
            return "datetime(6)";
        default:
            return "longtext character set utf8mb4";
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
            CheckFinite(value.toDouble(), {});
            return Kind::Double;
        case QMetaType::QDate:
            CheckDateRange(value.toDate(), {});
            return Kind::Date;
        case QMetaType::QTime:
            return value.toTime().msec() != 0 ? Kind::TimeFraction : Kind::Time;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            CheckDateRange(dt.date(), {});
            return dt.time().msec() != 0 ? Kind::DateTimeFraction : Kind::DateTime;
        }
        case QMetaType::QByteArray:
            return Kind::Bytes;
        default:
            return Kind::Text;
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
    QByteArray text;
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
            AppendDateText(text, value.toDate());
            break;
        case Kind::Time:
        case Kind::TimeFraction:
            AppendTimeText(text, value.toTime());
            break;
        case Kind::DateTime:
        case Kind::DateTimeFraction: {
            const QDateTime dt = value.toDateTime();
            AppendDateText(text, dt.date());
            text += ' ';
            AppendTimeText(text, dt.time());
            break;
        }
        case Kind::Bytes:
            text = value.toByteArray().toHex();
            break;
        case Kind::Text:
            AppendJsonText(out, value.metaType() == QMetaType::fromType<Fixed4>() ? value.value<Fixed4>().toSql(4)
                                                                                  : value.toString());
            return;
    }
    AppendJsonText(out, QString::fromLatin1(text));
}

// ---------------------------------------------------------------- how much a statement holds

using detail::Fits;

// The bytes `value` takes written into a statement.
qint64 WrittenBytes(Database& db, const QVariant& value) {
    QByteArray written;
    AppendValues(written, db.handle(), {value});
    return written.size();
}

// ---------------------------------------------------------------- updates by key from JSON

// The rows of one statement of the update: their JSON objects one after the other, and what each
// column holds in them.
struct Part {
    QString json = QStringLiteral("[");
    bool closed = false;
    qint64 bytes = 0;
    QList<Kind> kinds;
    QList<bool> someWith, someWithout;  // rows that write a column, rows that do not
    QVariantList keys;

    explicit Part(int columns) : kinds(columns, Kind::Null), someWith(columns, false), someWithout(columns, false) {}
    // The JSON array of the rows (no copy of them).
    QString array() {
        if (!closed) json += QLatin1Char(']');
        closed = true;
        return json;
    }
    void append(const QString& fragment, qint64 size) {
        if (!keys.isEmpty()) json += QLatin1Char(',');
        json += fragment;
        bytes += size;
    }
};

// Whether a row of `kinds` (absent columns are missing from `present`) can join `part`: each column of
// one kind, and a column of a kind that keeps only beside itself written by all of its rows or none.
bool Joins(const Part& part, const QList<Kind>& kinds, const QList<bool>& present) {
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

QString UpdateStatement(const QString& table, const QString& keyColumn, const QStringList& columns, const Part& part,
                        const QString& joins, const QString& where, const QString& keyList) {
    QStringList fields{QStringLiteral("k bigint path '$.k'")}, sets;
    for (int i = 0; i < columns.size(); ++i) {
        if (!part.someWith.at(i)) continue;
        const QString name = QStringLiteral("v%1").arg(i);
        fields << QStringLiteral("%1 %2 path '$.%1'").arg(name, QLatin1String(Declared(part.kinds.at(i))));
        const QString column = QStringLiteral("x.") + Identifier(columns.at(i));
        const QString value = Expression(part.kinds.at(i), QStringLiteral("j.") + name);
        if (part.someWithout.at(i)) {
            // The JSON key is there (even with a null) only in the rows that write the column.
            fields << QStringLiteral("s%1 int exists path '$.%2'").arg(i).arg(name);
            sets << QStringLiteral("%1 = if(j.s%2, %3, %1)").arg(column).arg(i).arg(value);
        } else {
            sets << column + QStringLiteral(" = ") + value;
        }
    }
    QString conditions = QStringLiteral("x.%1 in (%2)").arg(Identifier(keyColumn), keyList);
    if (!where.isEmpty()) conditions += QStringLiteral(" and ") + where;
    return QStringLiteral(
               "update %1 x force index (primary) join json_table(:linhas, '$[*]' columns (%2)) j on x.%3 = j.k %4set "
               "%5 where %6")
        .arg(Identifier(table), fields.join(QStringLiteral(", ")), Identifier(keyColumn),
             joins.isEmpty() ? QString() : joins + QLatin1Char(' '), sets.join(QStringLiteral(", ")), conditions);
}

}  // namespace

int UpdateRowsFromJson(Database& db, const QString& table, const QString& keyColumn, const QList<KeyedValues>& rows,
                       const QString& joins, const QString& where, Params params) {
    QStringList columns;
    for (const KeyedValues& row : rows)
        for (auto it = row.second.cbegin(); it != row.second.cend(); ++it)
            if (!columns.contains(it.key())) columns << it.key();
    if (columns.isEmpty()) return 0;
    QList<KeyedValues> ordered = rows;
    std::sort(ordered.begin(), ordered.end(),
              [](const KeyedValues& a, const KeyedValues& b) { return a.first < b.first; });

    // The statement's own bytes as sent, its values written in: every column written in either way, in
    // its longest declaration, no row.
    Part widest(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) widest.someWith[i] = widest.someWithout[i] = true;
    Params bare = params;
    bare.insert(QStringLiteral("linhas"), QStringLiteral("[]"));
    const qint64 fixed =
        WithValues(db.handle(), UpdateStatement(table, keyColumn, columns, widest, joins, where, {}), bare)
            .toUtf8()
            .size();

    // Each row joins the first statement its kinds fit, or the statement of the next part of them; a row
    // too large for one beside others goes in one of its own.
    QList<Part> parts;
    QList<qsizetype> open;  // per group of kinds, its part being filled
    QString fragment;
    QList<Kind> kinds(columns.size());
    QList<bool> present(columns.size());
    for (const KeyedValues& row : ordered) {
        fragment = QStringLiteral("{\"k\":") + QString::number(row.first);
        for (int i = 0; i < columns.size(); ++i) {
            const auto it = row.second.constFind(columns.at(i));
            present[i] = it != row.second.cend();
            kinds[i] = Kind::Null;
            if (!present.at(i)) continue;
            kinds[i] = KindOf(*it);
            fragment += QStringLiteral(",\"v%1\":").arg(i);
            AppendJsonValue(fragment, *it, kinds.at(i));
        }
        fragment += QLatin1Char('}');
        // As the statement holds it: inside the JSON text (its quotes aside) after a comma, and its key
        // once more in the list of keys.
        const qint64 bytes = WrittenBytes(db, fragment) - 2 + 1 + WrittenBytes(db, row.first) + 1;
        qsizetype at = -1;
        if (!Fits(db, fixed + bytes)) {
            parts << Part(int(columns.size()));
        } else {
            for (qsizetype g = 0; g < open.size() && at < 0; ++g)
                if (Joins(parts.at(open.at(g)), kinds, present)) at = g;
            if (at < 0) {
                parts << Part(int(columns.size()));
                open << parts.size() - 1;
                at = open.size() - 1;
            } else if (!Fits(db, fixed + parts.at(open.at(at)).bytes + bytes)) {
                parts << Part(int(columns.size()));
                open[at] = parts.size() - 1;
            }
        }
        Part& part = at < 0 ? parts.last() : parts[open.at(at)];
        Take(part, kinds, present);
        part.append(fragment, bytes);
        part.keys << row.first;
    }

    std::optional<Transaction> tx;
    if (parts.size() > 1) tx.emplace(db);
    int found = 0;
    for (Part& part : parts) {
        Params p = params;
        p.insert(QStringLiteral("linhas"), part.array());
        // The rows are reached by their keys alone, named once more beside the JSON, through the primary key
        // the statement names: the server then reads (and locks) only them. Left to choose, it reads a table
        // of a few dozen rows by scanning it whole, and locks every row, another workstation's too (desks
        // saving two classes at once deadlocked so).
        const QString keyList = BindList(part.keys, QStringLiteral("chave"), p);
        found += db.execAffected(UpdateStatement(table, keyColumn, columns, part, joins, where, keyList), p);
    }
    if (tx) tx->commit();
    return found;
}

// ---------------------------------------------------------------- the guarded update

int UpdateRowsStillHolding(Database& db, const QString& table, const QString& keyColumn, const QVariantMap& values,
                           const QList<KeyedValues>& held) {
    if (values.isEmpty() || held.isEmpty()) return 0;
    QList<KeyedValues> rows = held;
    std::sort(rows.begin(), rows.end(), [](const KeyedValues& a, const KeyedValues& b) { return a.first < b.first; });
    const QSqlDatabase connection = db.handle();
    const QByteArray key = Identifier(keyColumn).toUtf8();
    // "update t set ... where key in (<keys>) and (<group> or <group> ...)". The rows are reached by their
    // keys; each group holds the rows whose values are NULL in the same columns, compared at once:
    // "((key, a, cast(b as binary)) in ((<key>, <a>, cast(<b> as binary)), ...) and c is null)". The
    // server finds a row in such a list by a search, not one comparison after another as it would in a
    // list of conditions joined by "or".
    QByteArray head = "update " + Identifier(table).toUtf8() + " set ";
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it != values.cbegin()) head += ", ";
        head += Identifier(it.key()).toUtf8() + " = ";
        AppendValues(head, connection, {it.value()});
    }
    head += " where " + key + " in (";
    const QByteArray between = ") and (";
    const qint64 bare = head.size() + between.size() + 1;

    struct Group {
        QByteArray open, close, rows;  // open + rows + close
    };
    QList<QByteArray> statements;
    QByteArray keys;
    QList<Group> groups;
    qint64 bytes = bare;
    const auto send = [&] {
        QByteArray statement = head + keys + between;
        for (qsizetype g = 0; g < groups.size(); ++g) {
            if (g > 0) statement += " or ";
            statement += groups.at(g).open + groups.at(g).rows + groups.at(g).close;
        }
        statements << statement + ')';
        keys.clear();
        groups.clear();
        bytes = bare;
    };
    QByteArray keyText, open, close, tuple;
    for (const KeyedValues& row : rows) {
        keyText.clear();
        AppendValues(keyText, connection, {row.first});
        open = "((" + key;
        close = ")";
        tuple = '(' + keyText;
        for (auto it = row.second.cbegin(); it != row.second.cend(); ++it) {
            const QByteArray column = Identifier(it.key()).toUtf8();
            if (IsNullValue(*it)) {
                close += " and " + column + " is null";
                continue;
            }
            // A text byte for byte: neither letter case, accents nor trailing blanks are let go.
            const bool text = it->typeId() == QMetaType::QString || it->typeId() == QMetaType::QByteArray;
            open += text ? ",cast(" + column + " as binary)" : ',' + column;
            tuple += text ? ",cast(" : ",";
            AppendValues(tuple, connection, {*it});
            if (text) tuple += " as binary)";
        }
        open += ") in (";
        close += ')';
        tuple += ')';
        const auto groupOf = [&] {
            for (qsizetype g = 0; g < groups.size(); ++g)
                if (groups.at(g).open == open && groups.at(g).close == close) return g;
            return qsizetype(-1);
        };
        const auto adds = [&](qsizetype g) {
            const qint64 own = keyText.size() + 1 + tuple.size() + 1;
            return g >= 0 ? own : own + open.size() + close.size() + 4;
        };
        if (!keys.isEmpty() && !Fits(db, bytes + adds(groupOf()))) send();
        qsizetype g = groupOf();
        bytes += adds(g);
        if (g < 0) {
            groups << Group{open, close, {}};
            g = groups.size() - 1;
        }
        if (!keys.isEmpty()) keys += ',';
        keys += keyText;
        if (!groups.at(g).rows.isEmpty()) groups[g].rows += ',';
        groups[g].rows += tuple;
    }
    send();

    std::optional<Transaction> tx;
    if (statements.size() > 1) tx.emplace(db);
    int written = 0;
    for (const QByteArray& statement : statements) written += db.execAffected(QString::fromUtf8(statement));
    if (tx) tx->commit();
    return written;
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

QList<QVariantList> ReadValueRows(Database& db, const QString& select, const Params& params, int columns) {
    QList<QVariantList> rows;
    QSqlQuery q = db.read(select, params);
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row << q.value(i);
        rows << row;
    }
    return rows;
}

}  // namespace tessaly::db
