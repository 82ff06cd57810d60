/*
 * Tests Fixed4, a fixed-point number whose raw value is the number times 10000, as used for
 * grades. It covers parsing text with either decimal separator and reading SQL and QVariant
 * values. It also covers rounding or truncating to fewer decimals, formatting with a decimal
 * comma, and arithmetic with a chosen rounding mode.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "core/Fixed4.h"

using tessaly::Fixed4;
using tessaly::Rounding;

namespace {

TEST(Fixed4, ParsesGrades) {
    const struct {
        const char* text;
        qint64 raw;
        bool ok;
    } cases[] = {
        {"7,5", 75000, true},   {"7.5", 75000, true},     {"10", 100000, true}, {" 8,25 ", 82500, true},
        {"-0,25", -2500, true}, {"6,66666", 66667, true}, {"0,00005", 1, true}, {"", 0, true},
        {"7,5,1", 0, false},    {"sete", 0, false},       {"7,", 0, false},     {"1.000,5", 0, false},
    };
    for (const auto& c : cases) {
        // ok starts as the opposite of the expected flag, so the check proves that parse wrote it.
        bool ok = !c.ok;
        // Digits past the fourth are rounded half away from zero, so "6,66666" gives 66667 and
        // "0,00005" gives 1. Empty text parses as zero and counts as valid.
        EXPECT_EQ(Fixed4::parse(QString::fromUtf8(c.text), &ok).raw(), c.raw) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = true;
    // fromSql accepts only a dot, so the comma form that parse takes is rejected here.
    Fixed4::fromSql("7,5", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Fixed4::fromSql("7.50").raw(), 75000);
    EXPECT_EQ(Fixed4::fromVariant(QVariant(QStringLiteral("6.75"))).raw(), 67500);
    EXPECT_EQ(Fixed4::fromVariant(QVariant(6.7)).raw(), 67000);
    EXPECT_EQ(Fixed4::fromVariant(QVariant(9)).raw(), 90000);
    EXPECT_EQ(Fixed4::fromVariant(QVariant()).raw(), 0);
}

TEST(Fixed4, RoundsToGradeDigits) {
    const struct {
        qint64 raw;
        int digits;
        qint64 rounded;
        qint64 truncated;
    } cases[] = {
        {66667, 1, 67000, 66000},  {66667, 2, 66700, 66600},  {72500, 1, 73000, 72000}, {-72500, 1, -73000, -72000},
        {74999, 0, 70000, 70000},  {75000, 0, 80000, 70000},  {12345, 4, 12345, 12345}, {12345, 9, 12345, 12345},
        {12345, -1, 10000, 10000}, {99950, 2, 100000, 99900},
    };
    for (const auto& c : cases) {
        // roundTo rounds half away from zero and truncateTo cuts toward zero. Four or more digits
        // leave the value unchanged, and -1 acts like 0, so 1,2345 becomes 1. With 2 digits, 99950
        // rounds 9,995 up to 10,00.
        EXPECT_EQ(Fixed4::fromRaw(c.raw).roundTo(c.digits).raw(), c.rounded) << c.raw << " " << c.digits;
        EXPECT_EQ(Fixed4::fromRaw(c.raw).truncateTo(c.digits).raw(), c.truncated) << c.raw << " " << c.digits;
    }
}

TEST(Fixed4, FormatsWithDecimalComma) {
    const struct {
        qint64 raw;
        int decimals;
        const char* text;
        const char* sql;
    } cases[] = {
        {75000, 2, "7,50", "7.50"},   {72500, 1, "7,3", "7.3"}, {66667, 2, "6,67", "6.67"},     {100000, 0, "10", "10"},
        {-2500, 2, "-0,25", "-0.25"}, {-40, 2, "0,00", "0.00"}, {12345, 4, "1,2345", "1.2345"},
    };
    for (const auto& c : cases) {
        // format rounds like roundTo, and a zero result loses its sign, so -40 (-0,004) prints
        // "0,00".
        EXPECT_EQ(Fixed4::fromRaw(c.raw).format(c.decimals), QString::fromLatin1(c.text));
        EXPECT_EQ(Fixed4::fromRaw(c.raw).toSql(c.decimals), QString::fromLatin1(c.sql));
    }
    EXPECT_EQ(Fixed4::fromRaw(75000).toSql(), "7.5000");
}

TEST(Fixed4, Arithmetic) {
    const Fixed4 a = Fixed4::parse("7,5");
    const Fixed4 b = Fixed4::parse("8");
    const Fixed4 c = Fixed4::parse("6");
    const Fixed4 sum = a + b + c;
    EXPECT_EQ(sum.raw(), 215000);
    // 21,5 / 3 = 7,16666…, which gives 71667 when rounded half away from zero and 71666 when
    // truncated.
    EXPECT_EQ(sum.dividedBy(3, Rounding::HalfAwayFromZero).raw(), 71667);  // 7,16666...
    EXPECT_EQ(sum.dividedBy(3, Rounding::Truncate).raw(), 71666);
    // A weighted average: (7,5 × 2 + 8 × 3) / 5
    const Fixed4 weighted = (a * 2 + b * 3).dividedBy(Fixed4::fromInt(5), Rounding::HalfAwayFromZero);
    EXPECT_EQ(weighted.raw(), 78000);
    // 7,5 × 0,3333 = 2,49975 exactly, one digit past the four kept, so the rounding mode decides
    // the last digit.
    EXPECT_EQ(a.multipliedBy(Fixed4::parse("0,3333"), Rounding::HalfAwayFromZero).raw(), 24998);  // 2,49975
    EXPECT_EQ(a.multipliedBy(Fixed4::parse("0,3333"), Rounding::Truncate).raw(), 24997);
    EXPECT_EQ((-a).raw(), -75000);
    EXPECT_TRUE(a < b);
    EXPECT_EQ(b - a, Fixed4::parse("0,5"));
    bool ok = true;
    // Dividing by a zero Fixed4 or a zero int yields 0 and clears ok.
    EXPECT_EQ(a.dividedBy(Fixed4(), Rounding::Truncate, &ok).raw(), 0);
    EXPECT_FALSE(ok);
    a.dividedBy(0, Rounding::Truncate, &ok);
    EXPECT_FALSE(ok);
    // fromDouble lands on 7,45 at four decimals, and roundTo(1) then rounds that half up to 7,5.
    EXPECT_EQ(Fixed4::fromDouble(7.45, Rounding::HalfAwayFromZero).roundTo(1).raw(), 75000);
}

}  // namespace
