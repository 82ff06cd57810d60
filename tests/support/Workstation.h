#pragma once

#include "db/Database.h"

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace tessaly::test {

// Another workstation: `work` runs on a connection of its own to a test database, in a thread of
// its own, so that tests can make two workstations meet on the same rows.
//
//   Workstation other("ws_b", shared().name(), [&](db::Database& db) { result = Merge(db, ...); });
//   other.start();
//   ASSERT_TRUE(other.finished(30000));
//   EXPECT_TRUE(other.error().isEmpty());
class Workstation {
public:
    Workstation(const QString& connectionName, const QString& database, std::function<void(db::Database&)> work);
    // The same, connecting with `settings` (another account, say).
    Workstation(const QString& connectionName, const db::ConnectionSettings& settings,
                std::function<void(db::Database&)> work);
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    void start();
    // False when the work has not ended within `waitMs`.
    bool finished(int waitMs);
    // What stopped the work: the connection's refusal or a DbError's text; empty when it ran through.
    QString error() const { return error_; }

private:
    std::unique_ptr<QThread> thread_;
    QString error_;
};

// Runs `work` at another workstation and waits for it to end: empty when it ran through, else what
// stopped it (also when it did not end within `waitMs`).
QString AtAnotherWorkstation(const QString& database, std::function<void(db::Database&)> work, int waitMs = 30000);

// Waits (polling, no fixed sleep) until another connection to the database of `db` runs a statement
// like `pattern` (SQL LIKE): that workstation is then waiting for a row the test holds. False when
// none did within `waitMs`.
bool WaitForStatement(db::Database& db, const QString& pattern, int waitMs = 10000);

// Waits (polling) until the server has ended the connection `connection` (its connection_id()), as
// `db` sees the server: what a connection given up left running there is over. False when it did not
// end within `waitMs`.
bool WaitForConnectionEnd(db::Database& db, qint64 connection, int waitMs = 20000);

// Another workstation, started at once: it locks the rows `lockSql` selects ("select ... for update") and
// holds them until the connection `waiter` (its connection_id()) has waited twice for them (the first wait
// ends as a lock conflict, the second finds them let go), or for `limitMs` at most. Returns once the rows
// are held; the workstation ends when it lets them go (Workstation::finished). With `record`, `lockSql` is a
// write of its own (an update, a delete) that the workstation commits then instead of undoing it.
std::unique_ptr<Workstation> HoldUntilWaitedTwice(const QString& database, const QString& lockSql,
                                                  const db::Params& params, qint64 waiter, int limitMs = 10000,
                                                  bool record = false);

}  // namespace tessaly::test
