#include "db/StatementKind.h"

#include <QRegularExpression>
#include <QStringList>

namespace tessaly::db {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Past the blanks and comments at `i`. A versioned comment ("/*!50001 ", "/*M!100100 ") is the server's
// own text, which it runs: only its opening is passed, and what it holds is read as the statement.
qsizetype pastBlanks(const QString& sql, qsizetype i) {
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace() || c == QLatin1Char(';')) {
            ++i;
        } else if (sql.mid(i, 3) == QLatin1String("/*!") ||
                   sql.mid(i, 4).compare(QLatin1String("/*m!"), Qt::CaseInsensitive) == 0) {
            i += sql.at(i + 2) == QLatin1Char('!') ? 3 : 4;
            while (i < n && sql.at(i).isDigit()) ++i;
        } else if (sql.mid(i, 2) == QLatin1String("*/")) {
            i += 2;  // the end of a versioned comment whose text was read
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('#') ||
                   (sql.mid(i, 2) == QLatin1String("--") && (i + 2 >= n || sql.at(i + 2).isSpace()))) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else {
            break;
        }
    }
    return i;
}

// The statement's first words, lower case, as far as `count` (fewer where it has fewer), from `i`; `label`
// tells whether the first word is followed by a ':' (a compound statement's label).
QStringList firstWords(const QString& sql, qsizetype i, int count, bool* label, qsizetype* afterFirst) {
    QStringList words;
    *label = false;
    while (words.size() < count) {
        i = pastBlanks(sql, i);
        const qsizetype start = i;
        while (i < sql.size() && isWordChar(sql.at(i))) ++i;
        if (i == start) break;
        words << sql.mid(start, i - start).toLower();
        if (words.size() == 1) {
            *afterFirst = i;
            const qsizetype next = pastBlanks(sql, i);
            *label = next < sql.size() && sql.at(next) == QLatin1Char(':') &&
                     (next + 1 >= sql.size() || sql.at(next + 1) != QLatin1Char('='));
        }
    }
    return words;
}

// Where the statement of "SET STATEMENT var = value, ... FOR statement" begins (after its FOR, outside
// quotes and parentheses); -1 when it has none.
qsizetype pastSetStatementFor(const QString& sql, qsizetype from) {
    static const QRegularExpression forWord(QStringLiteral("\\bfor\\b"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    for (qsizetype i = from; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0) return -1;
            i = end;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && (i == 0 || !isWordChar(sql.at(i - 1)))) {
            const QRegularExpressionMatch m =
                forWord.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) return m.capturedEnd();
        }
    }
    return -1;
}

// A SET that gives the session's autocommit a value: on, off, or a value it does not read (a variable).
StatementKind autocommitSet(const QString& sql) {
    // The session's variable (autocommit, @@autocommit, @@session.autocommit, SESSION autocommit), not a
    // user variable of that name (@autocommit).
    static const QRegularExpression assigned(
        QStringLiteral("(?<![\\w@$.])(?:@@(?:session\\.|local\\.)?)?autocommit\\s*:?=\\s*([^\\s,;]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = assigned.match(sql);
    if (!m.hasMatch()) return StatementKind::Other;
    const QString value = m.captured(1).toLower();
    if (value == QLatin1String("1") || value == QLatin1String("on") || value == QLatin1String("true"))
        return StatementKind::AutocommitOn;
    if (value == QLatin1String("0") || value == QLatin1String("off") || value == QLatin1String("false"))
        return StatementKind::AutocommitOff;
    return StatementKind::Unseen;
}

StatementKind kindFrom(const QString& sql, qsizetype from) {
    bool label = false;
    qsizetype afterFirst = from;
    const QStringList w = firstWords(sql, from, 4, &label, &afterFirst);
    if (w.isEmpty()) return StatementKind::Other;
    if (label) return StatementKind::Unseen;  // "name: BEGIN NOT ATOMIC ...", a labelled loop
    const QString& first = w.at(0);
    const auto word = [&w](int i) { return i < w.size() ? w.at(i) : QString(); };
    const auto isOneOf = [](const QString& s, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (s == QLatin1String(name)) return true;
        return false;
    };
    if (first == QLatin1String("commit")) return StatementKind::Commit;
    if (first == QLatin1String("rollback")) {
        const int to = word(1) == QLatin1String("work") ? 2 : 1;
        return word(to) == QLatin1String("to") ? StatementKind::Other : StatementKind::Rollback;
    }
    if (first == QLatin1String("begin"))
        return word(1) == QLatin1String("not") ? StatementKind::Unseen : StatementKind::Begin;
    if (first == QLatin1String("start")) {
        if (word(1) == QLatin1String("transaction")) return StatementKind::Begin;
        return isOneOf(word(1), {"slave", "replica", "all"}) ? StatementKind::RecordsFirst : StatementKind::Other;
    }
    if (first == QLatin1String("stop"))
        return isOneOf(word(1), {"slave", "replica", "all"}) ? StatementKind::RecordsFirst : StatementKind::Other;
    if (first == QLatin1String("create")) {
        const bool temporary = word(1) == QLatin1String("temporary") ||
                               (word(1) == QLatin1String("or") && word(3) == QLatin1String("temporary"));
        return temporary ? StatementKind::Other : StatementKind::RecordsFirst;
    }
    if (first == QLatin1String("drop"))
        return word(1) == QLatin1String("temporary") ? StatementKind::Other : StatementKind::RecordsFirst;
    if (isOneOf(first, {"alter", "truncate", "rename", "grant", "revoke", "flush", "reset", "install", "uninstall",
                        "shutdown", "change"}))
        return StatementKind::RecordsFirst;
    if (isOneOf(first, {"lock", "unlock"}))
        return isOneOf(word(1), {"table", "tables"}) ? StatementKind::RecordsFirst : StatementKind::Other;
    if (isOneOf(first, {"cache", "load"}))
        return word(1) == QLatin1String("index") ? StatementKind::RecordsFirst : StatementKind::Other;
    if (isOneOf(first, {"analyze", "check", "optimize", "repair"})) {
        const int at = isOneOf(word(1), {"no_write_to_binlog", "local"}) ? 2 : 1;
        return isOneOf(word(at), {"table", "tables", "view"}) ? StatementKind::RecordsFirst : StatementKind::Other;
    }
    if (first == QLatin1String("set")) {
        if (word(1) == QLatin1String("statement")) {
            const qsizetype inner = pastSetStatementFor(sql, afterFirst);
            return inner < 0 ? StatementKind::Other : kindFrom(sql, inner);
        }
        if (word(1) == QLatin1String("password") ||
            (word(1) == QLatin1String("default") && word(2) == QLatin1String("role")))
            return StatementKind::RecordsFirst;
        return autocommitSet(sql.mid(afterFirst));
    }
    if (isOneOf(first, {"call", "execute", "xa", "if", "case", "loop", "while", "repeat"}))
        return StatementKind::Unseen;
    return StatementKind::Other;
}

}  // namespace

StatementKind KindOfStatement(const QString& sql) { return kindFrom(sql, 0); }

}  // namespace tessaly::db
