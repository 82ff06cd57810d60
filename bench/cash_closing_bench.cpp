// The cash closing on an open session of N movements (80% receivable titles, 10% withdrawals, 6%
// supplies, 4% paid payables). The closing must journal and stamp every movement it closes, so its
// reference is the least it must write: the same journal rows inserted and the same titles,
// withdrawals, supplies and payables stamped, each kind by one plain statement, in one transaction,
// written right after the closing in every iteration, each from the same open session (`ratio`; goal:
// at most 2). The closing's statement count is the same at 1,000 and at 5,000 movements.
#include "bench/BenchDatabase.h"

#include "cashdesk/CashSession.h"

#include <algorithm>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

void OpenCashSessionOf(db::Database& db, int movements) {
    for (const char* t : {"extratocaixa", "cadsangria", "cadabastecimento"}) db.exec(QStringLiteral("delete from ") + t);
    db.exec(QStringLiteral("delete from contasreceber where codcli between 900001 and 901000"));
    db.exec(QStringLiteral("delete from contaspagar where historico = 'BANCADA'"));
    // What the other benchmarks of the run left open belongs to an earlier day: closed here, outside
    // the timing, so that the closing takes this session alone (its first run included). The server
    // then clears the old versions of those rows, which the session's reads would otherwise step over.
    const int leftovers =
        db.execAffected(QStringLiteral("update contasreceber set cxencerrado = '2025-05-31' where cxencerrado is null")) +
        db.execAffected(QStringLiteral("update contaspagar set cxencerrado = '2025-05-31' where cxencerrado is null "
                                       "and dtpagamento is not null"));
    if (leftovers > 0) db.exec(QStringLiteral("set global innodb_max_purge_lag_wait = 0"));
    if (db.scalar(QStringLiteral("select count(*) from cadcliente where codcli = 900001")).toInt() == 0)
        db.exec(QStringLiteral("insert into cadcliente (codcli, cliente) select 900000 + seq, concat('CLIENTE DA BANCADA ', "
                               "seq) from seq_1_to_1000"));
    const int receipts = movements * 80 / 100, withdrawals = movements / 10, supplies = movements * 6 / 100;
    const int payables = movements - receipts - withdrawals - supplies;
    db.exec(QStringLiteral("insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, "
                           "dtquitacao, moeda, codusur, codusurbaixa, codbanco) select seq, 900001 + mod(seq, 1000), "
                           "concat(1 + mod(seq, 12), '/12'), 10 + mod(seq, 90), '2025-05-01', '2025-06-01', "
                           "if(mod(seq, 3) = 0, null, '2025-06-01'), 1 + mod(seq, 2), 1, 1, 1 from seq_1_to_%1")
                .arg(receipts));
    db.exec(QStringLiteral("insert into cadsangria (CodUsuario, Usuario, DtSangria, HrSangria, Historico, Valor, CodCaixa) "
                           "select 1, 'ADMIN', '2025-06-01', '10:00:00', 'BANCADA', 5, 1 from seq_1_to_%1")
                .arg(withdrawals));
    db.exec(QStringLiteral("insert into cadabastecimento (CodUsuario, Usuario, DtAbastecimento, HrAbastecimento, Historico, "
                           "Valor, CodCaixa) select 1, 'ADMIN', '2025-06-01', '08:00:00', 'BANCADA', 7, 1 from seq_1_to_%1")
                .arg(supplies));
    db.exec(QStringLiteral("insert into contaspagar (historico, valor, dtvencimento, dtpagamento, quitado, moeda, "
                           "codusurbaixa) select 'BANCADA', 12, '2025-06-01', '2025-06-01', 'S', '1', 1 from seq_1_to_%1")
                .arg(payables));
}

// The least the closing writes, each kind by one statement: the journal rows, then the stamps.
void WriteTheLeast(db::Database& db) {
    db.exec(QStringLiteral(
        "insert into extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, codbanco, "
        "tipo, codmoeda, codrec, dtvencimento, parcela, numped, codfunc, codcli, codconta, codfilial) "
        "select dtfaturamento, historico, coalesce(vlliq, 0), 1, 'ADMIN', '2025-06-01', '18:00:00', coalesce(codbanco, 0), "
        "'C', coalesce(moeda, 0), codrec, dtvencimento, 0, coalesce(numped, 0), coalesce(codfunc, 0), coalesce(codcli, 0), "
        "coalesce(codconta, 0), coalesce(codfilial, 0) from contasreceber where cxencerrado is null "
        "and coalesce(avulso, 'N') <> 'S' and parcela regexp '^[0-9]*[1-9]'"));
    db.exec(QStringLiteral(
        "insert into extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, codbanco, "
        "tipo, codfunc, codconta, codfilial, hrsangria, codsangria) select DtSangria, Historico, coalesce(Valor, 0), "
        "coalesce(CodUsuario, 0), Usuario, '2025-06-01', '18:00:00', coalesce(CodCaixa, 0), 'D', coalesce(CodFuncCaixa, 0), "
        "coalesce(CodConta, 0), coalesce(codfilial, 0), HrSangria, CodSangria from cadsangria where DtEncerramentoCaixa is null"));
    db.exec(QStringLiteral(
        "insert into extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, codbanco, "
        "tipo, codfunc, codconta, codfilial, hrabastecimento, CodAbastecimento) select DtAbastecimento, Historico, "
        "coalesce(Valor, 0), coalesce(CodUsuario, 0), Usuario, '2025-06-01', '18:00:00', coalesce(CodCaixa, 0), 'C', "
        "coalesce(CodFuncCaixa, 0), coalesce(CodConta, 0), coalesce(codfilial, 0), HrAbastecimento, CodAbastecimento "
        "from cadabastecimento where DtEncerramentoCaixa is null"));
    db.exec(QStringLiteral(
        "insert into extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, codbanco, "
        "tipo, codmoeda, dtvencimento, codfunc, codconta, codfilial, coddebito, codfornec) select dtpagamento, historico, "
        "coalesce(valor, 0), coalesce(codusuario, 0), Usuario, '2025-06-01', '18:00:00', coalesce(codbanco, 0), 'D', 1, "
        "dtvencimento, coalesce(codfunc, 0), coalesce(codconta, 0), coalesce(CodFilial, 0), coddebito, coalesce(codfornec, 0) "
        "from contaspagar where cxencerrado is null and dtpagamento is not null"));
    db.exec(QStringLiteral("update contasreceber set codconta = coalesce(codconta, 0), cxencerrado = '2025-06-01' "
                           "where cxencerrado is null and coalesce(avulso, 'N') <> 'S' and parcela regexp '^[0-9]*[1-9]'"));
    db.exec(QStringLiteral("update cadsangria set DtEncerramentoCaixa = '2025-06-01' where DtEncerramentoCaixa is null"));
    db.exec(QStringLiteral(
        "update cadabastecimento set DtEncerramentoCaixa = '2025-06-01' where DtEncerramentoCaixa is null"));
    db.exec(QStringLiteral(
        "update contaspagar set cxencerrado = '2025-06-01' where cxencerrado is null and dtpagamento is not null"));
}

void BM_CashClosing(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const int movements = int(state.range(0));
    qint64 statements = 0;
    int closed = movements;
    bench::TimeBesideReference(
        state, [&] { OpenCashSessionOf(db, movements); },
        [&] {
            const qint64 before = db.statementCount();
            const cashdesk::ClosingOutcome out = cashdesk::CloseCashSession(db, {1, QStringLiteral("ADMIN"), 0});
            statements = db.statementCount() - before;
            closed = std::min(closed, out.total());
        },
        [&] {
            db::Transaction tx(db);
            WriteTheLeast(db);
            tx.commit();
        });
    if (closed != movements) state.SkipWithError("the closing took other movements than the session's");
    state.counters["movements"] = movements;
    state.counters["statements"] = double(statements);  // the closing's, as the program sends them
}
BENCHMARK(BM_CashClosing)->Arg(1000)->Arg(5000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
