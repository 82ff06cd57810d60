/*
 * Provides calendar helpers: the last day of a month, Easter Sunday, and the dd/MM/yyyy text form,
 * written and read.
 */
#include "core/Dates.h"

#include <QRegularExpression>

namespace tessaly {

QDate LastDayOfMonth(const QDate& value) {
    if (!value.isValid()) return {};
    // daysInMonth follows leap years: 10/02/2024 gives 29/02/2024.
    return QDate(value.year(), value.month(), value.daysInMonth());
}

QDateTime LastDayOfMonth(const QDateTime& value) {
    if (!value.isValid()) return {};
    QDateTime out = value;
    // setDate changes only the date, so the time of day and time spec stay as they were.
    out.setDate(LastDayOfMonth(value.date()));
    return out;
}

QDate EasterDate(int year) {
    // Years before 1583 fall outside the Gregorian calendar the algorithm assumes.
    if (year < 1583) return {};
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    // The algorithm gives a month of 3 or 4 and a day that is 1-based after the +1.
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QString BrDate(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QDate ParseBrDate(const QString& text, bool* ok) {
    const QString trimmed = text.trimmed();
    // Empty or blank text counts as a valid "no date".
    if (trimmed.isEmpty()) {
        if (ok) *ok = true;
        return {};
    }
    // The pattern is compiled once; the anchors make the whole trimmed text match, with a
    // four-digit year.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    QDate date;
    // QDate rejects impossible days, so "31/02/2024" matches the pattern but yields an invalid
    // date and *ok false.
    if (match.hasMatch()) date = QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (ok) *ok = date.isValid();
    return date;
}

}  // namespace tessaly
