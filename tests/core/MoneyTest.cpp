/*
 * Checks Money, a value held as whole cents, across several paths: Brazilian display text,
 * database decimal text, query variants and doubles coming in, and display, currency and SQL text
 * going out. It also covers integer arithmetic, percentage and rate scaling, and division. Cases
 * are tables of input and expected cents. Where a call reports failure through a bool pointer,
 * each case also carries the expected flag. Compile-time concept checks confirm that Money and
 * Fixed4 refuse floating factors and refuse to mix with each other.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QVariant>

#include "core/Fixed4.h"
#include "core/Money.h"

#include <concepts>

using tessaly::Money;
using tessaly::Rounding;

namespace {

// One input to Money::parse with the cents and ok flag it should yield; every failing case expects
// zero cents.
struct ParseCase {
    const char* text;
    qint64 cents;
    bool ok;
};

// A comma marks the decimals and points only group thousands in threes. An optional "R$" may sit
// before or after the minus sign, and blank or empty text reads as zero with ok set. For example,
// "1234,5" pads its single decimal to 50 centavos, giving 123450.
TEST(Money, ParsesBrazilianText) {
    const ParseCase cases[] = {
        {"1.234,56", 123456, true},
        {"-1.234,56", -123456, true},
        {"2.345,67", 234567, true},
        {"1234,5", 123450, true},
        {"R$ 1.234,56", 123456, true},
        {"R$1.234,56", 123456, true},
        {"-R$ 0,01", -1, true},
        {"R$ -10,00", -1000, true},
        {"  12  ", 1200, true},
        {"1.234.567,89", 123456789, true},
        {",5", 50, true},
        {"0,00", 0, true},
        {"", 0, true},
        {"   ", 0, true},
        {"abc", 0, false},
        {"1,234", 0, false},  // three decimals
        {"12,", 0, false},
        {"1,2,3", 0, false},
        {"12.34", 0, false},  // a point is a thousands separator here
        {"1.23,00", 0, false},
        {"1234.567,00", 0, false},
        {"--1", 0, false},
        {"R$", 0, false},
        {"1 234,00", 0, false},
    };
    for (const auto& c : cases) {
        // The flag starts opposite to the expected result, so a call that never writes it fails
        // the check.
        bool ok = !c.ok;
        const Money m = Money::parse(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.cents(), c.cents) << c.text;
    }
}

// fromSql reads point-decimal text, exponents included, and applies the mode only beyond the
// second decimal. "12.345" rounds away from zero to 1235 and "-12.345" to -1235. "12.3449999"
// gives 1234, because the whole remainder is weighed rather than rounded digit by digit. Values
// too large for the cents count fail with ok false.
TEST(Money, ReadsDatabaseText) {
    const struct {
        const char* text;
        Rounding mode;
        qint64 cents;
        bool ok;
    } cases[] = {
        {"1234.56", Rounding::HalfAwayFromZero, 123456, true},
        {"-0.50", Rounding::HalfAwayFromZero, -50, true},
        {"7", Rounding::HalfAwayFromZero, 700, true},
        {"0.1", Rounding::HalfAwayFromZero, 10, true},
        {"12.345", Rounding::HalfAwayFromZero, 1235, true},
        {"-12.345", Rounding::HalfAwayFromZero, -1235, true},
        {"12.3449999", Rounding::HalfAwayFromZero, 1234, true},
        {"12.3499", Rounding::Truncate, 1234, true},
        {"-12.3499", Rounding::Truncate, -1234, true},
        {"99999999999999.99", Rounding::HalfAwayFromZero, 9999999999999999LL, true},
        {"1.5e3", Rounding::HalfAwayFromZero, 150000, true},
        {"", Rounding::HalfAwayFromZero, 0, true},
        {"1,5", Rounding::HalfAwayFromZero, 0, false},
        {"12a", Rounding::HalfAwayFromZero, 0, false},
        {"1e999", Rounding::HalfAwayFromZero, 0, false},
        {"123456789012345678901234", Rounding::HalfAwayFromZero, 0, false},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(Money::fromSql(QString::fromLatin1(c.text), c.mode, &ok).cents(), c.cents) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // truncateSql and roundSql take the mode from their names: "10.999" truncates to 1099, while
    // "10.995" rounds up to 1100.
    EXPECT_EQ(Money::truncateSql("10.999").cents(), 1099);
    EXPECT_EQ(Money::roundSql("10.995").cents(), 1100);
}

// A string variant goes through the SQL text path. An invalid variant and a null string both read
// as zero with ok true.
TEST(Money, ReadsQueryValues) {
    bool ok = false;
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("1234.56")), &ok).cents(), 123456);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Money::fromVariant(QVariant(), &ok).cents(), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Money::fromVariant(QVariant(QMetaType(QMetaType::QString)), &ok).cents(), 0);  // SQL null
    // Although the nearest double to 1.005 lies just below it, the expected result is the decimal
    // reading, 101, not 100.
    EXPECT_EQ(Money::fromVariant(QVariant(1.005)).cents(), 101);                             // half a centavo
    EXPECT_EQ(Money::fromVariant(QVariant(-1.005)).cents(), -101);
    EXPECT_EQ(Money::fromVariant(QVariant(0.29)).cents(), 29);
    EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(15))).cents(), 1500);
    EXPECT_EQ(Money::fromVariant(QVariant::fromValue(Money::fromCents(42))).cents(), 42);
    // A date is not a money value, so the call clears ok.
    Money::fromVariant(QVariant(QDate(2024, 1, 1)), &ok);
    EXPECT_FALSE(ok);
}

TEST(Money, RoundsAndTruncatesDoubles) {
    const struct {
        double value;
        qint64 rounded;
        qint64 truncated;
    } cases[] = {
        {0.005, 1, 0},           {-0.005, -1, 0},
        {1.125, 113, 112},       {2.675, 268, 267},
        {0.29, 29, 29},          {19.99, 1999, 1999},
        {10.0 * 0.0205, 21, 20}, {-3.14159, -314, -314},
        {0.1 + 0.2, 30, 30},     {1234.5678, 123457, 123456},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Money::round(c.value).cents(), c.rounded) << c.value;
        EXPECT_EQ(Money::truncate(c.value).cents(), c.truncated) << c.value;
    }
    // fromScaled treats the integer as having the given number of decimals. 123456 with 4 decimals
    // is 12.3456, giving 1235 rounded or 1234 truncated. -125 with 3 decimals rounds away from
    // zero to -13, and 0 decimals means whole reais.
    EXPECT_EQ(Money::fromScaled(123456, 4, Rounding::HalfAwayFromZero).cents(), 1235);
    EXPECT_EQ(Money::fromScaled(123456, 4, Rounding::Truncate).cents(), 1234);
    EXPECT_EQ(Money::fromScaled(-125, 3, Rounding::HalfAwayFromZero).cents(), -13);
    EXPECT_EQ(Money::fromScaled(5, 0, Rounding::Truncate).cents(), 500);
}

// format groups thousands with points. formatCurrency puts the minus before "R$ ". toSql uses a
// point with no grouping.
TEST(Money, FormatsTextAndSql) {
    const struct {
        qint64 cents;
        const char* format;
        const char* currency;
        const char* sql;
    } cases[] = {
        {123456, "1.234,56", "R$ 1.234,56", "1234.56"},
        {-123456, "-1.234,56", "-R$ 1.234,56", "-1234.56"},
        {0, "0,00", "R$ 0,00", "0.00"},
        {-5, "-0,05", "-R$ 0,05", "-0.05"},
        {100, "1,00", "R$ 1,00", "1.00"},
        {99999, "999,99", "R$ 999,99", "999.99"},
        {100000, "1.000,00", "R$ 1.000,00", "1000.00"},
        {123456789012, "1.234.567.890,12", "R$ 1.234.567.890,12", "1234567890.12"},
    };
    for (const auto& c : cases) {
        const Money m = Money::fromCents(c.cents);
        EXPECT_EQ(m.format(), QString::fromUtf8(c.format));
        EXPECT_EQ(m.formatCurrency(), QString::fromUtf8(c.currency));
        EXPECT_EQ(m.toSql(), QString::fromUtf8(c.sql));
        // Each of the three texts must parse back to the very same value.
        EXPECT_EQ(Money::parse(m.format()), m);
        EXPECT_EQ(Money::parse(m.formatCurrency()), m);
        EXPECT_EQ(Money::fromSql(m.toSql()), m);
    }
}

// Money and grades never meet a floating factor or each other without saying how.
template <class A, class B>
concept Multipliable = requires(A a, B b) {
    a* b;
};
template <class A, class B>
concept Addable = requires(A a, B b) {
    a + b;
};
// Money times int works in either order, and Fixed4 takes a qint64 factor.
static_assert(Multipliable<Money, int> && Multipliable<int, Money> && Multipliable<tessaly::Fixed4, qint64>);
// Multiplying by a floating type does not compile, so any fractional factor has to go through
// mulPercent or mulRate with an explicit Rounding.
static_assert(!Multipliable<Money, double> && !Multipliable<double, Money> && !Multipliable<Money, float>);
static_assert(!Multipliable<tessaly::Fixed4, double> && !Multipliable<double, tessaly::Fixed4>);
static_assert(!Addable<Money, tessaly::Fixed4> && !std::equality_comparable_with<Money, tessaly::Fixed4>);
// The subtraction is evaluated at compile time: 200 − 50 cents is 150.
static_assert(Money::fromReais(2) - Money::fromCents(50) == Money::fromCents(150));

TEST(Money, Arithmetic) {
    const Money a = Money::fromCents(1050);
    const Money b = Money::fromReais(3);
    EXPECT_EQ((a + b).cents(), 1350);
    EXPECT_EQ((a - b).cents(), 750);
    EXPECT_EQ((b - a).cents(), -750);
    EXPECT_EQ((-a).cents(), -1050);
    EXPECT_EQ((a * 3).cents(), 3150);
    EXPECT_EQ((2 * a).cents(), 2100);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a >= a);
    EXPECT_NE(a, b);
    // A default Money serves as zero here, since adding 100 cents to it must equal one real.
    Money sum;
    for (int i = 0; i < 10; ++i) sum += Money::fromCents(10);  // ten times 0,10 is exactly 1,00
    EXPECT_EQ(sum, Money::fromReais(1));
    EXPECT_EQ(Money::fromCents(-250).abs().cents(), 250);
}

// mulPercent takes the factor as a percentage, while mulRate applies it as a plain multiplier. For
// example, 12345 × 2 % is 246.9 centavos, giving 247 rounded or 246 truncated, and -247 for the
// negative amount. Likewise, 333 × 0.5 is 166.5, giving 167 or 166.
TEST(Money, PercentagesAndRates) {
    const struct {
        qint64 cents;
        double factor;
        bool percent;
        Rounding mode;
        qint64 expected;
    } cases[] = {
        {10000, 2.0, true, Rounding::HalfAwayFromZero, 200},  // 2 % fine on 100,00
        {12345, 2.0, true, Rounding::HalfAwayFromZero, 247},  // 246,9 centavos
        {12345, 2.0, true, Rounding::Truncate, 246},
        {1005, 0.1, true, Rounding::HalfAwayFromZero, 1},     // 1,005 centavos
        {15000, 0.033, true, Rounding::HalfAwayFromZero, 5},  // 0,033 % a day: 4,95 centavos
        {15000, 0.033, true, Rounding::Truncate, 4},
        {-12345, 2.0, true, Rounding::HalfAwayFromZero, -247},
        {10050, 0.5, false, Rounding::HalfAwayFromZero, 5025},
        {333, 0.5, false, Rounding::HalfAwayFromZero, 167},
        {333, 0.5, false, Rounding::Truncate, 166},
        {100000, 0.0205, false, Rounding::HalfAwayFromZero, 2050},
        {9999, 0.97, false, Rounding::Truncate, 9699},  // card net value 96,9903
    };
    for (const auto& c : cases) {
        const Money m = Money::fromCents(c.cents);
        const Money r = c.percent ? m.mulPercent(c.factor, c.mode) : m.mulRate(c.factor, c.mode);
        EXPECT_EQ(r.cents(), c.expected) << c.cents << " x " << c.factor;
    }
    // 10000 / 3 is 3333.33, giving 3333. 20000 / 3 is 6666.67, giving 6667 rounded or 6666
    // truncated. Dividing by zero yields zero instead of failing.
    EXPECT_EQ(Money::fromCents(10000).dividedBy(3, Rounding::HalfAwayFromZero).cents(), 3333);
    EXPECT_EQ(Money::fromCents(20000).dividedBy(3, Rounding::HalfAwayFromZero).cents(), 6667);
    EXPECT_EQ(Money::fromCents(20000).dividedBy(3, Rounding::Truncate).cents(), 6666);
    EXPECT_EQ(Money::fromCents(100).dividedBy(0, Rounding::Truncate).cents(), 0);
}

}  // namespace
