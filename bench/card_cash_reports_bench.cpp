// Card settlement of N open card titles (SettleCardPeriod) against one direct update of the same
// rows (`ratio`; goal: at most 3); the cash book and the cash flow over a school year of movements, as
// their windows read them (the list loaded whole into its model, the totals summed from it), against
// the plainest statement that gives the same lines, columns and order, read to the end (`ratio`;
// goal: at most 2). Each reference runs right after the work in every iteration.
#include "bench/BenchDatabase.h"

#include "cashdesk/CardSettlement.h"
#include "cashdesk/CashReports.h"
#include "ui/Grid.h"

#include <QSqlQuery>

#include <algorithm>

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
    int settled = titles;
    bench::TimeBesideReference(
        state, [&] { OpenCardTitles(db, titles); },
        [&] {
            const cashdesk::Cashier who{1, 1, QStringLiteral("ADMIN"), 1};
            settled = std::min(settled, cashdesk::SettleCardPeriod(db, day, day, who).settled);
        },
        [&] {
            db.exec(QStringLiteral(
                        "update contasreceber set dtquitacao = :d, moeda = 1, vltotal = vlliq, codbanco = 2, "
                        "vlliq = truncate(vlliq * (100 - txadministrativa) / 100, 2) where moeda = :m "
                        "and dtquitacao is null and dtvencimento between :d1 and :d2"),
                    {{"d", day}, {"m", kBenchCardMeans}, {"d1", day}, {"d2", day}});
        });
    if (settled != titles) state.SkipWithError("the settlement missed titles");
}
BENCHMARK(BM_CardSettlement)->Arg(5000)->Iterations(5)->Unit(benchmark::kMillisecond);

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

// The references: the lines of the year's movements with the report's columns, in its order, from
// the parts that hold them (the school's cash receipts with their account and the paid supplier
// payables; the open receivables past a cash closing and the open supplier payables), every value read.
qint64 CashBookDirectly(db::Database& db, const QDate& from, const QDate& to) {
    return bench::ReadEveryValue(db.read(
        QStringLiteral("select r.codrec lanc, r.dtquitacao data, r.codcli codigo, c.cliente origem_destino, "
                       "g.descricao historico, r.vlliq entrada, 0 saida from contasreceber r "
                       "join cadcliente c on c.codcli = r.codcli join cadcontagerencial g on g.codconta = r.codconta "
                       "where r.moeda = 1 and r.dtquitacao between :d1 and :d2 "
                       "union all select p.coddebito, p.dtpagamento, p.codfornec, f.fornecedor, p.historico, 0, "
                       "p.vlpago from contaspagar p join cadfornec f on f.codfornec = p.codfornec "
                       "where p.quitado = 'S' and p.dtpagamento between :d3 and :d4 order by data, lanc"),
        {{"d1", from}, {"d2", to}, {"d3", from}, {"d4", to}}));
}

qint64 CashFlowDirectly(db::Database& db, const QDate& from, const QDate& to) {
    return bench::ReadEveryValue(db.read(
        QStringLiteral("select r.dtvencimento dtmovimento, r.codrec lancamento, c.cliente historico, r.vlliq valor, "
                       "'C' tipo, r.codcaixa from contasreceber r join cadcliente c on c.codcli = r.codcli "
                       "where r.dtquitacao is null and r.cxencerrado is not null "
                       "and r.dtvencimento between :d1 and :d2 "
                       "union all select dtvencimento, coddebito, historico, -valor, 'D', codcaixa from contaspagar "
                       "where dtpagamento is null and dtvencimento between :d3 and :d4 order by dtmovimento"),
        {{"d1", from}, {"d2", to}, {"d3", from}, {"d4", to}}));
}

void BM_CashReportsOverAYear(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    SchoolYearOfMovements(db);
    const bool flow = state.range(0) == 1;
    const QDate from(2025, 1, 1), to(2025, 12, 31);
    int lines = 0;
    qint64 plain = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            // As the window does: the list loaded whole into its model, the totals summed from it.
            ui::QueryModel model;
            model.load(flow ? cashdesk::CashFlowSql() : cashdesk::CashBookSql(false),
                       cashdesk::CashPeriodParams(from, to), &db);
            if (flow)
                benchmark::DoNotOptimize(cashdesk::SumCashFlow(model));
            else
                benchmark::DoNotOptimize(cashdesk::SumCashBook(model));
            lines = model.rowCount();
        },
        [&] { plain = flow ? CashFlowDirectly(db, from, to) : CashBookDirectly(db, from, to); });
    if (lines == 0 || plain != lines) state.SkipWithError("the report and its reference read different lines");
    state.SetLabel(flow ? "cash flow" : "cash book");
    state.counters["lines"] = lines;
}
BENCHMARK(BM_CashReportsOverAYear)->Arg(0)->Arg(1)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
