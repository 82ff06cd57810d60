#pragma once

#include <QDate>

namespace tessaly::grades {

// The release dates of the school calendar as the parameters row stores them; only their day and
// month count (the stored year is ignored), an empty date is null.
struct CardCalendar {
    QDate dtDigBimestre1, dtDigBimestre2, dtDigBimestre3, dtDigBimestre4, dtDigResultadoFinal;
};

// A stored release date moved into `today`'s year: its day and month with today's year. Null → 30
// December; 29 February in a common year → 28 February.
QDate ReleaseDate(const QDate& stored, const QDate& today);

// How many bimester columns the next report card fills (0..4), 5 for the final card. A hub year before
// today's year always gives the final card.
int ReportCardStage(const QDate& today, const CardCalendar& calendar, int hubYear);

}  // namespace tessaly::grades
