// Payables: a series of 1,000 instalments written by the service (one transaction, one multi-row
// insert) against the same rows written by one plain multi-row insert; and the payment browser opened
// over 20,000 payables against one SELECT of the same rows read to the end. Each reference runs right
// after the service or the window in every iteration (`ratio`, which has no goal: it shows what they add).
#include "bench/BenchDatabase.h"

#include "core/Clock.h"
#include "payables/PayableTitle.h"
#include "payables/PayablesQuery.h"
#include "payables/TfrmBaixaDeTituloAPagar.h"
#include "ui/Grid.h"

#include <QSqlQuery>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kInstalments = 1000;
constexpr int kPayables = 20000;

struct Codes {
    qint64 supplier = 0;
    qint64 account = 0;
};

Codes EnsureSupplier(db::Database& db) {
    if (db.scalar(QStringLiteral("select count(*) from cadfornec where fornecedor = 'BENCH'")).toInt() == 0) {
        db.exec(QStringLiteral("insert into cadfornec (fornecedor, fantasia) values ('BENCH', 'BENCH')"));
        db.exec(QStringLiteral("insert into cadcontagerencial (descricao, despesa) values ('BENCH', 'S')"));
    }
    return {db.scalar(QStringLiteral("select min(codfornec) from cadfornec where fornecedor = 'BENCH'")).toLongLong(),
            db.scalar(QStringLiteral("select min(codconta) from cadcontagerencial where descricao = 'BENCH'")).toLongLong()};
}

payables::InstalmentSeries Series(const Codes& c) {
    payables::InstalmentSeries s;
    s.codfornec = c.supplier;
    s.codconta = int(c.account);
    s.historico = QStringLiteral("SERIE DE TESTE");
    s.firstDue = QDate(2025, 1, 31);
    s.count = kInstalments;
    s.mode = payables::StepMode::Days;
    s.days = 1;
    s.valor = Money::fromCents(12345);
    s.issued = QDate(2025, 1, 10);
    s.login = QStringLiteral("BENCH");
    s.userCode = QStringLiteral("1");
    return s;
}

// The reference of a series: the same 1,000 rows as literal values in one statement.
QString PlainInsertSql(const Codes& c) {
    const QList<QDate> due = payables::InstalmentDueDates(QDate(2025, 1, 31), kInstalments, payables::StepMode::Days, 1);
    QStringList rows;
    for (const QDate& d : due)
        rows << QStringLiteral("(%1, %2, 'SERIE DE TESTE', '%3', 123.45, 0, '2025-01-10', 'A', curdate(), 'BENCH', 1, 0)")
                    .arg(c.supplier)
                    .arg(c.account)
                    .arg(d.toString(Qt::ISODate));
    return QStringLiteral("insert into contaspagar (codfornec, codconta, historico, dtvencimento, valor, "
                          "numnota, dtemissaonf, tipo, dtlancamento, Usuario, codusuario, CodFilial) values ") +
           rows.join(QStringLiteral(", "));
}

void PlainInsert(db::Database& db, const QString& sql) {
    db.exec(QStringLiteral("start transaction"));
    db.exec(sql);
    db.exec(QStringLiteral("commit"));
}

void DeleteSeries(db::Database& db) { db.exec(QStringLiteral("delete from contaspagar where Usuario = 'BENCH'")); }

void BM_InstalmentSeries(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const Codes c = EnsureSupplier(db);
    const payables::InstalmentSeries s = Series(c);
    const QString plain = PlainInsertSql(c);
    bench::TimeBesideReference(
        state, [&] { DeleteSeries(db); }, [&] { benchmark::DoNotOptimize(payables::InsertInstalments(db, s)); },
        [&] { PlainInsert(db, plain); });
    DeleteSeries(db);
    state.SetItemsProcessed(state.iterations() * kInstalments);
}
// Iterations counted by the clock: the benchmark's own processor time is a small part of it (the
// server does the writing), and counted by it the benchmark would run for minutes.
BENCHMARK(BM_InstalmentSeries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference alone.
void BM_InstalmentSeriesPlainInsert(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const QString sql = PlainInsertSql(EnsureSupplier(db));
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) {
        trips.measure([&] { PlainInsert(db, sql); });
        state.PauseTiming();
        DeleteSeries(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInstalments);
}
BENCHMARK(BM_InstalmentSeriesPlainInsert)->Unit(benchmark::kMillisecond);

// 20,000 open supplier payables due in the current year.
bool EnsurePayables(benchmark::State& state, db::Database& db) {
    const Codes c = EnsureSupplier(db);
    if (db.scalar(QStringLiteral("select count(*) from contaspagar where historico = 'BENCH BROWSER'")).toInt() >= kPayables)
        return true;
    db.exec(QStringLiteral("insert into contaspagar (codfornec, codconta, historico, valor, dtlancamento, dtvencimento) "
                           "select %1, %2, 'BENCH BROWSER', 10 + seq mod 900, makedate(year(curdate()), 1 + seq mod 360), "
                           "makedate(year(curdate()), 1 + seq mod 365) from seq_1_to_%3")
                .arg(c.supplier)
                .arg(c.account)
                .arg(kPayables));
    (void)state;
    return true;
}

// The reference of the browser: its statement run alone and read to the end; the rows read.
qint64 PaymentBrowserPlainSelect(db::Database& db) {
    payables::PayablesFilter f;
    const int year = Clock::today().year();
    f.from = QDate(year, 1, 1);
    f.to = QDate(year, 12, 31);
    f.today = Clock::today();
    const auto [sql, params] = payables::BuildPayablesQuery(f);
    return bench::ReadToEnd(db.exec(sql, params));
}

void BM_PaymentBrowserOpen(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsurePayables(state, shared->db())) return;
    Clock::reset();
    qint64 rows = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            payables::TfrmBaixaDeTituloAPagar window;
            rows = window.activeModel()->rowCount();
        },
        [&] { PaymentBrowserPlainSelect(shared->db()); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PaymentBrowserOpen)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_PaymentBrowserPlainSelect(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !EnsurePayables(state, shared->db())) return;
    qint64 rows = 0;
    bench::RoundTripsPerIteration trips(state, shared->db());
    for (auto _ : state) trips.measure([&] { rows = PaymentBrowserPlainSelect(shared->db()); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PaymentBrowserPlainSelect)->Unit(benchmark::kMillisecond);

}  // namespace
