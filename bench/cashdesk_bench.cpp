// The receiving desk on a school year of titles: 1,000 students' booklets of 12 instalments and
// 2,000 sales titles. Opening the desk (its tuition and sales lists, the tab total) against one
// plain select of the same rows read whole. Reported: both times and their ratio (expected at most 2).
//
// The desk at a whole school's size (BM_ReceivingDeskWholeSchool): 20,000 students with booklets of
// ten instalments, 200,000 titles of which 140,000 are open. The desk reads its lists a page at a
// time: opening against reading the first screenful (the first page) of the tuition and sales lists
// directly by the same statements (`ratio`, aim at most 1.5), and the rows the grids hold right after
// opening (`rows_held`, the same whatever the number of open titles). The tab's total follows once the
// desk is up: `with_total_ms` is the time until it shows.
#include "bench/BenchDatabase.h"

#include "cashdesk/ReceivingDesk.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "core/Clock.h"
#include "ui/PagedModel.h"
#include "ui/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kSchoolStudents = 20000;
constexpr int kSchoolYear = 2027;

bool EnsureWholeSchool(benchmark::State& state, db::Database** out) {
    if (!bench::EnsureStudents(state, kSchoolStudents)) return false;
    db::Database& db = bench::SharedDatabase().db();
    *out = &db;
    const QString year = QString::number(kSchoolYear);
    if (db.scalar(QStringLiteral("select count(*) from contasreceber where year(dtvencimento) = %1").arg(year)).toInt() > 0)
        return true;
    // Ten instalments per student from February; the first three paid.
    db.exec(QStringLiteral(
                "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, dtquitacao, "
                "moeda, moedaorig, acertado, codusur) "
                "select 700000 + s.codcli, s.codcli, concat(m.seq, '/10'), 650 + mod(s.codcli, 7) * 10, '%1-01-10', "
                "makedate(%1, 31 + (m.seq - 1) * 30 + mod(s.codcli, 20)), "
                "if(m.seq <= 3, makedate(%1, 30 + (m.seq - 1) * 30), null), 2, '2', 'S', 1 "
                "from (select codcli from cadcliente order by codcli limit %2) s join seq_1_to_10 m")
                .arg(year)
                .arg(kSchoolStudents));
    db.exec(QStringLiteral("analyze table contasreceber, cadcliente"));
    return true;
}

void BM_ReceivingDeskWholeSchool(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureWholeSchool(state, &db)) return;
    Clock::setFixed(QDateTime(QDate(kSchoolYear, 6, 1), QTime(10, 0)));
    const QDate from(kSchoolYear, 1, 1), to(kSchoolYear, 12, 31);
    std::vector<double> deskMs, firstMs, totalMs;
    int held = 0, first = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        double opened = 0, totalled = 0;
        {
            cashdesk::TfrmRecebimentoCaixa desk;
            held = desk.rowCount(cashdesk::DeskTab::Tuition) + desk.rowCount(cashdesk::DeskTab::Sales);
            opened = double(timer.nsecsElapsed()) / 1e9;
            // The total follows once the desk is up.
            while (desk.totalLabel(cashdesk::DeskTab::Tuition)->text() == QStringLiteral("0,00"))
                QCoreApplication::processEvents();
            totalled = double(timer.nsecsElapsed()) / 1e9;
        }

        // The reference: the first screenful of both lists (the first page the grids hold), read
        // directly by the same statements.
        timer.restart();
        first = 0;
        for (cashdesk::DeskTab tab : {cashdesk::DeskTab::Tuition, cashdesk::DeskTab::Sales}) {
            const auto [sql, params] =
                cashdesk::DeskListQuery(*db, tab, from, to).pageStatement({}, ui::PagedModel::kPageRows + 1);
            QSqlQuery q = db->exec(sql, params);
            const int columns = q.record().count();
            while (q.next()) {
                for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(q.value(c));
                ++first;
            }
        }
        const double direct = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(opened);
        deskMs.push_back(opened * 1000);
        totalMs.push_back(totalled * 1000);
        firstMs.push_back(direct * 1000);
    }
    state.counters["open_titles"] =
        db->scalar(QStringLiteral("select count(*) from contasreceber where dtquitacao is null and year(dtvencimento) = %1")
                       .arg(kSchoolYear))
            .toDouble();
    state.counters["rows_held"] = held;
    state.counters["screenful"] = first;
    // Medians: the first opening also pays for the toolkit's first use of its fonts and styles.
    state.counters["desk_ms"] = Median(deskMs);
    state.counters["first_screenful_ms"] = Median(firstMs);
    state.counters["with_total_ms"] = Median(totalMs);
    state.counters["ratio"] = Median(deskMs) / Median(firstMs);
    Clock::reset();
}
BENCHMARK(BM_ReceivingDeskWholeSchool)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
