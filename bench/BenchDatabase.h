#pragma once

#include "db/Database.h"

#include <QSqlQuery>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaly::bench {

// Where the benchmark server is: the tests' scratch server (tests/support/ScratchServer.h), with a
// longer read timeout. Empty when TESSALY_TEST_DB is unset. In the network mode (`scripts/bench
// --network`) it is the server behind the delay proxy (DelayedServer): every benchmark then measures
// what a workstation on a school's network waits.
std::optional<db::ConnectionSettings> BenchServer(const QString& database = {});

// The benchmark server behind the delay proxy that scripts/bench starts (bench/proxy), which holds
// every byte for TESSALY_BENCH_DELAY_US microseconds (1000 by default) each way: a round trip costs
// twice that more, as on a school's network. Empty when the proxy is not running.
std::optional<db::ConnectionSettings> DelayedServer(const QString& database = {});
// The server without the delay, whatever the mode.
std::optional<db::ConnectionSettings> DirectServer(const QString& database = {});

// A connection of its own, named `connection`, to `database` through the delay proxy (a workstation on
// a school's network), or straight to the server (on the server's own machine); nullptr after marking
// the benchmark skipped with the reason (the proxy is not running, the server refused).
std::unique_ptr<db::Database> ConnectOverTheNetwork(benchmark::State& state, const QString& database,
                                                    const QString& connection);
std::unique_ptr<db::Database> ConnectOnTheServersMachine(benchmark::State& state, const QString& database,
                                                         const QString& connection);

// A scratch database on the benchmark server with the program's schema and seed rows, dropped
// when the object dies. When the server cannot be used, ok() is false and error() says why.
class BenchDatabase {
public:
    // `connection` names the object's own connection (one per database of a run).
    explicit BenchDatabase(const QString& connection = QStringLiteral("tessaly"));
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

// The database the benchmarks of one source file share, and no other file: made at the file's first
// use, dropped when main releases it. What a file's benchmarks measure is only what they built
// themselves, whatever ran before them: a full run and a run filtered to one file measure the same
// data. `file` is the caller's source file (leave it out); `set` names a further data set of that
// file (a school of another size, say), which gets a database of its own. Each call makes the
// database the program's main connection, the one the windows under measurement use.
BenchDatabase& SharedDatabase(const QString& set = {}, const char* file = __builtin_FILE());
// The same, or nullptr after marking the benchmark skipped with the reason.
BenchDatabase* SharedDatabaseOrSkip(benchmark::State& state, const QString& set = {},
                                    const char* file = __builtin_FILE());
void ReleaseSharedDatabases();

// The caller's file's database holds at least `count` students with parents, names with and
// without accents (one set-based statement). False after marking the benchmark skipped.
bool EnsureStudents(benchmark::State& state, int count, const char* file = __builtin_FILE());

// Steps over every row of `q`, reading its first value, as a plain select read to the end; the rows.
qint64 ReadToEnd(QSqlQuery q);

// Reads every value of every row of `q`, as the least a list or a print that shows them must do;
// the rows read.
int ReadEveryValue(QSqlQuery q);

// Renews the statistics of every table of `db`'s database, read from every page (scripts/bench
// makes the server read them so), the first time `caller` (leave it out) asks in this run. The server
// otherwise samples a few pages at random and renews them on its own some seconds after a bulk
// insert, so two builds of the same data could get two plans for one statement (the deviation lists
// ran at 38 ms in one build and 63 in the next). Call it once the data is built, before measuring:
// every run measures with the statistics a settled school has.
void SettleStatistics(db::Database& db = db::Database::main(), const char* caller = __builtin_FUNCTION());

// Waits until the server has purged what earlier statements deleted or changed. Purging runs in the
// background and on the processor the benchmarks run on: left to run, it would weigh on whichever of
// two measurements came after the rows were deleted. Does nothing on a server that does not allow it.
void WaitForPurge(db::Database& db = db::Database::main());

// The process's resident memory in megabytes: now, and at its peak since ResetPeakMemory() (Linux:
// VmRSS and VmHWM of /proc/self/status). ResetPeakMemory() first hands what the process freed back to
// the system (malloc_trim: main() keeps freed memory otherwise), so the peak measured after it is what
// the work held on top of what the process holds anyway.
void ResetPeakMemory();
double ResidentMb();
double PeakResidentMb();

// The middle value (of the two middle ones, their mean); 0 for none.
double Median(std::vector<double> values);

// The round trips of one connection in each iteration of a benchmark, read from the server's
// session counters (Questions + Com_stmt_prepare + Com_stmt_reset, test::RoundTrips) with the
// benchmark's timer paused, and reported when the object goes as the counter `name`: the median of
// the iterations.
class RoundTripsPerIteration {
public:
    explicit RoundTripsPerIteration(benchmark::State& state, db::Database& db = db::Database::main(),
                                    std::string name = "round_trips");
    ~RoundTripsPerIteration();
    RoundTripsPerIteration(const RoundTripsPerIteration&) = delete;
    RoundTripsPerIteration& operator=(const RoundTripsPerIteration&) = delete;
    // Runs `work` with the timer running (as it was), and counts its round trips.
    void measure(const std::function<void()>& work);

private:
    benchmark::State& state_;
    db::Database& db_;
    std::string name_;
    std::vector<double> trips_;
};

// Times `work` in each iteration and, with the benchmark's timer paused, `reference` right after it,
// each after its own `prepare` (untimed) and once the server has purged (WaitForPurge), after the
// main connection's statistics are settled. Measured side by side, whatever else the machine does
// weighs on both alike, so their ratio holds from one run to the next. The benchmark's time is the
// work's; reported beside it: `work_ms` and `reference_ms` (medians), `ratio` (of the medians), and
// the round trips of each on the main connection, `round_trips` and `reference_round_trips`
// (medians per iteration, read from the server's session counters with the timer paused).
void TimeBesideReference(benchmark::State& state, const std::function<void()>& prepare,
                         const std::function<void()>& work, const std::function<void()>& reference,
                         const char* caller = __builtin_FUNCTION());

// A connection whose round trips a benchmark reports, under `prefix` + "round_trips".
struct CountedConnection {
    std::string prefix;
    db::Database* db = nullptr;
};
// TimeBesideReference on connections of the caller's own (through the delay proxy, say; the caller
// settles the statistics): the round trips of the work and of the reference on each of `counted`,
// `<prefix>round_trips` and `reference_<prefix>round_trips`. The server is waited for (WaitForPurge)
// on the first of them.
void TimeBesideReferenceOn(benchmark::State& state, const std::vector<CountedConnection>& counted,
                           const std::function<void()>& prepare, const std::function<void()>& work,
                           const std::function<void()>& reference);

}  // namespace tessaly::bench
