// "Atualizar" of the announcements window: the parents' readings pulled from the cloud
// (PullAnnouncementReadings), 20,000 and 40,000 readings (the readings of a school of that many
// students), each size in a school database and a cloud database of its own. The school is reached
// through the school network's delay proxy (a 2 ms round trip), the cloud, under scripts/bench, through
// the cloud's delay proxies (50 and 150 ms each way by default: the delay is the argument before the
// packet), its connection opened inside the time measured, the pull run as the window runs it (on the
// cloud's own thread, the school's statements on a connection and a thread of their own). Before every
// pull the school's announcements are unread
// again and the cloud holds other readings (another day, time and device), so each pull writes every
// row. Each runs with the cloud server's own packet (16 MiB) and with 1 MiB (`packet_kb`). Against it,
// right after it in every iteration (`ratio`), the same work the shortest way, in parts of its own
// (20,000 readings, the most a part of the pull holds), inside the same two transactions: each part's
// readings read, one update of the school's rows, the cloud's guarded reset of those readings.
// Reported (TimeCloudBesideReference, bench/BenchCloud.h): the round trips on the school's server and on
// the cloud's connection, the megabytes on the wire each way, the pull's own peak memory above what the
// process held before it (`pull_peak_mb`), its parts, and the longest time its bar stood still
// (`longest_still_s`).
#include "bench/BenchCloud.h"
#include "bench/BenchDatabase.h"

#include "communication/AnnouncementSend.h"
#include "db/ManyRows.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaly;

namespace readings_pull_bench {

// The school's announcements 1..`readings`, each of its own student.
void EnsureAnnouncements(db::Database& db, int readings) {
    if (db.scalar(QStringLiteral("select count(*) from cadcomunicado")).toInt() >= readings) return;
    db.exec(QStringLiteral("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, dtComunicado, HrComunicado, "
                           "Ativo) select seq, 5000 + seq, concat('Reunião de pais nº ', seq), '2031-03-02', '08:00', "
                           "'S' from seq_1_to_%1")
                .arg(readings));
}

// The school's rows unread again, and every announcement read in the cloud on the day, at the time and
// on the device of `round`.
void ReadAgain(db::Database& school, db::Database& cloud, int readings, int round) {
    school.exec(QStringLiteral("update cadcomunicado set DtLido = null, HrLido = null, IMEILido = null"));
    cloud.exec(QStringLiteral("delete from cadcomunicado"));
    cloud.exec(QStringLiteral("insert into cadcomunicado (codcomunicado, comunicado, dtcomunicado, hrcomunicado, codcli, "
                              "dtlido, hrlido, imeilido, alterado) select seq, concat('Reunião de pais nº ', seq), "
                              "'2031-03-02', '08:00', 5000 + seq, '2031-03-03' + interval (seq + :r) mod 200 day, "
                              "sec_to_time((seq * 37 + :r) mod 86400), concat('CEL-', seq, '-', :r), 'S' "
                              "from seq_1_to_%1")
                   .arg(readings),
               {{QStringLiteral("r"), round}});
}

// The reference: in parts of 20,000 readings (the most a part of the pull holds), each part's readings
// read with what the pull reads of them (the student, to know the reading is this school's), the school's
// rows written by one update, and the cloud's reset of exactly the readings read, where they still hold
// what was read (a reading the family's device wrote meanwhile stays for the next pull), in as few
// statements as the cloud's packet takes; inside a transaction on each side.
void PullTheShortestWay(db::Database& school, db::Database& cloud) {
    constexpr qint64 limit = 20000;
    db::Transaction cloudTx(cloud);
    db::Transaction schoolTx(school);
    qint64 after = 0;
    for (;;) {
        QList<db::KeyedValues> rows, held;
        for (const db::Row& r : cloud.rows(QStringLiteral("select codcomunicado, codcli, dtlido, hrlido, imeilido "
                                                          "from cadcomunicado where dtlido is not null and "
                                                          "alterado = 'S' and codcomunicado > :depois "
                                                          "order by codcomunicado limit :n"),
                                           {{QStringLiteral("depois"), after}, {QStringLiteral("n"), limit}})) {
            const qint64 code = r.value(QStringLiteral("codcomunicado")).toLongLong();
            rows << db::KeyedValues(code, {{QStringLiteral("DtLido"), r.value(QStringLiteral("dtlido")).toDate()},
                                           {QStringLiteral("HrLido"), r.value(QStringLiteral("hrlido"))},
                                           {QStringLiteral("IMEILido"), r.value(QStringLiteral("imeilido"))}});
            held << db::KeyedValues(code, {{QStringLiteral("dtlido"), r.value(QStringLiteral("dtlido"))},
                                           {QStringLiteral("hrlido"), r.value(QStringLiteral("hrlido"))},
                                           {QStringLiteral("imeilido"), r.value(QStringLiteral("imeilido"))}});
        }
        if (rows.isEmpty()) break;
        db::UpdateRowsFromJson(school, QStringLiteral("cadcomunicado"), QStringLiteral("CodComunicado"), rows);
        db::UpdateRowsStillHolding(cloud, QStringLiteral("cadcomunicado"), QStringLiteral("codcomunicado"),
                                   {{QStringLiteral("alterado"), QStringLiteral("N")}}, held);
        after = rows.constLast().first;
        if (rows.size() < limit) break;
    }
    schoolTx.commit();
    cloudTx.commit();
}

void BM_PullReadings(benchmark::State& state) {
    const int readings = int(state.range(0));
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QString::number(readings));
    if (!shared) return;
    bench::BenchCloud cloud(int(state.range(1)), int(state.range(2)));
    if (!cloud.ready(state)) return;
    EnsureAnnouncements(shared->db(), readings);
    ReadAgain(shared->db(), cloud.db(), readings, 0);
    bench::SettleStatistics(shared->db());
    bench::SettleStatistics(cloud.db());
    auto school = bench::ConnectOverTheNetwork(state, shared->settings().database, QStringLiteral("bench_pull_school"));
    if (!school) return;
    int round = 0;
    int pulled = 0;
    int parts = 0;
    communication::WorkBar bar;
    const auto pull = [&](db::Database& there) {
        int seen = 0;
        parts = 0;
        pulled = communication::PullAnnouncementReadings(
            *school, there,
            [&](int done, int) {
                if (done > seen) ++parts;
                seen = done;
            },
            &bar);
        if (pulled != readings) state.SkipWithError("a pull left readings out");
    };
    const auto prepare = [&] { ReadAgain(shared->db(), cloud.db(), readings, ++round); };
    prepare();
    bench::ResetPeakMemory();
    const double before = bench::ResidentMb();
    bench::RunOnCloudThread(state, cloud, QStringLiteral("bench_pull_memory"), bar, {}, pull);
    state.counters["pull_peak_mb"] = bench::PeakResidentMb() - before;
    bench::TimeCloudBesideReference(state, cloud, *school, bar, prepare, {}, pull,
                                    [&](db::Database& there) { PullTheShortestWay(*school, there); });
    state.counters["readings"] = pulled;
    state.counters["parts"] = parts;
}

const bool kRegistered = [] {
    bench::RegisterCloudBenchmark("BM_PullReadings", BM_PullReadings, {20000, 40000}, "readings");
    return true;
}();

}  // namespace readings_pull_bench
