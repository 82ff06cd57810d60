#include "db/TablesWithoutTransactions.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace tessaly::db {

namespace {

std::mutex g_mutex;
QHash<QString, QStringList> g_kept;  // by database: its money tables left without transactions, lower case
// How many databases have one: every statement asks, and on a sound database the answer costs nothing.
std::atomic<int> g_databases{0};

QString databaseKey(const ConnectionSettings& s) {
    return s.host + QLatin1Char('\x1f') + QString::number(s.port) + QLatin1Char('\x1f') + s.socket +
           QLatin1Char('\x1f') + s.database;
}

bool isNameCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The statement read as words: names (a back-quoted one without its quotes, a qualified one as its last
// part) and single characters; texts in quotes and comments are left out.
struct Token {
    QString word;  // lower case; empty for a punctuation character
    QChar mark;
};

QList<Token> tokens(const QString& sql) {
    QList<Token> out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('#') || (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-') &&
                                             (i + 2 >= n || sql.at(i + 2).isSpace()))) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && sql.at(j) != c) j += sql.at(j) == QLatin1Char('\\') ? 2 : 1;
            i = j + 1;
        } else if (c == QLatin1Char('`')) {
            const qsizetype end = sql.indexOf(QLatin1Char('`'), i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out << Token{sql.mid(i + 1, stop - i - 1).toLower(), {}};
            i = stop + 1;
        } else if (isNameCharacter(c)) {
            qsizetype j = i;
            while (j < n && isNameCharacter(sql.at(j))) ++j;
            out << Token{sql.mid(i, j - i).toLower(), {}};
            i = j;
        } else {
            out << Token{{}, c};
            ++i;
        }
    }
    // A qualified name (base.table, alias.column) counts as its last part.
    QList<Token> joined;
    for (const Token& t : out) {
        if (!t.word.isEmpty() && joined.size() >= 2 && joined.last().mark == QLatin1Char('.') &&
            !joined.at(joined.size() - 2).word.isEmpty()) {
            joined.removeLast();
            joined.removeLast();
        }
        joined << t;
    }
    return joined;
}

// The names from `from` up to the first of `stops` outside parentheses (or the end).
QStringList namesUntil(const QList<Token>& words, qsizetype from, const QStringList& stops) {
    QStringList names;
    int depth = 0;
    for (qsizetype i = from; i < words.size(); ++i) {
        const Token& t = words.at(i);
        if (t.mark == QLatin1Char('(')) ++depth;
        if (t.mark == QLatin1Char(')')) --depth;
        if (t.word.isEmpty()) continue;
        if (depth <= 0 && stops.contains(t.word)) break;
        names << t.word;
    }
    return names;
}

}  // namespace

void KeepMoneyTablesWithoutTransactions(const ConnectionSettings& database, const QStringList& tables) {
    QStringList kept;
    for (const QString& t : tables) kept << t.toLower();
    kept.removeDuplicates();
    const std::lock_guard<std::mutex> hold(g_mutex);
    const QString key = databaseKey(database);
    if (kept.isEmpty())
        g_kept.remove(key);
    else
        g_kept.insert(key, kept);
    g_databases = int(g_kept.size());
}

QStringList MoneyTablesWithoutTransactions(const ConnectionSettings& database) {
    if (g_databases.load() == 0) return {};
    const std::lock_guard<std::mutex> hold(g_mutex);
    return g_kept.value(databaseKey(database));
}

QString MoneyWithoutTransactionsText(const QString& table) {
    return QStringLiteral(
               "Nada foi gravado: a tabela %1, que guarda valores financeiros, ficou sem transações na abertura do "
               "programa (outra estação a estava usando, ou o servidor recusou a conversão), por isso feche o "
               "programa nas outras estações de trabalho e abra-o novamente.")
        .arg(table);
}

namespace detail {

QStringList WrittenTables(const QString& sql) {
    const QList<Token> words = tokens(sql);
    if (words.isEmpty()) return {};
    const QString verb = words.first().word;
    if (verb == QLatin1String("insert") || verb == QLatin1String("replace")) {
        static const QStringList modifiers = {QStringLiteral("low_priority"), QStringLiteral("delayed"),
                                              QStringLiteral("high_priority"), QStringLiteral("ignore"),
                                              QStringLiteral("into")};
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (modifiers.contains(words.at(i).word)) continue;
            if (words.at(i).word.isEmpty()) return {};
            return {words.at(i).word};
        }
        return {};
    }
    if (verb == QLatin1String("update")) return namesUntil(words, 1, {QStringLiteral("set")});
    if (verb == QLatin1String("delete"))
        return namesUntil(words, 1, {QStringLiteral("where"), QStringLiteral("order"), QStringLiteral("limit")});
    return {};
}

void RefuseMoneyWithoutTransactions(const ConnectionSettings& database, const QString& sql) {
    if (g_databases.load() == 0) return;
    const QStringList kept = MoneyTablesWithoutTransactions(database);
    if (kept.isEmpty()) return;
    for (const QString& table : WrittenTables(sql))
        if (kept.contains(table)) throw DbError(MoneyWithoutTransactionsText(table), sql, {});
}

}  // namespace detail

}  // namespace tessaly::db
