#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "core/Rounding.h"
#include "core/ScaledNumber.h"

namespace tessaly {

// A grade (or any small decimal) with four decimal places, held as value × 10000.
// Grades are computed in this form and stored rounded to the decimals of `QtDigNotas`
// with roundTo().
class Fixed4 : public detail::ScaledNumber<Fixed4> {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Fixed4() = default;
    static constexpr Fixed4 fromRaw(qint64 raw) { return Fixed4(raw); }  // raw = value × 10000
    static constexpr Fixed4 fromInt(qint64 whole) { return Fixed4(whole * Scale); }
    constexpr qint64 raw() const { return units(); }
    double toDouble() const { return double(raw()) / double(Scale); }

    // "7,5", "7.5", "-0,25", "10": one decimal separator, comma or point; blanks around.
    // More than four decimals are rounded half away from zero. Empty gives zero (callers that
    // tell a blank grade from a zero check the text first). Invalid text gives zero and sets *ok
    // to false.
    static Fixed4 parse(const QString& text, bool* ok = nullptr);
    // Decimal text with a point as the database returns it ("7.50"); same rules as parse().
    static Fixed4 fromSql(const QString& text, bool* ok = nullptr);
    // null -> zero; text -> fromSql; integers exactly; a double rounded half away from zero.
    static Fixed4 fromVariant(const QVariant& value, bool* ok = nullptr);
    static Fixed4 fromDouble(double value, Rounding mode = Rounding::HalfAwayFromZero);

    // Point-decimal text for binding, with `decimals` places (0..4): toSql() "7.5000", toSql(2) "7.50".
    // Fewer places round half away from zero.
    QString toSql(int decimals = 4) const;
    // Text with a decimal comma and exactly `decimals` places (0..4), rounded half away from zero:
    // format(1) of 7,25 is "7,3"; format(2) of 7,5 is "7,50". No thousands separator.
    QString format(int decimals = 2) const;

    // Rounded half away from zero (or truncated) to `digits` decimals (0..4; values outside are clamped).
    Fixed4 roundTo(int digits) const;
    Fixed4 truncateTo(int digits) const;
    Fixed4 roundTo(int digits, Rounding mode) const;

    // Products and quotients back to four decimals, as `mode` says.
    Fixed4 multipliedBy(Fixed4 factor, Rounding mode) const;
    // A zero divisor gives zero and sets *ok to false.
    Fixed4 dividedBy(Fixed4 divisor, Rounding mode, bool* ok = nullptr) const;
    Fixed4 dividedBy(qint64 divisor, Rounding mode, bool* ok = nullptr) const;

    // Sums, differences, whole multiples (a floating factor goes through fromDouble() and
    // multipliedBy()), abs(), isZero(), isNegative() and comparisons: see ScaledNumber.

private:
    constexpr explicit Fixed4(qint64 raw) : ScaledNumber(raw) {}
};

}  // namespace tessaly

Q_DECLARE_METATYPE(tessaly::Fixed4)
