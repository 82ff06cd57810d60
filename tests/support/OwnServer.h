#pragma once

#include "db/Database.h"

#include <QString>
#include <QTemporaryDir>

namespace tessaly::test {

// A private MariaDB server in a folder of its own (scripts/localdb), stopped with the object: for a test
// that changes what the whole server does (its packet limit, say), so that no other test meets it.
class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;
    bool ok() const { return ok_; }
    // Settings to connect to `database` (empty: none) as the server's full-rights account.
    db::ConnectionSettings settings(const QString& database) const;
    // Runs `sql` on the server without a database (set global, create database): empty when it worked,
    // otherwise why not.
    QString exec(const QString& sql) const;

private:
    QString firstLine(const char* name) const;
    QTemporaryDir dir_;
    bool ok_ = false;
    db::ConnectionSettings settings_;
};

}  // namespace tessaly::test
