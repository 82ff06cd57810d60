#pragma once

#include <QString>

#include <atomic>
#include <memory>

class QTemporaryDir;
class QThread;

namespace tessaly::shell {

namespace detail {
class RelayWorker;
}

// Stands between the dump program and the database server, so that the program knows the dump's session on
// the server for certain before the dump can send a statement: the dump connects to a socket of the relay,
// made in a folder only this account may enter, and the relay passes the bytes both ways, unchanged
// (encrypted ones too), to the server. The server speaks first, and its greeting carries the number of the
// session it opened (the session's connection_id()): the relay reads it there before the dump receives it.
// The relay takes one connection, then takes no other; it works on a thread of its own, whatever the
// thread that made it does meanwhile, and reads no faster than the other end takes the bytes.
class DumpRelay {
public:
    DumpRelay();
    // Ends both connections and the relay's thread; the socket file is removed.
    ~DumpRelay();
    DumpRelay(const DumpRelay&) = delete;
    DumpRelay& operator=(const DumpRelay&) = delete;

    // Listens on a socket in `folder` (a folder only this account may enter) for the dump, whose connection goes to the
    // server at the socket file `serverSocket` when it is not empty, else at `host` and `port`. False, with the reason
    // in Portuguese in `error`, when the socket cannot be made.
    bool listen(const QString& folder, const QString& serverSocket, const QString& host, int port, QString* error);
    // The socket the dump connects to.
    QString socketPath() const { return path_; }
    // The dump's session on the server, once the server has greeted it; 0 before.
    qint64 session() const { return session_.load(); }
    // Ends both connections at once.
    void cut();

private:
    std::unique_ptr<QThread> thread_;
    detail::RelayWorker* worker_ = nullptr;  // lives on thread_
    std::unique_ptr<QTemporaryDir> spare_;   // where the socket is when `folder` cannot hold it
    QString path_;
    std::atomic<qint64> session_{0};
};

// The session number a server's greeting carries (the first packet of the client/server protocol: a header of
// four bytes, the protocol version 10, the server's version up to a zero byte, then the number in four bytes,
// lowest first). 0 while `bytes` holds too little of it, or when the packet is no greeting (a refusal).
// Sets `complete` once `bytes` holds enough to tell.
qint64 GreetingSession(const QByteArray& bytes, bool* complete);

}  // namespace tessaly::shell
