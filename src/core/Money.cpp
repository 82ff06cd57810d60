/*
 * Converts Money, held as a whole count of centavos, to and from the forms it meets outside:
 * Brazilian typed text, the database's point-decimal text, query variants, doubles and scaled
 * integers, and back to text for SQL and for display. Each conversion that can drop decimals goes
 * through the shared decimal helpers with an explicit Rounding. The text and variant entry points
 * report failure through checked(), which yields zero and sets *ok. Percent and rate products
 * first turn the factor into a scaled integer and then divide in 128-bit arithmetic, so no double
 * ever multiplies the amount.
 */
#include "core/Money.h"

#include "core/Decimal.h"

namespace tessaly {

namespace {
constexpr int MoneyScale = 2;

// The factor of mulPercent / mulRate as an integer of `scale` decimals.
bool FactorToScaled(double factor, int scale, qint64* out) {
    // When the helper cannot scale the factor it returns false, and mulPercent and mulRate then
    // return zero.
    return detail::DoubleToScaled(factor, scale, Rounding::HalfAwayFromZero, out);
}
}  // namespace

Money Money::parse(const QString& text, bool* ok) {
    // Blanks are allowed around the whole text and also after a sign or the "R$" symbol, because
    // each is trimmed again once it is removed; text that is blank after trimming is a valid zero.
    QStringView s = QStringView(text).trimmed();
    if (s.isEmpty()) return checked(true, 0, ok);
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    // The minus may come before or after the symbol, so "-R$ 5" and "R$ -5" are both negative. In
    // "-R$ -5" the second minus is not removed, and the next check rejects it.
    if (s.startsWith(QLatin1String("R$"))) {
        s = s.mid(2).trimmed();
        if (!negative && s.startsWith(QLatin1Char('-'))) {
            negative = true;
            s = s.mid(1).trimmed();
        }
    }
    // The sign is applied here and not by ParseScaled, so any sign still present (a doubled minus,
    // or a plus) makes the text invalid.
    if (s.isEmpty() || s.front() == QLatin1Char('+') || s.front() == QLatin1Char('-')) return checked(false, 0, ok);
    detail::DecimalSyntax syntax;
    syntax.decimalSep = QLatin1Char(',');
    syntax.groupSep = QLatin1Char('.');
    syntax.maxDecimals = MoneyScale;
    qint64 cents = 0;
    const bool good = detail::ParseScaled(s, syntax, MoneyScale, Rounding::HalfAwayFromZero, &cents);
    // The sign is applied after parsing, so "-1.234,56" becomes -123456 centavos.
    return checked(good, negative ? -cents : cents, ok);
}

Money Money::fromSql(const QString& text, bool* ok) { return fromSql(text, Rounding::HalfAwayFromZero, ok); }

Money Money::roundSql(const QString& text, bool* ok) { return fromSql(text, Rounding::HalfAwayFromZero, ok); }

Money Money::truncateSql(const QString& text, bool* ok) { return fromSql(text, Rounding::Truncate, ok); }

Money Money::fromSql(const QString& text, Rounding mode, bool* ok) {
    qint64 cents = 0;
    const bool good = detail::SqlTextToScaled(text, MoneyScale, mode, &cents);
    return checked(good, cents, ok);
}

Money Money::fromVariant(const QVariant& value, bool* ok) {
    // A Money stored in the variant is taken as it is; any other type goes to the generic scaled
    // conversion.
    if (value.typeId() == qMetaTypeId<Money>()) return checked(true, value.value<Money>().cents(), ok);
    qint64 cents = 0;
    const bool good = detail::VariantToScaled(value, MoneyScale, &cents);
    return checked(good, cents, ok);
}

Money Money::round(double value) { return fromDouble(value, Rounding::HalfAwayFromZero); }

Money Money::truncate(double value) { return fromDouble(value, Rounding::Truncate); }

Money Money::fromDouble(double value, Rounding mode) {
    qint64 cents = 0;
    // A double the helper rejects gives zero, and the caller has no flag to tell this apart from a
    // true zero.
    if (!detail::DoubleToScaled(value, MoneyScale, mode, &cents)) return Money();
    return Money(cents);
}

Money Money::fromScaled(qint64 value, int decimals, Rounding mode) {
    // With fewer than two decimals the value is scaled up and `mode` is unused: fromScaled(5, 1,
    // mode) is 5 × 10 = 50 centavos.
    if (decimals <= MoneyScale) {
        qint64 factor = 1;
        for (int i = decimals; i < MoneyScale; ++i) factor *= 10;
        return Money(value * factor);
    }
    // The power of ten is held in 128 bits, so it stays exact for more decimals than a qint64
    // power of ten can hold.
    __int128 divisor = 1;
    for (int i = MoneyScale; i < decimals; ++i) divisor *= 10;
    // For example, fromScaled(123456, 4, HalfAwayFromZero) divides by 100, and 1234,56 becomes
    // 1235 centavos.
    return Money(detail::DivideRounded(value, divisor, mode));
}

QString Money::toSql() const {
    return detail::FormatScaled(cents(), MoneyScale, MoneyScale, QLatin1Char('.'), QChar());
}

QString Money::format() const {
    return detail::FormatScaled(cents(), MoneyScale, MoneyScale, QLatin1Char(','), QLatin1Char('.'));
}

QString Money::formatPlain() const {
    QString text = detail::FormatScaled(cents(), MoneyScale, MoneyScale, QLatin1Char(','), QChar());
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    // A comma left with no decimals is dropped: "100," becomes "100" and "0," becomes "0".
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

QString Money::formatCurrency() const {
    // The absolute value is formatted so that the minus can be placed before "R$" rather than
    // after it.
    const QString body = abs().format();
    return (cents() < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + body;
}

Money Money::mulPercent(double percent, Rounding mode) const {
    constexpr int FactorScale = 10;
    qint64 factor = 0;
    if (!FactorToScaled(percent, FactorScale, &factor)) return Money();
    // The factor holds the percent times 10^10, so dividing by 100 × 10^10 applies it. For 1000,00
    // at 2.5: 100000 × 25000000000 / 10^12 = 2500 centavos.
    return Money(detail::DivideRounded(__int128(cents()) * factor, __int128(100) * 10000000000LL, mode));
}

Money Money::mulRate(double rate, Rounding mode) const {
    constexpr int FactorScale = 12;
    qint64 factor = 0;
    if (!FactorToScaled(rate, FactorScale, &factor)) return Money();
    // The factor holds the rate times 10^12. For 1000,00 at 0.025: 100000 × 25000000000 / 10^12 =
    // 2500 centavos, the same result as mulPercent(2.5).
    return Money(detail::DivideRounded(__int128(cents()) * factor, __int128(1000000000000LL), mode));
}

Money Money::dividedBy(qint64 divisor, Rounding mode) const {
    // A zero divisor returns zero before any division is attempted.
    if (divisor == 0) return Money();
    return Money(detail::DivideRounded(cents(), divisor, mode));
}

}  // namespace tessaly
