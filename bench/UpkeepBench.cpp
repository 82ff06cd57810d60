// Connecting runs the schema upkeep every time: on an up-to-date database it must cost little
// more than the connection itself, made right after it in every iteration (`ratio`, which has no goal).
// A start whose upkeep finds a table held by another workstation waits for it only briefly, and so does
// a third workstation's read of that table, queued behind the pending change.
#include "bench/BenchDatabase.h"

#include "db/Schema.h"
#include "tests/support/RoundTrips.h"

#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
    // The round trips of one start, read from the new session's counters once its upkeep is done.
    if (!failed && conn.open(shared->settings())) {
        state.counters["round_trips"] = double(test::SessionRoundTrips(conn));
        conn.close();
    }
}
BENCHMARK(BM_ConnectWithUpkeep)->Unit(benchmark::kMillisecond);

// A start while another workstation holds a table the upkeep must change (a transaction that read it
// is still open): the upkeep waits `lockWait` seconds (the argument) for it, then leaves the table for
// the next start. The benchmark's time is that upkeep; `reference_ms` the same upkeep with nothing held
// (`ratio` of the two). `third_read_ms`: a third workstation's plain read of the table while the change
// waits, queued behind it; `plain_read_ms` the same read once nothing waits.
void BM_UpkeepBesideAHeldTable(benchmark::State& state) {
    const int lockWait = int(state.range(0));
    const bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QStringLiteral("held"));
    if (!shared) return;
    const db::ConnectionSettings settings = shared->settings();
    db::Database setup("bench_held_setup"), holder("bench_held_holder"), reader("bench_held_reader"),
        reference("bench_held_reference");
    for (db::Database* d : {&setup, &holder, &reader, &reference}) {
        QString error;
        if (!d->open(settings, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    auto missingColumn = [&] {
        if (setup
                .scalar(QStringLiteral("select count(*) from information_schema.COLUMNS where TABLE_SCHEMA = "
                                       "database() and TABLE_NAME = 'cadbanco' and COLUMN_NAME = 'numbancoCob'"))
                .toInt() > 0)
            setup.exec(QStringLiteral("alter table cadbanco drop column numbancoCob"));
    };
    auto timed = [](const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    std::vector<double> upkeepsMs, referenceMs, thirdMs, plainMs;
    for (auto _ : state) {
        missingColumn();
        auto holding = std::make_unique<db::Transaction>(holder);
        holder.scalar(QStringLiteral("select count(*) from cadbanco"));
        double upkeepMs = 0;
        db::UpkeepReport held;
        std::unique_ptr<QThread> start(QThread::create([&] {
            db::Database db(QStringLiteral("bench_held_start"));
            if (db.open(settings))
                upkeepMs = timed([&] { held = db::RunSchemaUpkeep(db, db::ProgramSchema(), lockWait); });
        }));
        start->start();
        // The third workstation reads once the change waits for the table.
        const QString waiting = QStringLiteral(
            "select count(*) from information_schema.PROCESSLIST where DB = database() and "
            "STATE = 'Waiting for table metadata lock'");
        for (int i = 0; i < 5000 && reader.scalar(waiting).toInt() == 0 && start->isRunning(); ++i) QThread::msleep(1);
        thirdMs.push_back(timed([&] { reader.scalar(QStringLiteral("select count(*) from cadbanco")); }));
        start->wait();
        holding->commit();
        if (held.postponed != QStringList{QStringLiteral("cadbanco")}) {
            state.SkipWithError("o upkeep não deixou a tabela para depois");
            break;
        }
        state.SetIterationTime(upkeepMs / 1000);
        upkeepsMs.push_back(upkeepMs);
        plainMs.push_back(timed([&] { reader.scalar(QStringLiteral("select count(*) from cadbanco")); }));
        missingColumn();
        referenceMs.push_back(timed([&] { db::RunSchemaUpkeep(reference, db::ProgramSchema(), lockWait); }));
    }
    state.counters["reference_ms"] = bench::Median(referenceMs);
    if (bench::Median(referenceMs) > 0) state.counters["ratio"] = bench::Median(upkeepsMs) / bench::Median(referenceMs);
    state.counters["third_read_ms"] = bench::Median(thirdMs);
    state.counters["plain_read_ms"] = bench::Median(plainMs);
}
BENCHMARK(BM_UpkeepBesideAHeldTable)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
