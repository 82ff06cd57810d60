#pragma once

// The parents' application's cloud database of a benchmark: a scratch database with the tables of
// scripts/cloud-schema.sql, named by the "cloud" settings while it lives (the windows and the benchmarks
// open it from there, as the program does), dropped when it dies. Under scripts/bench it lives on the
// cloud's own server, another processor's, and the "cloud" settings reach it through one of the cloud's
// delay proxies (the internet between a school and the cloud: 50 and 150 ms each way by default,
// TESSALY_BENCH_CLOUD_DELAYS_MS), which counts the bytes each of its connections carried; elsewhere it
// lives beside the school's on the benchmark server, without a delay. db() reaches it directly, to
// prepare and check its rows.
#include "communication/WorkBar.h"
#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tessaly::bench {

// The delays each way, in milliseconds, the cloud benchmarks run at: one of each proxy scripts/bench
// started (TESSALY_BENCH_CLOUD_DELAYS_MS), or none (0) without it.
std::vector<int64_t> CloudDelays();
// The cloud server's packets (max_allowed_packet, in KiB) the cloud benchmarks run with: the server's own
// (16 MiB) and, when the cloud has a server of its own (scripts/bench), 1 MiB as well, as many clouds keep.
std::vector<int64_t> CloudPackets();
// Registers `run` as `name` once for each of CloudDelays() and CloudPackets(), with each of `sizes` (none:
// no size), then the delay ("delay_ms") and the packet ("packet_kb") last among its arguments.
void RegisterCloudBenchmark(const char* name, void (*run)(benchmark::State&), const std::vector<int64_t>& sizes,
                            const char* sizeName);

class BenchCloud {
public:
    // Reached through the proxy of `delayMs` each way (CloudDelays()), the server's packet `packetKb` KiB
    // (CloudPackets(); its own with 0) while it lives.
    explicit BenchCloud(int delayMs, int packetKb = 0);
    ~BenchCloud();
    BenchCloud(const BenchCloud&) = delete;
    BenchCloud& operator=(const BenchCloud&) = delete;

    // False after marking the benchmark skipped with the reason.
    bool ready(benchmark::State& state);
    db::Database& db() { return db_; }
    // The database's name, to open further connections to it.
    QString name() const { return name_; }
    // A connection as the program opens it (the "cloud" settings, through the cloud's delay proxy under
    // scripts/bench), named `connection`; nullptr after marking the benchmark skipped with the reason.
    static std::unique_ptr<db::Database> connect(benchmark::State& state, const QString& connection);
    int delayMs() const { return delayMs_; }

private:
    int delayMs_ = 0;
    qint64 packetBefore_ = 0;  // the server's packet before this one set its own
    QString name_;
    QString error_;
    bool created_ = false;
    db::Database db_;
};

// The bytes the connections through the cloud's delay proxy carried, each way, in megabytes.
struct WireBytes {
    double toCloudMb = 0;
    double fromCloudMb = 0;
};

// A cloud delay proxy's count of the bytes of each connection that ended (TESSALY_BENCH_CLOUD_BYTES_<ms>).
class CloudWire {
public:
    explicit CloudWire(int delayMs) : delayMs_(delayMs) {}
    // Whether the proxy counts (scripts/bench started it).
    bool counting() const;
    // The connections ended so far are left behind.
    void mark();
    // The bytes of the connections that ended since mark(), waiting (two seconds at most) until
    // `connections` have: a connection's end reaches the proxy a moment after it is closed.
    WireBytes since(int connections = 1);

private:
    QList<QByteArray> lines() const;
    int delayMs_ = 0;
    qsizetype seen_ = 0;
};

// One run of work on the cloud as a user waits for it: the cloud's connection opened as the program
// opens it (BenchCloud::connect), then `work` on it, timed together; then, untimed, the round trips on
// that connection since it connected and the bytes it carried each way.
struct CloudRun {
    double ms = 0;
    double roundTrips = 0;
    WireBytes bytes;
    // On a CloudThread: the longest time its bar stood still, in seconds.
    double longestStillS = 0;
};
CloudRun RunOnTheCloud(benchmark::State& state, const BenchCloud& cloud, const QString& connection,
                       const std::function<void(db::Database& cloud)>& work);
// The same as the program runs it: the connection opened on a communication::CloudThread with the bar's
// stage "Conectando à nuvem…", `work` on that thread while this one shows `bar` ten times a second as a
// window does (the longest time it stood still measured from the start).
// `starting`, when given, runs first, on this thread, inside the time measured (what a window does
// before it connects: the grade push's school reading starts there).
CloudRun RunOnCloudThread(benchmark::State& state, const BenchCloud& cloud, const QString& connection,
                          communication::WorkBar& bar, const std::function<void()>& starting,
                          const std::function<void(db::Database& cloud)>& work);

// The round trips the school's server answered, on every connection, as its global counters count them
// (a benchmark's work is the only client of its server while it runs), not counting the readings.
class SchoolRoundTrips {
public:
    explicit SchoolRoundTrips(db::Database& school) : school_(school) { sinceLast(); }
    qint64 sinceLast();

private:
    qint64 read();
    db::Database& school_;
    qint64 last_ = 0;
};

// TimeBesideReference for work on the cloud: in each iteration `work` as the program runs it
// (RunOnCloudThread, showing `bar`, after `starting`) and right after it `reference` (RunOnTheCloud), each after `prepare`
// (untimed) and the purge of the cloud's server and `school`'s, each on a cloud connection of its own
// opened in its time. The benchmark's time is the work's. Reported: `work_ms`, `reference_ms` and `ratio`
// (of the medians); `cloud_round_trips`, `mb_to_cloud` and `mb_from_cloud`, each beside its `reference_`
// counterpart; the round trips on the school's server of every connection the work opened (`round_trips`,
// `reference_round_trips`); and the longest time the work's bar stood still (`longest_still_s`): medians,
// the bar's the longest.
void TimeCloudBesideReference(benchmark::State& state, BenchCloud& cloud, db::Database& school,
                              communication::WorkBar& bar, const std::function<void()>& prepare,
                              const std::function<void()>& starting,
                              const std::function<void(db::Database& cloud)>& work,
                              const std::function<void(db::Database& cloud)>& reference);

// Rows written to a cloud table the shortest way, the reference of a push: the rows already in hand as
// the insert statements a client sends, "insert into <table> (<columns>) values (...),(...)", each as
// large as the server's packet takes or cut where split() says, their values written as the program
// writes them. The rows and the statements wait in temporary files, so that holding them does not weigh
// on the memory of the work measured beside them.
class StatementsInHand {
public:
    StatementsInHand(db::Database& cloud, const QString& table, const QStringList& columns);
    // A row: texts, whole numbers, dates, times or nulls, as the columns take them.
    void add(const QVariantList& row);
    // The statements made again, each ending after the row count of `ends` (ascending; the last
    // statement takes the rows left), or as large as the packet takes (no ends).
    void split(const QList<qint64>& ends);
    // Every statement sent on `cloud`, one after the other.
    void send(db::Database& cloud);
    int statements() const { return statements_; }
    qint64 rows() const { return rows_; }

private:
    void write(const QList<qint64>& ends);
    db::Database& cloud_;
    QByteArray head_;
    QTemporaryFile rowsFile_;
    QTemporaryFile statementsFile_;
    bool written_ = false;
    qint64 rows_ = 0;
    int statements_ = 0;
};

}  // namespace tessaly::bench
