/*
 * Works out a product's cost sheet in fixed point, with no floating point anywhere. ComputeCost
 * turns the sale price, the purchase price and three percentages into optional parts, their sum,
 * the margin and a ProfitPercent. ProfitPercent keeps a sign, a whole part and a 15-decimal
 * fraction. It comes from ofMargin or parse, and it leaves through toSql for storage or display
 * for the screen. PriceFromProfit goes the other way, from a cost and a percentage back to a
 * price. The last two functions read a product's commission under a row lock and turn it into the
 * S/N flag.
 */
#include "receivables/sales/CostSheet.h"

#include "core/Decimal.h"

#include <QRegularExpression>

#include <algorithm>

namespace tessaly::receivables::sales {

namespace {

// amount × percent / 100 to the centavo: cents (2 decimals) × raw percent (4 decimals) / 100 is a
// number of reais with 8 decimals.
std::optional<Money> costPartOf(Money amount, Fixed4 percent) {
    // A percentage of zero or below gives an empty optional, so the sheet shows no value for that
    // part.
    if (percent <= Fixed4()) return std::nullopt;
    // Example: 10,00 is 1000 cents, and 5% is raw 50000 at 4 decimals. 1000 × 50000 = 50,000,000,
    // which read at 8 decimals is 0.50000000 and rounds to 0,50.
    return Money::fromScaled(amount.cents() * percent.raw(), 8, Rounding::HalfAwayFromZero);
}

}  // namespace

CostResult ComputeCost(const CostInput& in) {
    CostResult r;
    // When neither price is above zero, the result keeps computed false, no parts, and zero cost
    // and margin.
    if (!(in.unitPrice > Money()) && !(in.purchasePrice > Money())) return r;
    r.computed = true;
    // All three percentages are taken of the sale price, not of the purchase price.
    r.commissionPart = costPartOf(in.unitPrice, in.commission);
    r.operatingPart = costPartOf(in.unitPrice, in.operating);
    r.taxPart = costPartOf(in.unitPrice, in.serviceTax);
    if (in.purchasePrice > Money()) r.purchasePart = in.purchasePrice;
    // Empty parts are skipped, so the cost is the sum of only the parts that exist.
    for (const auto& part : {r.commissionPart, r.operatingPart, r.taxPart, r.purchasePart})
        if (part) r.cost += *part;
    r.margin = in.unitPrice - r.cost;
    // A zero cost leaves profit empty, because ofMargin divides by the cost.
    if (!r.cost.isZero()) r.profit = ProfitPercent::ofMargin(r.margin, r.cost);
    return r;
}

namespace {
constexpr qint64 kProfitScale = 1000000000000000LL;  // 10^15
constexpr int kProfitDecimals = 15;
}  // namespace

ProfitPercent ProfitPercent::ofMargin(Money margin, Money cost) {
    ProfitPercent p;
    // Both values are in cents, so the cents cancel. Example: margin 4,30 and cost 5,70 give num
    // 43000 and den 570, so whole is 75 and the remainder is 250. Then 250 × 10^15 / 570 rounds to
    // 438596491228070, which makes 75.438596491228070.
    const __int128 num = __int128(margin.cents()) * 100;
    const __int128 den = cost.cents();
    // The result is negative only when exactly one side is negative and the margin is not zero, so
    // a zero result never carries a minus.
    p.negative_ = (num < 0) != (den < 0) && num != 0;
    const __int128 n = num < 0 ? -num : num, d = den < 0 ? -den : den;
    // The whole part exactly, then the remainder's 15 decimals rounded once.
    p.whole_ = qint64(n / d);
    // The remainder is below d, but times 10^15 it can pass 64 bits, which is why the product is
    // taken in __int128.
    p.fraction_ = detail::DivideRounded((n % d) * kProfitScale, d, Rounding::HalfAwayFromZero);
    // Rounding can push the fraction up to exactly 10^15, for example a remainder just under d.
    // That carry goes into the whole part so that fraction_ stays below 10^15.
    if (p.fraction_ == kProfitScale) {
        ++p.whole_;
        p.fraction_ = 0;
    }
    return p;
}

std::optional<ProfitPercent> ProfitPercent::parse(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    ProfitPercent p;
    // A single leading sign is taken off. Anything after it must be digits and one separator.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        p.negative_ = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    // "12,5" becomes "12.5". A second separator stays inside the fraction and fails the digit
    // check.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point);
    QString fraction = point < 0 ? QString() : t.mid(point + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    // Text with no digits, more than 15 whole digits, more than 15 decimals, or any non-digit
    // (such as a thousands separator) is refused.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 15 || fraction.size() > kProfitDecimals ||
        !digits.match(whole).hasMatch() || !digits.match(fraction).hasMatch())
        return std::nullopt;
    p.whole_ = whole.isEmpty() ? 0 : whole.toLongLong();
    // The fraction is padded on the right, so "5" becomes 500000000000000, that is 0.5.
    p.fraction_ = fraction.leftJustified(kProfitDecimals, QLatin1Char('0')).toLongLong();
    // "-0" and "-0,000" are normalised to positive zero, so the defaulted == treats them the same
    // as "0".
    if (p.whole_ == 0 && p.fraction_ == 0) p.negative_ = false;
    return p;
}

Money PriceFromProfit(Money cost, const ProfitPercent& profit) {
    // cost × (100 + profit) / 100, the percentage taken with all its 15 decimals.
    const __int128 percent = __int128(profit.whole()) * kProfitScale + profit.fraction();
    // Example: a profit of 75.438596491228070 gives a factor of 175438596491228070. A cost of 570
    // cents times this factor, over 100 × 10^15, is 999.999… and rounds to 1000 cents, which is
    // 10,00.
    const __int128 factor = __int128(100) * kProfitScale + (profit.isNegative() ? -percent : percent);
    return Money::fromCents(
        detail::DivideRounded(__int128(cost.cents()) * factor, __int128(100) * kProfitScale, Rounding::HalfAwayFromZero));
}

// The output always has a point and all 15 decimals, zero-padded, so 50.5 is written as
// "50.500000000000000".
QString ProfitPercent::toSql() const {
    return (negative_ ? QStringLiteral("-") : QString()) + QString::number(whole_) + QLatin1Char('.') +
           QStringLiteral("%1").arg(fraction_, kProfitDecimals, 10, QLatin1Char('0'));
}

QString ProfitPercent::display() const {
    // Significant digits: the whole part's, then as many decimals as are left of fifteen (below 1,
    // the zeros after the comma do not count).
    int decimals;
    if (whole_ > 0) {
        // Example: whole 75 has 2 digits, which leaves 13 decimals. A whole part with 15 or more
        // digits leaves none.
        decimals = std::max(0, 15 - int(QString::number(whole_).size()));
    } else {
        int leadingZeros = 0;
        // This counts the zeros right after the comma. Example: 0,05 has fraction 5×10^13, which
        // gives one leading zero.
        for (qint64 f = fraction_ * 10; f > 0 && f < kProfitScale; f *= 10) ++leadingZeros;
        decimals = std::min(kProfitDecimals, leadingZeros + 15);
    }
    qint64 unit = 1;
    // unit is 10^(15 − decimals). For 13 decimals it is 100, so 438596491228070 / 100 rounds to
    // 4385964912281.
    for (int i = decimals; i < kProfitDecimals; ++i) unit *= 10;
    qint64 whole = whole_;
    qint64 fraction = detail::DivideRounded(fraction_, unit, Rounding::HalfAwayFromZero);
    qint64 limit = 1;
    for (int i = 0; i < decimals; ++i) limit *= 10;
    // When rounding the fraction reaches 10^decimals, it carries into the whole part. Example:
    // 0,9999999999999999 with 0 decimals becomes 1.
    if (fraction == limit) {
        ++whole;
        fraction = 0;
    }
    QString text = QString::number(whole);
    if (decimals > 0 && fraction > 0) {
        QString f = QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        text += QLatin1Char(',') + f;
    }
    // The minus sign is written only when the rounded value is not zero.
    return (negative_ && (whole != 0 || fraction != 0) ? QStringLiteral("-") : QString()) + text;
}

Money PriceFromProfit(Money cost, Fixed4 profit) {
    // Fixed4 carries 4 decimals, so cents × (100 × Scale + raw) has 8. Example: 10,00 at 50% gives
    // 1000 × 1,500,000 = 1.5×10^9, which is 15.00000000, that is 15,00.
    return Money::fromScaled(cost.cents() * (100 * Fixed4::Scale + profit.raw()), 8, Rounding::HalfAwayFromZero);
}

std::optional<Fixed4> LockCommissionPercent(db::Database& db, qint64 codprod) {
    // "for update" keeps the product row locked until the caller's transaction ends, so the flag
    // derived from it matches what is saved.
    const auto row = db.first(QStringLiteral("select percomis from cadprod where codprod = :p for update"), {{"p", codprod}});
    if (!row) return std::nullopt;
    const QVariant v = row->value(QStringLiteral("percomis"));
    // A null percomis is read as zero, not as a missing product. Only a missing row gives nothing.
    return v.isNull() ? Fixed4() : Fixed4::fromVariant(v);
}

// A zero or negative percentage gives "N".
QString CommissionedFlag(const Fixed4& percomis) { return percomis > Fixed4() ? QStringLiteral("S") : QStringLiteral("N"); }

}  // namespace tessaly::receivables::sales
