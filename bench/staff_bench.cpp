// Staff payables.
//
// BM_CommissionPayment: paying a salesperson's 20,000 unpaid commission items (lock, stamp and one
// payable, in one transaction) against one direct update of those rows (`ratio`, no goal).
//
// BM_PaidTitlesWindowOpen: the paid-titles window over a year of 20,000 paid payables beside 20,000
// open ones, as the user opens it and searches the year: the opening's search of the current month,
// then the year's (each: the repair's look for paid titles without a paid amount, the per-account list
// and the totals summed from it; the other tabs are read when shown). Its reference: the per-account
// list of each of those two periods, read to the end (`ratio`; goal: at most 2, however many open
// titles the school has), measured right after the window in each iteration.
// No plainer statement gives that list: the account's sum and the part of it paid to a supplier or an
// employee (the creditor tab's total) need the account and both creditors joined to the period's titles
// and grouped. Written without its join order, the server reads the account's titles first, every one
// it ever had, open ones too, and takes about twice the window's time: the reference is the window's
// own statement (PaidByAccountQuery), read directly.
#include "bench/BenchDatabase.h"

#include "core/Clock.h"
#include "payables/staff/Commissions.h"
#include "payables/staff/PayablesReports.h"
#include "payables/staff/TfrmRelacaoContasPagas.h"
#include "ui/Grid.h"

#include <QDateEdit>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kCommissionItems = 20000;
constexpr int kPaidPayables = 20000;
constexpr int kOpenPayables = 20000;

qint64 EnsureSeller(db::Database& db) {
    if (db.scalar(QStringLiteral("select count(*) from cadfunc where nome = 'BENCH SELLER'")).toInt() == 0) {
        db.exec(QStringLiteral("insert into cadfunc (nome, ativo) values ('BENCH SELLER', 'S')"));
        const qint64 codfunc = db.lastInsertId();
        db.exec(QStringLiteral("insert into pedido (dtpedido, dtfatura, comanda) values (curdate(), curdate(), 77)"));
        const qint64 numped = db.lastInsertId();
        db.exec(QStringLiteral("insert into pedidoitens (numped, codfunc, codprod, qt, vlliq, vlcomissao) "
                               "select %1, %2, 1, 1, 10, 0.30 + (seq mod 7) / 100 from seq_1_to_%3")
                    .arg(numped)
                    .arg(codfunc)
                    .arg(kCommissionItems));
    }
    return db.scalar(QStringLiteral("select min(codfunc) from cadfunc where nome = 'BENCH SELLER'")).toLongLong();
}

void ResetCommissions(db::Database& db, qint64 codfunc) {
    db.exec(QStringLiteral("update pedidoitens set dtpagcomissao = null where codfunc = :f"), {{QStringLiteral("f"), codfunc}});
    db.exec(QStringLiteral("delete from contaspagar where codfunc = :f"), {{QStringLiteral("f"), codfunc}});
}

// The reference: one update stamping the same rows.
void CommissionPlainUpdate(db::Database& db, qint64 seller) {
    db.exec(QStringLiteral("update pedidoitens set dtpagcomissao = curdate() where codfunc = :f and dtpagcomissao is null"),
            {{QStringLiteral("f"), seller}});
}

void BM_CommissionPayment(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const qint64 seller = EnsureSeller(db);
    // What the list shows the treasurer: the seller's whole sum, the same after every reset.
    ResetCommissions(db, seller);
    Money shown;
    for (const payables::CommissionDue& due : payables::CommissionsDue(db))
        if (due.codfunc == seller) shown = due.total;
    bench::TimeBesideReference(
        state, [&] { ResetCommissions(db, seller); },
        [&] {
            benchmark::DoNotOptimize(
                payables::PayCommission(db, seller, shown, QStringLiteral("1"), QStringLiteral("BENCH")).items);
        },
        [&] { CommissionPlainUpdate(db, seller); });
    state.SetItemsProcessed(state.iterations() * kCommissionItems);
}
// Iterations counted by the clock: the benchmark's own processor time is a small part of it (the
// server does the writing), and counted by it the benchmark would run for minutes.
BENCHMARK(BM_CommissionPayment)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference alone.
void BM_CommissionPlainUpdate(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const qint64 seller = EnsureSeller(db);
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) {
        state.PauseTiming();
        ResetCommissions(db, seller);
        state.ResumeTiming();
        trips.measure([&] { CommissionPlainUpdate(db, seller); });
    }
    state.SetItemsProcessed(state.iterations() * kCommissionItems);
}
BENCHMARK(BM_CommissionPlainUpdate)->Unit(benchmark::kMillisecond);

// A year of paid supplier payables and as many open ones, due next year.
void EnsurePaidYear(db::Database& db) {
    if (db.scalar(QStringLiteral("select count(*) from contaspagar where historico = 'BENCH PAGO'")).toInt() >= kPaidPayables)
        return;
    db.exec(QStringLiteral("insert into cadfornec (fornecedor, fantasia) values ('BENCH PAGO', 'BENCH PAGO')"));
    db.exec(QStringLiteral("insert into cadcontagerencial (descricao, despesa) values ('BENCH PAGO', 'S')"));
    db.exec(QStringLiteral("insert into contaspagar (codfornec, codconta, historico, valor, vlpago, vljuros, vldesconto, "
                           "dtlancamento, dtvencimento, dtpagamento) "
                           "select (select min(codfornec) from cadfornec where fornecedor = 'BENCH PAGO'), "
                           "(select min(codconta) from cadcontagerencial where descricao = 'BENCH PAGO'), 'BENCH PAGO', "
                           "10 + seq mod 900, 10 + seq mod 900, 0, 0, makedate(year(curdate()), 1 + seq mod 360), "
                           "makedate(year(curdate()), 1 + seq mod 365), makedate(year(curdate()), 1 + seq mod 365) "
                           "from seq_1_to_%1")
                .arg(kPaidPayables));
    db.exec(QStringLiteral("insert into contaspagar (codfornec, codconta, historico, valor, vljuros, vldesconto, "
                           "dtlancamento, dtvencimento) "
                           "select (select min(codfornec) from cadfornec where fornecedor = 'BENCH PAGO'), "
                           "(select min(codconta) from cadcontagerencial where descricao = 'BENCH PAGO'), 'BENCH ABERTO', "
                           "10 + seq mod 900, 0, 0, makedate(year(curdate()), 1 + seq mod 360), "
                           "makedate(year(curdate()) + 1, 1 + seq mod 365) from seq_1_to_%1")
                .arg(kOpenPayables));
}

QDate YearStart() { return QDate(Clock::today().year(), 1, 1); }
QDate YearEnd() { return QDate(Clock::today().year(), 12, 31); }
QDate MonthStart() { return QDate(Clock::today().year(), Clock::today().month(), 1); }
QDate MonthEnd() { return MonthStart().addMonths(1).addDays(-1); }

// The reference: the per-account list of the period (the window's rows and columns, in its order),
// every value read; the rows read.
qint64 PerAccountList(db::Database& db, const QDate& from, const QDate& to) {
    const auto [sql, params] = payables::PaidByAccountQuery(from, to);
    return bench::ReadEveryValue(db.read(sql, params));
}

void BM_PaidTitlesWindowOpen(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    EnsurePaidYear(db);
    Clock::reset();
    qint64 rows = 0, referenceRows = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            payables::TfrmRelacaoContasPagas window;
            window.fromBox()->setDate(YearStart());
            window.toBox()->setDate(YearEnd());
            window.btnPesquisarClick();
            rows = window.model(payables::TfrmRelacaoContasPagas::Synthetic)->rowCount();
        },
        [&] {
            PerAccountList(db, MonthStart(), MonthEnd());
            referenceRows = PerAccountList(db, YearStart(), YearEnd());
        });
    if (rows != referenceRows) state.SkipWithError("the window and its reference listed different rows");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PaidTitlesWindowOpen)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_PaidTitlesPerAccountList(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    EnsurePaidYear(db);
    qint64 rows = 0;
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state)
        trips.measure([&] {
            PerAccountList(db, MonthStart(), MonthEnd());
            rows = PerAccountList(db, YearStart(), YearEnd());
        });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PaidTitlesPerAccountList)->Unit(benchmark::kMillisecond);

}  // namespace
