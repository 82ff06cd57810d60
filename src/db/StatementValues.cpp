#include "db/StatementValues.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <mysql.h>

#include <cmath>
#include <cstdio>

namespace tessaly::db {

namespace {

bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Where the quoted text or name opened at `open` ends: just past its closing quote (the end of the
// statement when it is not closed).
qsizetype pastQuoted(const QString& sql, qsizetype open, bool backslashEscapes) {
    const QChar quote = sql.at(open);
    const qsizetype n = sql.size();
    qsizetype i = open + 1;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\\') && backslashEscapes && quote != QLatin1Char('`')) {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < n && sql.at(i + 1) == quote) {
                i += 2;  // a doubled quote stays inside
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

qsizetype pastLine(const QString& sql, qsizetype from) {
    const qsizetype end = sql.indexOf(QLatin1Char('\n'), from);
    return end < 0 ? sql.size() : end + 1;
}

// The connection's own handle, held by Qt's MySQL driver; nullptr when it is not open.
MYSQL* nativeHandle(const QSqlDatabase& connection) {
    if (!connection.isOpen() || !connection.driver()) return nullptr;
    const QVariant h = connection.driver()->handle();
    // Qt names the type by the structure behind MYSQL.
    if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL* const*>(h.constData());
}

bool isUtf8mb4(MYSQL* mysql) {
    const char* name = mysql_character_set_name(mysql);
    return name && qstricmp(name, "utf8mb4") == 0;
}

bool backslashEscapes(MYSQL* mysql) {
    unsigned int status = 0;
    if (mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status)) return true;
    return !(status & SERVER_STATUS_NO_BACKSLASH_ESCAPES);
}

}  // namespace

bool TransactionOpenByLastAnswer(const QSqlDatabase& connection) {
    MYSQL* mysql = nativeHandle(connection);
    unsigned int status = 0;
    if (!mysql || mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status)) return false;
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

qint64 ServerConnectionId(const QSqlDatabase& connection) {
    MYSQL* mysql = nativeHandle(connection);
    return mysql ? qint64(mysql_thread_id(mysql)) : 0;
}

namespace {

// A text in UTF-8 as the client library escapes it for a utf8mb4 connection: backslashes before NUL,
// line breaks, quotes, backslashes and Ctrl+Z, or, in the NO_BACKSLASH_ESCAPES mode, single quotes
// doubled. A byte of a character of several bytes is never one of those, so bytes go one by one.
void appendEscaped(QByteArray& out, const QByteArray& utf8, bool backslashes) {
    for (const char c : utf8) {
        if (!backslashes) {
            if (c == '\'') out += '\'';
            out += c;
            continue;
        }
        switch (c) {
            case '\0': out += "\\0"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '"': out += "\\\""; break;
            case '\032': out += "\\Z"; break;
            default: out += c;
        }
    }
}

// Whether the values are written by the connection's own escaping, or, written away from its thread, by
// its rules (RowValueWriter).
struct Escaping {
    MYSQL* mysql = nullptr;
    bool backslashes = true;
};

// A text as a quoted literal, escaped by the connection (backslashes, or doubled quotes in the
// NO_BACKSLASH_ESCAPES mode; NUL, line breaks and quotes included).
void appendQuoted(QByteArray& out, const Escaping& escaping, const QByteArray& utf8) {
    if (!escaping.mysql) {
        out += '\'';
        appendEscaped(out, utf8, escaping.backslashes);
        out += '\'';
        return;
    }
    MYSQL* mysql = escaping.mysql;
    out += '\'';
    const qsizetype at = out.size();
    out.resize(at + 2 * utf8.size() + 1);
    const unsigned long written = mysql_real_escape_string(mysql, out.data() + at, utf8.constData(), utf8.size());
    out.resize(at + qsizetype(written));
    out += '\'';
}

DbError refusal(const QString& message, const QString& sql) { return DbError(message, sql, {}); }

}  // namespace

void AppendDateText(QByteArray& out, const QDate& d) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    out += text;
}

void AppendTimeText(QByteArray& out, const QTime& t) {
    char text[32];
    // Microseconds, as a bound time carried them: a text column stores "13:14:15.016000".
    if (t.msec() != 0)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06d", t.hour(), t.minute(), t.second(), t.msec() * 1000);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour(), t.minute(), t.second());
    out += text;
}

void CheckDateRange(const QDate& d, const QString& sql) {
    if (d.year() < 1 || d.year() > 9999)
        throw refusal(QStringLiteral("A data %1 está fora do intervalo que o banco de dados aceita (anos 1 a 9999).")
                          .arg(d.toString(QStringLiteral("dd/MM/yyyy"))),
                      sql);
}

void CheckFinite(double value, const QString& sql) {
    if (!std::isfinite(value))
        throw refusal(QStringLiteral("Um valor numérico do comando não é um número válido."), sql);
}

namespace {

// `value` as an SQL literal, the way Qt's MySQL driver bound it: the types it bound as themselves
// keep theirs, every other value is bound as its text.
void appendLiteral(QByteArray& out, const Escaping& mysql, const QVariant& value, const QString& sql) {
    if (IsNullValue(value)) {
        out += "NULL";
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
            out += value.toBool() ? '1' : '0';
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
            out += QByteArray::number(value.toLongLong());
            return;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            out += QByteArray::number(value.toULongLong());
            return;
        case QMetaType::Double: {
            const double d = value.toDouble();
            CheckFinite(d, sql);
            // The shortest text that reads back as the same double; the exponent makes it a double
            // on the server too (without one, 0.1 would be an exact decimal).
            QByteArray text = QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
            if (!text.contains('e')) text += "e0";
            out += text;
            return;
        }
        case QMetaType::QDate:
            out += "DATE'";
            CheckDateRange(value.toDate(), sql);
            AppendDateText(out, value.toDate());
            out += '\'';
            return;
        case QMetaType::QTime:
            out += "TIME'";
            AppendTimeText(out, value.toTime());
            out += '\'';
            return;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            out += "TIMESTAMP'";
            CheckDateRange(dt.date(), sql);
            AppendDateText(out, dt.date());
            out += ' ';
            AppendTimeText(out, dt.time());
            out += '\'';
            return;
        }
        case QMetaType::QByteArray:
            out += "_binary X'";
            out += value.toByteArray().toHex();
            out += '\'';
            return;
        default:
            appendQuoted(out, mysql, value.toString().toUtf8());
            return;
    }
}

}  // namespace

QList<Placeholder> FindPlaceholders(const QString& sql, bool backslashEscapes) {
    QList<Placeholder> found;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            i = pastQuoted(sql, i, backslashEscapes);
        } else if (c == QLatin1Char('#')) {
            i = pastLine(sql, i);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-') &&
                   (i + 2 >= n || sql.at(i + 2).isSpace() || sql.at(i + 2).unicode() < 0x20)) {
            i = pastLine(sql, i);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // Version-gated comments included: the server ends one at the first "*/", and a value
            // written there could hold one.
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && isNameChar(next) && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end))) ++end;
            found.append({i, end - i, sql.mid(i + 1, end - i - 1)});
            i = end;
        } else {
            ++i;
        }
    }
    return found;
}

bool IsNullValue(const QVariant& value) {
    if (value.isNull()) return true;
    switch (value.typeId()) {
        case QMetaType::QString:
            return static_cast<const QString*>(value.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(value.constData())->isNull();
        case QMetaType::QDate:
            return static_cast<const QDate*>(value.constData())->isNull();
        case QMetaType::QTime:
            return !static_cast<const QTime*>(value.constData())->isValid();
        case QMetaType::QDateTime:
            return !static_cast<const QDateTime*>(value.constData())->isValid();
        default:
            return false;
    }
}

bool CarriesLargeBytes(const Params& params) {
    // Written as hexadecimal a value doubles: a picture of some megabytes would pass the server's
    // packet (16 MB by default) that it fits as bytes.
    constexpr qsizetype kMostBytesAsText = 1024 * 1024;
    qsizetype bytes = 0;
    for (const QVariant& v : params)
        if (v.typeId() == QMetaType::QByteArray) bytes += static_cast<const QByteArray*>(v.constData())->size();
    return bytes > kMostBytesAsText;
}

namespace {

// The bytes of `text` in UTF-8, counted without writing them.
qint64 utf8Size(QStringView text) {
    qint64 bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A pair of surrogates is one character of four bytes: two each.
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

}  // namespace

qint64 PreparedSize(const QString& sql, const Params& params) {
    // Beside the values, a few bytes each for its type and length.
    qint64 size = utf8Size(sql) + 16;
    for (const QVariant& v : params) {
        size += 16;
        if (v.typeId() == QMetaType::QByteArray)
            size += static_cast<const QByteArray*>(v.constData())->size();
        else if (v.typeId() == QMetaType::QString)
            size += utf8Size(*static_cast<const QString*>(v.constData()));
        else
            size += 64;
    }
    return size;
}

QString PositionalForm(const QSqlDatabase& connection, const QString& sql, const Params& params, QVariantList* values) {
    MYSQL* mysql = nativeHandle(connection);
    const QList<Placeholder> placeholders = FindPlaceholders(sql, !mysql || backslashEscapes(mysql));
    QString out;
    out.reserve(sql.size());
    qsizetype from = 0;
    for (const Placeholder& p : placeholders) {
        const auto value = params.constFind(p.name);
        if (value == params.cend())
            throw refusal(QStringLiteral("O comando não recebeu o valor de :%1.").arg(p.name), sql);
        out += QStringView(sql).mid(from, p.position - from);
        out += QLatin1Char('?');
        values->append(*value);
        from = p.position + p.length;
    }
    out += QStringView(sql).mid(from);
    return out;
}

namespace {

// The open `connection`'s handle, to write values for it; throws when there is none, or when its
// character set is not utf8mb4: the text goes as UTF-8, and a value escaped for another set could close
// its quotes there.
MYSQL* writingHandle(const QSqlDatabase& connection, const QString& sql) {
    MYSQL* mysql = nativeHandle(connection);
    if (!mysql) throw DbError(QStringLiteral("Sem conexão com o banco de dados"), sql, {});
    if (!isUtf8mb4(mysql))
        throw refusal(QStringLiteral("A conexão com o banco de dados não está em utf8mb4; o comando não foi enviado."),
                      sql);
    return mysql;
}

}  // namespace

QString LastSqlState(const QSqlDatabase& connection) {
    MYSQL* mysql = nativeHandle(connection);
    if (!mysql) return {};
    const char* state = mysql_sqlstate(mysql);
    return state ? QString::fromLatin1(state) : QString();
}

void AppendValues(QByteArray& out, const QSqlDatabase& connection, const QVariantList& values) {
    const Escaping mysql{writingHandle(connection, {})};
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        appendLiteral(out, mysql, values.at(i), {});
    }
}

QString WithValues(const QSqlDatabase& connection, const QString& sql, const Params& params) {
    const Escaping mysql{writingHandle(connection, sql)};
    const QList<Placeholder> placeholders = FindPlaceholders(sql, backslashEscapes(mysql.mysql));
    QByteArray out;
    out.reserve(sql.size() + 16 * placeholders.size());
    qsizetype from = 0;
    for (const Placeholder& p : placeholders) {
        const auto value = params.constFind(p.name);
        if (value == params.cend())
            throw refusal(QStringLiteral("O comando não recebeu o valor de :%1.").arg(p.name), sql);
        out += QStringView(sql).mid(from, p.position - from).toUtf8();
        appendLiteral(out, mysql, *value, sql);
        from = p.position + p.length;
    }
    out += QStringView(sql).mid(from).toUtf8();
    return QString::fromUtf8(out);
}

bool WritesWithBackslashes(const QSqlDatabase& connection) { return backslashEscapes(writingHandle(connection, {})); }

void AppendValues(QByteArray& out, bool backslashEscapes, const QVariantList& values) {
    const Escaping rules{nullptr, backslashEscapes};
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        appendLiteral(out, rules, values.at(i), {});
    }
}

}  // namespace tessaly::db
