#pragma once

#include "db/Database.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <string>

namespace tessaly::test {

// Every column of one row as the server holds it: "NULL", or the hexadecimal of its bytes as text
// (a number as the server writes it, "1500.00"; a date "0000-00-00"), by column name in the table's
// order. The row is the first that `where` (with `params`) finds in `table`; empty when none.
QMap<QString, QString> StoredBytes(db::Database& db, const QString& table, const QString& where,
                                   const db::Params& params = {});

// The columns whose bytes differ between two readings of a row, each as "column: before -> after"
// with the bytes shown as text; empty when every byte came back.
QStringList ChangedBytes(const QMap<QString, QString>& before, const QMap<QString, QString>& after);

// The same, as one line ("a: 'x' -> 'y' | b: NULL -> '0'"), for a readable failure.
inline std::string ChangedBytesText(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    return ChangedBytes(before, after).join(QStringLiteral(" | ")).toStdString();
}

}  // namespace tessaly::test
