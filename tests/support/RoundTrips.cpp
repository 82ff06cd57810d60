#include "RoundTrips.h"

namespace tessaly::test {

namespace {

// The connection's counters so far. A plain statement: one round trip, which the server counts
// before it reads them.
qint64 counters(db::Database& db) {
    return db
        .scalar(QStringLiteral("select sum(variable_value) from information_schema.session_status "
                               "where variable_name in ('QUESTIONS', 'COM_STMT_PREPARE', 'COM_STMT_RESET')"))
        .toLongLong();
}

}  // namespace

RoundTrips::RoundTrips(db::Database& db) : db_(db) { last_ = read(); }

qint64 RoundTrips::read() { return counters(db_); }

qint64 RoundTrips::sinceLast() {
    const qint64 now = read();
    const qint64 trips = now - last_ - 1;  // this reading
    last_ = now;
    return trips;
}

qint64 SessionRoundTrips(db::Database& db) { return counters(db) - 1; }

qint64 SessionWrites(db::Database& db) {
    return db
        .scalar(QStringLiteral("select sum(variable_value) from information_schema.session_status where variable_name in "
                               "('COM_INSERT', 'COM_INSERT_SELECT', 'COM_UPDATE', 'COM_UPDATE_MULTI', 'COM_DELETE', "
                               "'COM_DELETE_MULTI', 'COM_REPLACE', 'COM_REPLACE_SELECT')"))
        .toLongLong();
}

}  // namespace tessaly::test
