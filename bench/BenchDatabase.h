#pragma once

#include "db/Database.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace tessaly::bench {

// Where the benchmark server is: the tests' scratch server (tests/support/ScratchServer.h), with a
// longer read timeout. Empty when TESSALY_TEST_DB is unset.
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
// The shared database, or nullptr after marking the benchmark skipped with the reason.
BenchDatabase* SharedDatabaseOrSkip(benchmark::State& state);
void ReleaseSharedDatabase();

// The shared database holds at least `count` students with parents, names with and without
// accents (one set-based statement, once per run). False after marking the benchmark skipped.
bool EnsureStudents(benchmark::State& state, int count);

}  // namespace tessaly::bench
