#pragma once

#include "db/Database.h"

#include <QString>
#include <QTemporaryDir>

// A private MariaDB server in a folder of its own (scripts/localdb), stopped with the object: for a
// test that needs a server setting no other test may meet, such as a small packet
// (max_allowed_packet). No GoogleTest here: bench/ may build this file as well.
namespace tessaly::test {

class PrivateServer {
public:
    // Starts the server; with `packetBytes`, its max_allowed_packet is set to it for every later
    // connection.
    explicit PrivateServer(qint64 packetBytes = 0);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Empty when the server runs, otherwise why not.
    QString error() const { return error_; }
    // Settings to connect to `database` on it (none: no database).
    db::ConnectionSettings settings(const QString& database = {}) const;
    // Creates the empty database `name` (utf8mb4).
    void createDatabase(const QString& name);

private:
    QString firstLine(const char* name) const;
    QTemporaryDir dir_;
    bool started_ = false;
    QString error_;
    db::ConnectionSettings settings_;
};

}  // namespace tessaly::test
