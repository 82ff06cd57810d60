/*
 * Runs a TypedSession on a worker thread that makes, uses and closes it, handing it one work at a
 * time under one mutex and condition variable. The constructor blocks until serve() has published
 * the session; start() posts a work and sets running_, and serve() takes it, runs it with the lock
 * released, then clears running_ and notifies wait() and close(). Destruction sets quit_, and
 * serve() still runs a work already posted before it closes the session on its own thread.
 */
#include "db/TypedSessionThread.h"

#include <chrono>

namespace tessaly::db {

TypedSessionThread::TypedSessionThread(const ConnectionSettings& settings) : settings_(settings) {
    thread_.reset(QThread::create([this] { serve(); }));
    thread_->start();
    std::unique_lock<std::mutex> hold(mutex_);
    // Returns only once serve() has set session_, so a start() right after construction is not
    // refused for want of a session.
    changed_.wait(hold, [this] { return session_ != nullptr; });
}

TypedSessionThread::~TypedSessionThread() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        quit_ = true;
        changed_.notify_all();
    }
    thread_->wait();
}

void TypedSessionThread::serve() {
    TypedSession session(settings_);
    std::unique_lock<std::mutex> hold(mutex_);
    session_ = &session;
    changed_.notify_all();
    for (;;) {
        changed_.wait(hold, [this] { return quit_ || work_; });
        // Woken with no work pending can only mean quit_; a work posted before the quit still runs
        // first.
        if (!work_) break;
        const std::function<void(TypedSession&)> work = std::move(work_);
        work_ = nullptr;
        // Unlocked while the work runs, so that stop() and wait() can take the mutex from other
        // threads meanwhile.
        hold.unlock();
        work(session);
        hold.lock();
        running_ = false;
        changed_.notify_all();
    }
    session.close();
    session_ = nullptr;
}

bool TypedSessionThread::start(std::function<void(TypedSession&)> work) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (running_ || !session_) return false;
    // Statements held by an earlier stop() are let through again for this new work.
    session_->allowStatements();
    work_ = std::move(work);
    running_ = true;
    changed_.notify_all();
    return true;
}

bool TypedSessionThread::wait(int ms) {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return !running_; });
}

void TypedSessionThread::stop(Database& other) {
    const std::lock_guard<std::mutex> hold(mutex_);
    // Only while his work runs: the statement it sends is the one ended.
    if (running_ && session_) session_->stop(other);
}

// A start() from another thread may win the gap after the wait, so the loop repeats until the
// close work itself is accepted, then waits for that work to end.
void TypedSessionThread::close() {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(mutex_);
            changed_.wait(hold, [this] { return !running_; });
        }
        if (start([](TypedSession& s) { s.close(); })) break;
    }
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return !running_; });
}

}  // namespace tessaly::db
