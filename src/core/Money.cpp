#include "core/Money.h"

#include "core/Decimal.h"

namespace tessaly {

namespace {
constexpr int MoneyScale = 2;

Money MoneyFromOk(bool good, qint64 cents, bool* ok) {
    if (ok)
        *ok = good;
    return good ? Money::fromCents(cents) : Money();
}

detail::DecimalSyntax SqlSyntax() {
    detail::DecimalSyntax syntax;
    syntax.allowExponent = true;
    return syntax;
}

// The factor of mulPercent / mulRate as an integer of `scale` decimals.
bool FactorToScaled(double factor, int scale, qint64* out) {
    return detail::DoubleToScaled(factor, scale, Rounding::HalfAwayFromZero, out);
}
}  // namespace

Money Money::parse(const QString& text, bool* ok) {
    QStringView s = QStringView(text).trimmed();
    if (s.isEmpty())
        return MoneyFromOk(true, 0, ok);
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    if (s.startsWith(QLatin1String("R$"))) {
        s = s.mid(2).trimmed();
        if (!negative && s.startsWith(QLatin1Char('-'))) {
            negative = true;
            s = s.mid(1).trimmed();
        }
    }
    if (s.isEmpty() || s.front() == QLatin1Char('+') || s.front() == QLatin1Char('-'))
        return MoneyFromOk(false, 0, ok);
    detail::DecimalSyntax syntax;
    syntax.decimalSep = QLatin1Char(',');
    syntax.groupSep = QLatin1Char('.');
    syntax.maxDecimals = MoneyScale;
    qint64 cents = 0;
    const bool good = detail::ParseScaled(s, syntax, MoneyScale, Rounding::HalfAwayFromZero, &cents);
    return MoneyFromOk(good, negative ? -cents : cents, ok);
}

Money Money::fromSql(const QString& text, bool* ok) { return fromSql(text, Rounding::HalfAwayFromZero, ok); }

Money Money::roundSql(const QString& text, bool* ok) { return fromSql(text, Rounding::HalfAwayFromZero, ok); }

Money Money::truncateSql(const QString& text, bool* ok) { return fromSql(text, Rounding::Truncate, ok); }

Money Money::fromSql(const QString& text, Rounding mode, bool* ok) {
    if (QStringView(text).trimmed().isEmpty())
        return MoneyFromOk(true, 0, ok);
    qint64 cents = 0;
    const bool good = detail::ParseScaled(text, SqlSyntax(), MoneyScale, mode, &cents);
    return MoneyFromOk(good, cents, ok);
}

Money Money::fromVariant(const QVariant& value, bool* ok) {
    if (!value.isValid() || value.isNull())
        return MoneyFromOk(true, 0, ok);
    switch (value.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return fromSql(value.toString(), ok);
        case QMetaType::Double:
        case QMetaType::Float: {
            qint64 cents = 0;
            const bool good = detail::DoubleToScaled(value.toDouble(), MoneyScale, Rounding::HalfAwayFromZero, &cents);
            return MoneyFromOk(good, cents, ok);
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return MoneyFromOk(true, value.toLongLong() * 100, ok);
        default:
            break;
    }
    if (value.typeId() == qMetaTypeId<Money>())
        return MoneyFromOk(true, value.value<Money>().cents(), ok);
    return MoneyFromOk(false, 0, ok);
}

Money Money::round(double value) { return fromDouble(value, Rounding::HalfAwayFromZero); }

Money Money::truncate(double value) { return fromDouble(value, Rounding::Truncate); }

Money Money::fromDouble(double value, Rounding mode) {
    qint64 cents = 0;
    if (!detail::DoubleToScaled(value, MoneyScale, mode, &cents))
        return Money();
    return Money(cents);
}

Money Money::fromScaled(qint64 value, int decimals, Rounding mode) {
    if (decimals <= MoneyScale) {
        qint64 factor = 1;
        for (int i = decimals; i < MoneyScale; ++i)
            factor *= 10;
        return Money(value * factor);
    }
    __int128 divisor = 1;
    for (int i = MoneyScale; i < decimals; ++i)
        divisor *= 10;
    return Money(detail::DivideRounded(value, divisor, mode));
}

QString Money::toSql() const { return detail::FormatScaled(m_cents, MoneyScale, MoneyScale, QLatin1Char('.'), QChar()); }

QString Money::format() const {
    return detail::FormatScaled(m_cents, MoneyScale, MoneyScale, QLatin1Char(','), QLatin1Char('.'));
}

QString Money::formatCurrency() const {
    const QString body = abs().format();
    return (m_cents < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + body;
}

Money Money::mulPercent(double percent, Rounding mode) const {
    constexpr int FactorScale = 10;
    qint64 factor = 0;
    if (!FactorToScaled(percent, FactorScale, &factor))
        return Money();
    return Money(detail::DivideRounded(__int128(m_cents) * factor, __int128(100) * 10000000000LL, mode));
}

Money Money::mulRate(double rate, Rounding mode) const {
    constexpr int FactorScale = 12;
    qint64 factor = 0;
    if (!FactorToScaled(rate, FactorScale, &factor))
        return Money();
    return Money(detail::DivideRounded(__int128(m_cents) * factor, __int128(1000000000000LL), mode));
}

Money Money::dividedBy(qint64 divisor, Rounding mode) const {
    if (divisor == 0)
        return Money();
    return Money(detail::DivideRounded(m_cents, divisor, mode));
}

}  // namespace tessaly
