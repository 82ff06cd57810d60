#pragma once

#include <QDate>
#include <QDateTime>

namespace tessaly {

// Today and now for the whole program; tests fix them.
class Clock {
public:
    static QDate today();
    static QDateTime now();
    static void setFixed(const QDateTime& fixed);  // an invalid value returns to the real clock
    static void reset();
    static bool isFixed();
};

}  // namespace tessaly
