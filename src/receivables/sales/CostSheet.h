#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"

#include <optional>

namespace tessaly::receivables::sales {

// The cost sheet of a product: from the sale price P, the purchase price C and three percentages of
// P (commission, operating cost, service tax) it gives the parts, the cost price, the margin and the
// profit percentage over the cost.
struct CostInput {
    Money unitPrice;      // P, punit
    Money purchasePrice;  // C, pcompra
    Fixed4 commission;    // percomis, percent of P
    Fixed4 operating;     // percustoop
    Fixed4 serviceTax;    // iss
};

struct CostResult {
    bool computed = false;  // false: neither P nor C is above 0, nothing was computed
    // Each part is P × percent / 100 rounded half away from zero to the centavo; a percentage that is
    // not above 0 (or a purchase price that is not) gives no part: the sheet asks for the value.
    std::optional<Money> commissionPart;
    std::optional<Money> operatingPart;
    std::optional<Money> taxPart;
    std::optional<Money> purchasePart;
    Money cost;    // the sum of the parts, pcusto
    Money margin;  // P - cost
    // (P - cost) × 100 / cost, four decimals half away from zero; empty when the cost is 0.
    std::optional<Fixed4> profit;
};

CostResult ComputeCost(const CostInput& input);

// The sale price from the cost and a profit percentage: cost + cost × profit / 100, rounded half away
// from zero to the centavo.
Money PriceFromProfit(Money cost, Fixed4 profit);

}  // namespace tessaly::receivables::sales
