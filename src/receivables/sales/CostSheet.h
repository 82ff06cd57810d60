#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"
#include "db/Database.h"

#include <QString>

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

// A profit percentage kept to 15 decimals: the full precision the sheet has always kept, whatever
// its size (a cost of a few centavos gives percentages in the tens of thousands).
class ProfitPercent {
public:
    // (margin × 100) / cost, rounded half away from zero at the 15th decimal; cost must not be 0.
    static ProfitPercent ofMargin(Money margin, Money cost);
    // Decimal text with a point, as the database holds it ("75.438596491228070", "-100", "50.5");
    // typed text with a comma and no thousands separator ("12,5") is read too.
    static std::optional<ProfitPercent> parse(const QString& text);

    // "75.438596491228070": what `perlucro` stores.
    QString toSql() const;
    // The general number format: 15 significant digits, "," before the decimals, no trailing zeros
    // ("75,4385964912281", "-100", "50,5").
    QString display() const;
    bool operator==(const ProfitPercent& o) const = default;
    bool isNegative() const { return negative_; }
    qint64 whole() const { return whole_; }
    qint64 fraction() const { return fraction_; }

private:
    bool negative_ = false;
    qint64 whole_ = 0;     // integer part
    qint64 fraction_ = 0;  // 15 decimals, from 0 to 10^15 - 1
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
    // (P - cost) × 100 / cost in full (ProfitPercent); empty when the cost is 0.
    std::optional<ProfitPercent> profit;
};

CostResult ComputeCost(const CostInput& input);

// The sale price from the cost and a profit percentage: cost + cost × profit / 100, rounded half away
// from zero to the centavo.
Money PriceFromProfit(Money cost, Fixed4 profit);
Money PriceFromProfit(Money cost, const ProfitPercent& profit);

// The commission percentage of a product as stored now, read under the row's lock inside the caller's
// transaction (the sheet's save derives `comissionado` from it); zero when it has none, nothing when
// the product is gone.
std::optional<Fixed4> LockCommissionPercent(db::Database& db, qint64 codprod);
// `comissionado`: "S" when the commission percentage is above 0, else "N".
QString CommissionedFlag(const Fixed4& percomis);

}  // namespace tessaly::receivables::sales
