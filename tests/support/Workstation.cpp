/*
 * Runs a piece of database work on a second connection in a thread of its own, and polls the
 * server's process list so that a test can time its own statements against that connection. The
 * Workstation constructor only builds the thread; start() runs it, finished() waits for it, and
 * error_ is written by the thread and meant to be read once it has ended. AtAnotherWorkstation
 * wraps the start-and-wait sequence, and HoldUntilWaitedTwice uses a Workstation to keep rows
 * locked until a given connection has waited for them twice.
 */
#include "support/Workstation.h"

#include "support/TestDatabase.h"

#include <QElapsedTimer>

#include <atomic>

namespace tessaly::test {

Workstation::Workstation(const QString& connectionName, const QString& database,
                         std::function<void(db::Database&)> work)
    : Workstation(connectionName, TestServer(database), std::move(work)) {}

Workstation::Workstation(const QString& connectionName, const db::ConnectionSettings& settings,
                         std::function<void(db::Database&)> work) {
    // The lambda holds copies of the name, settings and work, and the Database is created and
    // destroyed inside the thread, so the connection lives only in the thread that uses it.
    thread_.reset(QThread::create([this, connectionName, settings, work = std::move(work)] {
        try {
            db::Database db(connectionName);
            QString error;
            if (!db.open(settings, &error)) {
                // An open that fails without text still leaves a message, because callers read an
                // empty error() as success.
                error_ = error.isEmpty() ? QStringLiteral("connection refused") : error;
                return;
            }
            work(db);
        } catch (const db::DbError& e) {
            error_ = e.message();
        }
    }));
}

Workstation::~Workstation() {
    // A test that stopped early still waits for its workstation: a running thread may not be destroyed.
    if (thread_->isRunning()) thread_->wait();
}

void Workstation::start() { thread_->start(); }

bool Workstation::finished(int waitMs) { return thread_->wait(waitMs); }

QString AtAnotherWorkstation(const QString& database, std::function<void(db::Database&)> work, int waitMs) {
    Workstation other(QStringLiteral("outra_estacao"), database, std::move(work));
    other.start();
    // On a timeout the message is returned, but the destructor of `other` still waits for the
    // thread, so this call returns only after the work has ended either way.
    if (!other.finished(waitMs)) return QStringLiteral("the other workstation did not finish");
    return other.error();
}

bool WaitForStatement(db::Database& db, const QString& pattern, int waitMs) {
    // Counts other connections (ID <> connection_id()) on this database whose running statement
    // matches the pattern; the polling query itself is excluded.
    const QString running = QStringLiteral(
        "select count(*) from information_schema.PROCESSLIST where DB = database() and ID <> connection_id()"
        " and INFO like :pattern");
    QElapsedTimer clock;
    clock.start();
    while (db.scalar(running, {{QStringLiteral("pattern"), pattern}}).toInt() < 1) {
        if (clock.elapsed() > waitMs) return false;
        QThread::msleep(2);
    }
    return true;
}

bool WaitForConnectionEnd(db::Database& db, qint64 connection, int waitMs) {
    QElapsedTimer clock;
    clock.start();
    // The connection has ended once the process list has no row with its ID; polled every 20 ms.
    while (db.scalar(QStringLiteral("select count(*) from information_schema.PROCESSLIST where ID = :id"),
                     {{QStringLiteral("id"), connection}})
               .toInt() > 0) {
        if (clock.elapsed() > waitMs) return false;
        QThread::msleep(20);
    }
    return true;
}

std::unique_ptr<Workstation> HoldUntilWaitedTwice(const QString& database, const QString& lockSql,
                                                  const db::Params& params, qint64 waiter, int limitMs, bool record) {
    // Shared and atomic: the worker thread sets it and the caller's loop reads it from another
    // thread.
    auto held = std::make_shared<std::atomic<bool>>(false);
    auto other = std::make_unique<Workstation>(QStringLiteral("segura_linhas"), database, [=](db::Database& d) {
        d.begin();
        // Inside the transaction the rows the statement locks stay locked until the commit or
        // rollback at the end.
        d.rows(lockSql, params);
        *held = true;
        // The waiter's statement and how long it has run: one that has run for less time than it had at the
        // last look is a new one.
        int waits = 0;
        // -1 means no locking statement of the waiter was seen at the last look.
        double last = -1;
        QElapsedTimer clock;
        clock.start();
        while (waits < 2 && clock.elapsed() < limitMs) {
            const auto now = d.first(QStringLiteral("select time_ms, info from information_schema.processlist "
                                                    "where id = :id"),
                                     {{QStringLiteral("id"), waiter}});
            // A write, or a read that locks (one that may wait for the rows held).
            const QString info = now ? now->value(QStringLiteral("info")).toString() : QString();
            // Counts as waiting only a non-NULL statement that is not a select, or is a select
            // with " for update" or " lock in share mode".
            const bool writing = now && !now->value(QStringLiteral("info")).isNull() &&
                                 (!info.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ||
                                  info.contains(QLatin1String(" for update"), Qt::CaseInsensitive) ||
                                  info.contains(QLatin1String(" lock in share mode"), Qt::CaseInsensitive));
            const double ms = writing ? now->value(QStringLiteral("time_ms")).toDouble() : -1;
            // Example: first look sees an update running 120 ms (last is -1, waits 1); next looks
            // see 300 ms (no count), then a new update at 5 ms, below 300 (waits 2), and the loop
            // ends. An idle waiter sets last back to -1, so its next statement counts too.
            if (writing && (last < 0 || ms < last)) ++waits;
            last = ms;
            QThread::msleep(20);
        }
        if (record)
            d.commit();
        else
            d.rollback();
    });
    other->start();
    // Returns once the lock is held, or once the thread has ended without holding it (open failed
    // or lockSql threw); each pass waits up to 5 ms.
    while (!*held && !other->finished(5)) {
    }
    return other;
}

}  // namespace tessaly::test
