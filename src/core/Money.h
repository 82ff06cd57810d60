#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "core/Rounding.h"
#include "core/ScaledNumber.h"

namespace tessaly {

// An amount of money in whole centavos. There is no implicit conversion from double:
// a double becomes Money only through round() or truncate(), so every place that turns a
// computed value into cents says how.
class Money : public detail::ScaledNumber<Money> {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    static constexpr Money fromReais(qint64 reais) { return Money(reais * 100); }

    constexpr qint64 cents() const { return units(); }
    // For charts and the few places that need a floating value; never feed it back.
    double toDouble() const { return double(cents()) / 100.0; }

    // Text typed or shown in Brazilian form: "1.234,56", "-1.234,56", "1234,5", "R$ 1.234,56",
    // "-R$ 1.234,56", blanks around. Points are thousands separators (groups of three digits), the
    // comma is the decimal separator, at most two decimals. Empty (or blanks only) gives zero.
    // Invalid text gives zero and sets *ok to false.
    static Money parse(const QString& text, bool* ok = nullptr);

    // Decimal text with a point as the database returns it ("1234.56", "-0.5", "12.3456", "7").
    // Exact for up to two decimals; more decimals are rounded half away from zero (use
    // truncateSql() where the amount must be truncated). Empty gives zero. Invalid text gives zero
    // and sets *ok to false.
    static Money fromSql(const QString& text, bool* ok = nullptr);
    // A value read from a query: null -> zero; text (QSql::HighPrecision) -> fromSql exactly;
    // integers -> whole reais; a double -> rounded half away from zero to cents.
    static Money fromVariant(const QVariant& value, bool* ok = nullptr);

    // A double (or a decimal text / scaled integer of higher precision) made whole centavos.
    static Money round(double value);
    static Money truncate(double value);
    static Money fromDouble(double value, Rounding mode);
    static Money roundSql(const QString& text, bool* ok = nullptr);
    static Money truncateSql(const QString& text, bool* ok = nullptr);
    static Money fromSql(const QString& text, Rounding mode, bool* ok = nullptr);
    // value / 10^decimals reais, e.g. fromScaled(123456, 4, ...) is 12,3456 reais.
    static Money fromScaled(qint64 value, int decimals, Rounding mode);

    // "1234.56", "-0.50": the text to bind for a DECIMAL column.
    QString toSql() const;
    // ",0.00;-,0.00": "1.234,56", "-1.234,56", "0,00".
    QString format() const;
    // A plain number, as a general number format writes it: "," before the decimals, no
    // thousands separator, no trailing zeros ("2500,75", "199,5", "100", "-3,4", "0").
    QString formatPlain() const;
    // "R$ ##,##0.00": "R$ 1.234,56", "-R$ 1.234,56", "R$ 0,00".
    QString formatCurrency() const;

    // The amount times a percentage (2.5 means 2,5 %) or a rate (0.025 means 2,5 %), made
    // whole centavos as `mode` says. The factor is taken to ten (percent) or twelve (rate)
    // decimals, so values typed as decimals (0.033 % a day) are exact.
    Money mulPercent(double percent, Rounding mode) const;
    Money mulRate(double rate, Rounding mode) const;
    // The amount divided by a whole number (an instalment of a total); a zero divisor gives zero.
    Money dividedBy(qint64 divisor, Rounding mode) const;

    // Sums, differences, whole multiples (a floating factor goes through mulRate()), abs(),
    // isZero(), isNegative() and comparisons: see ScaledNumber.

private:
    constexpr explicit Money(qint64 cents) : ScaledNumber(cents) {}
};

}  // namespace tessaly

Q_DECLARE_METATYPE(tessaly::Money)
