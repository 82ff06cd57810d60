// The web site over a whole school year: 1,000 students whose families registered a device, 12
// disciplines each (12,000 grade rows). Notas.txt of the year written by the site export window, against
// one plain select of the same rows, read right after the file in every iteration (`ratio`, which has no
// goal: it shows what the export adds). The pushes to the parents' cloud are in cloud_push_bench.cpp.
#include "bench/BenchDatabase.h"
#include "bench/CloudSchool.h"

#include "communication/SiteExport.h"
#include "communication/TfrmGerarArqSite.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "ui/ScriptedDialogs.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace communication_bench {

constexpr int kCommYear = 2037;
constexpr int kCommStudents = 1000;

// The reference: one plain select of the same rows, every value read; the rows read.
qint64 CommSiteNotasPlainSelect(db::Database& db) {
    QSqlQuery q = db.exec(
        QStringLiteral("select notas.codnota, notas.codcli, notas.coddisciplina, notas.codturma, notas.codperiodo, "
                       "notas.m1, notas.m2, notas.m3, notas.m4, notas.recuperacao, notas.media, notas.situacao, "
                       "notas.codmatricula, notas.premio, cadcliente.CodLoginPai, cadcliente.CodLoginMae "
                       "from notas, cadcliente where cadcliente.codcli = notas.codcli and notas.codperiodo = :ano "
                       "order by notas.codnota"),
        {{QStringLiteral("ano"), kCommYear}});
    qint64 rows = 0;
    while (q.next()) {
        for (int i = 0; i < 16; ++i) benchmark::DoNotOptimize(q.value(i));
        ++rows;
    }
    return rows;
}

// Notas.txt of the year written by "Notas" of the export window (the question answered yes) into
// a scratch export folder.
void BM_CommSiteNotasFile(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !bench::EnsureCloudSchool(state, shared->db(), kCommYear, kCommStudents)) return;
    QTemporaryDir folder;
    Settings::setValue(QStringLiteral("site/pasta_exportacao"), folder.path());
    Clock::setFixed(QDateTime(QDate(kCommYear, 8, 1), QTime(10, 0)));
    ui::ScriptedDialogs dialogs;
    bool failed = false;
    bench::TimeBesideReference(
        state, {},
        [&] {
            if (failed) return;
            communication::TfrmGerarArqSite window;
            dialogs.answerYes();
            if (!window.exportFile(communication::SiteFile::Notas)) {
                state.SkipWithError(dialogs.last().text.toUtf8().constData());
                failed = true;
            }
        },
        [&] { CommSiteNotasPlainSelect(shared->db()); });
    Clock::reset();
    Settings::setValue(QStringLiteral("site/pasta_exportacao"), QVariant());
    state.counters["bytes"] = double(QFile(folder.filePath(QStringLiteral("Notas.txt"))).size());
}
BENCHMARK(BM_CommSiteNotasFile)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_CommSiteNotasPlainSelect(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared || !bench::EnsureCloudSchool(state, shared->db(), kCommYear, kCommStudents)) return;
    qint64 rows = 0;
    bench::RoundTripsPerIteration trips(state, shared->db());
    for (auto _ : state) trips.measure([&] { rows = CommSiteNotasPlainSelect(shared->db()); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CommSiteNotasPlainSelect)->Unit(benchmark::kMillisecond);

}  // namespace communication_bench
