#pragma once

#include "db/Database.h"

#include <QString>
#include <QTemporaryDir>

namespace tessaly::test {

// The program's own timeouts, shortened through its settings file (tessaly.ini's read_timeout, from which
// the program also takes its lock waits): a clerk's connection to the test database `database` opened with
// them, the program's connection while the object lives; `shared` is the program's connection again after.
class ClerkWithReadTimeout {
public:
    ClerkWithReadTimeout(db::Database& shared, const QString& database, int seconds);
    ~ClerkWithReadTimeout();
    ClerkWithReadTimeout(const ClerkWithReadTimeout&) = delete;
    ClerkWithReadTimeout& operator=(const ClerkWithReadTimeout&) = delete;
    db::Database& db() { return clerk_; }

private:
    db::Database& shared_;
    QTemporaryDir dir_;
    db::ConnectionSettings settings_;
    db::Database clerk_{QStringLiteral("clerk_own_timeouts")};
};

}  // namespace tessaly::test
