// A whole school's tuition corrections: 1,000 students with 12 open booklet instalments each.
// - The increase (RaiseTuition: one set-based update in exact decimals, in a transaction) against
//   one plain update of the same rows in a transaction (`ratio`; goal: at most 2).
// - "Dispensa de Mensalidades" opened (its list of every open booklet title, by student and due date)
//   against the plainest statement that gives the same rows, columns and order, read to the end
//   (`ratio`; goal: at most 1.5).
// Each reference runs right after the work in every iteration.
#include "bench/BenchDatabase.h"

#include "receivables/TfrmDispensaMensalidade.h"
#include "receivables/TuitionCorrections.h"
#include "ui/Grid.h"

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

void BM_WholeSchoolIncrease(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureTitles(state, &db)) return;
    int raised = 0;
    bench::TimeBesideReference(
        state, {},
        [&] { raised = RaiseTuition(*db, *ParseIncreasePercent(QStringLiteral("1")), QDate(2025, 1, 1)); },
        [&] {
            db::Transaction tx(*db);
            db->exec(QStringLiteral("update contasreceber set vlliq = vlliq + 1 where codcli > 950000"));
            tx.commit();
        });
    if (raised < 12000) state.SkipWithError("the titles were not raised");
}
BENCHMARK(BM_WholeSchoolIncrease)->Iterations(5)->Unit(benchmark::kMillisecond);

// The reference of the waiver list: the open booklet titles with the list's columns, by student and
// due date (the window's statement without its choice of index), read to the end; the rows read.
qint64 WaiverListDirectly(db::Database& db) {
    return bench::ReadToEnd(db.read(QStringLiteral(
        "select cadcliente.codcli, cadcliente.cliente, cadmoeda.parcela, contasreceber.dtfaturamento, "
        "contasreceber.dtvencimento, contasreceber.vlliq, contasreceber.codrec, cadmoeda.moeda, cadcliente.mae, "
        "cadcliente.pai, contasreceber.parcela from contasreceber "
        "join cadcliente on cadcliente.codcli = contasreceber.codcli "
        "join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda "
        "where contasreceber.dtquitacao is null and cadmoeda.tipo = 'CN' "
        "order by cadcliente.cliente, contasreceber.dtvencimento")));
}

// The window opened: its list read (the grid's first rows fetched, as a grid does).
void BM_WaiverList(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureTitles(state, &db)) return;
    qint64 listed = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            TfrmDispensaMensalidade window;
            benchmark::DoNotOptimize(window.model()->rowCount());
        },
        [&] { listed = WaiverListDirectly(*db); });
    if (listed < 12000) state.SkipWithError("the waiver list is short");
    state.counters["rows"] = double(listed);
}
BENCHMARK(BM_WaiverList)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
