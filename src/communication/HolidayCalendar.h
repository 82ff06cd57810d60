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

// Writes the year's rows into `calendario` unless the year is there already. Returns true when it
// wrote them. The year's marker row and all its days go in one transaction, so an interrupted run
// leaves nothing behind and a workstation that loses the race to another writes nothing.
// Database errors are raised as db::DbError.
bool GenerateHolidayCalendar(db::Database& db, int year);

}  // namespace tessaly::communication
