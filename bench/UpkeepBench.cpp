// Connecting runs the schema upkeep every time: on an up-to-date database it must cost little
// more than the connection itself, made right after it in every iteration (`ratio`, which has no goal).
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
    db::Database bare("bench_connect_bare");
    db::UpkeepReport last;
    conn.setAfterConnect([&](db::Database& d) { last = db::RunSchemaUpkeep(d); });
    bool failed = false;
    const auto connect = [&](db::Database& c) {
        if (failed) return;
        QString error;
        if (!c.open(shared->settings(), &error)) {
            state.SkipWithError(error.toUtf8().constData());
            failed = true;
            return;
        }
        c.close();
    };
    bench::TimeBesideReference(
        state, {},
        [&] {
            connect(conn);
            if (!failed && (!last.changes.isEmpty() || !last.failures.isEmpty())) {
                state.SkipWithError("a base de teste não estava em dia");
                failed = true;
            }
        },
        [&] { connect(bare); });
    state.counters["statements"] = last.statements;
}
BENCHMARK(BM_ConnectWithUpkeep)->Unit(benchmark::kMillisecond);

}  // namespace
