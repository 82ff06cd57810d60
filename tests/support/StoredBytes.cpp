/*
 * Captures the stored bytes of one row, column by column: column names come from
 * information_schema for the current database, in column order. Each value is read as the hex of
 * its text form, or 'NULL'. Two such captures, taken before and after an action, are compared by
 * ChangedBytes, which lists columns gone, changed (decoded for reading) and new.
 */
#include "support/StoredBytes.h"

#include <QByteArray>
#include <QVariant>

namespace tessaly::test {

QMap<QString, QString> StoredBytes(db::Database& db, const QString& table, const QString& where,
                                   const db::Params& params) {
    const QList<db::Row> columns =
        db.rows(QStringLiteral("select column_name as name from information_schema.columns "
                               "where table_schema = database() and table_name = :t order by ordinal_position"),
                {{QStringLiteral("t"), table}});
    QStringList select;
    for (int i = 0; i < columns.size(); ++i) {
        const QString column = db::Identifier(columns.at(i).value(QStringLiteral("name")).toString());
        // concat() turns any type into its text first, so hex shows bytes: hex(255) gives 'FF',
        // but hex(concat(255)) gives '323535'. The literal 'NULL' keeps a null apart from an empty
        // string, whose hex is ''.
        select << QStringLiteral("if(%1 is null, 'NULL', hex(concat(%1))) as c%2").arg(column).arg(i);
    }
    QMap<QString, QString> out;
    // A table with no columns in the current database, for example a misspelt name, gives an empty
    // map without running a query.
    if (select.isEmpty()) return out;
    // Only one row is read: the first the server returns for `where`, so `where` should pick a
    // single row.
    const std::optional<db::Row> row =
        db.first(QStringLiteral("select %1 from %2 where %3 limit 1")
                     .arg(select.join(QStringLiteral(", ")), db::Identifier(table), where),
                 params);
    // No matching row also gives an empty map, the same as an unknown table.
    if (!row) return out;
    for (int i = 0; i < columns.size(); ++i)
        out.insert(columns.at(i).value(QStringLiteral("name")).toString(),
                   row->value(QStringLiteral("c%1").arg(i)).toString());
    return out;
}

namespace {
QString readable(const QString& hexOrNull) {
    if (hexOrNull == QLatin1String("NULL")) return hexOrNull;
    // The hex is decoded as UTF-8 and quoted, so "414243" reads as 'ABC'; 'NULL' stays unquoted to
    // tell it from the text NULL.
    return QLatin1Char('\'') + QString::fromUtf8(QByteArray::fromHex(hexOrNull.toLatin1())) + QLatin1Char('\'');
}
}  // namespace

QStringList ChangedBytes(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QStringList out;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        const auto now = after.constFind(it.key());
        // A column present before but missing after is reported as gone and not compared.
        if (now == after.constEnd()) {
            out << it.key() + QStringLiteral(": gone");
            continue;
        }
        if (now.value() != it.value())
            out << it.key() + QStringLiteral(": ") + readable(it.value()) + QStringLiteral(" -> ") + readable(now.value());
    }
    // Columns only in `after` are listed last, after all changes, as new.
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (!before.contains(it.key())) out << it.key() + QStringLiteral(": new");
    return out;
}

}  // namespace tessaly::test
