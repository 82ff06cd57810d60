// The delinquency prints (by student and by guardian) and the receipts-by-period listing of a school
// of 2,000 students with six overdue titles each (and six settled ones for the listing, half of them
// late), built into their text dumps, against plain selects of the same rows with the columns the
// prints show, every value read, right after the prints in every iteration (`ratio`; goal: at most 3).
// Also reported: the prints' time split into reading, building the pages and the dump (medians).
#include "bench/BenchDatabase.h"

#include "receivables/reports/Delinquency.h"
#include "receivables/reports/ReceiptsByPeriod.h"

#include <QElapsedTimer>

#include <vector>

#include <benchmark/benchmark.h>

using namespace tessaly;
using namespace tessaly::receivables;

namespace {

constexpr int kDelinquentStudents = 2000;
// The school's dates lie years before any other bench's, so that titles the other benches leave in
// the shared database are neither overdue at its "today" nor settled in its period.
const QDate kReportsBenchToday(2001, 6, 20);

bool EnsureDelinquentBenchSchool(benchmark::State& state, db::Database** out) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return false;
    db::Database& db = shared->db();
    *out = &db;
    if (db.scalar(QStringLiteral("select count(*) from cadmatricula where codturma = 900101")).toInt() >= kDelinquentStudents)
        return true;
    db.exec(QStringLiteral("insert ignore into cadcontagerencial (codconta, descricao) values (900101, 'BENCH')"));
    db.exec(QStringLiteral("insert into cadturmas (codturmas, turma, turno, codperiodoletivo, codconta)"
                           " values (900101, 'BENCH INAD', 'Matutino', 2001, 900101)"));
    db.exec(QStringLiteral("insert into cadcliente (codcli, cliente, reponsavel, resp_fone, resp_end)"
                           " select 910000 + seq, concat('ALUNO ', seq), concat('RESP ', seq div 2), '3333-4444',"
                           " 'RUA A, 1' from seq_1_to_2000"));
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, carnegerado)"
                           " select 910000 + seq, 900101, 2001, 'Cursando', 'S' from seq_1_to_2000"));
    const int currency = db.scalar(QStringLiteral("select moedacarne from cadparametos")).toInt();
    db.exec(QStringLiteral("insert into contasreceber (codcli, numped, parcela, dtfaturamento, dtvencimento, dtquitacao,"
                           " vlliq, moeda, codconta, colegio)"
                           " select 910000 + s.seq, 1, concat(k.seq, '/12'), '2000-12-01',"
                           " date_add('2001-01-10', interval k.seq - 1 month),"
                           " case when k.seq > 9 then date_add('2001-01-10', interval k.seq - 7 month)"
                           " when k.seq > 6 then date_add('2001-01-10', interval k.seq month) end, 480.00, :m, 900101,"
                           " if(mod(s.seq, 2) = 0, 'S', 'N')"
                           " from seq_1_to_2000 s join seq_1_to_12 k"),
            {{"m", currency}});
    // Titles 7..9 are settled a month late, 10..12 months early (dates in the period), 1..6 are
    // overdue: due July to December of the year before.
    db.exec(QStringLiteral("update contasreceber set dtvencimento = date_sub(dtvencimento, interval 6 month)"
                           " where codcli > 910000 and dtquitacao is null"));
    return true;
}

void BM_DelinquencyAndReceiptsPrints(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureDelinquentBenchSchool(state, &db)) return;
    DelinquencyFilter filter;
    filter.today = kReportsBenchToday;
    const ReceiptsSearch receipts{{2000, 1, 1}, {2001, 12, 31}, Branch::All};
    // The rows the prints show, read plainly: the overdue titles twice (one per print), the settled ones
    // once, with the columns printed.
    const QString plainOverdue = QStringLiteral(
        "select cadcliente.cliente, cadcliente.reponsavel, cadcliente.resp_fone, cadcliente.resp_end,"
        " cadcliente.resp_bairro, cadcliente.resp_cidade, contasreceber.dtvencimento,"
        " datediff(current_date, contasreceber.dtvencimento) dias, contasreceber.vlliq"
        " from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli"
        " where contasreceber.codcli > 910000 and contasreceber.dtquitacao is null"
        " and contasreceber.dtvencimento < '2001-06-01'");
    const QString plainSettled = QStringLiteral(
        "select contasreceber.dtvencimento, contasreceber.dtquitacao,"
        " datediff(contasreceber.dtquitacao, contasreceber.dtvencimento) atraso, cadcliente.cliente,"
        " contasreceber.codrec, contasreceber.vlliq, cadcontagerencial.descricao"
        " from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli"
        " join cadcontagerencial on cadcontagerencial.codconta = contasreceber.codconta"
        " where contasreceber.codcli > 910000"
        " and contasreceber.dtquitacao between '2000-01-01' and '2001-12-31'");
    std::vector<double> readMs, buildMs, dumpMs;
    qint64 characters = 0;
    // Every value of every row is read (no row maps built), as the least any print must do.
    const auto readPlainly = [db](const QString& sql) { return qsizetype(bench::ReadEveryValue(db->exec(sql))); };
    const auto titlesOf = [](const QList<DelinquentStudent>& students) {
        qsizetype n = 0;
        for (const DelinquentStudent& s : students) n += s.titles.size();
        return n;
    };
    qsizetype printed[3] = {}, plainRows[3] = {};
    bool late = false;
    bench::TimeBesideReference(
        state, {},
        [&] {
            QElapsedTimer timer;
            timer.start();
            const auto students = DelinquentStudents(*db, filter, 900101);
            const auto guardians = DelinquentStudentsByGuardian(*db, filter);
            const auto settled = ReadSettledTitles(*db, receipts);
            const qint64 readNs = timer.nsecsElapsed();
            const QDateTime printedAt(kReportsBenchToday, QTime(8, 0));
            const auto byStudent = DelinquencyStudentReport(students, "BENCH INAD", "ADMIN", printedAt);
            const auto byGuardian = DelinquencyGuardianReport(guardians, "ADMIN", printedAt);
            const auto listing = ReceiptsListing("Relação de Recebimentos Geral", "01/01/2000 a 31/12/2001", settled);
            const qint64 buildNs = timer.nsecsElapsed() - readNs;
            characters = byStudent->dumpText().size() + byGuardian->dumpText().size() + listing->dumpText().size();
            const qint64 reportsNs = timer.nsecsElapsed();
            readMs.push_back(double(readNs) / 1e6);
            buildMs.push_back(double(buildNs) / 1e6);
            dumpMs.push_back(double(reportsNs - readNs - buildNs) / 1e6);
            printed[0] = titlesOf(students);
            printed[1] = titlesOf(guardians);
            printed[2] = settled.onTime.size() + settled.late.size();
            late = !settled.late.isEmpty();
        },
        [&] {
            plainRows[0] = readPlainly(plainOverdue);
            plainRows[1] = readPlainly(plainOverdue);
            plainRows[2] = readPlainly(plainSettled);
        });
    if (plainRows[0] != printed[0] || plainRows[1] != printed[1] || plainRows[2] != printed[2] || !late)
        state.SkipWithError("the prints and the plain selects read different rows");
    state.counters["read_ms"] = bench::Median(readMs);
    state.counters["build_ms"] = bench::Median(buildMs);
    state.counters["dump_ms"] = bench::Median(dumpMs);
    state.counters["dump_chars"] = double(characters);
}
BENCHMARK(BM_DelinquencyAndReceiptsPrints)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
