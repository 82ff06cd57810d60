#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// Values bound to the statements of orders and titles: what is not given is written as NULL.
namespace tessaly::receivables::binding {

// A stored amount as read: none when the column holds NULL.
inline std::optional<Money> storedMoney(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::fromVariant(v);
}

inline QVariant money(const std::optional<Money>& m) { return m ? QVariant(m->toSql()) : QVariant(); }
inline QVariant date(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
inline QVariant text(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
template <class T>
QVariant optional(const std::optional<T>& v) {
    return v ? QVariant(*v) : QVariant();
}

}  // namespace tessaly::receivables::binding
