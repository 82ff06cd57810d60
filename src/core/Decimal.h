#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include "core/Rounding.h"

// Shared by Money and Fixed4: decimal text to and from integers of a fixed scale.
namespace tessaly::detail {

// Parses [sign] digits [groupSep digits...] [decimalSep digits] [e[sign]digits] into value × 10^scale.
// `groupSep` null: no grouping allowed; otherwise groups after the first must have three digits.
// `allowExponent`: accept a trailing exponent ("1.5e-05"). Extra decimals are rounded as `mode`
// says. False on anything else and on results beyond ±10^18 (scaled units).
struct DecimalSyntax {
    QChar decimalSep = QLatin1Char('.');
    QChar altDecimalSep;  // a second accepted decimal separator (null: none)
    QChar groupSep;
    bool allowExponent = false;
    int maxDecimals = -1;  // more decimals than this make the text invalid; -1: no limit
};
bool ParseScaled(QStringView text, const DecimalSyntax& syntax, int scale, Rounding mode, qint64* out);

// num / den made whole as `mode` says (den != 0).
qint64 DivideRounded(__int128 num, __int128 den, Rounding mode);

// A double as a decimal of fifteen significant digits, then scaled like ParseScaled; false for
// infinities, NaN and values out of range.
bool DoubleToScaled(double value, int scale, Rounding mode, qint64* out);

// Decimal text as the database returns it ("1234.56", "-0.5", "1.5e3"), extra decimals made whole as
// `mode` says; blank text is zero.
bool SqlTextToScaled(QStringView text, int scale, Rounding mode, qint64* out);
// A value read from a query: null -> zero; text (QSql::HighPrecision) -> SqlTextToScaled, half away
// from zero; a double -> DoubleToScaled, half away from zero; integers -> whole units. False for any
// other type (the caller knows its own).
bool VariantToScaled(const QVariant& value, int scale, qint64* out);

// value / 10^scale written with `decimals` places (rounded half away from zero when fewer).
QString FormatScaled(qint64 value, int scale, int decimals, QChar decimalSep, QChar groupSep);

}  // namespace tessaly::detail
