/*
 * Small text helpers: digit extraction, punctuation swaps, accent removal through a lookup table,
 * escaping for SQL LIKE patterns, capitalisation, a digit-only key filter and a fixed report rule.
 * The accent table and the separator are built once, the first time they are used, and then
 * shared.
 */
#include "core/Text.h"

#include <QHash>

namespace tessaly {

namespace {
// The 53 characters that StripAccents replaces, each with its single-character replacement.
const QHash<QChar, QChar>& AccentTable() {
    // A lambda fills the table once; later calls reuse it.
    static const QHash<QChar, QChar> table = [] {
        QHash<QChar, QChar> t;
        const struct {
            const char* from;  // UTF-8
            char to;
        } rows[] = {
            {"#'|ªº", ' '}, {"ÀÁÂÃÄ", 'A'}, {"Ç", 'C'},    {"ÈÉÊË", 'E'},  {"ÌÍÎÏ", 'I'},
            {"Ñ", 'N'},     {"ÒÓÔÕÖ", 'O'}, {"ÙÚÛÜ", 'U'}, {"àáâãä", 'a'}, {"ç", 'c'},
            {"èéêë", 'e'},  {"ìíîï", 'i'},  {"ñ", 'n'},    {"òóôõö", 'o'}, {"ùúûü", 'u'},
        };
        // Each character in a row's UTF-8 string maps to that row's single replacement. The first
        // row turns #, ', |, ª and º into blanks.
        for (const auto& row : rows)
            for (QChar c : QString::fromUtf8(row.from)) t.insert(c, QLatin1Char(row.to));
        return t;
    }();
    return table;
}
}  // namespace

QString DigitsOnly(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    // Text with no digits at all gives eleven zeros, not an empty string.
    return out.isEmpty() ? QStringLiteral("00000000000") : out;
}

QString RemoveDots(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char('.'));
    return out;
}

QString CommaToDot(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

QString StripAccents(const QString& text) {
    const QHash<QChar, QChar>& table = AccentTable();
    QString out = text;
    // Characters are replaced in place one by one, so the length never changes, and characters not
    // in the table are kept.
    for (QChar& c : out) {
        const auto it = table.constFind(c);
        if (it != table.constEnd()) c = it.value();
    }
    return out;
}

QString QuoteToBlank(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1Char(' '));
    return out;
}

QString LikeLiteral(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Backslash, % and _ get a backslash in front: "10%_a" becomes "10\%\_a". The result only
        // works as a literal where the LIKE escape character is a backslash.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString CapitaliseFirst(const QString& text) {
    if (text.isEmpty()) return text;
    // A first character outside the basic plane (a surrogate pair) is left as it is.
    const qsizetype firstLen = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    // The rest of the text is lower-cased, so "SÃO PAULO" becomes "São paulo".
    return text.left(firstLen).toUpper() + text.mid(firstLen).toLower();
}

void DigitKeyFilter(QChar& key) {
    // Character 8 is the backspace key, which is let through so that editing still works.
    const bool backspace = key == QChar(8);
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    // Any other key is set to the null character, which the caller takes as the key being dropped.
    if (!backspace && !digit) key = QChar(0);
}

const QString& ReportSeparator() {
    // The line is 96 dashes long.
    static const QString separator(96, QLatin1Char('-'));
    return separator;
}

}  // namespace tessaly
