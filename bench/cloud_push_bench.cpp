// The pushes of a school to the parents' cloud database, which sits across the internet: under
// scripts/bench the cloud is reached through the cloud's delay proxy (50 ms each way by default), and
// each push is timed as the user waits for it, the cloud connection's opening included.
//   BM_CloudGradesPush/<students>   the grades push of "Gerar" (PushCloudGrades, the bar's progress
//       followed) for a school of 20,000 or 40,000 students with 12 disciplines each (240,000 or 480,000
//       rows), replacing the school's previous snapshot beside another school's rows.
//   BM_CloudGradesPushRefusedRow    the same of 20,000 students, one of its rows refused by the cloud (a
//       trigger): the refused row found by halving the statement that held it.
//   BM_CloudAnnouncementsPush       the pull and the push of "Atualizar" (PullAnnouncementReadings, no
//       reading waiting, then PushAnnouncements) with the pending announcements of 20,000 students listed
//       by the window ("Todos os Alunos"), the cloud holding none of them.
// Against each, right after it in every iteration (`ratio`), the same rows written to the cloud the
// shortest way, on a connection opened the same way: already in hand as the insert statements a client
// sends, cut where the push's statements were cut (the same sizes), in one transaction after the
// school's earlier rows are deleted (TimeCloudBesideReference, bench/BenchCloud.h). Reported beside the
// times: the round trips on the cloud's connection and the school's, the megabytes sent each way on the
// wire (`mb_to_cloud`, `mb_from_cloud`), the push's own peak memory above what the process held before it
// (`push_peak_mb`), and the longest time the bar stood still once the push began (`longest_still_s`). Every
// data set has a school database of its own, and every benchmark a cloud database of its own.
#include "bench/BenchCloud.h"
#include "bench/BenchDatabase.h"
#include "bench/CloudSchool.h"

#include "communication/AnnouncementSend.h"
#include "communication/GradesPush.h"
#include "communication/TfrmEnviarComunicado.h"
#include "core/Clock.h"
#include "ui/ScriptedDialogs.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The push run once before the measured ones, on its own cloud connection, its memory measured: the
// process's resident memory at its peak during it above what it held just before (`push_peak_mb`). Once
// only: handing the freed memory back to the system before it (ResetPeakMemory) makes the push that
// follows pay for taking it again, which the measured pushes, like the program's, do not.
void MeasureMemory(benchmark::State& state, const std::function<void(db::Database&)>& push) {
    bench::ResetPeakMemory();
    const double before = bench::ResidentMb();
    bench::RunOnTheCloud(state, QStringLiteral("bench_cloud_memory"), push);
    state.counters["push_peak_mb"] = bench::PeakResidentMb() - before;
}

// The moves of a bar, from the start of the work: the longest time it stood still, in seconds.
class BarMoves {
public:
    void start() {
        clock_.start();
        lastMove_ = 0;
        last_ = -1;
    }
    void moved(int value) {
        if (value == last_) return;
        last_ = value;
        still();
        lastMove_ = clock_.elapsed();
    }
    // The time since the last move counts too (the end of the work).
    void still() { longest_ = std::max(longest_, double(clock_.elapsed() - lastMove_) / 1000.0); }
    double longest() const { return longest_; }

private:
    QElapsedTimer clock_;
    qint64 lastMove_ = 0;
    int last_ = -1;
    double longest_ = 0;
};

// The grades push of a school of `students`; with `refuseOne`, the cloud refuses one of its rows (the
// middle student's discipline of place 5).
void GradesPush(benchmark::State& state, int students, bool refuseOne) {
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
    const QString refused = QString::number(
        shared->db().scalar(QStringLiteral("select min(codcli) + :n from cadcliente"), {{"n", students / 2}}).toInt());
    if (refuseOne)
        cloud.db().exec(QStringLiteral("create trigger recusa before insert on notas for each row begin "
                                       "if new.codcli = '%1' and new.ordemboletim = 5 then "
                                       "signal sqlstate '45000' set message_text = 'recusada'; end if; end")
                            .arg(refused));
    Clock::setFixed(QDateTime(QDate(kYear, 8, 1), QTime(10, 0)));
    // The reference's rows in hand: the push's own rows, every cloud column in its order (the refused one
    // left out).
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
                if (refuseOne && values.at(5).toString() == refused && values.at(25).toInt() == 5) continue;
                inHand.add(values);
            }
    }
    const qint64 rows = inHand.rows();
    // Where the push's statements ended, by the rows handled after each: the reference's cuts.
    QList<qint64> ends;
    BarMoves bar;
    const auto push = [&](db::Database& connection) {
        bar.start();
        communication::CloudGradeSource source(shared->db(), kYear);
        qint64 deleted = 0;
        QList<qint64> sent;
        const auto result = communication::PushCloudGrades(
            connection, source, [&](int done, int, const communication::CloudGradeRow& row) {
                bar.moved(done);
                if (row.student.isEmpty())
                    deleted = done;
                else if (sent.isEmpty() || sent.constLast() != done - deleted)
                    sent << done - deleted;
            });
        bar.still();
        ends = sent;
        if (result.rows != rows || result.failed != (refuseOne ? 1 : 0)) state.SkipWithError("a push left rows out");
    };
    MeasureMemory(state, push);
    bench::TimeCloudBesideReference(
        state, cloud.db(), [&] { inHand.split(ends); }, push,
        [&](db::Database& connection) {
            db::Transaction tx(connection);
            connection.exec(QStringLiteral("delete from notas where cnpj = :c"), {{QStringLiteral("c"), cnpj}});
            inHand.send(connection);
            tx.commit();
        },
        &shared->db());
    Clock::reset();
    state.counters["rows"] = double(rows);
    state.counters["reference_statements"] = inHand.statements();
    state.counters["longest_still_s"] = bar.longest();
}

void BM_CloudGradesPush(benchmark::State& state) { GradesPush(state, int(state.range(0)), false); }
BENCHMARK(BM_CloudGradesPush)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CloudGradesPushRefusedRow(benchmark::State& state) { GradesPush(state, 20000, true); }
BENCHMARK(BM_CloudGradesPushRefusedRow)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    QList<qint64> ends;
    BarMoves bar;
    const auto push = [&](db::Database& connection) {
        bar.start();
        communication::PullAnnouncementReadings(shared->db(), connection);
        QList<qint64> sent;
        const auto pushed = communication::PushAnnouncements(shared->db(), connection, list, [&](int handled, int) {
            bar.moved(handled);
            sent << handled;
        });
        bar.still();
        ends = sent;
        if (pushed.sent != list.size() || sent.value(sent.size() - 1) != list.size())
            state.SkipWithError("a push left rows out");
    };
    const auto clear = [&] { cloud.db().exec(QStringLiteral("delete from cadcomunicado")); };
    clear();
    MeasureMemory(state, push);
    bench::TimeCloudBesideReference(
        state, cloud.db(),
        [&] {
            clear();
            inHand.split(ends);
        },
        push,
        [&](db::Database& connection) {
            db::Transaction tx(connection);
            inHand.send(connection);
            tx.commit();
        },
        &shared->db());
    Clock::reset();
    state.counters["announcements"] = double(list.size());
    state.counters["reference_statements"] = inHand.statements();
    state.counters["longest_still_s"] = bar.longest();
}
BENCHMARK(BM_CloudAnnouncementsPush)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace cloud_push_bench
