#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace tessaly::receivables {

// The twelve rows of a booklet's schedule, numbered "01" to "12".
constexpr int kScheduleRows = 12;

struct ScheduleRow {
    QDate due;  // null beyond the count
    Money value;
};

struct BookletSchedule {
    std::array<ScheduleRow, kScheduleRows> rows;
    Money total;  // the sum of the twelve values
};

// The instalment count typed in the window: a whole number from 1 to 12 ("01" is 1); nothing
// for anything else.
std::optional<int> InstalmentCount(const QString& text);

// The schedule of a booklet: row k (1..count) falls due on the first due date plus k-1 calendar
// months, a day beyond the end of that month being its last day (31/01 gives 29/02 or 28/02,
// 31/03, 30/04, ...: every row counts from the first date, not from the row before), and carries
// the monthly fee; the rows after the count have no date and 0,00.
BookletSchedule FillBookletSchedule(const QDate& firstDue, const Money& fee, int count);

}  // namespace tessaly::receivables
