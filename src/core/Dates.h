#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tessaly {

// The last day of the month of the argument; the time of day is kept. Invalid in, invalid out.
QDateTime LastDayOfMonth(const QDateTime& value);
QDate LastDayOfMonth(const QDate& value);

// Easter Sunday of a Gregorian year (1583 and later); invalid for earlier years.
QDate EasterDate(int year);

// "dd/MM/yyyy" ("05/03/2024"); an invalid date gives an empty text.
QString BrDate(const QDate& date);
// "dd/MM/yyyy" (also "d/M/yyyy"); blanks around are ignored. Invalid text gives an invalid
// date and sets *ok to false; an empty text gives an invalid date with *ok true.
QDate ParseBrDate(const QString& text, bool* ok = nullptr);

}  // namespace tessaly
