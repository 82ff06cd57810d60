#pragma once

// The parents' application's cloud database of a benchmark: a scratch database with the tables of
// scripts/cloud-schema.sql, named by the "cloud" settings while it lives (the windows and the benchmarks
// open it from there, as the program does), dropped when it dies. Under scripts/bench it lives on the
// cloud's own server, another processor's, and the "cloud" settings reach it through the cloud's delay
// proxy (50 ms each way by default: the internet between a school and the cloud), which counts the bytes
// each of its connections carried; elsewhere it lives beside the school's on the benchmark server.
// db() reaches it directly, to prepare and check its rows.
#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace tessaly::bench {

class BenchCloud {
public:
    BenchCloud();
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

private:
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

// The cloud's delay proxy's count of the bytes of each connection that ended (TESSALY_BENCH_CLOUD_BYTES).
class CloudWire {
public:
    // Whether the proxy counts (scripts/bench started it).
    static bool counting();
    // The connections ended so far are left behind.
    void mark();
    // The bytes of the connections that ended since mark(), waiting (two seconds at most) until
    // `connections` have: a connection's end reaches the proxy a moment after it is closed.
    WireBytes since(int connections = 1);

private:
    qsizetype seen_ = 0;
};

// One run of work on the cloud as a user waits for it: the cloud's connection opened as the program
// opens it (BenchCloud::connect), then `work` on it, timed together; then, untimed, the round trips on
// that connection since it connected and the bytes it carried each way.
struct CloudRun {
    double ms = 0;
    double roundTrips = 0;
    WireBytes bytes;
};
CloudRun RunOnTheCloud(benchmark::State& state, const QString& connection,
                       const std::function<void(db::Database& cloud)>& work);

// TimeBesideReference for work on the cloud: in each iteration `work` and right after it `reference`,
// each after `prepare` (untimed) and the purge of `server` (the cloud's) and `school`'s server, each on a
// cloud connection of its own opened in
// its time (RunOnTheCloud). The benchmark's time is the work's. Reported: `work_ms`, `reference_ms` and
// `ratio` (of the medians); `cloud_round_trips`, `mb_to_cloud` and `mb_from_cloud`, each beside its
// `reference_` counterpart (medians); and the round trips of `school` when given (`round_trips`,
// `reference_round_trips`).
void TimeCloudBesideReference(benchmark::State& state, db::Database& server, const std::function<void()>& prepare,
                              const std::function<void(db::Database& cloud)>& work,
                              const std::function<void(db::Database& cloud)>& reference,
                              db::Database* school = nullptr);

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
    // statement takes the rows left): the sizes a push's statements had.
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
