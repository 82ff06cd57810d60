// A school's network between the program and the server: what a workstation waits at a 2 ms round
// trip (the delay proxy that scripts/bench starts) against the same work on the server's own machine,
// with the round trips of each, read from the server's session counters.
//   BM_BoundStatements/<way>/<network>   50 selects of one text with a bound value, sent the three
//       ways there are: a statement prepared afresh for each (0: what Qt's binding costs), one
//       prepared statement kept and executed again (1), and the database layer, which writes the
//       value into the text (2). `round_trips` and `ms` are per statement; the network is 0 (the
//       server's machine) or 1 (through the proxy).
//   BM_ClassGradeSaveOnANetwork/<students>   "SALVAR" of a class grade grid after a teacher typed the
//       first bimester's two notes in every row, other notes at each save (bench/GradeClass.h): each
//       save rewrites the bimester average and the annual average of every row and rebuilds every
//       transcript line, in one transaction. `lan_ms` through the proxy, `direct_ms`
//       on the server's machine right after it
//       in every iteration, `ratio` (lan/direct), and the round trips of each save. A class of 35 and
//       one of 110, each in a database of its own.
#include "bench/BenchDatabase.h"
#include "bench/GradeClass.h"

#include "grades/GridRows.h"
#include "tests/support/RoundTrips.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

using namespace tessaly;

namespace network_bench {

constexpr int kYear = 2034;
constexpr int kStatements = 50;

void BM_BoundStatements(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    if (shared->db().scalar(QStringLiteral("select count(*) from cadcliente")).toInt() < kStatements)
        shared->db().exec(QStringLiteral("insert into cadcliente (cliente) select concat('ALUNO ', seq) from seq_1_to_%1")
                              .arg(kStatements));
    const int way = int(state.range(0));
    const bool network = state.range(1) != 0;
    const QString database = shared->settings().database;
    auto db = network ? bench::ConnectOverTheNetwork(state, database, QStringLiteral("bench_bound_lan"))
                      : bench::ConnectOnTheServersMachine(state, database, QStringLiteral("bench_bound_direct"));
    if (!db) return;
    const QString sql = QStringLiteral("select cliente from cadcliente where codcli = :c");
    const int first = db->scalar(QStringLiteral("select min(codcli) from cadcliente")).toInt();
    QSqlQuery kept(db->handle());
    kept.prepare(sql);
    std::vector<double> trips, ms;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        test::RoundTrips counted(*db);
        state.ResumeTiming();
        timer.start();
        for (int i = 0; i < kStatements; ++i) {
            const int codcli = first + i;
            switch (way) {
                case 0: {
                    QSqlQuery fresh(db->handle());
                    fresh.prepare(sql);
                    fresh.bindValue(QStringLiteral(":c"), codcli);
                    fresh.exec();
                    benchmark::DoNotOptimize(bench::ReadToEnd(std::move(fresh)));
                    break;
                }
                case 1:
                    kept.bindValue(QStringLiteral(":c"), codcli);
                    kept.exec();
                    while (kept.next()) benchmark::DoNotOptimize(kept.value(0));
                    break;
                default:
                    benchmark::DoNotOptimize(bench::ReadToEnd(db->read(sql, {{QStringLiteral("c"), codcli}})));
            }
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6 / kStatements);
        state.PauseTiming();
        trips.push_back(double(counted.sinceLast()) / kStatements);
        state.ResumeTiming();
    }
    state.counters["round_trips"] = bench::Median(trips);
    state.counters["ms"] = bench::Median(ms);
}
BENCHMARK(BM_BoundStatements)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"way", "network"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_ClassGradeSaveOnANetwork(benchmark::State& state) {
    const int students = int(state.range(0));
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QString::number(students));
    if (!shared) return;
    const QString database = shared->settings().database;
    auto lan = bench::ConnectOverTheNetwork(state, database, QStringLiteral("bench_grade_save_lan"));
    auto direct =
        lan ? bench::ConnectOnTheServersMachine(state, database, QStringLiteral("bench_grade_save_direct")) : nullptr;
    if (!lan || !direct) return;
    const bench::GradeClass c = bench::EnsureGradeClass(shared->db(), QStringLiteral("REDE"), kYear, students);
    const grades::GridContext ctx = bench::ThreeNoteContext(shared->db(), kYear);
    bench::SettleStatistics(shared->db());
    int round = 0;
    std::vector<double> lanMs, directMs, lanTrips, directTrips;
    QElapsedTimer timer;
    // One save on `db`, from rows changed afresh, timed, with its round trips. The benchmark's time is
    // the save through the proxy.
    const auto save = [&](db::Database& db, std::vector<double>& ms, std::vector<double>& trips, bool timed) {
        const QList<grades::GridRowEdit> edits = bench::ChangedGradeRows(shared->db(), c, ++round);
        bench::WaitForPurge(shared->db());
        test::RoundTrips counted(db);
        if (timed) state.ResumeTiming();
        timer.start();
        grades::SaveGradeGrid(db, grades::ThreeNoteColumns(), c.codturma, c.coddisciplina, edits, ctx);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (timed) state.PauseTiming();
        trips.push_back(double(counted.sinceLast()));
    };
    for (auto _ : state) {
        state.PauseTiming();
        save(*lan, lanMs, lanTrips, true);
        save(*direct, directMs, directTrips, false);
        state.ResumeTiming();
    }
    const double l = bench::Median(lanMs), d = bench::Median(directMs);
    state.counters["lan_ms"] = l;
    state.counters["direct_ms"] = d;
    if (d > 0) state.counters["ratio"] = l / d;
    state.counters["round_trips"] = bench::Median(lanTrips);
    state.counters["direct_round_trips"] = bench::Median(directTrips);
    state.counters["rows"] = students;
}
BENCHMARK(BM_ClassGradeSaveOnANetwork)->Arg(35)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace network_bench
