// Connecting runs the schema upkeep every time: on an up-to-date database it must cost little
// more than the connection itself.
#include "bench/BenchDatabase.h"

#include "db/Schema.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

void BM_ConnectBare(benchmark::State& state) {
    const bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database conn("bench_connect");
    for (auto _ : state) {
        QString error;
        if (!conn.open(shared->settings(), &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        conn.close();
    }
}
BENCHMARK(BM_ConnectBare)->Unit(benchmark::kMillisecond);

void BM_ConnectWithUpkeep(benchmark::State& state) {
    const bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database conn("bench_connect");
    db::UpkeepReport last;
    conn.setAfterConnect([&](db::Database& d) { last = db::RunSchemaUpkeep(d); });
    for (auto _ : state) {
        QString error;
        if (!conn.open(shared->settings(), &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        conn.close();
        if (!last.changes.isEmpty() || !last.failures.isEmpty()) {
            state.SkipWithError("a base de teste não estava em dia");
            break;
        }
    }
    state.counters["statements"] = last.statements;
}
BENCHMARK(BM_ConnectWithUpkeep)->Unit(benchmark::kMillisecond);

}  // namespace
