// main() of the benchmark program: a QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise), then Google Benchmark with its usual command line.
#include "bench/BenchDatabase.h"
#include "core/Paths.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

int main(int argc, char** argv) {
    // Memory freed stays with the process. Otherwise the C library hands large freed blocks back to
    // the system until it has seen enough of them, so a benchmark that reads many rows pays page
    // faults when it runs early in a run or alone, and not when it runs late in a full run (nor in
    // the program, which runs for hours): a benchmark's time would depend on what ran before it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    // The run's settings (tessaly.ini: the cloud's connection, say) in a folder of its own: two runs of
    // one build at once never share them.
    QTemporaryDir settings;
    if (!settings.isValid()) return 1;
    tessaly::Settings::useFile(settings.filePath(QStringLiteral("tessaly.ini")));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tessaly::bench::ReleaseSharedDatabases();
    return 0;
}
