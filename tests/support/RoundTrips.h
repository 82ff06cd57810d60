#pragma once

#include "db/Database.h"

// The round trips of one connection, as the server counts them in its session counters: statements
// run (`Questions`: plain statements and executions of prepared ones), and the prepares and resets of
// prepared statements (`Com_stmt_prepare`, `Com_stmt_reset`). Closing a prepared statement is not
// answered, so it is no round trip. No GoogleTest here: bench/ builds this file as well.
namespace tessaly::test {

class RoundTrips {
public:
    // Reads the counters of `db`'s connection now.
    explicit RoundTrips(db::Database& db);
    // The round trips of the connection since the last reading (the construction or the last call),
    // not counting the readings themselves.
    qint64 sinceLast();

private:
    qint64 read();
    db::Database& db_;
    qint64 last_ = 0;
};

// The round trips of `db`'s connection since it connected (the login exchange itself aside), not
// counting this reading.
qint64 SessionRoundTrips(db::Database& db);

// The statements that write rows (an insert, an update, a delete or a replace, of any form) `db`'s
// connection has sent since it connected, as the server counts them: a write later rolled back counts.
qint64 SessionWrites(db::Database& db);

}  // namespace tessaly::test
