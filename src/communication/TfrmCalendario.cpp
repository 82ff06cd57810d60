/*
 * Shows the current year as twelve small month tables in three rows of four. The constructor
 * builds, for each month in order, a raised label and a 7×7 read-only table, named with the
 * two-digit month and kept in panels_ and grids_ at index month − 1. FillYearCalendar then takes
 * the year from Clock and has FillMonthGrid write the weekday headers in row 0 and the day numbers
 * from row 1 on. IsLeapYear and DaysInMonth give the month's length.
 */
#include "communication/TfrmCalendario.h"

#include "core/Clock.h"

#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::communication {

namespace {
// Seven columns of 25 take 175 of the 185 pixels of width, and seven rows of 15 take 105 of the
// 120 pixels of height, so no scroll bar is needed.
constexpr int kColumnWidth = 25;
constexpr int kRowHeight = 15;
constexpr int kMonthWidth = 185;
constexpr int kPanelHeight = 21;
constexpr int kGridHeight = 120;

const char* const kMonthNames[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                   "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const kWeekdayHeaders[] = {" D", " S", " T", " Q", " Q", " S", " S"};

// Pads with zeros to two digits: 3 gives "03", 12 gives "12".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The item is created only on the first call for a cell and reused on later fills; its flags leave
// out ItemIsEditable.
QTableWidgetItem* cell(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, column, item);
    }
    return item;
}
}  // namespace

// Gregorian rule: 1900 is not a leap year, 2000 and 2024 are.
bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of 1..12 gives 0, so the fill loop writes no days.
    if (month < 1 || month > 12) return 0;
    // February of a leap year: 28 + 1 = 29.
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

TfrmCalendario::TfrmCalendario(QWidget* parent) : ui::BaseWindow(parent) {
    setWindowTitle(QString::fromUtf8("Calendário"));

    auto* months = new QWidget(workArea());
    auto* bands = new QGridLayout(months);
    bands->setContentsMargins(4, 2, 4, 2);
    bands->setHorizontalSpacing(2);
    bands->setVerticalSpacing(3);

    QFont panelFont(QStringLiteral("Tahoma"));
    panelFont.setPixelSize(13);
    panelFont.setBold(true);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPixelSize(11);

    for (int m = 1; m <= 12; ++m) {
        auto* box = new QWidget(months);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto* panel = new QLabel(box);
        panel->setObjectName("pnl_mes_" + twoDigits(m));
        panel->setFont(panelFont);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setFixedSize(kMonthWidth, kPanelHeight);

        auto* grid = new QTableWidget(7, 7, box);
        grid->setObjectName("stg_mes_" + twoDigits(m));
        grid->setFont(gridFont);
        grid->setFixedSize(kMonthWidth, kGridHeight);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setMinimumSectionSize(1);
        grid->verticalHeader()->setMinimumSectionSize(1);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);

        column->addWidget(panel);
        column->addWidget(grid);
        // Four months per row: month 5 gives row 1, column 0; month 12 gives row 2, column 3.
        bands->addWidget(box, (m - 1) / 4, (m - 1) % 4);
        panels_ << panel;
        grids_ << grid;
    }

    // The months go into the work area's existing layout when it has one, otherwise into a new
    // margin-free one.
    if (QLayout* area = workArea()->layout()) {
        area->addWidget(months);
    } else {
        auto* layout = new QVBoxLayout(workArea());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(months);
    }
    resize(755, 477);

    FillYearCalendar();
}

void TfrmCalendario::FillYearCalendar() {
    year_ = Clock::today().year();
    const QString yearText = QString::number(year_);
    for (int m = 1; m <= 12; ++m) FillMonthGrid(twoDigits(m), yearText, panels_[m - 1], grids_[m - 1]);
}

void TfrmCalendario::FillMonthGrid(const QString& month, const QString& year, QLabel* panel, QTableWidget* grid) {
    const int m = month.toInt();
    const int y = year.toInt();
    // Sizes are set again on every fill, so a refill keeps the grid's shape.
    for (int c = 0; c < 7; ++c) grid->setColumnWidth(c, kColumnWidth);
    for (int r = 0; r < 7; ++r) grid->setRowHeight(r, kRowHeight);

    panel->setText(QString::fromUtf8(kMonthNames[m - 1]) + '/' + year);

    for (int c = 0; c < 7; ++c) cell(grid, 0, c)->setText(QString::fromLatin1(kWeekdayHeaders[c]));
    // Rows 1 to 6 are emptied first so that days of a previous fill do not remain.
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c) cell(grid, r, c)->setText(QString());

    // QDate counts Monday as 1 and Sunday as 7; the grid starts on Sunday.
    int column = QDate(y, m, 1).dayOfWeek() % 7;
    int row = 1;
    const int days = DaysInMonth(y, m);
    // The worst case, a 31-day month starting on Saturday (column 6), puts day 1 on row 1, days 2
    // to 29 on rows 2 to 5 and days 30 and 31 on row 6, the last one.
    for (int day = 1; day <= days; ++day) {
        cell(grid, row, column)->setText(QString::number(day));
        if (++column > 6) {
            column = 0;
            ++row;
        }
    }
}

}  // namespace tessaly::communication
