// Sales: the order lookup and the cancellation list opened over 20,000 orders against one plain
// SELECT of the same rows read to the end, right after each window in every iteration (`ratio`, which
// has no goal: it shows what the window adds); and one item added to an order of 200 items against one
// added to an empty order (the statements counted: the same number whatever the order's size).
#include "bench/BenchDatabase.h"
#include "tests/support/RoundTrips.h"

#include "core/Clock.h"
#include "receivables/sales/SaleOrders.h"
#include "receivables/sales/TfrmConsultaPedidos.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace tessaly;
using namespace tessaly::receivables::sales;

namespace {

constexpr int kOrders = 20000;
const QDate kFirst(2025, 1, 1);
const QDate kLast(2025, 12, 31);

// 20,000 counter orders of 2025 over the students, half of them billed.
bool EnsureOrders(benchmark::State& state, db::Database& db) {
    if (!bench::EnsureStudents(state, 2000)) return false;
    if (db.scalar(QStringLiteral("select count(*) from pedido where obsinterna = 'BENCH'")).toInt() >= kOrders)
        return true;
    db.exec(QStringLiteral("insert into pedido (codcli, dtpedido, dtfatura, vlliquido, obsinterna) "
                           "select c.codcli, makedate(2025, 1 + s.seq mod 365), "
                           "if(s.seq mod 2 = 0, makedate(2025, 1 + s.seq mod 365), null), 10 + s.seq mod 500, 'BENCH' "
                           "from seq_1_to_%1 s join (select codcli, row_number() over (order by codcli) - 1 as k "
                           "from cadcliente) c on c.k = s.seq mod 2000")
                .arg(kOrders));
    return true;
}

void BM_OrderLookup(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureOrders(state, shared->db())) return;
    Clock::reset();
    qint64 rows = 0;
    qint64 plainRows = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            TfrmConsultaPedidos window;
            window.firstDateEdit()->setText(QStringLiteral("01/01/2025"));
            window.lastDateEdit()->setText(QStringLiteral("31/12/2025"));
            window.btnPesquisarClick();
            window.model()->fetchAll();
            rows = window.model()->rowCount();
        },
        [&] { plainRows = bench::ReadToEnd(shared->db().exec(OrdersOfPeriodSql(), {{"inicio", kFirst}, {"fim", kLast}})); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OrderLookup)->Unit(benchmark::kMillisecond);

void BM_OrderLookupPlainSelect(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureOrders(state, shared->db())) return;
    qint64 rows = 0;
    bench::RoundTripsPerIteration trips(state, shared->db());
    for (auto _ : state)
        trips.measure([&] {
            rows = bench::ReadToEnd(shared->db().exec(OrdersOfPeriodSql(), {{"inicio", kFirst}, {"fim", kLast}}));
        });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OrderLookupPlainSelect)->Unit(benchmark::kMillisecond);

void BM_CancellationList(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureOrders(state, shared->db())) return;
    qint64 rows = 0;
    qint64 plainRows = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            TfrmCancelPedidos window;
            window.model()->fetchAll();
            rows = window.model()->rowCount();
        },
        [&] { plainRows = bench::ReadToEnd(shared->db().exec(UnbilledOrdersSql())); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CancellationList)->Unit(benchmark::kMillisecond);

void BM_CancellationListPlainSelect(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsureOrders(state, shared->db())) return;
    qint64 rows = 0;
    bench::RoundTripsPerIteration trips(state, shared->db());
    for (auto _ : state) trips.measure([&] { rows = bench::ReadToEnd(shared->db().exec(UnbilledOrdersSql())); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CancellationListPlainSelect)->Unit(benchmark::kMillisecond);

qint64 statementsSoFar(db::Database& db) {
    return db
        .scalar(QStringLiteral("select variable_value from information_schema.session_status "
                               "where variable_name = 'QUESTIONS'"))
        .toLongLong();
}

// One item added to an order that holds `state.range(0)` items; "statements" counts what it ran.
void BM_AddSaleItem(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    db.exec(
        QStringLiteral("insert into cadprod (descricao, revenda, punit, pcusto, percomis) "
                       "values ('BENCH ITEM', 'S', 2.50, 1.00, 3)"));
    const int codprod = int(db.lastInsertId());
    const qint64 numped = OpenSaleOrder(db, QStringLiteral("1"));
    NewSaleItem item;
    item.numped = numped;
    item.codprod = codprod;
    item.qt = Fixed4::fromInt(1);
    item.price = Money::parse(QStringLiteral("2,50"));
    item.codcli = 1;
    item.codusur = QStringLiteral("1");
    // The lines already there are of the same product, so the item rule recomputes all of them.
    for (int i = 0; i < state.range(0); ++i) AddSaleItem(db, item);
    qint64 statements = 0, trips = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::RoundTrips counted(db);
        const qint64 start = statementsSoFar(db);
        state.ResumeTiming();
        AddSaleItem(db, item);
        state.PauseTiming();
        statements = statementsSoFar(db) - start - 1;
        trips = counted.sinceLast() - 2;  // less the statement count's two readings
        db.exec(QStringLiteral("delete from pedidoitens where numped = :n order by iditem desc limit 1"),
                {{"n", numped}});
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["round_trips"] = double(trips);
    db.exec(QStringLiteral("delete from pedidoitens where numped = :n"), {{"n", numped}});
    db.exec(QStringLiteral("delete from pedido where numped = :n"), {{"n", numped}});
    db.exec(QStringLiteral("delete from cadprod where codprod = :p"), {{"p", codprod}});
}
BENCHMARK(BM_AddSaleItem)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
