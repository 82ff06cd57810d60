// "Atualizar" of the announcements window on a school's network: the parents' readings pulled from the
// cloud (PullAnnouncementReadings), 500 and 2,000 readings, each size in a school database and a cloud
// database of its own, both reached through the delay proxy (a 2 ms round trip). Before every pull the
// school's announcements are unread again and the cloud holds other readings (another day, time and
// device), so each pull writes every row. Against it, right after it in every iteration (`ratio`), the
// same writes the shortest way: the readings read, one update of the school's rows, one reset in the
// cloud. Reported: the round trips of each on the school's connection (`round_trips`) and on the
// cloud's (`cloud_round_trips`). The goal: under a second at 2,000 readings, the same round trips at
// both sizes.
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

// The reference: the readings read, the school's rows written by one update, the cloud's reset by one.
void PullTheShortestWay(db::Database& school, db::Database& cloud) {
    QList<db::KeyedValues> rows;
    for (const db::Row& r : cloud.rows(QStringLiteral("select codcomunicado, dtlido, hrlido, imeilido from cadcomunicado "
                                                      "where dtlido is not null and alterado = 'S'")))
        rows << db::KeyedValues(r.value(QStringLiteral("codcomunicado")).toLongLong(),
                                {{QStringLiteral("DtLido"), r.value(QStringLiteral("dtlido"))},
                                 {QStringLiteral("HrLido"), r.value(QStringLiteral("hrlido"))},
                                 {QStringLiteral("IMEILido"), r.value(QStringLiteral("imeilido"))}});
    db::UpdateRowsFromJson(school, QStringLiteral("cadcomunicado"), QStringLiteral("CodComunicado"), rows);
    cloud.exec(QStringLiteral("update cadcomunicado set alterado = 'N' where alterado = 'S'"));
}

void BM_PullReadingsOnANetwork(benchmark::State& state) {
    const int readings = int(state.range(0));
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QString::number(readings));
    if (!shared) return;
    bench::BenchCloud cloud;
    if (!cloud.ready(state)) return;
    EnsureAnnouncements(shared->db(), readings);
    ReadAgain(shared->db(), cloud.db(), readings, 0);
    bench::SettleStatistics(shared->db());
    bench::SettleStatistics(cloud.db());
    auto school = bench::ConnectOverTheNetwork(state, shared->settings().database, QStringLiteral("bench_pull_school"));
    auto there = school ? bench::ConnectOverTheNetwork(state, cloud.name(), QStringLiteral("bench_pull_cloud")) : nullptr;
    if (!school || !there) return;
    int round = 0;
    int pulled = 0;
    bench::TimeBesideReferenceOn(
        state, {{"", school.get()}, {"cloud_", there.get()}},
        [&] { ReadAgain(shared->db(), cloud.db(), readings, ++round); },
        [&] { pulled = communication::PullAnnouncementReadings(*school, *there); },
        [&] { PullTheShortestWay(*school, *there); });
    state.counters["readings"] = pulled;
}
BENCHMARK(BM_PullReadingsOnANetwork)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace readings_pull_bench
