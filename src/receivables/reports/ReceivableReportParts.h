#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QBoxLayout;
class QLineEdit;
class QObject;
class QTableView;
class QWidget;

namespace tessaly::ui {
class QueryModel;
struct ListColumn;
}

namespace tessaly::receivables {

// Pieces shared by the receivable reports: the period boxes, the month label of a title and the
// amount texts of the printed listings.

// A date box "dd/mm/yyyy" (mask "!99/99/0000;1;_") holding `value`.
QLineEdit* ReportDateBox(QWidget* parent, const QString& objectName, const QDate& value);
// The date of a box; a blank or invalid box gets a Portuguese message (and the focus) and gives
// nothing, so the caller leaves its lists as they were.
std::optional<QDate> ReadReportDate(QLineEdit* box, QWidget* parent);

// Both boxes of a period; nothing (after the message of the first bad box) when one is wrong.
std::optional<std::pair<QDate, QDate>> ReadReportPeriod(QLineEdit* from, QLineEdit* to, QWidget* parent);
// "<caption> [from] a [to]" added to `layout`.
void AddPeriodRow(QBoxLayout* layout, QWidget* parent, const QString& caption, QLineEdit* from, QLineEdit* to);
// A read-only list grid over a new query model owned by `owner`.
QTableView* ReportGrid(QWidget* parent, QObject* owner, ui::QueryModel** model);
// A name box that keeps its text in capitals and calls `changed` as its text is typed (a burst of
// keys once, ui::FollowText).
void UpperCaseNameBox(QLineEdit* box, std::function<void()> changed);
// The columns of the lists of settled titles (receipts by period, receipts by class).
const QList<ui::ListColumn>& SettledTitleColumns();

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
