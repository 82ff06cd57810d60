/*
 * Checks the late-charge arithmetic. CalculateLateCharges takes a value, the days past due and
 * LateChargeRates built from a percent, a daily late fee and a fixed fine. It returns interest,
 * late fee and fine, whose sum with the value is the total. The expected figures fit interest of
 * value × percent × days / 30, rounded to the centavo with a half rounding up, and a late fee of
 * the daily amount times the days. The discount question is checked against the unrounded interest
 * plus the late fee.
 */
#include "cashdesk/LateCharges.h"

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::cashdesk;

namespace {

// Reads amounts in the Brazilian format, with a point for thousands and a comma for decimals, so
// "2.345,67" is two thousand three hundred and forty-five.
Money m(const char* text) { return Money::parse(QString::fromUtf8(text)); }

}  // namespace

TEST(LateChargesTest, ChargesFromDaysRatesAndFine) {
    struct Case {
        const char* name;
        const char* value;
        int days;
        const char* percent;
        const char* mora;
        const char* fine;
        const char* interest;
        const char* lateFee;
        const char* charges;
        const char* total;
    };
    // Worked case: 2.345,67 × 0,02 × 45 / 30 = 70,3701, shown as 70,37. The late fee is 0,33 × 45
    // = 14,85, and with the 24,69 fine the charges come to 109,91.
    const Case cases[] = {
        {"one day", "300,00", 1, "2", "0,50", "5,00", "0,20", "0,50", "5,70", "305,70"},
        {"45 days, interest 70,3701 shown 70,37", "2.345,67", 45, "2", "0,33", "24,69", "70,37", "14,85", "109,91",
         "2.455,58"},
        {"half a centavo rounds up", "7,50", 1, "2", "0", "0", "0,01", "0,00", "0,01", "7,51"},
        {"just under half a centavo rounds down", "7,49", 1, "2", "0", "0", "0,00", "0,00", "0,00", "7,49"},
        {"no rates", "180,00", 30, "0", "0", "0", "0,00", "0,00", "0,00", "180,00"},
        {"fine only, whatever the days", "100,00", 400, "0", "0", "7,50", "0,00", "0,00", "7,50", "107,50"},
        {"fractional percent", "1.000,00", 10, "0.0333", "0,10", "0", "0,11", "1,00", "1,11", "1.001,11"},
        {"days before the due date count as none", "100,00", -3, "2", "1,00", "2,00", "0,00", "0,00", "2,00",
         "102,00"},
        {"a large title over a year", "99.999.999,99", 365, "10", "0", "0", "121.666.666,65", "0,00",
         "121.666.666,65", "221.666.666,64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The percent goes in as text with a decimal point, and the late fee and fine as SQL-style
        // amounts, so fromValues reads neither with the Brazilian comma.
        const LateChargeRates rates = LateChargeRates::fromValues(QString::fromLatin1(c.percent),
                                                                  m(c.mora).toSql(), m(c.fine).toSql());
        const LateCharges r = CalculateLateCharges(m(c.value), c.days, rates);
        EXPECT_EQ(r.interest.format(), QString::fromUtf8(c.interest));
        EXPECT_EQ(r.lateFee.format(), QString::fromUtf8(c.lateFee));
        EXPECT_EQ(r.charges().format(), QString::fromUtf8(c.charges));
        EXPECT_EQ(r.total().format(), QString::fromUtf8(c.total));
        // What is shown adds up: value and charges make the total, the total less nothing is the balance.
        EXPECT_EQ(r.value + r.interest + r.lateFee + r.fine, r.total());
        // With no discount the interest title carries every charge.
        EXPECT_EQ(r.interestTitle(Money()), r.charges());
    }
}

TEST(LateChargesTest, DiscountQuestionComparesWithTheExactInterestAndLateFee) {
    // 2 % on 2.345,67 for 45 days is 70,3701; with a late fee of 14,85 the limit is 85,2201.
    const LateCharges r =
        CalculateLateCharges(m("2.345,67"), 45, LateChargeRates::fromValues("2", "0.33", "24.69"));
    struct Case {
        const char* discount;
        bool asks;
    };
    // 85,22 stays under the exact 85,2201 and does not ask; 85,23 passes it and does.
    for (const Case c : {Case{"0,00", false}, Case{"85,22", false}, Case{"85,23", true}, Case{"109,91", true}}) {
        SCOPED_TRACE(c.discount);
        EXPECT_EQ(r.discountExceedsInterestAndLateFee(m(c.discount)), c.asks);
    }
    // A discount equal to every charge leaves the value and no interest title; beyond it, less.
    EXPECT_EQ(r.balance(m("109,91")), r.value);
    EXPECT_EQ(r.interestTitle(m("109,91")), Money());
    EXPECT_EQ(r.balance(m("120,00")), m("2.335,58"));
}

TEST(LateChargesTest, EmptyParametersCountAsZero) {
    const LateChargeRates rates = LateChargeRates::fromValues(QVariant(), QString(), QVariant());
    const LateCharges r = CalculateLateCharges(m("300,00"), 10, rates);
    EXPECT_EQ(r.total(), m("300,00"));
}
