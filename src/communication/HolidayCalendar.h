#pragma once

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tessaly::communication {

// One row of the school calendar (`calendario`).
struct CalendarDay {
    QDate data;
    QString descricao;  // upper case, as stored
    bool feriado = false;
};

// The 485 rows of a year in the order they are written: the eight dates that move with Easter,
// the six fixed national holidays, then the dated holidays and commemorative days.
QList<CalendarDay> HolidayCalendarRows(int year);

// Writes the year's rows into `calendario` unless the year has rows already. Returns true when it
// wrote them. All the days go in one transaction, so an interrupted run leaves nothing behind; the
// year's row of `calendario_ano` is locked first, so a workstation that comes second waits and then
// finds the rows. A year whose rows were deleted is written again.
// Database errors are raised as db::DbError.
bool GenerateHolidayCalendar(db::Database& db, int year);

}  // namespace tessaly::communication
