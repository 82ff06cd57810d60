#include "receivables/sales/CostSheet.h"

namespace tessaly::receivables::sales {

namespace {

// amount × percent / 100 to the centavo: cents (2 decimals) × raw percent (4 decimals) / 100 is a
// number of reais with 8 decimals.
std::optional<Money> costPartOf(Money amount, Fixed4 percent) {
    if (percent <= Fixed4()) return std::nullopt;
    return Money::fromScaled(amount.cents() * percent.raw(), 8, Rounding::HalfAwayFromZero);
}

}  // namespace

CostResult ComputeCost(const CostInput& in) {
    CostResult r;
    if (!(in.unitPrice > Money()) && !(in.purchasePrice > Money())) return r;
    r.computed = true;
    r.commissionPart = costPartOf(in.unitPrice, in.commission);
    r.operatingPart = costPartOf(in.unitPrice, in.operating);
    r.taxPart = costPartOf(in.unitPrice, in.serviceTax);
    if (in.purchasePrice > Money()) r.purchasePart = in.purchasePrice;
    for (const auto& part : {r.commissionPart, r.operatingPart, r.taxPart, r.purchasePart})
        if (part) r.cost += *part;
    r.margin = in.unitPrice - r.cost;
    if (!r.cost.isZero()) {
        // margin × 100 / cost with four decimals: (margin cents × 100 × 10000) / cost cents.
        const qint64 num = r.margin.cents() * 100 * Fixed4::Scale;
        const qint64 den = r.cost.cents();
        qint64 q = num / den;
        const qint64 rest = num % den;
        if (rest != 0 && 2 * (rest < 0 ? -rest : rest) >= (den < 0 ? -den : den))
            q += ((num < 0) != (den < 0)) ? -1 : 1;
        r.profit = Fixed4::fromRaw(q);
    }
    return r;
}

Money PriceFromProfit(Money cost, Fixed4 profit) {
    return Money::fromScaled(cost.cents() * (100 * Fixed4::Scale + profit.raw()), 8, Rounding::HalfAwayFromZero);
}

}  // namespace tessaly::receivables::sales
