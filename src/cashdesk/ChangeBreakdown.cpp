#include "cashdesk/ChangeBreakdown.h"

#include "core/Text.h"

namespace tessaly::cashdesk {

const QList<Denomination>& ChangeDenominations() {
    static const QList<Denomination> table = {
        {Money::fromCents(20000), QStringLiteral("Duzentos Reais")},
        {Money::fromCents(10000), QStringLiteral("Cem Reais")},
        {Money::fromCents(5000), QStringLiteral("Cinquenta Reais")},
        {Money::fromCents(2000), QStringLiteral("Vinte Reais")},
        {Money::fromCents(1000), QStringLiteral("Dez Reais")},
        {Money::fromCents(500), QStringLiteral("Cinco Reais")},
        {Money::fromCents(200), QStringLiteral("Dois Reais")},
        {Money::fromCents(100), QStringLiteral("Um Real")},
        {Money::fromCents(50), QStringLiteral("Cinquenta Centavos")},
        {Money::fromCents(25), QStringLiteral("Vinte e Cinco Centavos")},
        {Money::fromCents(10), QStringLiteral("Dez Centavos")},
        {Money::fromCents(5), QStringLiteral("Cinco Centavos")},
        {Money::fromCents(1), QStringLiteral("Um Centavo")},
    };
    return table;
}

QString ChangeItem::line() const {
    QString kind = denomination.value > Money::fromReais(1) ? QString::fromUtf8("Cédula") : QStringLiteral("Moeda");
    if (count > 1) kind += QLatin1Char('s');
    return QStringLiteral("%1 %2 de %3").arg(count).arg(kind, denomination.name);
}

QList<ChangeItem> ChangeBreakdown(Money change) {
    QList<ChangeItem> items;
    qint64 remaining = change.cents();
    for (const Denomination& d : ChangeDenominations()) {
        if (remaining <= 0) break;
        const qint64 count = remaining / d.value.cents();
        if (count < 1) continue;
        items.append({count, d});
        remaining -= count * d.value.cents();
    }
    return items;
}

QStringList ChangeBreakdownLines(Money change) {
    QStringList lines;
    for (const ChangeItem& p : ChangeBreakdown(change)) lines << p.line();
    return lines;
}

Money ReadTypedAmount(const QString& text, bool* ok) { return Money::parse(RemoveDots(text), ok); }

}  // namespace tessaly::cashdesk
