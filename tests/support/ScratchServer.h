#pragma once

#include "db/Database.h"

#include <QString>

#include <optional>

// The scratch MariaDB server that the tests and the benchmarks use: TESSALY_TEST_DB = "host:port",
// with TESSALY_TEST_USER and TESSALY_TEST_PASSWORD (default tessaly/tessaly). No GoogleTest here:
// bench/ builds this file as well.
namespace tessaly::test {

// Settings to connect to `database` on the scratch server; nothing when TESSALY_TEST_DB is unset. The
// timeouts are the program's own (ConnectionSettings' defaults): tests meet what a user meets.
std::optional<db::ConnectionSettings> ScratchServer(
    const QString& database = {}, int readTimeoutSeconds = db::ConnectionSettings{}.readTimeoutSeconds);

// Runs one statement on the server without a database (create, drop): empty when it worked,
// otherwise why not.
QString ScratchServerExec(const QString& sql);

// A new empty database `name` (an old one of that name is dropped first), utf8mb4; empty when it
// worked, otherwise why not.
QString CreateScratchDatabase(const QString& name);
QString DropScratchDatabase(const QString& name);

}  // namespace tessaly::test
