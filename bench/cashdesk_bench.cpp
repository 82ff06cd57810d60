// The receiving desk on a school year of titles: 1,000 students' booklets of 12 instalments and
// 2,000 sales titles. Opening the desk (its tuition and sales lists read whole, the tab total)
// against one plain select of the same rows read whole. Reported: both times and their ratio
// (expected at most 2).
#include "bench/BenchDatabase.h"

#include "cashdesk/ReceivingDesk.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "core/Clock.h"
#include "ui/Session.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

bool EnsureYear(benchmark::State& state, db::Database** out) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return false;
    db::Database& db = shared->db();
    *out = &db;
    if (db.scalar(QStringLiteral("select count(*) from contasreceber where codcli between 800001 and 801000")).toInt() > 0)
        return true;
    db.exec(QStringLiteral("insert into cadcliente (codcli, cliente) select 800000 + seq, concat('ALUNO DA BANCADA ', "
                           "seq) from seq_1_to_1000"));
    db.exec(QStringLiteral("insert into cadmoeda (codmoeda, moeda, tipo) values (800001, 'CHEQUE BANCADA', 'CH')"));
    // Twelve instalments per student through the year, created by the administrator; a third paid.
    db.exec(QStringLiteral(
        "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, dtquitacao, moeda, "
        "moedaorig, acertado, codusur) "
        "select 800000 + s.seq, 800000 + s.seq, concat(m.seq, '/12'), 780, '2025-01-10', "
        "makedate(2025, 10 + (m.seq - 1) * 30), if(m.seq <= 4, makedate(2025, 8 + (m.seq - 1) * 30), null), 2, '2', "
        "'S', 1 from seq_1_to_1000 s join seq_1_to_12 m"));
    db.exec(QStringLiteral(
        "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, moeda, moedaorig, "
        "acertado, codusur) "
        "select 810000 + seq, 800001 + mod(seq, 1000), '1', 45.90, '2025-01-10', makedate(2025, 1 + mod(seq, 360)), "
        "800001, '800001', 'S', 1 from seq_1_to_2000"));
    return true;
}

void BM_ReceivingDeskOpens(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureYear(state, &db)) return;
    Clock::setFixed(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    double deskMs = 0;
    double plainMs = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            cashdesk::TfrmRecebimentoCaixa desk;
            rows = desk.rowCount(cashdesk::DeskTab::Tuition) + desk.rowCount(cashdesk::DeskTab::Sales);
        }
        const double opened = double(timer.nsecsElapsed()) / 1e9;

        timer.restart();
        int plain = 0;
        for (const char* where : {"dtquitacao is null and moeda = 2", "dtquitacao is null and moeda <> 2"}) {
            QSqlQuery q = db->exec(QStringLiteral("select * from contasreceber where dtvencimento between '2025-01-01' "
                                                  "and '2025-12-31' and ") +
                                   QString::fromLatin1(where));
            while (q.next()) ++plain;
        }
        const double direct = double(timer.nsecsElapsed()) / 1e9;
        if (plain < rows) state.SkipWithError("the plain select read fewer rows than the desk");
        state.SetIterationTime(opened);
        deskMs += opened * 1000;
        plainMs += direct * 1000;
    }
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["desk_ms"] = deskMs / n;
    state.counters["plain_ms"] = plainMs / n;
    state.counters["ratio"] = deskMs / plainMs;
    Clock::reset();
}
BENCHMARK(BM_ReceivingDeskOpens)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
