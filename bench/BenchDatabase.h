#pragma once

#include "db/Database.h"

#include <QString>

#include <memory>
#include <optional>

namespace tessaly::bench {

// Where the benchmark server is: TESSALY_TEST_DB = "host:port", with TESSALY_TEST_USER and
// TESSALY_TEST_PASSWORD (default tessaly/tessaly), as for the tests. Empty when unset.
std::optional<db::ConnectionSettings> BenchServer(const QString& database = {});

// A scratch database on the benchmark server with the program's schema and seed rows, dropped
// when the object dies. When the server cannot be used, ok() is false and error() says why.
class BenchDatabase {
public:
    BenchDatabase();
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    // The open connection; it is also the program's main connection while the object lives.
    db::Database& db() { return *db_; }
    // Settings to open further connections to the same database.
    db::ConnectionSettings settings() const { return settings_; }

private:
    QString name_;
    QString error_;
    db::ConnectionSettings settings_;
    std::unique_ptr<db::Database> db_;
};

// One scratch database shared by the benchmarks of a run (created at first use; main releases it).
BenchDatabase& SharedDatabase();
void ReleaseSharedDatabase();

}  // namespace tessaly::bench
