#pragma once

#include "db/Database.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tessaly::communication {

class WorkBar;

// An outside database named by a section of tessaly.ini ("cloud": the parents' application,
// "vendor": the support desk): host, port (3306), database, user, password; the protocol compressed
// where the server offers it (these sit across the internet). Nothing is built in:
// without host, database and user the connection is not configured and `missing` says so (the
// message names the section, never a password).
std::optional<db::ConnectionSettings> NamedConnectionSettings(const QString& section, QString* missing = nullptr);

// Opens `db` on the named connection. False with a Portuguese message in `error` (not configured, or
// why the server could not be reached) and the driver's own words, for support, in `details`. The
// program runs no schema upkeep on these databases.
bool OpenNamedConnection(db::Database& db, const QString& section, QString* error, QString* details = nullptr);

// Work on an outside database (the parents' cloud) on a thread of its own, where its connection is
// made, used and closed, while the thread that asked for it (the window's) waits: about ten times a
// second it calls `waiting` (a window shows its bar there), and it runs what the work hands it
// (RunOnCaller: the statements on the school's connection, which belongs to it). A statement that keeps
// the cloud busy for seconds, or the link's delay at the connection's opening, never holds the window
// still.
class CloudThread {
public:
    // The connection's name, unique among the program's connections.
    explicit CloudThread(const QString& connectionName);
    // Closes the connection on its thread and ends the thread.
    ~CloudThread();
    CloudThread(const CloudThread&) = delete;
    CloudThread& operator=(const CloudThread&) = delete;

    void setWaiting(std::function<void()> waiting);
    // The user asks the work to stop (from the waiting thread): it ends at its next StopPoint, its
    // transactions rolled back, and run() throws CloudWorkStopped. Asked once, it holds for every later
    // run() on this thread.
    void stop();
    // A stop was asked but the work could not undo what it had written (StopPoint): it went on to its end.
    bool stopRefused() const;
    // OpenNamedConnection of `section`, on the thread.
    bool open(const QString& section, QString* error, QString* details = nullptr);
    // `work(cloud)` on the thread, waited for; its result returned, its exception thrown here.
    template <typename Work>
    auto run(Work&& work) -> decltype(work(std::declval<db::Database&>())) {
        using Result = decltype(work(std::declval<db::Database&>()));
        if constexpr (std::is_void_v<Result>) {
            runThere([&work](db::Database& cloud) { work(cloud); });
        } else {
            std::optional<Result> result;
            runThere([&](db::Database& cloud) { result.emplace(work(cloud)); });
            return std::move(*result);
        }
    }

    // The thread and what passes between it and the waiting one (CloudConnection.cpp).
    struct Thread;

private:
    void runThere(const std::function<void(db::Database&)>& job);
    std::unique_ptr<Thread> d_;
};

// What CloudThread::run() throws when the work ended at its user's stop: everything it wrote was undone.
struct CloudWorkStopped : std::exception {
    const char* what() const noexcept override { return "stopped by the user"; }
};

// Where work on a CloudThread ends when its user asks (CloudThread::stop): at each of its statements
// (check(), before it goes). The work is one piece, all or nothing: it ends only where its transactions
// still undo everything it wrote, so before its first write to the cloud's `table`, and after it while that
// table keeps transactions (its engine's property in the server's engines table, read once, the first time a
// stop is asked after a write). On a table without them the work goes on to its end, the bar says so at
// once and CloudThread::stopRefused() tells the window. Outside a CloudThread's work, nothing.
class StopPoint {
public:
    StopPoint(db::Database& cloud, const QString& table, WorkBar* bar = nullptr);
    // Before a statement: throws CloudWorkStopped when the user asked and the work can still be undone.
    void check();
    // A statement wrote to the cloud's table.
    void wrote() { wrote_ = true; }

private:
    db::Database& cloud_;
    QString table_;
    WorkBar* bar_;
    bool wrote_ = false;
    std::optional<bool> transactional_;
};

// `task` run on the thread that waits for the CloudThread work calling this (where the school's
// connection lives), waited for; its exception thrown here. Outside such work, run here.
void RunOnCaller(const std::function<void()>& task);

// From work on a CloudThread: the waiting thread calls its `waiting` now (at most every 20 ms), so a bar
// shows each step of the work as it ends, however quick. Elsewhere nothing.
void ShowProgressNow();

// A transaction of the school's connection begun, committed and ended through RunOnCaller: for work on
// a CloudThread that writes the school's rows. Left without commit(), it rolls back.
class SchoolTransaction {
public:
    explicit SchoolTransaction(db::Database& school);
    ~SchoolTransaction();
    SchoolTransaction(const SchoolTransaction&) = delete;
    SchoolTransaction& operator=(const SchoolTransaction&) = delete;
    void commit();

private:
    std::optional<db::Transaction> tx_;
};

}  // namespace tessaly::communication
