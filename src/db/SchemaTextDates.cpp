// Text columns about to become dates: what their texts are rewritten to, the updates that write it, and
// the clause of a column as the server keeps it (to widen it, or to put it back, keeping the rest).
#include "db/Schema.h"
#include "db/SchemaNames.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace tessaly::db::detail {

QString TextDatesRead(const QString& table, const QString& column, const QString& charset) {
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (word.match(charset).hasMatch())
        return QStringLiteral(
                   "select hex(b) h, convert(convert(b using %3) using utf8mb4) v from (select distinct "
                   "cast(%1 as binary) b from %2 where %1 is not null) d")
            .arg(column, table, charset);
    return QStringLiteral(
               "select hex(%1) h, convert(min(%1) using utf8mb4) v from %2 where %1 is not null group by hex(%1)")
        .arg(column, table);
}

TextDateRewrites ReadTextDates(const QList<QVariantMap>& read, bool withTime) {
    TextDateRewrites out;
    out.withTime = withTime;
    for (const QVariantMap& r : read) {
        const QVariant v = r.value(QStringLiteral("v"));
        const QString text = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
        const QString hex = r.value(QStringLiteral("h")).toString();
        const StoredDateTime when = ParseStoredDateTime(text);
        QVariant written{QMetaType(QMetaType::QString)};
        if (when.isValid()) {
            const QString form = when.toSql(withTime);
            if (QString::fromLatin1(form.toLatin1().toHex().toUpper()) == hex) continue;  // stored so already
            out.longest = std::max<qint64>(out.longest, form.size());
            written = form;
        } else {
            out.emptiesSome = true;
        }
        out.rewrites << TextDateRewrite{hex, text, written};
    }
    return out;
}

namespace {

// A piece of the written form: `length` characters of the stored text from `from` (counted from 1),
// or a fixed text.
struct Piece {
    int from;
    int length;
    const char* fixed;
};
using Spelling = std::vector<Piece>;

// The common spellings of a stored date, each as the pieces that put it in the written form.
const std::vector<Spelling>& commonSpellings(bool withTime) {
    static const Spelling dmy = {{7, 4, nullptr}, {0, 0, "-"}, {4, 2, nullptr}, {0, 0, "-"}, {1, 2, nullptr}};
    static const Spelling ymd = {{1, 10, nullptr}};
    auto with = [](Spelling day, const Spelling& time) {
        day.insert(day.end(), time.begin(), time.end());
        return day;
    };
    static const Spelling seconds = {{0, 0, " "}, {12, 8, nullptr}};
    static const Spelling minutes = {{0, 0, " "}, {12, 5, nullptr}, {0, 0, ":00"}};
    static const Spelling midnight = {{0, 0, " 00:00:00"}};
    static const std::vector<Spelling> dates = {dmy, ymd};
    static const std::vector<Spelling> times = {with(dmy, seconds), with(dmy, minutes), with(dmy, midnight),
                                                with(ymd, seconds), with(ymd, minutes), with(ymd, midnight)};
    return withTime ? times : dates;
}

QString spelledByProgram(const Spelling& spelling, const QString& text) {
    QString out;
    for (const Piece& p : spelling) out += p.fixed ? QLatin1String(p.fixed) : text.mid(p.from - 1, p.length);
    return out;
}

QString spelledByServer(const Spelling& spelling, const QString& column) {
    QStringList pieces;
    for (const Piece& p : spelling)
        pieces << (p.fixed ? QStringLiteral("'%1'").arg(QLatin1String(p.fixed))
                           : QStringLiteral("substring(%1, %2, %3)").arg(column).arg(p.from).arg(p.length));
    return QStringLiteral("concat(%1)").arg(pieces.join(QStringLiteral(", ")));
}

}  // namespace

QList<QPair<QString, QVariantMap>> TextDateUpdates(const QString& table, const QString& column,
                                                   const TextDateRewrites& rewrites, qsizetype perStatement) {
    // The texts by how their value is written: NULL, one of the common spellings, or each its own value.
    const std::vector<Spelling>& spellings = commonSpellings(rewrites.withTime);
    QList<QStringList> bySpelling(qsizetype(spellings.size()));
    QStringList emptied;
    QList<TextDateRewrite> others;
    for (const TextDateRewrite& r : rewrites.rewrites) {
        if (r.written.isNull()) {
            emptied << r.hex;
            continue;
        }
        qsizetype found = -1;
        for (qsizetype i = 0; i < qsizetype(spellings.size()) && found < 0; ++i)
            if (spelledByProgram(spellings[size_t(i)], r.text) == r.written.toString()) found = i;
        if (found >= 0)
            bySpelling[found] << r.hex;
        else
            others << r;
    }
    QList<QPair<QString, QVariantMap>> out;
    // The list of the WHERE is searched by halves: one pass along the table serves a whole list.
    auto listed = [&](const QString& value, const QStringList& hexes) {
        for (qsizetype from = 0; from < hexes.size(); from += perStatement) {
            QStringList found;
            QVariantMap params;
            for (qsizetype i = from; i < std::min(from + perStatement, hexes.size()); ++i) {
                const QString n = QString::number(i - from);
                found << QStringLiteral(":w") + n;
                params.insert(QStringLiteral("w") + n, hexes.at(i));
            }
            out << qMakePair(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE hex(%2) IN (%4)")
                                 .arg(table, column, value, found.join(QStringLiteral(", "))),
                             params);
        }
    };
    listed(QStringLiteral("NULL"), emptied);
    for (qsizetype i = 0; i < bySpelling.size(); ++i)
        listed(spelledByServer(spellings[size_t(i)], column), bySpelling[i]);
    // The CASE is searched in order, for each row the list finds: kept short.
    const qsizetype perCase = std::max<qsizetype>(1, perStatement / 10);
    for (qsizetype from = 0; from < others.size(); from += perCase) {
        QStringList cases, found;
        QVariantMap params;
        for (qsizetype i = from; i < std::min(from + perCase, others.size()); ++i) {
            const QString n = QString::number(i - from);
            cases << QStringLiteral("WHEN :h%1 THEN :v%1").arg(n);
            found << QStringLiteral(":w") + n;
            params.insert(QStringLiteral("h") + n, others.at(i).hex);
            params.insert(QStringLiteral("w") + n, others.at(i).hex);
            params.insert(QStringLiteral("v") + n, others.at(i).written);
        }
        out << qMakePair(QStringLiteral("UPDATE %1 SET %2 = CASE hex(%2) %3 END WHERE hex(%2) IN (%4)")
                             .arg(table, column, cases.join(QLatin1Char(' ')), found.join(QStringLiteral(", "))),
                         params);
    }
    return out;
}

QString ColumnClause(const QString& createTable, const QString& column) {
    const QString start = QStringLiteral("`%1` ").arg(column);
    for (QString line : createTable.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (!line.startsWith(start, Qt::CaseInsensitive)) continue;
        line = line.mid(start.size()).trimmed();
        if (line.endsWith(QLatin1Char(','))) line.chop(1);
        return line;
    }
    return {};
}

QString WidenedClause(const QString& clause, const QString& type, bool acceptsNull) {
    // The server writes the type first, then character set, collation and NULL-ness, then the default
    // and the comment, the only parts that may hold quoted text.
    qsizetype typeEnd = clause.indexOf(QLatin1Char(' '));
    if (typeEnd < 0) typeEnd = clause.size();
    QString out = type + clause.mid(typeEnd);
    if (acceptsNull) {
        const qsizetype quote = out.indexOf(QLatin1Char('\''));
        static const QRegularExpression notNull(QStringLiteral("\\sNOT\\s+NULL\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = notNull.match(out);
        if (m.hasMatch() && (quote < 0 || m.capturedStart() < quote))
            out.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(" NULL"));
    }
    return out;
}

}  // namespace tessaly::db::detail
