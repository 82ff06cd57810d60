// A whole school's tuition corrections: 1,000 students with 12 open booklet instalments each.
// - The increase (RaiseTuition: one set-based update in exact decimals, in a transaction) against
//   one plain update of the same rows. Reported: both times and their ratio (expected at most 2).
// - The waiver list (its statement, every row read) against a plain join reading the same
//   rows and columns in no particular order.
//   Reported: both times and their ratio (expected at most 1.5).
#include "bench/BenchDatabase.h"

#include "receivables/TuitionCorrections.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace tessaly;
using namespace tessaly::receivables;

namespace {

bool EnsureTitles(benchmark::State& state, db::Database** out) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return false;
    db::Database& db = shared->db();
    *out = &db;
    if (db.scalar(QStringLiteral("select count(*) from contasreceber where codcli > 950000")).toInt() >= 12000)
        return true;
    db.exec(QStringLiteral("insert into cadcliente (codcli, cliente, mae, pai, cpf) "
                           "select 950000 + seq, concat('ALUNO ', seq), concat('MAE ', seq), concat('PAI ', seq), "
                           "lpad(seq, 11, '0') from seq_1_to_1000"));
    db.exec(QStringLiteral(
        "insert into contasreceber (numped, codcli, parcela, vltotal, vlliq, dtfaturamento, dtvencimento, moeda, "
        "moedaorig, acertado) "
        "select 950000 + c.seq, 950000 + c.seq, concat(k.seq, '/12'), 350, 350, '2025-01-10', "
        "date_add('2025-02-10', interval k.seq - 1 month), (select moedacarne from cadparametos limit 1), 'CARNE', 'S' "
        "from seq_1_to_1000 c join seq_1_to_12 k"));
    return true;
}

double Seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_WholeSchoolIncrease(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureTitles(state, &db)) return;
    double serviceMs = 0;
    double plainMs = 0;
    bench::SettleStatistics(*db);
    for (auto _ : state) {
        bench::WaitForPurge(*db);
        QElapsedTimer timer;
        timer.start();
        const int raised = RaiseTuition(*db, *ParseIncreasePercent(QStringLiteral("1")), QDate(2025, 1, 1));
        const double service = Seconds(timer);
        if (raised < 12000) {
            state.SkipWithError("the titles were not raised");
            return;
        }
        bench::WaitForPurge(*db);
        timer.restart();
        {
            db::Transaction tx(*db);
            db->exec(QStringLiteral("update contasreceber set vlliq = vlliq + 1 where codcli > 950000"));
            tx.commit();
        }
        const double plain = Seconds(timer);
        state.SetIterationTime(service);
        serviceMs += service * 1000;
        plainMs += plain * 1000;
    }
    state.counters["service_ms"] = serviceMs / double(state.iterations());
    state.counters["plain_ms"] = plainMs / double(state.iterations());
    state.counters["ratio"] = serviceMs / plainMs;
}
BENCHMARK(BM_WholeSchoolIncrease)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int ReadAll(QSqlQuery query) {
    int n = 0;
    while (query.next()) ++n;
    return n;
}

void BM_WaiverList(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureTitles(state, &db)) return;
    double listMs = 0;
    double plainMs = 0;
    bench::SettleStatistics(*db);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto [sql, params] = WaiverListStatement(WaiverFilter::Aluno, QString());
        const int listed = ReadAll(db->exec(sql, params));
        const double list = Seconds(timer);
        if (listed < 12000) {
            state.SkipWithError("the waiver list is short");
            return;
        }
        timer.restart();
        // The same rows and columns, read by a plain join in no particular order.
        ReadAll(db->exec(QStringLiteral(
            "select cadcliente.codcli, cadcliente.cliente, cadmoeda.parcela, contasreceber.dtfaturamento, "
            "contasreceber.dtvencimento, contasreceber.vlliq, contasreceber.codrec, cadmoeda.moeda, cadcliente.mae, "
            "cadcliente.pai, contasreceber.parcela from contasreceber, cadcliente, cadmoeda "
            "where cadcliente.codcli = contasreceber.codcli and contasreceber.moeda = cadmoeda.codmoeda "
            "and contasreceber.dtquitacao is null")));
        const double plain = Seconds(timer);
        state.SetIterationTime(list);
        listMs += list * 1000;
        plainMs += plain * 1000;
    }
    state.counters["list_ms"] = listMs / double(state.iterations());
    state.counters["plain_ms"] = plainMs / double(state.iterations());
    state.counters["ratio"] = listMs / plainMs;
}
BENCHMARK(BM_WaiverList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
