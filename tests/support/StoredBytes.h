#pragma once
// What a save leaves of a stored row, byte for byte: the row's columns as their stored bytes, the
// checksums of every other table, and stored rows full of the values that windows tend to rewrite
// (letter case, blanks, accents, full-length text, NULL against empty, CR LF, zero and boundary dates,
// large amounts with centavos, CPF, CEP and phones without punctuation or in an older form, codes
// missing from their lists).
#include "db/Database.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>

namespace tessaly::test {

// Every column of the rows of `table` that `where` picks, in key order: "column" (or "column#n" from
// the second row on) -> the value's bytes in hex, or "NULL".
QMap<QString, QString> RowBytes(db::Database& db, const QString& table, const QString& where,
                                const db::Params& params = {});

// CHECKSUM TABLE of every table of the database but those of `except`: table -> checksum.
QMap<QString, QString> TableChecksums(db::Database& db, const QStringList& except = {});

// "column: before -> after" for each entry that differs between two snapshots (missing counts as
// differing), leaving out the `declared` columns (compared without letter case): what a save changed
// that nobody asked for. Hex is shown as the text it holds where it is printable.
QStringList ChangedBytes(const QMap<QString, QString>& before, const QMap<QString, QString>& after,
                         const QStringList& declared = {});
// The same, as one line ("a: 'x' -> 'y' | b: NULL -> '0'"), for a readable failure.
inline std::string ChangedBytesText(const QMap<QString, QString>& before, const QMap<QString, QString>& after,
                                    const QStringList& declared = {}) {
    return ChangedBytes(before, after, declared).join(QStringLiteral(" | ")).toStdString();
}

// The kinds of stored rows a window should give back untouched.
enum class Stored {
    FullText,      // texts filling their column, with double blanks, accents, a quote; memos with CR LF
    MixedCase,     // texts in mixed case ("dA sIlva"), flags in lower case, e-mails in capitals
    UpperCase,     // texts in capitals with a trailing blank
    NullOrEmpty,   // NULL where the column takes it, '' (or 0) where it does not
    EmptyTexts,    // '' in every text column, 0 in numbers, zero dates
    OlderForms,    // CPF, CEP and phones without punctuation or in an older form; boundary dates; 1000+ amounts
};
QString StoredName(Stored kind);

// Writes (replace into) one row of `table` in which every column not named in `fixed` holds a value of
// `kind` fitting its type and width; `fixed` gives the key and whatever the window needs to find the
// row (its class, period, student...). The session's sql_mode is relaxed for the write, as an older
// installation's server was, so zero dates go in. Returns the values written, column -> value.
db::Row StoreUnusualRow(db::Database& db, const QString& table, Stored kind, const db::Row& fixed);

// The value StoreUnusualRow writes for one column (its information_schema type, e.g. "varchar(60)").
QVariant UnusualValue(const QString& column, const QString& columnType, bool nullable, Stored kind);

}  // namespace tessaly::test
