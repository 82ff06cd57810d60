// The delinquency prints (by student and by guardian) and the receipts-by-period listing of a school
// of 2,000 students with six overdue titles each (and six settled ones for the listing), built into
// their text dumps, against one plain select of the same rows. Reported: both times and their ratio
// (expected at most 3).
#include "bench/BenchDatabase.h"

#include "receivables/reports/Delinquency.h"
#include "receivables/reports/ReceiptsByPeriod.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace tessaly;
using namespace tessaly::receivables;

namespace {

constexpr int kDelinquentStudents = 2000;
const QDate kReportsBenchToday(2025, 6, 20);

bool EnsureDelinquentBenchSchool(benchmark::State& state, db::Database** out) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return false;
    db::Database& db = shared->db();
    *out = &db;
    if (db.scalar(QStringLiteral("select count(*) from cadmatricula where codturma = 900101")).toInt() >= kDelinquentStudents)
        return true;
    db.exec(QStringLiteral("insert ignore into cadcontagerencial (codconta, descricao) values (900101, 'BENCH')"));
    db.exec(QStringLiteral("insert into cadturmas (codturmas, turma, turno, codperiodoletivo, codconta)"
                           " values (900101, 'BENCH INAD', 'Matutino', 2025, 900101)"));
    db.exec(QStringLiteral("insert into cadcliente (codcli, cliente, reponsavel, resp_fone, resp_end)"
                           " select 910000 + seq, concat('ALUNO ', seq), concat('RESP ', seq div 2), '3333-4444',"
                           " 'RUA A, 1' from seq_1_to_2000"));
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, carnegerado)"
                           " select 910000 + seq, 900101, 2025, 'Cursando', 'S' from seq_1_to_2000"));
    const int currency = db.scalar(QStringLiteral("select moedacarne from cadparametos")).toInt();
    db.exec(QStringLiteral("insert into contasreceber (codcli, numped, parcela, dtfaturamento, dtvencimento, dtquitacao,"
                           " vlliq, moeda, codconta, colegio)"
                           " select 910000 + s.seq, 1, concat(k.seq, '/12'), '2024-12-01',"
                           " date_add('2025-01-10', interval k.seq - 1 month),"
                           " if(k.seq > 6, date_add('2025-01-10', interval k.seq - 7 month), null), 480.00, :m, 900101,"
                           " if(mod(s.seq, 2) = 0, 'S', 'N')"
                           " from seq_1_to_2000 s join seq_1_to_12 k"),
            {{"m", currency}});
    // Titles 7..12 are settled (dates in the period), 1..6 are overdue: due January to June.
    db.exec(QStringLiteral("update contasreceber set dtvencimento = date_sub(dtvencimento, interval 6 month)"
                           " where codcli > 910000 and dtquitacao is null"));
    return true;
}

void BM_DelinquencyAndReceiptsPrints(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureDelinquentBenchSchool(state, &db)) return;
    DelinquencyFilter filter;
    filter.today = kReportsBenchToday;
    const ReceiptsSearch receipts{{2024, 1, 1}, {2025, 12, 31}, Branch::All};
    double reportsMs = 0, plainMs = 0;
    qint64 characters = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto byStudent = DelinquencyStudentReport(DelinquentStudents(*db, filter, 900101), "BENCH INAD", "ADMIN",
                                                        QDateTime(kReportsBenchToday, QTime(8, 0)));
        const auto byGuardian = DelinquencyGuardianReport(DelinquentStudentsByGuardian(*db, filter), "ADMIN",
                                                          QDateTime(kReportsBenchToday, QTime(8, 0)));
        const auto listing = ReceiptsListing("Relação de Recebimentos Geral", "01/01/2024 a 31/12/2025",
                                             ReceiptsList(*db, receipts, false), ReceiptsList(*db, receipts, true),
                                             ReceiptsPeriodTotals(*db, receipts));
        characters = byStudent->dumpText().size() + byGuardian->dumpText().size() + listing->dumpText().size();
        const double reports = double(timer.nsecsElapsed()) / 1e9;

        timer.restart();
        // The same rows read plainly: the overdue titles twice (one per print), the settled ones once.
        for (int i = 0; i < 2; ++i)
            db->rows(QStringLiteral("select codcli, dtvencimento, vlliq from contasreceber"
                                    " where codcli > 910000 and dtquitacao is null"));
        db->rows(QStringLiteral("select codcli, dtvencimento, dtquitacao, vlliq from contasreceber"
                                " where codcli > 910000 and dtquitacao is not null"));
        const double plain = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(reports);
        reportsMs += reports * 1000;
        plainMs += plain * 1000;
    }
    const double n = double(state.iterations());
    state.counters["reports_ms"] = reportsMs / n;
    state.counters["plain_select_ms"] = plainMs / n;
    state.counters["ratio"] = reportsMs / plainMs;
    state.counters["dump_chars"] = double(characters);
}
BENCHMARK(BM_DelinquencyAndReceiptsPrints)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
