// Title maintenance and reclassification over a whole school's titles (12,000 open, 30,000 settled):
// the maintenance window's receivable list read to the end against one plain SELECT of the same rows;
// "Reclassificar Todas" of 12,000 titles against one plain UPDATE of them.
#include "bench/BenchDatabase.h"

#include "receivables/Reclassification.h"
#include "receivables/TfrmManutencaoTitulos.h"
#include "ui/Grid.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kOpen = 12000;
constexpr int kSettled = 30000;
constexpr int kFirstAccount = 9901;
constexpr int kSecondAccount = 9902;

// 1,500 students with 8 open titles each in account 9901, due in January 2025, and 20 settled ones due in 2024.
bool EnsureSchoolTitles(benchmark::State& state, db::Database& db) {
    if (!bench::EnsureStudents(state, 1500)) return false;
    if (db.scalar(QStringLiteral("select count(*) from contasreceber where historico = 'BENCH MANUT'")).toInt() >=
        kOpen + kSettled)
        return true;
    db.exec(QStringLiteral("insert ignore into cadmoeda (codmoeda, moeda, tipo) values (9900, 'BENCH', 'DI')"));
    db.exec(QStringLiteral("insert ignore into cadcontagerencial (codconta, descricao) values (%1, 'BENCH A'), "
                           "(%2, 'BENCH B')")
                .arg(kFirstAccount)
                .arg(kSecondAccount));
    db.exec(QStringLiteral("insert into contasreceber (codcli, numped, parcela, vlliq, dtfaturamento, dtvencimento, "
                           "dtquitacao, moeda, codconta, historico) "
                           "select c.codcli, 100000 + s.seq, concat(s.seq mod 28, '/28'), 100 + s.seq mod 300, "
                           "'2024-12-01', makedate(if(s.seq > %1, 2024, 2025), 1 + s.seq mod 28), "
                           "if(s.seq > %1, makedate(2024, 1 + s.seq mod 360), null), 9900, %2, 'BENCH MANUT' "
                           "from seq_1_to_%3 s join (select codcli, row_number() over (order by codcli) n "
                           "from cadcliente) c on c.n = 1 + s.seq mod 1500")
                .arg(kOpen)
                .arg(kFirstAccount)
                .arg(kOpen + kSettled));
    return true;
}

// The reference of the list: the same rows by one plain SELECT read to the end; the rows read.
qint64 MaintenanceReceivablePlainSelect(db::Database& db) {
    return bench::ReadToEnd(db.exec(
        QStringLiteral("select c.codcli, c.cliente, c.fantasia, r.vlliq, r.dtfaturamento, r.dtvencimento, "
                       "r.dtquitacao, r.codrec, r.numped from contasreceber r join cadcliente c "
                       "on c.codcli = r.codcli order by c.cliente, r.codrec")));
}

// The reference of "Reclassificar Todas": one plain UPDATE of the same titles by their account and
// due date.
void ReclassifyPlainUpdate(db::Database& db, int from, int to) {
    db.exec(QStringLiteral("update contasreceber set codconta = :to where codconta = :from and "
                           "dtvencimento between '2025-01-01' and '2025-01-31'"),
            {{QStringLiteral("to"), to}, {QStringLiteral("from"), from}});
}

void BM_MaintenanceReceivableList(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureSchoolTitles(state, shared->db())) return;
    qint64 rows = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            receivables::TfrmManutencaoTitulos window;
            window.receivables()->fetchAll();
            rows = window.receivables()->rowCount();
        },
        [&] { MaintenanceReceivablePlainSelect(shared->db()); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MaintenanceReceivableList)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_MaintenanceReceivablePlainSelect(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureSchoolTitles(state, shared->db())) return;
    qint64 rows = 0;
    bench::RoundTripsPerIteration trips(state, shared->db());
    for (auto _ : state) trips.measure([&] { rows = MaintenanceReceivablePlainSelect(shared->db()); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MaintenanceReceivablePlainSelect)->Unit(benchmark::kMillisecond);

// "Reclassificar Todas" of the 12,000 open titles due in January to the other account; the
// reference, right after it, moves them back.
void BM_ReclassifyAll(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureSchoolTitles(state, shared->db())) return;
    receivables::ReclassificationSearch s;
    s.byDueDate = true;
    s.from = QDate(2025, 1, 1);
    s.to = QDate(2025, 1, 31);
    s.codconta = kFirstAccount;
    int changed = 0;
    bench::TimeBesideReference(
        state, {}, [&] { changed = receivables::ReclassifyAll(shared->db(), s, kSecondAccount); },
        [&] { ReclassifyPlainUpdate(shared->db(), kSecondAccount, kFirstAccount); });
    state.counters["rows"] = changed;
}
// Iterations counted by the clock: the benchmark's own processor time is a small part of it (the
// server does the writing), and counted by it the benchmark would run for minutes.
BENCHMARK(BM_ReclassifyAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference alone, back and forth between the two accounts.
void BM_ReclassifyPlainUpdate(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureSchoolTitles(state, shared->db())) return;
    int from = kFirstAccount, to = kSecondAccount;
    bench::RoundTripsPerIteration trips(state, shared->db());
    for (auto _ : state) {
        trips.measure([&] { ReclassifyPlainUpdate(shared->db(), from, to); });
        std::swap(from, to);
    }
}
BENCHMARK(BM_ReclassifyPlainUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
