#include "db/OrderedWrites.h"

#include "db/Database.h"

#include <stdexcept>

namespace tessaly::db {

OrderedWork::OrderedWork(Database& db) : db_(db) { ++db_.orderedWork_; }

OrderedWork::~OrderedWork() { --db_.orderedWork_; }

namespace {

// One piece of a statement at its top level: a word or a quoted name (lower case), a parenthesised group
// as a whole ("()"), or one other character.
struct Token {
    enum class Kind { End, Word, Name, Group, Other };
    Kind kind = Kind::End;
    QString text;
    bool is(const char* word) const { return kind == Kind::Word && text == QLatin1String(word); }
    bool name() const { return kind == Kind::Word || kind == Kind::Name; }
};

// Reads a statement's top level one token at a time, stepping over quotes, comments and parentheses.
class Tokens {
public:
    explicit Tokens(const QString& sql) : s_(sql) {}

    Token next() {
        if (peeked_) {
            peeked_ = false;
            return peek_;
        }
        return read();
    }
    const Token& peek() {
        if (!peeked_) {
            peek_ = read();
            peeked_ = true;
        }
        return peek_;
    }

private:
    static bool wordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

    // Past a quoted text opened at `i_` by `quote`: a doubled quote or a backslash keeps it open
    // (a back-quoted name knows only the doubled one).
    QString skipQuoted(QChar quote) {
        QString inside;
        ++i_;
        while (i_ < s_.size()) {
            const QChar c = s_.at(i_);
            if (c == u'\\' && quote != u'`' && i_ + 1 < s_.size()) {
                i_ += 2;
                continue;
            }
            if (c == quote) {
                if (i_ + 1 < s_.size() && s_.at(i_ + 1) == quote) {
                    inside += c;
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            inside += c;
            ++i_;
        }
        return inside;
    }

    // Past white space and comments; false at the end of the text.
    bool skipBlank() {
        while (i_ < s_.size()) {
            const QChar c = s_.at(i_);
            if (c.isSpace()) {
                ++i_;
            } else if (c == u'#' || (c == u'-' && s_.mid(i_, 2) == QLatin1String("--") &&
                                     (i_ + 2 >= s_.size() || s_.at(i_ + 2).isSpace()))) {
                while (i_ < s_.size() && s_.at(i_) != u'\n') ++i_;
            } else if (c == u'/' && i_ + 1 < s_.size() && s_.at(i_ + 1) == u'*') {
                const qsizetype end = s_.indexOf(QLatin1String("*/"), i_ + 2);
                i_ = end < 0 ? s_.size() : end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    Token read() {
        if (!skipBlank()) return {};
        const QChar c = s_.at(i_);
        if (wordChar(c)) {
            const qsizetype start = i_;
            while (i_ < s_.size() && wordChar(s_.at(i_))) ++i_;
            return {Token::Kind::Word, s_.mid(start, i_ - start).toLower()};
        }
        if (c == u'`') return {Token::Kind::Name, skipQuoted(c).toLower()};
        if (c == u'\'' || c == u'"') {
            skipQuoted(c);
            return {Token::Kind::Other, QStringLiteral("''")};
        }
        if (c == u'(') {
            int depth = 0;
            while (i_ < s_.size()) {
                if (!skipBlank()) break;
                const QChar d = s_.at(i_);
                if (d == u'`' || d == u'\'' || d == u'"') {
                    skipQuoted(d);
                    continue;
                }
                ++i_;
                if (d == u'(') ++depth;
                if (d == u')' && --depth == 0) break;
            }
            return {Token::Kind::Group, QStringLiteral("()")};
        }
        ++i_;
        return {Token::Kind::Other, QString(c)};
    }

    const QString& s_;
    qsizetype i_ = 0;
    Token peek_;
    bool peeked_ = false;
};

// A table's name where one is expected: "t", "`t`", "base.t"; empty when what comes is no table (a
// parenthesised derived table, or, where `calls` says a group after a name is a function's arguments, a
// function such as json_table(...)).
QString TableName(Tokens& t, const Token& first, bool calls) {
    if (!first.name()) return {};
    QString name = first.text;
    if (t.peek().kind == Token::Kind::Other && t.peek().text == QLatin1String(".")) {
        t.next();
        const Token part = t.next();
        if (!part.name()) return {};
        name = part.text;
    }
    if (calls && t.peek().kind == Token::Kind::Group) return {};
    return name;
}

// The tables of a list of table references (`a x join b y on ... , c`), up to a word of `stops`.
QStringList TableReferences(Tokens& t, std::initializer_list<const char*> stops) {
    QStringList out;
    bool expectTable = true;
    bool inCondition = false;
    for (Token token = t.next(); token.kind != Token::Kind::End; token = t.next()) {
        bool stop = false;
        for (const char* word : stops) stop = stop || token.is(word);
        if (stop) break;
        if (token.is("join") || token.is("straight_join") || (token.kind == Token::Kind::Other && token.text == ",")) {
            expectTable = true;
            inCondition = false;
        } else if (token.is("on")) {
            inCondition = true;
        } else if (token.is("using")) {
            // "join ... using (columns)" names columns; a delete's "using" lists tables.
            if (t.peek().kind == Token::Kind::Group) {
                t.next();
            } else {
                expectTable = true;
                inCondition = false;
            }
        } else if (!inCondition && expectTable && !token.is("inner") && !token.is("left") && !token.is("right") &&
                   !token.is("outer") && !token.is("cross") && !token.is("natural")) {
            const QString name = TableName(t, token, true);
            if (!name.isEmpty()) out << name;
            expectTable = false;
        }
    }
    return out;
}

}  // namespace

QStringList WrittenTables(const QString& sql) {
    Tokens t(sql);
    Token first = t.next();
    if (first.is("set") && t.peek().is("statement")) {
        while (first.kind != Token::Kind::End && !first.is("for")) first = t.next();
        first = t.next();
    }
    if (first.is("insert") || first.is("replace")) {
        Token token = t.next();
        while (token.is("low_priority") || token.is("delayed") || token.is("high_priority") || token.is("ignore") ||
               token.is("into"))
            token = t.next();
        const QString name = TableName(t, token, false);
        return name.isEmpty() ? QStringList{} : QStringList{name};
    }
    if (first.is("update")) {
        while (t.peek().is("low_priority") || t.peek().is("ignore")) t.next();
        return TableReferences(t, {"set"});
    }
    if (first.is("delete")) {
        // The tables named before "from" are the aliases of those after it.
        for (Token token = t.next(); token.kind != Token::Kind::End; token = t.next())
            if (token.is("from")) return TableReferences(t, {"where", "order", "limit", "returning"});
    }
    return {};
}

void Database::refuseUnorderedWrite(const QString& sql) const {
    if (orderedTables_.isEmpty() || orderedWork_ > 0) return;
    bool named = false;
    for (const QString& table : orderedTables_) named = named || sql.contains(table, Qt::CaseInsensitive);
    if (!named) return;
    for (const QString& table : WrittenTables(sql))
        if (orderedTables_.contains(table))
            throw std::logic_error(QStringLiteral("rows of %1 written outside the lock order: %2")
                                       .arg(table, sql.left(200))
                                       .toStdString());
}

}  // namespace tessaly::db
