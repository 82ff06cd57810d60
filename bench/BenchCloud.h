#pragma once

// The parents' application's cloud database of a benchmark: a scratch database beside the school's on
// the benchmark server, with the tables of scripts/cloud-schema.sql, named by the "cloud" settings
// while it lives (the windows open it from there), dropped when it dies.
#include "db/Database.h"

#include <QString>

#include <benchmark/benchmark.h>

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

private:
    QString name_;
    QString error_;
    bool created_ = false;
    db::Database db_;
};

}  // namespace tessaly::bench
