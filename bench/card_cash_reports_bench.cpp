// Card settlement of N open card titles (SettleCardPeriod) against one direct update of the same
// rows; the cash book and the cash flow over a school year of movements against one plain select
// of the same rows. Reported: both times and their ratio (aims: at most 3 for the settlement, at
// most 2 for the reports).
#include "bench/BenchDatabase.h"

#include "cashdesk/CardSettlement.h"
#include "cashdesk/CashReports.h"
#include "ui/Grid.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kBenchCardMeans = 903;

void OpenCardTitles(db::Database& db, int titles) {
    db.exec(QStringLiteral("delete from contasreceber where codcli between 910001 and 910500"));
    db.exec(QStringLiteral("delete from contaspagar where historico like 'LANÇAMENTO REF. TAXA%BANCADA'"));
    db.exec(QStringLiteral("delete from cadmoeda where codmoeda = %1").arg(kBenchCardMeans));
    db.exec(QStringLiteral("insert into cadmoeda (codmoeda, moeda, txadministrativa, tipo) values (%1, 'CARTAO BANCADA', "
                           "3.5, 'CC')")
                .arg(kBenchCardMeans));
    db.exec(QStringLiteral("insert into contasreceber (numped, codcli, parcela, vlliq, vltotal, txadministrativa, "
                           "dtfaturamento, dtvencimento, moeda) select seq, 910001 + mod(seq, 500), '1/1', "
                           "10 + mod(seq, 900) / 7, 10 + mod(seq, 900) / 7, 1 + mod(seq, 4) * 0.99, '2025-05-01', "
                           "'2025-06-10', %2 from seq_1_to_%1")
                .arg(titles)
                .arg(kBenchCardMeans));
}

void BM_CardSettlement(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const int titles = int(state.range(0));
    const QDate day(2025, 6, 10);
    double settleMs = 0, directMs = 0;
    bench::SettleStatistics(db);
    for (auto _ : state) {
        OpenCardTitles(db, titles);
        bench::WaitForPurge(db);
        QElapsedTimer timer;
        timer.start();
        db.exec(QStringLiteral(
                    "update contasreceber set dtquitacao = :d, moeda = 1, vltotal = vlliq, codbanco = 2, "
                    "vlliq = truncate(vlliq * (100 - txadministrativa) / 100, 2) where moeda = :m and dtquitacao is null "
                    "and dtvencimento between :d1 and :d2"),
                {{"d", day}, {"m", kBenchCardMeans}, {"d1", day}, {"d2", day}});
        const double direct = double(timer.nsecsElapsed()) / 1e9;
        OpenCardTitles(db, titles);
        bench::WaitForPurge(db);
        timer.restart();
        const cashdesk::CardSettlementOutcome out =
            cashdesk::SettleCardPeriod(db, day, day, {1, 1, QStringLiteral("ADMIN"), 1});
        const double settle = double(timer.nsecsElapsed()) / 1e9;
        if (out.settled != titles) state.SkipWithError("the settlement missed titles");
        state.SetIterationTime(settle);
        settleMs += settle * 1000;
        directMs += direct * 1000;
    }
    state.counters["settle_ms"] = settleMs / double(state.iterations());
    state.counters["direct_ms"] = directMs / double(state.iterations());
    state.counters["ratio"] = settleMs / directMs;
}
BENCHMARK(BM_CardSettlement)->Arg(5000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The plain select reads the same rows, every value, with the same names (the joins that bring them), without
// the report's parts, ordering and totals.
// A school year: 1,000 students paying 12 instalments in cash, closed; 3,000 paid and 600 open
// supplier payables.
void SchoolYearOfMovements(db::Database& db) {
    if (db.scalar(QStringLiteral("select count(*) from contasreceber where codcli between 920001 and 921000")).toInt() > 0)
        return;
    db.exec(QStringLiteral("delete from cadcliente where codcli between 920001 and 921000"));
    db.exec(QStringLiteral("insert into cadcliente (codcli, cliente) select 920000 + seq, concat('ALUNO DO ANO ', seq) "
                           "from seq_1_to_1000"));
    db.exec(QStringLiteral("insert ignore into cadcontagerencial (codconta, descricao) values (920, 'MENSALIDADE BANCADA')"));
    db.exec(QStringLiteral("insert ignore into cadfornec (codfornec, fornecedor) values (920, 'FORNECEDOR BANCADA')"));
    db.exec(QStringLiteral("update cadparametos set moedadinheiro = 1"));
    db.exec(QStringLiteral(
        "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, dtquitacao, "
        "cxencerrado, moeda, codconta) select seq, 920001 + mod(seq, 1000), concat(1 + mod(seq, 12), '/12'), "
        "350 + mod(seq, 50), '2025-01-15', '2025-01-10' + interval mod(seq, 12) month, "
        "if(mod(seq, 10) = 0, null, '2025-01-08' + interval mod(seq, 12) month), '2025-01-20', 1, 920 "
        "from seq_1_to_12000"));
    db.exec(QStringLiteral(
        "insert into contaspagar (codfornec, historico, valor, vlpago, dtvencimento, dtpagamento, quitado, codconta, "
        "tipo) select 920, 'COMPRA BANCADA', 40 + mod(seq, 300), if(mod(seq, 6) = 0, null, 40 + mod(seq, 300)), "
        "'2025-01-05' + interval mod(seq, 360) day, if(mod(seq, 6) = 0, null, '2025-01-05' + interval mod(seq, 360) day), "
        "if(mod(seq, 6) = 0, 'N', 'S'), 920, 'A' from seq_1_to_3600"));
}

void BM_CashReportsOverAYear(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    SchoolYearOfMovements(db);
    const bool flow = state.range(0) == 1;
    const QDate from(2025, 1, 1), to(2025, 12, 31);
    const db::Params period{{"d1", from}, {"d2", to}};
    double reportMs = 0, plainMs = 0;
    int lines = 0;
    bench::SettleStatistics(db);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int plain = flow
            ? bench::ReadEveryValue(db.exec(QStringLiteral(
                  "select r.dtvencimento, r.codrec, c.cliente, r.vlliq, r.codcaixa from contasreceber r join cadcliente c "
                  "on c.codcli = r.codcli where r.dtquitacao is null and r.dtvencimento between :d1 and :d2 union all "
                  "select dtvencimento, coddebito, historico, valor, codcaixa from contaspagar where dtpagamento is null "
                  "and dtvencimento between :d3 and :d4"),
                  {{"d1", from}, {"d2", to}, {"d3", from}, {"d4", to}}))
            : bench::ReadEveryValue(db.exec(QStringLiteral(
                  "select r.codrec, r.dtquitacao, r.codcli, c.cliente, g.descricao, r.vlliq, 0 from contasreceber r "
                  "join cadcliente c on c.codcli = r.codcli join cadcontagerencial g on g.codconta = r.codconta "
                  "where r.dtquitacao between :d1 and :d2 union all select p.coddebito, p.dtpagamento, p.codfornec, "
                  "f.fornecedor, p.historico, 0, p.vlpago from contaspagar p join cadfornec f on f.codfornec = p.codfornec "
                  "where p.quitado = 'S' and p.dtpagamento between :d3 and :d4"),
                  {{"d1", from}, {"d2", to}, {"d3", from}, {"d4", to}}));
        const double direct = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        // As the window does: the list loaded whole into its model, the totals summed from it.
        ui::QueryModel model;
        model.load(flow ? cashdesk::CashFlowSql() : cashdesk::CashBookSql(false), cashdesk::CashPeriodParams(from, to), &db);
        if (flow)
            benchmark::DoNotOptimize(cashdesk::SumCashFlow(model));
        else
            benchmark::DoNotOptimize(cashdesk::SumCashBook(model));
        const double report = double(timer.nsecsElapsed()) / 1e9;
        lines = model.rowCount();
        if (lines == 0 || plain == 0) state.SkipWithError("no movements read");
        state.SetIterationTime(report);
        reportMs += report * 1000;
        plainMs += direct * 1000;
    }
    state.SetLabel(flow ? "cash flow" : "cash book");
    state.counters["lines"] = lines;
    state.counters["report_ms"] = reportMs / double(state.iterations());
    state.counters["plain_ms"] = plainMs / double(state.iterations());
    state.counters["ratio"] = reportMs / plainMs;
}
BENCHMARK(BM_CashReportsOverAYear)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
