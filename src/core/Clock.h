#pragma once

#include <QDate>
#include <QDateTime>

namespace tessaly {

// Today and now for the whole program. The program follows the database server's clock, so that
// every workstation stamps, rolls the school year forward and cuts off with the same date whatever
// its own clock says; tests fix the clock.
class Clock {
public:
    static QDate today();
    static QDateTime now();
    static void setFixed(const QDateTime& fixed);  // an invalid value returns to the real clock
    static void reset();                           // real clock, no server offset, no skew
    static bool isFixed();

    // `serverNow` was just read from the server: from now on the clock runs at this workstation's
    // pace but shows the server's time (kept as an offset until the next call).
    static void followServer(const QDateTime& serverNow);
    static qint64 serverOffsetMs();

    // Tests: this workstation's clock runs `ms` ahead of the real one (negative: behind).
    static void setWorkstationSkew(qint64 ms);
};

}  // namespace tessaly
