#include "core/Clock.h"

namespace tessaly {

namespace {
QDateTime& fixedNow() {
    static QDateTime value;
    return value;
}
}  // namespace

QDate Clock::today() { return now().date(); }

QDateTime Clock::now() { return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime(); }

void Clock::setFixed(const QDateTime& fixed) { fixedNow() = fixed; }

void Clock::reset() { fixedNow() = QDateTime(); }

bool Clock::isFixed() { return fixedNow().isValid(); }

}  // namespace tessaly
