// The pushes of a school to the parents' cloud database, which sits across the internet: what counts is
// the statements sent there (each a round trip of 30-100 ms) and the workstation's memory.
//   BM_CloudGradesPush/<students>   the grades push of "Gerar" (PushCloudGrades, the bar's progress
//       followed) for a school of 1,000 or 20,000 students with 12 disciplines each (12,000 or 240,000
//       rows), replacing the school's previous snapshot beside another school's rows.
//   BM_CloudAnnouncementsPush       the pull and the push of "Atualizar" (PullAnnouncementReadings, no
//       reading waiting, then PushAnnouncements) with the pending announcements of 20,000 students listed
//       by the window ("Todos os Alunos"), the cloud holding none of them.
// The windows open their own cloud connection; the benchmarks run their services on one they count.
// Against each, right after it in every iteration (`ratio`), the same rows written to the cloud the
// shortest way: already in hand as the insert statements a client sends, each as large as the cloud's
// packet takes, in one transaction after the school's earlier rows are deleted. Reported: the round
// trips on the school's connection (`round_trips`) and on the cloud's (`cloud_round_trips`), each
// beside the reference's, the process's resident memory before a push (`rss_before_mb`) and at its
// peak during it (`peak_rss_mb`), and what the cloud's round trips wait at 50 ms each
// (`cloud_wait_at_50ms_s`). The cloud database is a second database on the benchmark server, made by
// scripts/cloud-schema.sql; every data set has a school database of its own.
#include "bench/BenchCloud.h"
#include "bench/BenchDatabase.h"
#include "bench/CloudSchool.h"

#include "communication/AnnouncementSend.h"
#include "communication/GradesPush.h"
#include "communication/TfrmEnviarComunicado.h"
#include "core/Clock.h"
#include "ui/ScriptedDialogs.h"

#include <benchmark/benchmark.h>

#include <functional>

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

// The push run once before the measured ones, its memory measured: the process's resident memory just
// before it (`rss_before_mb`) and at its peak during it (`peak_rss_mb`). Once only: handing the freed
// memory back to the system before it (ResetPeakMemory) makes the push that follows pay for taking it
// again, which the measured pushes, like the program's, do not.
void MeasureMemory(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& push) {
    prepare();
    bench::ResetPeakMemory();
    state.counters["rss_before_mb"] = bench::ResidentMb();
    push();
    state.counters["peak_rss_mb"] = bench::PeakResidentMb();
}

void ReportCloudWait(benchmark::State& state) {
    state.counters["cloud_wait_at_50ms_s"] = state.counters["cloud_round_trips"] * 0.05;
}

void BM_CloudGradesPush(benchmark::State& state) {
    const int students = int(state.range(0));
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QString::number(students));
    if (!shared || !EnsureSchool(state, shared->db(), students)) return;
    bench::BenchCloud cloud;
    if (!cloud.ready(state)) return;
    // Another school's snapshot of the same size beside ours.
    cloud.db().exec(
        QStringLiteral("insert into notas (fantasia, cnpj, imeiPai, codcli, cliente, disciplina, m1, media, "
                       "turma, ordemboletim) select 'OUTRA ESCOLA', :c, concat('X', seq), seq, "
                       "concat('ALUNO ', seq), 'ARTE', '7', '7', 'T1', 1 from seq_1_to_%1")
            .arg(students * kDisciplines),
        {{QStringLiteral("c"), kOtherSchoolCnpj}});
    Clock::setFixed(QDateTime(QDate(kYear, 8, 1), QTime(10, 0)));
    // The reference's rows in hand: the push's own rows, every cloud column in its order.
    bench::StatementsInHand inHand(cloud.db(), QStringLiteral("notas"), communication::CloudGradeColumns());
    QString cnpj;
    int rows = 0;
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
                inHand.add(values);
                ++rows;
            }
    }
    const auto push = [&] {
        communication::CloudGradeSource source(shared->db(), kYear);
        int done = 0;
        const auto result = communication::PushCloudGrades(
            cloud.db(), source, [&](int sent, int, const communication::CloudGradeRow&) { done = sent; });
        if (result.rows != rows || done != rows) state.SkipWithError("a push left rows out");
    };
    MeasureMemory(
        state, [] {}, push);
    bench::TimeBesideReferenceOn(state, {{std::string(), &shared->db()}, {"cloud_", &cloud.db()}}, {}, push, [&] {
        db::Transaction tx(cloud.db());
        cloud.db().exec(QStringLiteral("delete from notas where cnpj = :c"), {{QStringLiteral("c"), cnpj}});
        inHand.send();
        tx.commit();
    });
    Clock::reset();
    ReportCloudWait(state);
    state.counters["rows"] = rows;
    state.counters["reference_statements"] = inHand.statements();
}
BENCHMARK(BM_CloudGradesPush)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CloudAnnouncementsPush(benchmark::State& state) {
    constexpr int kStudents = 20000;
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QString::number(kStudents));
    if (!shared || !EnsureSchool(state, shared->db(), kStudents)) return;
    bench::BenchCloud cloud;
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
    const auto prepare = [&] { cloud.db().exec(QStringLiteral("delete from cadcomunicado")); };
    const auto push = [&] {
        communication::PullAnnouncementReadings(shared->db(), cloud.db());
        int done = 0;
        const auto pushed =
            communication::PushAnnouncements(shared->db(), cloud.db(), list, [&](int handled, int) { done = handled; });
        if (pushed.sent != list.size() || done != list.size()) state.SkipWithError("a push left rows out");
    };
    MeasureMemory(state, prepare, push);
    bench::TimeBesideReferenceOn(state, {{std::string(), &shared->db()}, {"cloud_", &cloud.db()}}, prepare, push, [&] {
        db::Transaction tx(cloud.db());
        inHand.send();
        tx.commit();
    });
    Clock::reset();
    ReportCloudWait(state);
    state.counters["announcements"] = double(list.size());
    state.counters["reference_statements"] = inHand.statements();
}
BENCHMARK(BM_CloudAnnouncementsPush)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace cloud_push_bench
