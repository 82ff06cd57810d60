// Rows that repeat the columns of a key about to be added: the first of each group read, the groups
// deleted, and the firsts written back, each column as the bytes it was read as.
#include "db/SchemaNames.h"

#include <algorithm>

namespace tessaly::db::detail {

QString FirstOfRepeatsRead(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                           const QString& orderBy) {
    QStringList asBytes;
    for (const QString& c : columns) asBytes << QStringLiteral("CAST(%1 AS BINARY) AS %1").arg(c);
    return QStringLiteral("SELECT %1, tessaly_rows FROM (SELECT f.*, ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY %3) "
                          "tessaly_rank, COUNT(*) OVER (PARTITION BY %2) tessaly_rows FROM %4 f) r "
                          "WHERE tessaly_rank = 1 AND tessaly_rows > 1")
        .arg(asBytes.join(", "), keyColumns.join(", "), orderBy, table);
}

QString RepeatedRowsDelete(const QString& table, const QStringList& keyColumns) {
    QStringList same;
    // NULLs repeat each other, as the read groups them.
    for (const QString& c : keyColumns) same << QStringLiteral("a.%1 <=> b.%1").arg(c);
    return QStringLiteral("DELETE a FROM %1 a JOIN (SELECT %2 FROM %1 GROUP BY %2 HAVING COUNT(*) > 1) b ON %3")
        .arg(table, keyColumns.join(", "), same.join(" AND "));
}

QList<QPair<QString, QVariantMap>> RowInserts(const QString& table, const QStringList& columns,
                                              const QStringList& names, const QList<QVariantMap>& rows,
                                              qsizetype perStatement) {
    QList<QPair<QString, QVariantMap>> out;
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        QStringList tuples;
        QVariantMap params;
        for (qsizetype r = from; r < std::min(from + perStatement, rows.size()); ++r) {
            QStringList marks;
            for (qsizetype c = 0; c < names.size(); ++c) {
                const QString mark = QStringLiteral("v%1_%2").arg(r).arg(c);
                marks << QLatin1Char(':') + mark;
                params.insert(mark, rows[r].value(names[c]));
            }
            tuples << QLatin1Char('(') + marks.join(", ") + QLatin1Char(')');
        }
        out.append({QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(", "), tuples.join(", ")),
                    params});
    }
    return out;
}

}  // namespace tessaly::db::detail
