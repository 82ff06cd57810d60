#pragma once

#include "ui/BaseWindow.h"

#include <QList>
#include <QString>

class QLabel;
class QTableWidget;

namespace tessaly::communication {

// Days of a month of the Gregorian calendar (February has 29 in leap years).
int DaysInMonth(int year, int month);
// Divisible by 4, and either not by 100 or by 400.
bool IsLeapYear(int year);

// "Calendário": the twelve months of the current year as small month grids, read only.
class TfrmCalendario : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmCalendario(QWidget* parent = nullptr);

    int year() const { return year_; }
    QLabel* monthPanel(int month) const { return panels_.value(month - 1); }      // pnl_mes_01 .. pnl_mes_12
    QTableWidget* monthGrid(int month) const { return grids_.value(month - 1); }  // stg_mes_01 .. stg_mes_12

    // Fills the twelve months of the year of today's date.
    void FillYearCalendar();
    // One month: the panel reads "Março/2025"; grid row 0 holds the weekday letters, rows 1 to 6
    // the weeks from Sunday to Saturday.
    void FillMonthGrid(const QString& month, const QString& year, QLabel* panel, QTableWidget* grid);

private:
    QList<QLabel*> panels_;
    QList<QTableWidget*> grids_;
    int year_ = 0;
};

}  // namespace tessaly::communication
