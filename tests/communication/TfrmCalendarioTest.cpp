/*
 * Tests the calendar window, which lays out every month of the year taken from Clock as a 7×7
 * grid. Row 0 holds the weekday initials, rows 1 to 6 hold the weeks, and Sunday sits in column 0.
 * The helpers read cells back so that each day's row and column can be checked against QDate.
 * DaysInMonth and IsLeapYear are also tested on their own.
 */
#include "communication/TfrmCalendario.h"
#include "core/Clock.h"

#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tessaly;
using communication::DaysInMonth;
using communication::IsLeapYear;
using communication::TfrmCalendario;

namespace {

QString at(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    // A cell with no item reads as an empty string, so unfilled days compare equal to "".
    return item ? item->text() : QString();
}

// Where day `day` sits: {row, column}; {-1, -1} when it is not shown.
std::pair<int, int> find(QTableWidget* grid, int day) {
    // Row 0 holds the weekday header, so only the six week rows are searched.
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (at(grid, r, c) == QString::number(day)) return {r, c};
    return {-1, -1};
}

}  // namespace

class CalendarWindow : public ::testing::Test {
protected:
    void TearDown() override { Clock::reset(); }
};

TEST(DaysInMonth, CenturyRule) {
    const struct {
        int year, february;
        bool leap;
    } cases[] = {{2024, 29, true}, {2000, 29, true}, {2025, 28, false}, {1900, 28, false}, {2100, 28, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DaysInMonth(c.year, 2), c.february) << c.year;
    }
    const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(DaysInMonth(2023, m), days[m - 1]) << m;
}

TEST_F(CalendarWindow, LeapYearShowsTwentyNinthOfFebruary) {
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    TfrmCalendario w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Calendário"));
    EXPECT_EQ(w.year(), 2024);

    // The year comes from Clock, so 15 June 2024 selects 2024, and its February has 29 days.
    QTableWidget* feb = w.findChild<QTableWidget*>("stg_mes_02");
    ASSERT_NE(feb, nullptr);
    EXPECT_EQ(w.findChild<QLabel*>("pnl_mes_02")->text(), "Fevereiro/2024");
    // 1 February 2024 is a Thursday; the 29th closes the fifth week on a Thursday.
    EXPECT_EQ(find(feb, 1), std::make_pair(1, 4));
    EXPECT_EQ(find(feb, 29), std::make_pair(5, 4));
    EXPECT_EQ(at(feb, 5, 5), "");
    EXPECT_EQ(find(feb, 30), std::make_pair(-1, -1));

    const QStringList header = {" D", " S", " T", " Q", " Q", " S", " S"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(at(feb, 0, c), header[c]);
        EXPECT_EQ(feb->columnWidth(c), 25);
        // The loop index doubles as the row index, so all seven rows, header included, are checked
        // for height 15.
        EXPECT_EQ(feb->rowHeight(c), 15);
    }
}

TEST_F(CalendarWindow, EveryMonthHoldsEachOfItsDaysOnItsWeekday) {
    const QStringList names = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int year : {2024, 2025}) {
        Clock::setFixed(QDateTime(QDate(year, 1, 1), QTime(8, 0)));
        TfrmCalendario w;
        for (int m = 1; m <= 12; ++m) {
            QTableWidget* grid = w.monthGrid(m);
            EXPECT_EQ(grid->objectName(), QStringLiteral("stg_mes_%1").arg(m, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(w.monthPanel(m)->text(), names[m - 1] + '/' + QString::number(year));
            int filled = 0;
            for (int r = 1; r < 7; ++r)
                for (int c = 0; c < 7; ++c)
                    if (!at(grid, r, c).isEmpty()) ++filled;
            // Together with the search for each day below, this count rules out extra or repeated
            // cells.
            EXPECT_EQ(filled, QDate(year, m, 1).daysInMonth()) << year << "/" << m;
            for (int d = 1; d <= QDate(year, m, 1).daysInMonth(); ++d) {
                const auto [row, column] = find(grid, d);
                // QDate's dayOfWeek runs from 1 for Monday to 7 for Sunday, so taking it modulo 7
                // puts Sunday in column 0. For example, 1 February 2024, a Thursday, gives 4 % 7 =
                // column 4.
                EXPECT_EQ(column, QDate(year, m, d).dayOfWeek() % 7) << year << "/" << m << "/" << d;
                EXPECT_GE(row, 1);
            }
        }
    }
}

TEST_F(CalendarWindow, FirstAndSixthWeekEdges) {
    Clock::setFixed(QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    TfrmCalendario w;
    // September 2024 starts on a Sunday, June 2024 on a Saturday (30 days: the 30th in week six),
    // March 2024 on a Friday (31 days: the 31st in week six).
    EXPECT_EQ(find(w.monthGrid(9), 1), std::make_pair(1, 0));
    EXPECT_EQ(find(w.monthGrid(6), 1), std::make_pair(1, 6));
    // June 1 fills row 1 alone at column 6, days 2 to 8 take row 2, and so on through 23 to 29 in
    // row 5. That leaves the 30th at row 6, column 0.
    EXPECT_EQ(find(w.monthGrid(6), 30), std::make_pair(6, 0));
    EXPECT_EQ(find(w.monthGrid(3), 31), std::make_pair(6, 0));
    EXPECT_EQ(at(w.monthGrid(3), 6, 1), "");
    // A four-week month leaves the sixth week empty.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(at(w.monthGrid(2), 6, c), "");
}
