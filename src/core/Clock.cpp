/*
 * Keeps one process-wide State from which now() is computed. A valid fixed time always wins.
 * Otherwise, the workstation clock shifted by the test skew and then by the server offset is used.
 */
#include "core/Clock.h"

namespace tessaly {

namespace {
struct State {
    QDateTime fixed;
    qint64 offsetMs = 0;  // server minus workstation
    qint64 skewMs = 0;    // workstation minus real (tests)
};
// A function-local static, so the State exists from the first call on.
State& state() {
    static State value;
    return value;
}
QDateTime workstationNow() { return QDateTime::currentDateTime().addMSecs(state().skewMs); }
}  // namespace

QDate Clock::today() { return now().date(); }

QDateTime Clock::now() {
    if (state().fixed.isValid()) return state().fixed;
    return workstationNow().addMSecs(state().offsetMs);
}

void Clock::setFixed(const QDateTime& fixed) { state().fixed = fixed; }

void Clock::reset() { state() = State{}; }

bool Clock::isFixed() { return state().fixed.isValid(); }

void Clock::followServer(const QDateTime& serverNow) {
    if (!serverNow.isValid()) return;
    // The offset is measured against the skewed clock, so the skew cancels out and now() shows the
    // server's time.
    state().offsetMs = workstationNow().msecsTo(serverNow);
}

qint64 Clock::serverOffsetMs() { return state().offsetMs; }

void Clock::setWorkstationSkew(qint64 ms) { state().skewMs = ms; }

}  // namespace tessaly
