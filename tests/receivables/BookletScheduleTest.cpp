/*
 * Tests the parsing of an instalment count and the filling of a booklet schedule. A count is
 * accepted only from one to twelve. The schedule repeats one fee on monthly due dates that start
 * from the first date. Rows past the count stay empty, and the total is the fee times the count.
 */
#include "receivables/BookletSchedule.h"

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::receivables;

// Leading zeros and surrounding spaces are accepted. Zero, thirteen, an empty text, a negative, a
// comma decimal and a word all give no count.
TEST(BookletSchedule, CountsFromOneToTwelveOnly) {
    const struct {
        const char* text;
        std::optional<int> count;
    } cases[] = {{"1", 1},
                 {"12", 12},
                 {"01", 1},
                 {" 7 ", 7},
                 {"0", std::nullopt},
                 {"13", std::nullopt},
                 {"", std::nullopt},
                 {"-1", std::nullopt},
                 {"1,5", std::nullopt},
                 {"doze", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(InstalmentCount(QString::fromUtf8(c.text)), c.count) << c.text;
}

TEST(BookletSchedule, DueDatesKeepTheFirstDayAndTheRowsBeyondTheCountAreEmpty) {
    const Money fee = Money::parse("2.345,67");
    // Each due date is the first date moved k months, not the previous due moved one month. From
    // 31/01/2024, February gives 29/02 but March returns to 31/03. From 30/11/2025, December stays
    // on the 30th instead of going to the month's end.
    const struct {
        QDate first;
        int count;
        QList<QDate> dues;
    } cases[] = {
        {QDate(2025, 3, 10), 1, {QDate(2025, 3, 10)}},
        {QDate(2024, 1, 31),
         12,
         {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30), QDate(2024, 5, 31),
          QDate(2024, 6, 30), QDate(2024, 7, 31), QDate(2024, 8, 31), QDate(2024, 9, 30), QDate(2024, 10, 31),
          QDate(2024, 11, 30), QDate(2024, 12, 31)}},
        {QDate(2025, 1, 31), 3, {QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 31)}},
        {QDate(2025, 11, 30), 4, {QDate(2025, 11, 30), QDate(2025, 12, 30), QDate(2026, 1, 30), QDate(2026, 2, 28)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toString("dd/MM/yyyy").toStdString() + " x" + std::to_string(c.count));
        const BookletSchedule s = FillBookletSchedule(c.first, fee, c.count);
        // All kScheduleRows rows are checked, so every row past the count must have an invalid
        // date and a value formatted as "0,00".
        for (int k = 0; k < kScheduleRows; ++k) {
            if (k < c.count) {
                EXPECT_EQ(s.rows[k].due, c.dues.at(k)) << "row " << k + 1;
                EXPECT_EQ(s.rows[k].value, fee);
            } else {
                EXPECT_FALSE(s.rows[k].due.isValid()) << "row " << k + 1;
                EXPECT_EQ(s.rows[k].value.format(), "0,00");
            }
        }
        // With the 2.345,67 fee and three instalments, the expected total is three times the fee,
        // and the same holds for each count.
        EXPECT_EQ(s.total, fee * c.count);
    }
}
