/*
 * Builds one-row INSERT, UPDATE, SELECT and DELETE statements, quoting every table and column name
 * through Identifier and binding every value as a named parameter. Value placeholders are numbered
 * in the map's order, and the key is bound as :chave. UpdateFoundRow chooses between RowExists and
 * UpdateRow.
 */
#include "db/RowStatements.h"

#include <QSqlQuery>
#include <QStringList>

namespace tessaly::db {

qint64 InsertRow(Database& database, const QString& table, const Params& values) {
    QStringList columns;
    QStringList holders;
    Params params;
    int i = 0;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it, ++i) {
        // Placeholders are named by position, not by column. With values {idade, nome}, the
        // statement binds :v0 and :v1, so a column name never has to be a valid placeholder.
        const QString name = QStringLiteral("v%1").arg(i);
        columns << Identifier(it.key());
        holders << QLatin1Char(':') + name;
        params.insert(name, it.value());
    }
    const QString sql = QStringLiteral("INSERT INTO ") + Identifier(table) + QStringLiteral(" (") +
                        columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        holders.join(QStringLiteral(", ")) + QLatin1Char(')');
    QSqlQuery q = database.exec(sql, params);
    const QVariant id = q.lastInsertId();
    // When the query object gives no valid id, the database's own last insert id is returned
    // instead.
    return id.isValid() ? id.toLongLong() : database.lastInsertId();
}

int UpdateRow(Database& database, const QString& table, const QString& keyColumn, const QVariant& key,
              const Params& values) {
    QStringList sets;
    Params params;
    int i = 0;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it, ++i) {
        const QString name = QStringLiteral("v%1").arg(i);
        sets << Identifier(it.key()) + QStringLiteral(" = :") + name;
        params.insert(name, it.value());
    }
    // An empty SET clause would be invalid SQL, so nothing is sent and 0 is returned.
    if (sets.isEmpty()) return 0;
    // The key's name cannot collide with the v<n> names bound above.
    params.insert(QStringLiteral("chave"), key);
    const QString sql = QStringLiteral("UPDATE ") + Identifier(table) + QStringLiteral(" SET ") +
                        sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + Identifier(keyColumn) +
                        QStringLiteral(" = :chave");
    return database.execAffected(sql, params);
}

bool RowExists(Database& database, const QString& table, const QString& keyColumn, const QVariant& key) {
    return database
        .first(QStringLiteral("SELECT 1 FROM ") + Identifier(table) + QStringLiteral(" WHERE ") +
                   Identifier(keyColumn) + QStringLiteral(" = :chave"),
               {{QStringLiteral("chave"), key}})
        .has_value();
}

int DeleteRow(Database& database, const QString& table, const QString& keyColumn, const QVariant& key) {
    return database.execAffected(QStringLiteral("DELETE FROM ") + Identifier(table) + QStringLiteral(" WHERE ") +
                                     Identifier(keyColumn) + QStringLiteral(" = :chave"),
                                 {{QStringLiteral("chave"), key}});
}

bool UpdateFoundRow(Database& database, const QString& table, const QString& keyColumn, const QVariant& key,
                    const Params& changes) {
    // With no changes, existence alone answers. Otherwise a count of rows above zero means the row
    // was matched.
    if (changes.isEmpty()) return RowExists(database, table, keyColumn, key);
    return UpdateRow(database, table, keyColumn, key, changes) > 0;
}

}  // namespace tessaly::db
