/*
 * Maps today's date to the stage a report card prints at, using the stored release dates moved
 * into today's year by ReleaseDate.
 */
#include "grades/reportcards/ReportCardStage.h"

namespace tessaly::grades {

QDate ReleaseDate(const QDate& stored, const QDate& today) {
    const int year = today.year();
    if (!stored.isValid()) return QDate(year, 12, 30);
    if (stored.month() == 2 && stored.day() == 29 && !QDate::isLeapYear(year)) return QDate(year, 2, 28);
    return QDate(year, stored.month(), stored.day());
}

int ReportCardStage(const QDate& today, const CardCalendar& c, int hubYear) {
    const auto reached = [&](const QDate& stored) { return today >= ReleaseDate(stored, today); };
    // The final-result date or a hub year before today's year wins first, then the fourth
    // bimester, even before any release date is reached.
    if (reached(c.dtDigResultadoFinal) || hubYear < today.year()) return 5;
    if (reached(c.dtDigBimestre4)) return 4;
    const QDate b1 = ReleaseDate(c.dtDigBimestre1, today), b2 = ReleaseDate(c.dtDigBimestre2, today),
                b3 = ReleaseDate(c.dtDigBimestre3, today), b4 = ReleaseDate(c.dtDigBimestre4, today);
    // Stages 1 to 3 need today inside [bi, bi+1). With dates out of order none match, and the
    // result is 0.
    if (b3 <= today && today < b4) return 3;
    if (b2 <= today && today < b3) return 2;
    if (b1 <= today && today < b2) return 1;
    return 0;
}

}  // namespace tessaly::grades
