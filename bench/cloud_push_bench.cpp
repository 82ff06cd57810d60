// The pushes of a school to the parents' cloud database, which sits across the internet: under
// scripts/bench the cloud is reached through the cloud's delay proxies (50 and 150 ms each way by
// default, TESSALY_BENCH_CLOUD_DELAYS_MS; the delay is each benchmark's argument before the packet), and
// each push is timed as the user waits for it, run as the window runs it (on the cloud's own thread, its
// bar shown ten times a second), the cloud connection's opening included; each with the cloud server's
// own packet (16 MiB) and with 1 MiB (`packet_kb`, the last argument).
//   BM_CloudGradesPush/students:<n>   the grades push of "Gerar" (PushCloudGrades) for a school of
//       20,000 or 40,000 students with 12 disciplines each (240,000 or 480,000 rows), replacing the
//       school's previous snapshot beside another school's rows.
//   BM_CloudGradesPushRefusedRow    the same of 20,000 students, one of its rows refused by the cloud (a
//       trigger): the refused row found, every other row stored.
//   BM_CloudGradesPushRefusedRows   the same with fifty rows refused, spread over the school: its memory
//       (`push_peak_mb`) against the clean push's, its round trips growing with the refused rows alone.
//   BM_CloudAnnouncementsPush       the pull and the push of "Atualizar" (PullAnnouncementReadings, no
//       reading waiting, then PushAnnouncements) with the pending announcements of 20,000 students listed
//       by the window ("Todos os Alunos"), the cloud holding none of them.
// Against each, right after it in every iteration (`ratio`), the same rows written to the cloud the
// shortest way, on a connection opened the same way: already in hand as the insert statements a client
// sends, each as large as the packet takes, in one transaction after the school's earlier rows are
// deleted as the push deletes them (by ranges of the cloud's key, each of the rows a statement holds
// with the cloud's own packet: a delete is short whatever the packet)
// (TimeCloudBesideReference, bench/BenchCloud.h). Reported beside the times: the round trips on the
// cloud's connection and on the school's server (every connection the push opens), the megabytes sent
// each way on the wire (`mb_to_cloud`, `mb_from_cloud`), the push's own peak memory above what the
// process held before it (`push_peak_mb`), and the longest time the bar stood still from the start
// (`longest_still_s`). Every data set has a school database of its own, and every benchmark a cloud
// database of its own.
#include "bench/BenchCloud.h"
#include "bench/BenchDatabase.h"
#include "bench/CloudSchool.h"

#include "communication/AnnouncementSend.h"
#include "communication/CloudConnection.h"
#include "communication/GradesPush.h"
#include "communication/TfrmEnviarComunicado.h"
#include "core/Clock.h"
#include "ui/ScriptedDialogs.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

using namespace tessaly;

namespace cloud_push_bench {

constexpr int kYear = 2038;
constexpr int kDisciplines = bench::kCloudSchoolDisciplines;
const char* const kOtherSchoolCnpj = "99888777000166";

// The school of `students` (bench/CloudSchool.h), its statistics settled.
bool EnsureSchool(benchmark::State& state, db::Database& db, int students) {
    if (!bench::EnsureCloudSchool(state, db, kYear, students)) return false;
    bench::SettleStatistics(db);
    return true;
}

// The push run once before the measured ones, its memory measured: the process's resident memory at its
// peak during it above what it held just before (`push_peak_mb`). Once only: handing the freed memory
// back to the system before it (ResetPeakMemory) makes the push that follows pay for taking it again,
// which the measured pushes, like the program's, do not.
void MeasureMemory(benchmark::State& state, bench::BenchCloud& cloud, const std::function<void()>& starting,
                   const std::function<void(db::Database&)>& push) {
    bench::ResetPeakMemory();
    const double before = bench::ResidentMb();
    communication::WorkBar bar;
    bench::RunOnCloudThread(state, cloud, QStringLiteral("bench_cloud_memory"), bar, starting, push);
    state.counters["push_peak_mb"] = bench::PeakResidentMb() - before;
}

// The reference's delete: the school's rows by ranges of the cloud's key, each spanning the keys of
// about `rowsPerRange` of them.
void DeleteByRanges(db::Database& cloud, const QString& cnpj, qint64 rowsPerRange) {
    const db::Params school{{QStringLiteral("c"), cnpj}};
    const auto r = cloud.first(
        QStringLiteral("select count(*) as n, min(id) as menor, max(id) as maior from notas where cnpj = :c"), school);
    const qint64 rows = r ? r->value("n").toLongLong() : 0;
    if (rows == 0) return;
    const qint64 least = r->value("menor").toLongLong(), greatest = r->value("maior").toLongLong();
    const qint64 ranges = std::max<qint64>(1, (rows + rowsPerRange - 1) / rowsPerRange);
    const qint64 span = (greatest - least + ranges) / ranges;
    db::Params params = school;
    for (qint64 from = least; from <= greatest; from += span) {
        params.insert(QStringLiteral("de"), from);
        params.insert(QStringLiteral("ate"), from + span);
        cloud.exec(QStringLiteral("delete from notas where cnpj = :c and id >= :de and id < :ate"), params);
    }
}

// The grades push of a school of `students` at the cloud's `delay`; the cloud refuses `refusedRows` of its
// rows (a trigger): the discipline of place 5 of students spread evenly over the school (one: the middle
// student's).
void GradesPush(benchmark::State& state, int students, int delay, int packetKb, int refusedRows) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QString::number(students));
    if (!shared || !EnsureSchool(state, shared->db(), students)) return;
    bench::BenchCloud cloud(delay, packetKb);
    if (!cloud.ready(state)) return;
    // Another school's snapshot of the same size beside ours.
    cloud.db().exec(
        QStringLiteral("insert into notas (fantasia, cnpj, imeiPai, codcli, cliente, disciplina, m1, media, "
                       "turma, ordemboletim) select 'OUTRA ESCOLA', :c, concat('X', seq), seq, "
                       "concat('ALUNO ', seq), 'ARTE', '7', '7', 'T1', 1 from seq_1_to_%1")
            .arg(students * kDisciplines),
        {{QStringLiteral("c"), kOtherSchoolCnpj}});
    const int least = shared->db().scalar(QStringLiteral("select min(codcli) from cadcliente")).toInt();
    QStringList refused;
    for (int k = 0; k < refusedRows; ++k)
        refused << QString::number(least + qint64(2 * k + 1) * students / (2 * refusedRows));
    if (refusedRows > 0)
        cloud.db().exec(QStringLiteral("create trigger recusa before insert on notas for each row begin "
                                       "if new.codcli in ('%1') and new.ordemboletim = 5 then "
                                       "signal sqlstate '45000' set message_text = 'recusada'; end if; end")
                            .arg(refused.join(QStringLiteral("','"))));
    Clock::setFixed(QDateTime(QDate(kYear, 8, 1), QTime(10, 0)));
    // The reference's rows in hand: the push's own rows, every cloud column in its order (the refused one
    // left out), in statements as large as the packet takes.
    bench::StatementsInHand inHand(cloud.db(), QStringLiteral("notas"), communication::CloudGradeColumns());
    QString cnpj;
    {
        communication::CloudGradeSource source(shared->db(), kYear);
        cnpj = source.cnpj();
        while (!source.atEnd())
            for (const communication::CloudGradeRow& row : source.next()) {
                QVariantList values;
                for (const QString& column : communication::CloudGradeColumns()) {
                    QVariant value;
                    for (const auto& [name, v] : source.shared())
                        if (name == column) value = v;
                    const qsizetype own = communication::CloudGradeRowColumns().indexOf(column);
                    values << (own >= 0 ? row.values.at(own) : value);
                }
                if (values.at(25).toInt() == 5 && refused.contains(values.at(5).toString())) continue;
                inHand.add(values);
            }
    }
    inHand.split({});
    const qint64 rows = inHand.rows();
    const qint64 rowsPerStatement = std::max<qint64>(1, rows / std::max(inHand.statements(), 1));
    // A delete by a range is a short statement whatever the packet: its ranges are those the cloud's own
    // packet gives the inserts, as the push's deletes are sized by the cloud's time, not by the packet.
    const qint64 rowsPerDelete = rowsPerStatement * std::max(1, 16384 / std::max(packetKb, 1));
    // As the window: the school's reading starts before the cloud's connection is made.
    std::optional<communication::CloudGradeSource> source;
    const auto starting = [&] {
        source.emplace(shared->db(), kYear);
        source->start();
    };
    communication::WorkBar bar;
    const auto push = [&](db::Database& connection) {
        const auto result = communication::PushCloudGrades(connection, *source, {}, &bar);
        communication::RunOnCaller([&] { source.reset(); });
        if (result.rows != rows || result.failed != refusedRows) state.SkipWithError("a push left rows out");
    };
    MeasureMemory(state, cloud, starting, push);
    bench::TimeCloudBesideReference(
        state, cloud, shared->db(), bar, {}, starting, push,
        [&](db::Database& connection) {
            db::Transaction tx(connection);
            DeleteByRanges(connection, cnpj, rowsPerDelete);
            inHand.send(connection);
            tx.commit();
        });
    Clock::reset();
    state.counters["rows"] = double(rows);
    state.counters["reference_statements"] = inHand.statements();
}

void BM_CloudGradesPush(benchmark::State& state) {
    GradesPush(state, int(state.range(0)), int(state.range(1)), int(state.range(2)), 0);
}

void BM_CloudGradesPushRefusedRow(benchmark::State& state) {
    GradesPush(state, 20000, int(state.range(0)), int(state.range(1)), 1);
}

void BM_CloudGradesPushRefusedRows(benchmark::State& state) {
    GradesPush(state, 20000, int(state.range(0)), int(state.range(1)), 50);
}

void BM_CloudAnnouncementsPush(benchmark::State& state) {
    constexpr int kStudents = 20000;
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QString::number(kStudents));
    if (!shared || !EnsureSchool(state, shared->db(), kStudents)) return;
    bench::BenchCloud cloud(int(state.range(0)), int(state.range(1)));
    if (!cloud.ready(state)) return;
    Clock::setFixed(QDateTime(QDate(kYear, 8, 1), QTime(10, 0)));
    ui::ScriptedDialogs dialogs;
    communication::TfrmEnviarComunicado window;
    window.setScope(communication::AnnouncementScope::AllStudents);
    window.btnInserirClick();
    const QList<communication::Announcement> list = window.sendList();
    bench::StatementsInHand inHand(
        cloud.db(), QStringLiteral("cadcomunicado"),
        {"codcomunicado", "comunicado", "dtcomunicado", "hrcomunicado", "codcli", "alterado"});
    for (const communication::Announcement& a : list)
        inHand.add({a.codcomunicado, a.comunicado, a.dtcomunicado, a.hrcomunicado, a.codcli, QStringLiteral("N")});
    inHand.split({});
    communication::WorkBar bar;
    const auto push = [&](db::Database& connection) {
        communication::PullAnnouncementReadings(shared->db(), connection, {}, &bar);
        const auto pushed = communication::PushAnnouncements(shared->db(), connection, list, {}, &bar);
        if (pushed.sent != int(list.size())) state.SkipWithError("a push left rows out");
    };
    const auto clear = [&] { cloud.db().exec(QStringLiteral("delete from cadcomunicado")); };
    clear();
    MeasureMemory(state, cloud, {}, push);
    bench::TimeCloudBesideReference(state, cloud, shared->db(), bar, clear, {}, push, [&](db::Database& connection) {
        db::Transaction tx(connection);
        inHand.send(connection);
        tx.commit();
    });
    Clock::reset();
    state.counters["announcements"] = double(list.size());
    state.counters["reference_statements"] = inHand.statements();
}

const bool kRegistered = [] {
    bench::RegisterCloudBenchmark("BM_CloudGradesPush", BM_CloudGradesPush, {20000, 40000}, "students");
    bench::RegisterCloudBenchmark("BM_CloudGradesPushRefusedRow", BM_CloudGradesPushRefusedRow, {}, nullptr);
    bench::RegisterCloudBenchmark("BM_CloudGradesPushRefusedRows", BM_CloudGradesPushRefusedRows, {}, nullptr);
    bench::RegisterCloudBenchmark("BM_CloudAnnouncementsPush", BM_CloudAnnouncementsPush, {}, nullptr);
    return true;
}();

}  // namespace cloud_push_bench
