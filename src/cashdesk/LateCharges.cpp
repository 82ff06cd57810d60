/*
 * Computes a title's late charges: interest kept exact as a 128-bit numerator over 30,000,000 and
 * rounded once into centavos, a per-day late fee and a flat fine. fromValues reads the rates from
 * parameter values, and the discount check uses the exact numerator, so rounding never moves that
 * limit.
 */
#include "cashdesk/LateCharges.h"

#include "core/Decimal.h"

namespace tessaly::cashdesk {

namespace {
// J in centavos = percent4 / 10^4 / 100 × Vcents / 30 × D = percent4 × Vcents × D / 30,000,000.
constexpr qint64 kInterestDenominator = 30'000'000;
}  // namespace

LateChargeRates LateChargeRates::fromValues(const QVariant& percJuros, const QVariant& vlMora,
                                            const QVariant& vlMulta) {
    LateChargeRates r;
    qint64 p = 0;
    // A null or blank PercJuros, or one VariantToScaled cannot read at four decimals, leaves the
    // rate at zero.
    const bool blank = percJuros.isNull() || percJuros.toString().trimmed().isEmpty();
    if (!blank && detail::VariantToScaled(percJuros, 4, &p)) r.interestPercent4 = p;
    r.latePerDay = Money::fromVariant(vlMora.toString().trimmed().isEmpty() ? QVariant() : vlMora);
    r.fine = Money::fromVariant(vlMulta.toString().trimmed().isEmpty() ? QVariant() : vlMulta);
    return r;
}

bool LateCharges::discountExceedsInterestAndLateFee(const Money& discount) const {
    // Both sides are scaled by 30,000,000 so no rounding enters: 2 % (20000) on 100,00 for 15 days
    // gives 20000 × 10000 × 15 = 3,000,000,000, which is 100 centavos.
    const __int128 limit = exactInterestNumerator + __int128(lateFee.cents()) * kInterestDenominator;
    return __int128(discount.cents()) * kInterestDenominator > limit;
}

LateCharges CalculateLateCharges(const Money& value, int days, const LateChargeRates& rates) {
    LateCharges c;
    c.value = value;
    // Negative days clamp to zero, so an early payment gets no interest or late fee, though the
    // fine still applies.
    c.days = days < 0 ? 0 : days;
    c.exactInterestNumerator = __int128(rates.interestPercent4) * value.cents() * c.days;
    // Rounded once, here, half away from zero as the money format shows it.
    c.interest = Money::fromCents(
        detail::DivideRounded(c.exactInterestNumerator, kInterestDenominator, Rounding::HalfAwayFromZero));
    c.lateFee = rates.latePerDay * c.days;
    c.fine = rates.fine;
    return c;
}

}  // namespace tessaly::cashdesk
