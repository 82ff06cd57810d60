/*
 * Turns an amount of change into counts of notes and coins and into printable lines, and reads an
 * amount typed at the counter. ChangeBreakdown walks the table from ChangeDenominations from the
 * largest value down, and ChangeBreakdownLines renders each of its items with ChangeItem::line.
 * ReadTypedAmount drops the dots, checks the text against a pattern and passes it to
 * Money::roundSql with "." as the decimal separator.
 */
#include "cashdesk/ChangeBreakdown.h"

#include "core/Text.h"

#include <QRegularExpression>

namespace tessaly::cashdesk {

const QList<Denomination>& ChangeDenominations() {
    // Built once, on the first call; the greedy loop in ChangeBreakdown depends on this descending
    // order.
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
        // A change of zero or less stops here at once and gives an empty list.
        if (remaining <= 0) break;
        // Example, 287 cents: 200 gives 1 (87 left), 50 gives 1 (37), 25 gives 1 (12), 10 gives 1
        // (2), 5 is skipped, 1 gives 2 (0). The last entry is one cent, so the remainder always
        // reaches zero.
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

Money ReadTypedAmount(const QString& text, bool* ok) {
    // The dots go before the trim, so a text of only dots and spaces counts as empty and gives
    // zero.
    const QString plain = RemoveDots(text).trimmed();
    if (plain.isEmpty()) {
        if (ok) *ok = true;
        return Money();
    }
    // A number with "," as its decimal separator and any count of decimals; more than two are
    // rounded to the cent, half away from zero, as the box shows it ("10,555" is 10,56).
    static const QRegularExpression number(QStringLiteral("^-?\\d+(,\\d*)?$|^-?,\\d+$"));
    // Accepts "12", "12,", "12,5" and "-,5"; rejects a second comma, letters and a leading "+".
    if (!number.match(plain).hasMatch()) {
        if (ok) *ok = false;
        return Money();
    }
    return Money::roundSql(QString(plain).replace(QLatin1Char(','), QLatin1Char('.')), ok);
}

}  // namespace tessaly::cashdesk
