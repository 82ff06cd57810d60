/*
 * Implements Fixed4 on the shared decimal helpers at scale 4. Text and query values go through
 * ParseScaled, SqlTextToScaled or VariantToScaled; output goes through FormatScaled, with a point
 * for SQL and a comma for display. Products and quotients run through DivideRounded on __int128
 * values, so the extra scale that multiplying two scaled values brings is rounded back away.
 */
#include "core/Fixed4.h"

#include "core/Decimal.h"

namespace tessaly {

namespace {
constexpr int GradeScale = 4;

qint64 TenTo(int n) {
    qint64 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}
}  // namespace

Fixed4 Fixed4::parse(const QString& text, bool* ok) {
    // Blank text stops before parsing, since ParseScaled would reject it.
    if (QStringView(text).trimmed().isEmpty()) return checked(true, 0, ok);
    detail::DecimalSyntax syntax;
    syntax.decimalSep = QLatin1Char(',');
    syntax.altDecimalSep = QLatin1Char('.');
    qint64 raw = 0;
    const bool good = detail::ParseScaled(text, syntax, GradeScale, Rounding::HalfAwayFromZero, &raw);
    return checked(good, raw, ok);
}

Fixed4 Fixed4::fromSql(const QString& text, bool* ok) {
    qint64 raw = 0;
    const bool good = detail::SqlTextToScaled(text, GradeScale, Rounding::HalfAwayFromZero, &raw);
    return checked(good, raw, ok);
}

Fixed4 Fixed4::fromVariant(const QVariant& value, bool* ok) {
    // A variant already holding a Fixed4 passes its raw value through unchanged.
    if (value.typeId() == qMetaTypeId<Fixed4>()) return checked(true, value.value<Fixed4>().raw(), ok);
    qint64 raw = 0;
    const bool good = detail::VariantToScaled(value, GradeScale, &raw);
    return checked(good, raw, ok);
}

Fixed4 Fixed4::fromDouble(double value, Rounding mode) {
    qint64 raw = 0;
    // A failed conversion, such as NaN or out of range, yields a default-constructed Fixed4.
    if (!detail::DoubleToScaled(value, GradeScale, mode, &raw)) return Fixed4();
    return Fixed4(raw);
}

QString Fixed4::toSql(int decimals) const {
    return detail::FormatScaled(raw(), GradeScale, decimals, QLatin1Char('.'), QChar());
}

QString Fixed4::format(int decimals) const {
    return detail::FormatScaled(raw(), GradeScale, decimals, QLatin1Char(','), QChar());
}

Fixed4 Fixed4::roundTo(int digits) const { return roundTo(digits, Rounding::HalfAwayFromZero); }

Fixed4 Fixed4::truncateTo(int digits) const { return roundTo(digits, Rounding::Truncate); }

Fixed4 Fixed4::roundTo(int digits, Rounding mode) const {
    digits = qBound(0, digits, GradeScale);
    // roundTo(1) of 7,25: unit 1000, 72500/1000 is 72.5, rounded to 73, giving 73000, which is
    // 7,3; truncating gives 72000.
    const qint64 unit = TenTo(GradeScale - digits);
    return Fixed4(detail::DivideRounded(raw(), unit, mode) * unit);
}

Fixed4 Fixed4::multipliedBy(Fixed4 factor, Rounding mode) const {
    // The product carries eight decimals and is divided back by Scale: 7,5 × 0,5 is 75000 × 5000 =
    // 375000000, over 10000 gives 37500, which is 3,75.
    return Fixed4(detail::DivideRounded(__int128(raw()) * factor.raw(), Scale, mode));
}

Fixed4 Fixed4::dividedBy(Fixed4 divisor, Rounding mode, bool* ok) const {
    if (ok) *ok = divisor.raw() != 0;
    if (divisor.raw() == 0) return Fixed4();
    // The dividend is scaled up first so the quotient keeps four decimals: 7,5 / 2 is 75000 ×
    // 10000 / 20000 = 37500.
    return Fixed4(detail::DivideRounded(__int128(raw()) * Scale, divisor.raw(), mode));
}

Fixed4 Fixed4::dividedBy(qint64 divisor, Rounding mode, bool* ok) const {
    if (ok) *ok = divisor != 0;
    if (divisor == 0) return Fixed4();
    // A plain integer divisor carries no scale, so no rescaling is needed.
    return Fixed4(detail::DivideRounded(raw(), divisor, mode));
}

}  // namespace tessaly
