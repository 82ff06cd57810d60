#pragma once

#include "db/TypedSession.h"

#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tessaly::db {

// His session (TypedSession) on a thread of its own, for a window that must keep drawing and taking keys
// while his statement waits (a statement runs on the thread that sends it, and a connection belongs to the
// thread that made it: the session is made, used and closed there, for as long as this object lives). The
// window starts a work on the session and waits for it in its own way; meanwhile it may stop it.
class TypedSessionThread {
public:
    explicit TypedSessionThread(const ConnectionSettings& settings);
    // Closes the session on its thread (the server undoes a transaction left open) and ends the thread, once
    // the work running, if any, has ended.
    ~TypedSessionThread();
    TypedSessionThread(const TypedSessionThread&) = delete;
    TypedSessionThread& operator=(const TypedSessionThread&) = delete;

    // Runs `work` with the session on its thread, and returns at once; false (nothing runs) while another
    // work runs. Its statements are sent again after a stop().
    bool start(std::function<void(TypedSession&)> work);
    // Waits at most `ms` for the work started to end: true once none runs.
    bool wait(int ms);
    // Stops the work running (TypedSession::stop): a statement of it not sent yet is not sent, and the one the
    // server runs is ended there by a KILL QUERY sent on `other`, a connection of the calling thread. Sent
    // again as the caller asks, until the work ends.
    void stop(Database& other);
    // Closes the session (the server undoes a transaction left open) and waits for it.
    void close();

private:
    void serve();

    const ConnectionSettings settings_;
    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void(TypedSession&)> work_;
    bool running_ = false;
    bool quit_ = false;
    // Made on the thread, before anything is started; read elsewhere only by its thread-safe members.
    TypedSession* session_ = nullptr;
};

}  // namespace tessaly::db
