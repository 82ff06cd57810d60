#include "RoundTrips.h"

namespace tessaly::test {

RoundTrips::RoundTrips(db::Database& db) : db_(db) { last_ = read(); }

qint64 RoundTrips::read() {
    // A plain statement: one round trip, which the server counts before it reads the counters.
    return db_
        .scalar(QStringLiteral("select sum(variable_value) from information_schema.session_status "
                               "where variable_name in ('QUESTIONS', 'COM_STMT_PREPARE', 'COM_STMT_RESET')"))
        .toLongLong();
}

qint64 RoundTrips::sinceLast() {
    const qint64 now = read();
    const qint64 trips = now - last_ - 1;  // this reading
    last_ = now;
    return trips;
}

}  // namespace tessaly::test
