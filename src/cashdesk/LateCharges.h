#pragma once

#include "core/Money.h"

#include <QVariant>
#include <QtGlobal>

namespace tessaly::cashdesk {

// The rates of the late-charge rule, as the parameters row holds them.
struct LateChargeRates {
    qint64 interestPercent4 = 0;  // `PercJuros` in ten-thousandths of a percent per 30 days (2 % = 20000)
    Money latePerDay;             // `VlMora`
    Money fine;                   // `VlMulta`, once whatever the days

    // From the parameters row's values (decimal texts or numbers; empty counts as 0).
    static LateChargeRates fromValues(const QVariant& percJuros, const QVariant& vlMora, const QVariant& vlMulta);
};

// The charges of a title paid `days` after its due date (`LateChargeRule`):
//   interest J = PercJuros / 100 × V / 30 × D, kept exact and shown rounded half away from zero;
//   late fee M = D × VlMora; fine F = VlMulta.
// The charges, the total and the interest title are built from the rounded J, so what is shown adds
// up to the centavo; only the discount question compares with the exact J + M.
struct LateCharges {
    Money value;     // V
    int days = 0;    // D
    Money interest;  // J rounded
    Money lateFee;   // M
    Money fine;      // F
    Money charges() const { return interest + lateFee + fine; }
    Money total() const { return value + charges(); }  // T

    // True when `discount` exceeds the exact interest plus late fee (the fine does not count): the
    // cashier is asked before such a discount stands.
    bool discountExceedsInterestAndLateFee(const Money& discount) const;
    // B = T − discount.
    Money balance(const Money& discount) const { return total() - discount; }
    // B − V: the interest title's value when it is above zero.
    Money interestTitle(const Money& discount) const { return balance(discount) - value; }

    // J before rounding, as numerator / 3,000,000 centavos (kept for the discount question).
    __int128 exactInterestNumerator = 0;
};

// `CalculateLateCharges`: days below 0 count as 0.
LateCharges CalculateLateCharges(const Money& value, int days, const LateChargeRates& rates);

}  // namespace tessaly::cashdesk
