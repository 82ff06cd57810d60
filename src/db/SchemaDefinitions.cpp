/*
 * Reads the program's schema scripts into TableDef values, one per table. ParseSchema cuts a
 * script into statements at line-ending semicolons, and each CREATE TABLE body into columns and
 * indexes with the bracket- and quote-aware scanners splitTopLevel, bodyOf and indexColumns.
 * Comment markers before a statement set flags on its TableDef. readProgramSchema parses every
 * .sql resource and keeps the first whole definition of each table. It folds later definitions and
 * extensions into that one with mergeInto, and rewrites a changed definition's CREATE statement
 * with rebuildCreate; ProgramSchema caches the result.
 */
#include "db/Schema.h"

#include "db/SchemaNames.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

// The program's table definitions: the CREATE TABLE statements of src/db/schema/*.sql read into
// TableDef, and merged into one definition a table.
namespace tessaly::db {

namespace detail {

// Only letters, digits, underscore and dollar pass, and a name made of digits alone is refused:
// "2telefone" becomes `2telefone`, while "123", "a-b" or an empty name throws DbError. Nothing is
// escaped, so this check is what keeps backquotes out of the result.
QString quoteName(const QString& name) {
    static const QRegularExpression ok("^[A-Za-z0-9_$]+$");
    static const QRegularExpression digits("^[0-9]+$");
    if (!ok.match(name).hasMatch() || digits.match(name).hasMatch())
        throw DbError(QStringLiteral("Nome inválido: %1").arg(name), {}, {});
    return '`' + name + '`';
}

QStringList lowered(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << lower(n);
    return out;
}

}  // namespace detail

using detail::lower;
using detail::lowered;
using detail::quoteName;

namespace {

// One pair of backquotes is removed only when both ends carry one: "`ano`" gives "ano", while
// "`ano" stays as it is after trimming.
QString unquote(QString s) {
    s = s.trimmed();
    if (s.size() >= 2 && s.front() == '`' && s.back() == '`') s = s.mid(1, s.size() - 2);
    return s;
}

// Splits at commas that are not inside brackets or quotes.
QStringList splitTopLevel(const QString& body) {
    // Inside a quote every character is copied until the same character closes it, so brackets and
    // commas there don't count, and a doubled '' closes and reopens at once. Example: "id INT, KEY
    // k (a, b)" gives "id INT" and "KEY k (a, b)". An empty last part is dropped, but an empty
    // part between two commas is kept.
    QStringList parts;
    int depth = 0;
    QChar quote;
    QString cur;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (!quote.isNull()) {
            cur += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) parts << cur.trimmed();
    return parts;
}

// Uses the text between the first "(" and the last ")", keeping each entry's first word without
// its prefix length or backquotes: "KEY k (`nome`(20), ano DESC)" gives nome and ano. Without such
// a pair of brackets the list is empty.
QStringList indexColumns(const QString& item) {
    const int open = item.indexOf('(');
    const int close = item.lastIndexOf(')');
    QStringList cols;
    if (open < 0 || close < open) return cols;
    for (QString c : splitTopLevel(item.mid(open + 1, close - open - 1))) {
        c = c.trimmed();
        const int paren = c.indexOf('(');
        if (paren > 0) c = c.left(paren);
        c = unquote(c.section(' ', 0, 0));
        cols << c;
    }
    return cols;
}

// Finds the parenthesised body that follows position `from`.
bool bodyOf(const QString& stmt, int from, int* start, int* end) {
    // Depth counts from the first "(" at or after `from`, ignoring brackets inside quotes; *start
    // lands just past that bracket and *end on its matching ")". Returns false when no "(" follows
    // or it never closes, leaving both outputs untouched.
    const int open = stmt.indexOf('(', from);
    if (open < 0) return false;
    int depth = 0;
    QChar quote;
    for (int i = open; i < stmt.size(); ++i) {
        const QChar c = stmt[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"' || c == '`')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0) {
            *start = open + 1;
            *end = i;
            return true;
        }
    }
    return false;
}

// Writes a table definition back as one CREATE TABLE statement, keeping the table options
// (engine, character set) of the statement it came from.
QString rebuildCreate(const TableDef& t) {
    QString options;
    int b = 0, e = 0;
    // The options are whatever follows the body's closing bracket, e.g. "ENGINE=InnoDB DEFAULT
    // CHARSET=utf8mb4"; a statement with no body keeps none.
    if (bodyOf(t.createStatement, 0, &b, &e)) options = t.createStatement.mid(e + 1).trimmed();
    QStringList items;
    for (const ColumnDef& c : t.columns) items << "  " + quoteName(c.name) + ' ' + c.definition;
    for (const IndexDef& ix : t.indexes) items << "  " + ix.definition;
    QString sql = "CREATE TABLE " + quoteName(t.name) + " (\n" + items.join(",\n") + "\n)";
    if (!options.isEmpty()) sql += ' ' + options;
    return sql;
}

// Adds the columns and indexes of `extra` that `whole` lacks. A new column goes right after
// the column that precedes it in `extra` when `whole` has that one, else at the end; an index
// whose columns `whole` already indexes is left out. True when something was added.
bool mergeInto(TableDef& whole, const TableDef& extra) {
    bool changed = false;
    // The column that precedes the current one in `extra`, whether or not it was new. Example:
    // whole [id, nome], extra [nome, email, ano]: email goes in at 2 after nome, then ano at 3
    // after email. A new first column of `extra` has no anchor and goes at the end.
    QString anchor;
    for (const ColumnDef& c : extra.columns) {
        int at = -1;
        int anchorAt = -1;
        for (int i = 0; i < whole.columns.size(); ++i) {
            if (lower(whole.columns[i].name) == lower(c.name)) at = i;
            if (!anchor.isEmpty() && lower(whole.columns[i].name) == lower(anchor)) anchorAt = i;
        }
        if (at < 0) {
            whole.columns.insert(anchorAt >= 0 ? anchorAt + 1 : whole.columns.size(), c);
            changed = true;
        }
        anchor = c.name;
    }
    for (const IndexDef& ix : extra.indexes) {
        bool have = false;
        // Indexes match by their column lists alone, in order and ignoring case; name and kind
        // aren't compared, so a UNIQUE (a) in `extra` is left out when `whole` has KEY (a).
        for (const IndexDef& w : whole.indexes) have = have || lowered(w.columns) == lowered(ix.columns);
        if (!have) {
            whole.indexes << ix;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

QList<TableDef> ParseSchema(const QString& sqlText) {
    QList<TableDef> tables;
    // Statements end with ";" at the end of a line; "-- extend" marks the next one.
    QString current;
    // Markers read from comment lines wait in the *Next variables until a statement's first line
    // moves them into the current* ones, which flush copies into the TableDef.
    bool extendNext = false;
    bool currentExtends = false;
    bool keepLowestNext = false;
    bool currentKeepsLowest = false;
    QString mergeByNext;
    QString currentMergeBy;
    bool moneyNext = false;
    bool currentMoney = false;
    static const QRegularExpression createRe(R"(^\s*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(`[^`]+`|\w+))",
                                             QRegularExpression::CaseInsensitiveOption);
    auto flush = [&]() {
        const QString stmt = current.trimmed();
        current.clear();
        if (stmt.isEmpty()) return;
        const auto m = createRe.match(stmt);
        if (!m.hasMatch()) return;
        TableDef t;
        t.name = unquote(m.captured(1));
        t.createStatement = stmt;
        t.extendOnly = currentExtends;
        t.uniqueKeepsLowest = currentKeepsLowest;
        t.mergeRepeatsBy = currentMergeBy;
        t.holdsMoney = currentMoney;
        int b = 0, e = 0;
        if (!bodyOf(stmt, m.capturedEnd(), &b, &e)) return;
        static const QRegularExpression indexRe(
            R"(^(PRIMARY\s+KEY|UNIQUE(\s+KEY|\s+INDEX)?|KEY|INDEX|FULLTEXT(\s+KEY|\s+INDEX)?|CONSTRAINT)\b)",
            QRegularExpression::CaseInsensitiveOption);
        // An item is an index when it starts with an index keyword as a whole word, else a column;
        // the \b keeps a column such as "indexado INT" out of the indexes.
        for (const QString& item : splitTopLevel(stmt.mid(b, e - b))) {
            const auto im = indexRe.match(item);
            if (im.hasMatch()) {
                IndexDef ix;
                ix.definition = item;
                ix.primary = im.captured(1).startsWith("PRIMARY", Qt::CaseInsensitive);
                ix.columns = indexColumns(item);
                static const QRegularExpression nameRe(
                    R"(^(?:UNIQUE\s+|FULLTEXT\s+)?(?:KEY|INDEX)\s+(`[^`]+`|\w+)\s*\()",
                    QRegularExpression::CaseInsensitiveOption);
                // Only KEY or INDEX items, optionally after UNIQUE or FULLTEXT, get a name;
                // PRIMARY KEY, CONSTRAINT and a bare UNIQUE (a) leave it empty.
                const auto nm = nameRe.match(item);
                if (nm.hasMatch()) ix.name = unquote(nm.captured(1));
                t.indexes << ix;
            } else {
                ColumnDef c;
                QString rest = item;
                // "`ano` INT NOT NULL" gives name ano and definition "INT NOT NULL"; an unquoted
                // name is the first whitespace-separated word.
                if (rest.startsWith('`')) {
                    const int close = rest.indexOf('`', 1);
                    c.name = rest.mid(1, close - 1);
                    c.definition = rest.mid(close + 1).trimmed();
                } else {
                    c.name = rest.section(QRegularExpression("\\s+"), 0, 0);
                    c.definition = rest.section(QRegularExpression("\\s+"), 1).trimmed();
                }
                t.columns << c;
            }
        }
        tables << t;
    };
    for (const QString& rawLine : sqlText.split('\n')) {
        const QString line = rawLine.trimmed();
        // Comment lines never join a statement. Markers compare case-insensitively after "--" and
        // trimming; "-- merge repeats by: id" keeps "id" for the next statement.
        if (line.startsWith("--")) {
            if (line.mid(2).trimmed().compare("extend", Qt::CaseInsensitive) == 0) extendNext = true;
            if (line.mid(2).trimmed().compare("keep lowest", Qt::CaseInsensitive) == 0) keepLowestNext = true;
            if (line.mid(2).trimmed().compare("money", Qt::CaseInsensitive) == 0) moneyNext = true;
            static const QString mergeMarker = QStringLiteral("merge repeats by:");
            if (line.mid(2).trimmed().startsWith(mergeMarker, Qt::CaseInsensitive))
                mergeByNext = line.mid(2).trimmed().mid(mergeMarker.size()).trimmed();
            continue;
        }
        if (line.isEmpty()) continue;
        // Only a statement's first line takes the pending markers, so a marker met in the middle
        // of a statement waits for the statement after it.
        if (current.isEmpty()) {
            currentExtends = extendNext;
            extendNext = false;
            currentKeepsLowest = keepLowestNext;
            keepLowestNext = false;
            currentMergeBy = mergeByNext;
            mergeByNext.clear();
            currentMoney = moneyNext;
            moneyNext = false;
        }
        current += rawLine + '\n';
        if (line.endsWith(';')) {
            current.chop(1);  // the newline
            current.chop(1);  // the semicolon
            flush();
        }
    }
    flush();
    return tables;
}

namespace {

QList<TableDef> readProgramSchema() {
    QList<TableDef> merged;
    QHash<QString, int> byName;
    QDir dir(":/schema");
    // File-name order, then statement order within a file, decides which definition of a table
    // counts as its first whole one; a file that can't be opened is skipped.
    const QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    QList<TableDef> extends;
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const TableDef& t : ParseSchema(QString::fromUtf8(file.readAll()))) {
            // A second whole definition of a table only adds what the first one lacks.
            if (t.extendOnly || byName.contains(lower(t.name))) {
                extends << t;
                continue;
            }
            byName.insert(lower(t.name), merged.size());
            merged << t;
        }
    }
    QSet<QString> rebuilt;
    for (const TableDef& x : extends) {
        const auto it = byName.constFind(lower(x.name));
        // When a table has no whole definition, its first extension becomes the entry, still
        // marked extendOnly; later extensions merge into it but never rebuild its statement.
        if (it == byName.constEnd()) {
            byName.insert(lower(x.name), merged.size());
            TableDef only = x;
            only.extendOnly = true;
            merged << only;
            continue;
        }
        TableDef& whole = merged[*it];
        // Of an extension's markers, only money reaches the whole definition; mergeInto carries
        // over its columns and indexes and nothing else.
        whole.holdsMoney = whole.holdsMoney || x.holdsMoney;
        if (mergeInto(whole, x) && !whole.extendOnly) rebuilt.insert(lower(whole.name));
    }
    // A table created from scratch gets the added columns and indexes at once, so the next
    // upkeep finds nothing to do.
    for (TableDef& t : merged)
        if (rebuilt.contains(lower(t.name))) t.createStatement = rebuildCreate(t);
    return merged;
}

}  // namespace

QList<TableDef> ProgramSchema() {
    // The definitions travel inside the program and never change while it runs: read them once.
    static const QList<TableDef> schema = readProgramSchema();
    return schema;
}

}  // namespace tessaly::db
