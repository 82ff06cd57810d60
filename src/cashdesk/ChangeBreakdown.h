#pragma once

#include "core/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly::cashdesk {

// A Brazilian note or coin.
struct Denomination {
    Money value;
    QString name;  // "Cinquenta Reais", "Um Centavo"
};

// The notes and coins change is given in, largest first (R$ 200,00 down to R$ 0,01).
const QList<Denomination>& ChangeDenominations();

// The notes or coins of one denomination in the change.
struct ChangeItem {
    qint64 count = 0;
    Denomination denomination;
    // "2 Cédulas de Cinquenta Reais", "1 Moeda de Um Real": "Cédula" above R$ 1,00, "Moeda" for
    // R$ 1,00 and below, with "s" when there is more than one.
    QString line() const;
};

// The change given greedily, largest denomination first, one entry per denomination used.
// A change of zero or less gives nothing.
QList<ChangeItem> ChangeBreakdown(Money change);
QStringList ChangeBreakdownLines(Money change);

// An amount typed at the counter: the "." characters are dropped and "," is the decimal separator
// ("2.345,67" is 2345,67); more than two decimals are rounded to the cent, half away from zero
// ("10,555" is 10,56); an empty text is zero. Text that is not a number gives zero and sets *ok to
// false.
Money ReadTypedAmount(const QString& text, bool* ok = nullptr);

}  // namespace tessaly::cashdesk
