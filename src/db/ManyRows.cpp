#include "db/ManyRows.h"

#include "core/Fixed4.h"
#include "db/StatementValues.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTime>

#include <algorithm>

namespace tessaly::db {

namespace {

QString DateText(const QDate& d) { return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day()); }

QString TimeText(const QTime& t) {
    if (t.msec() != 0)
        return QString::asprintf("%02d:%02d:%02d.%06d", t.hour(), t.minute(), t.second(), t.msec() * 1000);
    return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second());
}

// A value of a row written through a JSON array, as the server reads the same value bound: decimals as
// their exact text, whole numbers as numbers, a date or a time from its own fields, texts, null.
QJsonValue JsonValue(const QVariant& value) {
    if (IsNullValue(value)) return QJsonValue(QJsonValue::Null);
    if (value.metaType() == QMetaType::fromType<Fixed4>()) return QJsonValue(value.value<Fixed4>().toSql(4));
    switch (value.typeId()) {
        case QMetaType::Bool:
            return QJsonValue(value.toBool() ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QJsonValue(value.toLongLong());
        case QMetaType::QDate:
            return QJsonValue(DateText(value.toDate()));
        case QMetaType::QTime:
            return QJsonValue(TimeText(value.toTime()));
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            return QJsonValue(DateText(dt.date()) + QLatin1Char(' ') + TimeText(dt.time()));
        }
        default:
            return QJsonValue(value.toString());
    }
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
    std::sort(ordered.begin(), ordered.end(), [](const KeyedValues& a, const KeyedValues& b) { return a.first < b.first; });
    QJsonArray array;
    for (const KeyedValues& row : ordered) {
        QJsonObject o{{QStringLiteral("k"), QJsonValue(row.first)}};
        for (auto it = row.second.cbegin(); it != row.second.cend(); ++it)
            o.insert(QStringLiteral("v%1").arg(columns.indexOf(it.key())), JsonValue(it.value()));
        array << o;
    }
    // The JSON keys are v0, v1...: no column name reaches a path. A value that is there, even null, is
    // written ("exists path"); one that is not keeps the row's own.
    QStringList fields{QStringLiteral("k bigint path '$.k'")}, sets;
    for (int i = 0; i < columns.size(); ++i) {
        fields << QStringLiteral("v%1 text path '$.v%1'").arg(i) << QStringLiteral("s%1 int exists path '$.v%1'").arg(i);
        sets << QStringLiteral("x.%1 = if(j.s%2, j.v%2, x.%1)").arg(Identifier(columns.at(i))).arg(i);
    }
    params.insert(QStringLiteral("linhas"), QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    // The rows are reached by their keys, named once more beside the JSON: the server then reads (and locks)
    // only them, never a scan of the table that would lock another workstation's rows (two classes saved at
    // once deadlocked so).
    QVariantList keys;
    for (const KeyedValues& row : ordered) keys << row.first;
    const QString byKey = QStringLiteral("x.%1 in (%2)").arg(Identifier(keyColumn), BindList(keys, QStringLiteral("chave"), params));
    return db.execAffected(QStringLiteral("update %1 x join json_table(:linhas, '$[*]' columns (%2)) j on x.%3 = j.k "
                                          "%4set %5 where %6%7")
                               .arg(Identifier(table), fields.join(QStringLiteral(", ")), Identifier(keyColumn),
                                    joins.isEmpty() ? QString() : joins + QLatin1Char(' '),
                                    sets.join(QStringLiteral(", ")), byKey,
                                    where.isEmpty() ? QString() : QStringLiteral(" and ") + where),
                           params);
}

QSqlQuery InsertRows(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    if (rows.isEmpty()) return QSqlQuery();
    QStringList names;
    for (const QString& c : columns) names << Identifier(c);
    Params params;
    QStringList tuples;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QVariantList& row = rows.at(r);
        if (row.size() != columns.size())
            throw DbError(QStringLiteral("Linha com %1 valores para %2 colunas.").arg(row.size()).arg(columns.size()),
                          {}, {});
        tuples << QLatin1Char('(') + BindList(row, QStringLiteral("r%1_").arg(r), params) + QLatin1Char(')');
    }
    return db.exec(QStringLiteral("insert into %1 (%2) values %3")
                       .arg(Identifier(table), names.join(QStringLiteral(", ")), tuples.join(QLatin1Char(','))),
                   params);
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
