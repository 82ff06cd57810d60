/*
 * Converts between decimal text or doubles and qint64 integers holding value × 10^scale.
 * ParseScaled does the work: it scans the sign, integer digits with optional grouping, decimals
 * and an exponent, collects every digit into one string, then shifts by exponent − decimals +
 * scale, rounding on the first dropped digit. DoubleToScaled, SqlTextToScaled and VariantToScaled
 * all reach it. DivideRounded and FormatScaled use __int128 intermediates, so the product of two
 * scaled qint64 values fits.
 */
#include "core/Decimal.h"

#include <cmath>
#include <limits>

namespace tessaly::detail {

namespace {
constexpr __int128 DecimalLimit = 1000000000000000000LL;  // 10^18 scaled units

__int128 PowerOfTen(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

// A negative divisor is flipped so the sign sits on num. C++ division truncates toward zero, so q
// is already the truncated result. Half away from zero then compares 2|r| with den: 7/2 gives q=3,
// r=1, 2≥2, so 4; −7/2 gives −4.
qint64 DivideRounded(__int128 num, __int128 den, Rounding mode) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    const __int128 r = num % den;
    if (mode == Rounding::HalfAwayFromZero && r != 0) {
        const __int128 twice = (r < 0 ? -r : r) * 2;
        if (twice >= den) q += (num < 0 ? -1 : 1);
    }
    return qint64(q);
}

bool ParseScaled(QStringView text, const DecimalSyntax& syntax, int scale, Rounding mode, qint64* out) {
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Integer part, with optional grouping.
    QString digits;  // every significant digit, integer and decimals
    int intDigits = 0;
    int groupLen = 0;
    int groups = 0;
    bool anyDigit = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            digits.append(c);
            ++intDigits;
            ++groupLen;
            anyDigit = true;
        } else if (!syntax.groupSep.isNull() && c == syntax.groupSep) {
            // At a separator, groupLen is the group just finished: the first may have 1 to 3
            // digits, later ones exactly 3, so "1.234.567" passes and "1.23.456" fails.
            if ((groups == 0 && (groupLen < 1 || groupLen > 3)) || (groups > 0 && groupLen != 3)) return false;
            ++groups;
            groupLen = 0;
        } else {
            break;
        }
    }
    // The last group after a separator must also have three digits: "12.34" is rejected.
    if (groups > 0 && groupLen != 3) return false;
    int decimals = 0;
    if (i < n &&
        (text[i] == syntax.decimalSep || (!syntax.altDecimalSep.isNull() && text[i] == syntax.altDecimalSep))) {
        ++i;
        for (; i < n && IsDigit(text[i]); ++i) {
            digits.append(text[i]);
            ++decimals;
        }
        // A separator with no digits after it ("5,") is rejected; ",5" is accepted, its decimals
        // counting as the digits.
        if (decimals == 0) return false;
        anyDigit = true;
    }
    if (!anyDigit) return false;
    if (syntax.maxDecimals >= 0 && decimals > syntax.maxDecimals) return false;
    int exponent = 0;
    if (i < n && syntax.allowExponent && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            expNegative = text[i] == QLatin1Char('-');
            ++i;
        }
        int expDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i) {
            exponent = exponent * 10 + text[i].unicode() - '0';
            // More than three exponent digits are rejected, keeping exponent small enough for the
            // shift arithmetic.
            if (++expDigits > 3) return false;
        }
        if (expDigits == 0) return false;
        if (expNegative) exponent = -exponent;
    }
    // Anything left after the number, such as "7,5x", makes the whole text invalid.
    if (i != n) return false;

    // value = digits × 10^(exponent − decimals); we want value × 10^scale. Digits below the scale are
    // dropped; for half away from zero only the first dropped digit matters.
    const int shift = exponent - decimals + scale;
    const qsizetype keep = shift >= 0 ? digits.size() : digits.size() + shift;
    __int128 mantissa = 0;
    for (qsizetype k = 0; k < keep; ++k) {
        mantissa = mantissa * 10 + (digits[k].unicode() - '0');
        if (mantissa > DecimalLimit) return false;
    }
    // A zero mantissa is never scaled up, so "0e999"-like shifts cannot fail the range check.
    if (shift > 0 && mantissa != 0) {
        if (shift > 18) return false;
        mantissa *= PowerOfTen(shift);
        if (mantissa > DecimalLimit) return false;
    }
    // keep is negative when every digit lies below the scale; then there is no rounding digit.
    // "7,25" at scale 1: keep 2, mantissa 72, digits[2] is '5', giving 73.
    if (mode == Rounding::HalfAwayFromZero && keep >= 0 && keep < digits.size() && digits[keep] >= QLatin1Char('5'))
        mantissa += 1;
    if (mantissa > DecimalLimit) return false;
    *out = qint64(negative ? -mantissa : mantissa);
    return true;
}

bool DoubleToScaled(double value, int scale, Rounding mode, qint64* out) {
    if (!std::isfinite(value)) return false;
    DecimalSyntax syntax;
    syntax.allowExponent = true;
    // Fifteen significant digits in 'g' form turn 0.1 into "0.1" rather than its binary expansion;
    // 'g' may use exponent notation, hence allowExponent.
    return ParseScaled(QString::number(value, 'g', 15), syntax, scale, mode, out);
}

bool SqlTextToScaled(QStringView text, int scale, Rounding mode, qint64* out) {
    if (text.trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    DecimalSyntax syntax;
    syntax.allowExponent = true;
    return ParseScaled(text, syntax, scale, mode, out);
}

bool VariantToScaled(const QVariant& value, int scale, qint64* out) {
    *out = 0;
    // An invalid or null variant gives zero and succeeds.
    if (!value.isValid() || value.isNull()) return true;
    switch (value.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return SqlTextToScaled(value.toString(), scale, Rounding::HalfAwayFromZero, out);
        case QMetaType::Double:
        case QMetaType::Float:
            return DoubleToScaled(value.toDouble(), scale, Rounding::HalfAwayFromZero, out);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            *out = qint64(value.toLongLong() * PowerOfTen(scale));
            return true;
        default:
            return false;
    }
}

QString FormatScaled(qint64 value, int scale, int decimals, QChar decimalSep, QChar groupSep) {
    // decimals is clamped to 0..scale, so at most the stored places are shown.
    decimals = qBound(0, decimals, scale);
    qint64 v = value;
    // The value is rounded before being split: 72500 at scale 4 with one decimal divides by 1000,
    // so 72.5 becomes 73, shown as "7,3".
    if (decimals < scale) v = DivideRounded(value, PowerOfTen(scale - decimals), Rounding::HalfAwayFromZero);
    const bool negative = v < 0;
    // Working on an unsigned magnitude lets the smallest qint64 be written.
    const quint64 magnitude = negative ? quint64(0) - quint64(v) : quint64(v);
    const quint64 unit = quint64(PowerOfTen(decimals));
    const QString whole = QString::number(magnitude / unit);
    QString out;
    if (negative) out.append(QLatin1Char('-'));
    if (groupSep.isNull()) {
        out.append(whole);
    } else {
        for (qsizetype k = 0; k < whole.size(); ++k) {
            // A separator goes wherever the digits still to come are a multiple of three:
            // "1234567" gives "1.234.567".
            if (k > 0 && (whole.size() - k) % 3 == 0) out.append(groupSep);
            out.append(whole[k]);
        }
    }
    if (decimals > 0) {
        out.append(decimalSep);
        // The fraction is left-padded with zeros: 705 with two decimals gives whole 7 and fraction
        // 5, written "05".
        out.append(QString::number(magnitude % unit).rightJustified(decimals, QLatin1Char('0')));
    }
    return out;
}

}  // namespace tessaly::detail
