#pragma once

#include <QtGlobal>

#include <compare>
#include <type_traits>

namespace tessaly::detail {

// What Money and Fixed4 share: a whole number of units of a fixed decimal scale (centavos,
// ten-thousandths of a grade) with exact sums, differences, whole multiples and comparisons.
// There is no floating factor and no conversion from double here: each type says how a value
// with more decimals is made whole.
template <class Derived>
class ScaledNumber {
public:
    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }
    constexpr Derived abs() const { return make(units_ < 0 ? -units_ : units_); }

    constexpr Derived operator-() const { return make(-units_); }
    constexpr Derived operator+(const Derived& other) const { return make(units_ + unitsOf(other)); }
    constexpr Derived operator-(const Derived& other) const { return make(units_ - unitsOf(other)); }
    constexpr Derived operator*(qint64 factor) const { return make(units_ * factor); }
    friend constexpr Derived operator*(qint64 factor, const Derived& value) { return value * factor; }
    Derived& operator+=(const Derived& other) {
        units_ += unitsOf(other);
        return static_cast<Derived&>(*this);
    }
    Derived& operator-=(const Derived& other) {
        units_ -= unitsOf(other);
        return static_cast<Derived&>(*this);
    }
    Derived& operator*=(qint64 factor) {
        units_ *= factor;
        return static_cast<Derived&>(*this);
    }
    constexpr auto operator<=>(const ScaledNumber&) const = default;
    constexpr bool operator==(const ScaledNumber&) const = default;

    // No product with a floating factor that would hide a rounding.
    template <typename T>
    requires std::is_floating_point_v<T> Derived operator*(T) const = delete;
    template <typename T>
    requires std::is_floating_point_v<T>
    friend Derived operator*(T, const Derived&) = delete;

protected:
    constexpr ScaledNumber() = default;
    constexpr explicit ScaledNumber(qint64 units) : units_(units) {}

    constexpr qint64 units() const { return units_; }
    static constexpr qint64 unitsOf(const ScaledNumber& n) { return n.units_; }
    static constexpr Derived make(qint64 units) {
        Derived out;
        static_cast<ScaledNumber&>(out).units_ = units;
        return out;
    }
    // The value, or zero when `good` is false; *ok (when given) tells which.
    static constexpr Derived checked(bool good, qint64 units, bool* ok) {
        if (ok) *ok = good;
        return make(good ? units : 0);
    }

private:
    qint64 units_ = 0;
};

}  // namespace tessaly::detail
