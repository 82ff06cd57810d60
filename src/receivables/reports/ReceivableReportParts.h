#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace tessaly::receivables {

// Pieces shared by the receivable reports: the period boxes, the month label of a title and the
// amount texts of the printed listings.

// A date box "dd/mm/yyyy" (mask "!99/99/0000;1;_") holding `value`.
QLineEdit* ReportDateBox(QWidget* parent, const QString& objectName, const QDate& value);
// The date of a box; a blank or invalid box gets a Portuguese message (and the focus) and gives
// nothing, so the caller leaves its lists as they were.
std::optional<QDate> ReadReportDate(QLineEdit* box, QWidget* parent);

// "Janeiro/2025" ... "Dezembro/2025": the month's Portuguese name, a slash and the year.
QString MonthLabel(const QDate& date);
// The Portuguese name of month 1..12 ("Março").
QString MonthName(int month);

// "##,##0.00": "1.234,56".
inline QString ListingAmount(const Money& value) { return value.format(); }
// Width of the field of "##,##0.00" in a listing: an amount is right-aligned to end at
// `column + kAmountWidth - 1`.
constexpr int kAmountWidth = 9;

// "12,34 %" for part × 100 / whole, rounded half up to the centavo; "0,00 %" when the whole is 0.
QString PercentText(const Money& part, const Money& whole);

}  // namespace tessaly::receivables
