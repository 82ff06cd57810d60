#include "receivables/BookletSchedule.h"

namespace tessaly::receivables {

std::optional<int> InstalmentCount(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 4) return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    const int n = t.toInt();
    if (n < 1 || n > kScheduleRows) return std::nullopt;
    return n;
}

BookletSchedule FillBookletSchedule(const QDate& firstDue, const Money& fee, int count) {
    BookletSchedule s;
    for (int k = 0; k < kScheduleRows; ++k) {
        if (k < count) {
            // QDate::addMonths keeps the day where the month has it and takes the month's last day
            // otherwise.
            s.rows[k].due = firstDue.addMonths(k);
            s.rows[k].value = fee;
        }
        s.total += s.rows[k].value;
    }
    return s;
}

}  // namespace tessaly::receivables
