/*
 * Sets up a scratch cloud database for the parents' application benchmarks and measures work done
 * against it. The database lives either on the cloud's own server or on the benchmark server.
 * BenchCloud's constructor may change the server's max_allowed_packet, creates the database,
 * points the "cloud" settings at it (through a delay proxy when one is configured) and loads the
 * schema; its destructor undoes each of these steps. RunOnTheCloud and RunOnCloudThread each time
 * one connection plus its work, then, untimed, read that connection's round trips and the bytes
 * the proxy logged for it through CloudWire. TimeCloudBesideReference alternates the two in every
 * iteration and reports medians, with g_inLoop letting Pause and Resume touch the timer only
 * inside its loop. StatementsInHand spools rows to a temporary file and rebuilds them as multi-row
 * inserts sized to the packet.
 */
#include "bench/BenchCloud.h"

#include "bench/BenchDatabase.h"
#include "communication/CloudConnection.h"
#include "core/Paths.h"
#include "db/StatementValues.h"
#include "tests/support/RoundTrips.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace tessaly::bench {

namespace {

// The cloud's server: under scripts/bench a server of its own (TESSALY_BENCH_CLOUD_DB, with
// TESSALY_BENCH_CLOUD_PASSWORD), else the benchmark server.
std::optional<db::ConnectionSettings> CloudServer(const QString& database) {
    // The value is read as "host:port", so "dbhost:3307" gives host dbhost and port 3307; without
    // a colon the port section is empty and toInt yields 0.
    const QString where = qEnvironmentVariable("TESSALY_BENCH_CLOUD_DB");
    auto server = DirectServer(database);
    // Without TESSALY_BENCH_CLOUD_DB the benchmark server's settings are returned unchanged,
    // socket included.
    if (!server || where.isEmpty()) return server;
    server->host = where.section(QLatin1Char(':'), 0, 0);
    server->port = where.section(QLatin1Char(':'), 1, 1).toInt();
    server->password = qEnvironmentVariable("TESSALY_BENCH_CLOUD_PASSWORD");
    // The socket is emptied so that no socket of the benchmark server is carried over to a
    // different host.
    server->socket.clear();
    return server;
}

// One statement on the cloud's server without a database: empty when it worked, otherwise why not.
QString CloudServerExec(const QString& sql) {
    const auto server = CloudServer({});
    if (!server) return QStringLiteral("TESSALY_TEST_DB não está definido");
    db::Database admin(QStringLiteral("cloud_bench_admin"));
    QString error;
    // An empty result means success to every caller, so a failed open that gave no message still
    // gets a fixed, non-empty one.
    if (!admin.open(*server, &error)) return error.isEmpty() ? QStringLiteral("servidor da nuvem sem resposta") : error;
    try {
        admin.exec(sql);
    } catch (const db::DbError& e) {
        error = e.message();
    }
    return error;
}

}  // namespace

// Parses a comma-separated list: "50, 150,x,-5" gives {50, 150}, because entries are trimmed and
// non-numbers and negatives are dropped. An unset variable or an all-invalid list gives {0}, a
// single run without delay.
std::vector<int64_t> CloudDelays() {
    std::vector<int64_t> delays;
    for (const QString& d : qEnvironmentVariable("TESSALY_BENCH_CLOUD_DELAYS_MS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int ms = d.trimmed().toInt(&ok);
        if (ok && ms >= 0) delays.push_back(ms);
    }
    if (delays.empty()) delays.push_back(0);
    return delays;
}

// Values are in KiB: 16384 is 16 MiB. The 1024 (1 MiB) entry is added only with a cloud server of
// its own, since only then does the constructor change the server's packet.
std::vector<int64_t> CloudPackets() {
    std::vector<int64_t> packets{16384};
    if (!qEnvironmentVariableIsEmpty("TESSALY_BENCH_CLOUD_DB")) packets.push_back(1024);
    return packets;
}

// Registers every combination in the order size, delay, packet. With sizes {100, 1000}, delays
// {50, 150} and packets {16384, 1024} this gives eight argument sets. With no sizes, sizeName is
// not used and each set has two arguments.
void RegisterCloudBenchmark(const char* name, void (*run)(benchmark::State&), const std::vector<int64_t>& sizes,
                            const char* sizeName) {
    auto* b = benchmark::RegisterBenchmark(name, run);
    if (sizes.empty()) {
        b->ArgNames({"delay_ms", "packet_kb"});
        for (const int64_t delay : CloudDelays())
            for (const int64_t packet : CloudPackets()) b->Args({delay, packet});
    } else {
        b->ArgNames({sizeName, "delay_ms", "packet_kb"});
        for (const int64_t size : sizes)
            for (const int64_t delay : CloudDelays())
                for (const int64_t packet : CloudPackets()) b->Args({size, delay, packet});
    }
    // Each registration runs exactly three iterations and reports in milliseconds.
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

// Every failure sets error_ and returns early, leaving the rest unset; ready() later turns error_
// into a skip.
BenchCloud::BenchCloud(int delayMs, int packetKb)
    : delayMs_(delayMs), name_("bc_" + QUuid::createUuid().toString(QUuid::Id128).left(12)), db_("cloud_bench") {
    const auto server = CloudServer(name_);
    if (!server) {
        error_ = QStringLiteral("TESSALY_TEST_DB não está definido");
        return;
    }
    // The packet of every connection opened from now on (a session takes the server's at connect). Only a
    // cloud server of its own is changed: the benchmark server's packet is the school's.
    if (packetKb > 0 && !qEnvironmentVariableIsEmpty("TESSALY_BENCH_CLOUD_DB")) {
        db::Database admin(QStringLiteral("cloud_bench_packet"));
        const auto root = CloudServer({});
        if (!root || !admin.open(*root, &error_)) {
            if (error_.isEmpty()) error_ = QStringLiteral("servidor da nuvem sem resposta");
            return;
        }
        // For packetKb 1024 the wanted value is 1048576 bytes. The previous value is kept only
        // when it differs, so the destructor restores only what this object changed, and 0 means
        // there is nothing to restore.
        const qint64 wanted = qint64(packetKb) * 1024;
        packetBefore_ = admin.scalar(QStringLiteral("select @@global.max_allowed_packet")).toLongLong();
        if (packetBefore_ == wanted) packetBefore_ = 0;
        else admin.exec(QStringLiteral("set global max_allowed_packet = %1").arg(wanted));
    }
    // The database is created over a separate admin connection, before db_ opens into it.
    error_ = CloudServerExec(QStringLiteral("create database %1 character set utf8mb4").arg(db::Identifier(name_)));
    if (!error_.isEmpty()) return;
    // Set as soon as the database exists, so the destructor drops it even if a later step fails.
    created_ = true;
    // The program's cloud connection across the internet: through the cloud's delay proxy when it runs.
    QString host = server->host;
    int port = server->port;
    // The proxy is looked up by delay, for example TESSALY_BENCH_CLOUD_PROXY_150 for 150 ms. A
    // positive delay with no proxy is an error, while delay 0 with no proxy connects directly.
    const QString proxy = qEnvironmentVariable(qPrintable(QStringLiteral("TESSALY_BENCH_CLOUD_PROXY_%1").arg(delayMs)));
    if (proxy.isEmpty() && delayMs > 0) {
        error_ = QStringLiteral("não há proxy da nuvem de %1 ms (scripts/bench)").arg(delayMs);
        return;
    }
    if (!proxy.isEmpty()) {
        host = proxy.section(QLatin1Char(':'), 0, 0);
        port = proxy.section(QLatin1Char(':'), 1, 1).toInt();
    }
    // These keys are what connect() reads through OpenNamedConnection("cloud"). The socket is kept
    // only for a direct connection, because through the proxy the host and port must be used.
    for (const auto& [key, value] :
         {std::pair<QString, QVariant>{"host", host}, {"port", port}, {"database", name_}, {"user", server->user},
          {"password", server->password}, {"socket", proxy.isEmpty() ? server->socket : QString()}})
        Settings::setValue(QStringLiteral("cloud/") + key, value);
    // db_ opens with the server's own settings, not the proxy's, so preparing and checking rows is
    // neither delayed nor counted by the proxy.
    if (!db_.open(*server, &error_)) {
        if (error_.isEmpty()) error_ = QStringLiteral("não foi possível abrir o banco da nuvem");
        return;
    }
    QFile script(QStringLiteral(TESSALY_SOURCE_DIR "/scripts/cloud-schema.sql"));
    if (!script.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("scripts/cloud-schema.sql não encontrado");
        return;
    }
    // The script is split at each ';' and only pieces containing the uppercase word CREATE are
    // run, so empty trailing text and any piece without CREATE are skipped.
    for (const QString& statement : QString::fromUtf8(script.readAll()).split(QLatin1Char(';')))
        if (statement.contains(QLatin1String("CREATE"))) db_.exec(statement);
}

// db_ is closed before the drop, the "cloud" keys are reset to null values, and the packet is
// restored last. Failures from CloudServerExec are not checked here.
BenchCloud::~BenchCloud() {
    db_.close();
    for (const char* key : {"host", "port", "database", "user", "password", "socket"})
        Settings::setValue(QStringLiteral("cloud/") + key, QVariant());
    if (created_) CloudServerExec(QStringLiteral("drop database if exists %1").arg(db::Identifier(name_)));
    if (packetBefore_ > 0) CloudServerExec(QStringLiteral("set global max_allowed_packet = %1").arg(packetBefore_));
}

bool BenchCloud::ready(benchmark::State& state) {
    if (error_.isEmpty()) return true;
    state.SkipWithError(error_.toUtf8().constData());
    return false;
}

// Opens through the program's own path with the settings the constructor wrote, so under a proxy
// it pays the delay. The caller owns the returned connection.
std::unique_ptr<db::Database> BenchCloud::connect(benchmark::State& state, const QString& connection) {
    auto db = std::make_unique<db::Database>(connection);
    QString error;
    if (communication::OpenNamedConnection(*db, QStringLiteral("cloud"), &error)) return db;
    state.SkipWithError(error.toUtf8().constData());
    return nullptr;
}

// The proxy appends one line per ended connection to the file named by
// TESSALY_BENCH_CLOUD_BYTES_<delay>. Trailing blank lines are removed so the line count equals the
// connection count, and an unreadable file gives no lines.
QList<QByteArray> CloudWire::lines() const {
    QFile file(qEnvironmentVariable(qPrintable(QStringLiteral("TESSALY_BENCH_CLOUD_BYTES_%1").arg(delayMs_))));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> all = file.readAll().split('\n');
    while (!all.isEmpty() && all.constLast().trimmed().isEmpty()) all.removeLast();
    return all;
}

bool CloudWire::counting() const {
    return !qEnvironmentVariableIsEmpty(qPrintable(QStringLiteral("TESSALY_BENCH_CLOUD_BYTES_%1").arg(delayMs_)));
}

void CloudWire::mark() { seen_ = lines().size(); }

WireBytes CloudWire::since(int connections) {
    WireBytes bytes;
    if (!counting()) return bytes;
    QElapsedTimer waited;
    waited.start();
    QList<QByteArray> all = lines();
    while (all.size() < seen_ + connections && waited.elapsed() < 2000) {
        QThread::msleep(20);
        all = lines();
    }
    for (qsizetype i = seen_; i < all.size(); ++i) {
        const QList<QByteArray> counts = all.at(i).split(' ');
        bytes.toCloudMb += counts.value(0).toDouble() / 1e6;
        bytes.fromCloudMb += counts.value(1).toDouble() / 1e6;
    }
    seen_ = all.size();
    return bytes;
}

namespace {

// The benchmark's timer held while a measurement is taken, inside its loop and before anything failed.
bool g_inLoop = false;
// g_inLoop is set only by TimeCloudBesideReference, so outside its loop, or once the benchmark has
// failed, Pause and Resume leave the timer alone.
void Pause(benchmark::State& state) {
    if (g_inLoop && !state.error_occurred()) state.PauseTiming();
}
void Resume(benchmark::State& state) {
    if (g_inLoop && !state.error_occurred()) state.ResumeTiming();
}

// The moves of a bar, from the start of the work: the longest time it stood still, in seconds.
class BarMoves {
public:
    // A first real display always counts as a move, because the stored value and maximum start at
    // -1.
    BarMoves() { clock_.start(); }
    // An unchanged display is ignored. On a change, still() first closes the interval since the
    // previous move. For moves at 0.2 s and 1.5 s and an end at 1.8 s, the longest still time is
    // 1.3 s.
    void saw(const communication::WorkBar::Shown& shown) {
        if (shown.value == value_ && shown.maximum == maximum_ && shown.format == format_) return;
        value_ = shown.value;
        maximum_ = shown.maximum;
        format_ = shown.format;
        still();
        lastMove_ = clock_.elapsed();
    }
    // The time since the last move counts too (the end of the work).
    void still() { longest_ = std::max(longest_, double(clock_.elapsed() - lastMove_) / 1000.0); }
    double longest() const { return longest_; }

private:
    QElapsedTimer clock_;
    qint64 lastMove_ = 0;
    int value_ = -1, maximum_ = -1;
    QString format_;
    double longest_ = 0;
};

}  // namespace

// The timed span covers both the connect and the work. The timer is paused only after ms is taken,
// so the round-trip query and the wait for the proxy's byte count stay untimed. If the connect
// fails, the benchmark is skipped and a zeroed run is returned.
CloudRun RunOnTheCloud(benchmark::State& state, const BenchCloud& cloud, const QString& connection,
                       const std::function<void(db::Database&)>& work) {
    CloudRun run;
    CloudWire wire(cloud.delayMs());
    wire.mark();
    QElapsedTimer timer;
    timer.start();
    {
        std::unique_ptr<db::Database> there = BenchCloud::connect(state, connection);
        if (!there) return run;
        work(*there);
        run.ms = double(timer.nsecsElapsed()) / 1e6;
        Pause(state);
        run.roundTrips = double(test::SessionRoundTrips(*there));
    }
    // Called after the block ends, so the connection is closed and the proxy can log its line.
    run.bytes = wire.since();
    Resume(state);
    return run;
}

// The bar's first stage is recorded before `starting`, so the first move falls at the start of the
// clock. The waiting callback samples the bar while this thread waits on the cloud thread. An open
// or DbError failure skips the benchmark and returns a partial run.
CloudRun RunOnCloudThread(benchmark::State& state, const BenchCloud& cloud, const QString& connection,
                          communication::WorkBar& bar, const std::function<void()>& starting,
                          const std::function<void(db::Database&)>& work) {
    CloudRun run;
    CloudWire wire(cloud.delayMs());
    wire.mark();
    QElapsedTimer timer;
    timer.start();
    {
        BarMoves moves;
        bar.stage(QStringLiteral("Conectando à nuvem…"));
        moves.saw(bar.shown());
        if (starting) starting();
        communication::CloudThread thread(connection);
        thread.setWaiting([&] { moves.saw(bar.shown()); });
        QString error;
        if (!thread.open(QStringLiteral("cloud"), &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return run;
        }
        try {
            thread.run(work);
        } catch (const db::DbError& e) {
            state.SkipWithError(e.message().toUtf8().constData());
            return run;
        }
        run.ms = double(timer.nsecsElapsed()) / 1e6;
        // Adds the stretch from the last move to the end of the work.
        moves.still();
        run.longestStillS = moves.longest();
        Pause(state);
        // Round trips are read on the cloud thread's own connection, before that thread is
        // destroyed at the end of the block.
        run.roundTrips = double(thread.run([](db::Database& there) { return test::SessionRoundTrips(there); }));
    }
    run.bytes = wire.since();
    Resume(state);
    return run;
}

// Sums server-wide counters, so every connection's statements count, not only the benchmark's.
qint64 SchoolRoundTrips::read() {
    return school_
        .scalar(QStringLiteral("select sum(variable_value) from information_schema.global_status "
                               "where variable_name in ('QUESTIONS', 'COM_STMT_PREPARE', 'COM_STMT_RESET')"))
        .toLongLong();
}

qint64 SchoolRoundTrips::sinceLast() {
    const qint64 now = read();
    // The 1 removes this reading's own select. If the last reading was 100 and now is 131, the
    // work made 30 round trips.
    const qint64 trips = now - last_ - 1;  // this reading
    last_ = now;
    return trips;
}

// In each iteration, prepare and the purges run with the timer paused, and a fresh
// SchoolRoundTrips sets the baseline.
void TimeCloudBesideReference(benchmark::State& state, BenchCloud& cloud, db::Database& school,
                              communication::WorkBar& bar, const std::function<void()>& prepare,
                              const std::function<void()>& starting, const std::function<void(db::Database&)>& work,
                              const std::function<void(db::Database&)>& reference) {
    std::vector<double> workMs, referenceMs, trips, referenceTrips, up, referenceUp, down, referenceDown;
    std::vector<double> schoolTrips, referenceSchoolTrips;
    double longestStill = 0;
    g_inLoop = true;
    for (auto _ : state) {
        Pause(state);
        if (prepare) prepare();
        WaitForPurge(cloud.db());
        WaitForPurge(school);
        SchoolRoundTrips schoolCount(school);
        Resume(state);
        const CloudRun w = RunOnCloudThread(state, cloud, QStringLiteral("bench_cloud_work"), bar, starting, work);
        Pause(state);
        schoolTrips.push_back(double(schoolCount.sinceLast()));
        if (prepare) prepare();
        WaitForPurge(cloud.db());
        WaitForPurge(school);
        // Discards the school round trips made by the second prepare, so only the reference run's
        // trips are counted next.
        schoolCount.sinceLast();
        Resume(state);
        const CloudRun r = RunOnTheCloud(state, cloud, QStringLiteral("bench_cloud_reference"), reference);
        Pause(state);
        referenceSchoolTrips.push_back(double(schoolCount.sinceLast()));
        Resume(state);
        workMs.push_back(w.ms);
        referenceMs.push_back(r.ms);
        trips.push_back(w.roundTrips);
        referenceTrips.push_back(r.roundTrips);
        up.push_back(w.bytes.toCloudMb);
        referenceUp.push_back(r.bytes.toCloudMb);
        down.push_back(w.bytes.fromCloudMb);
        referenceDown.push_back(r.bytes.fromCloudMb);
        longestStill = std::max(longestStill, w.longestStillS);
        // After a failure the loop stops, but counters are still reported from the iterations
        // already collected.
        if (state.error_occurred()) break;
    }
    // Reset so that later runs outside this loop leave the timer alone.
    g_inLoop = false;
    const double w = Median(workMs), r = Median(referenceMs);
    state.counters["work_ms"] = w;
    state.counters["reference_ms"] = r;
    // The ratio is left out when the reference median is 0, to avoid dividing by zero.
    if (r > 0) state.counters["ratio"] = w / r;
    state.counters["cloud_round_trips"] = Median(trips);
    state.counters["reference_cloud_round_trips"] = Median(referenceTrips);
    state.counters["mb_to_cloud"] = Median(up);
    state.counters["reference_mb_to_cloud"] = Median(referenceUp);
    state.counters["mb_from_cloud"] = Median(down);
    state.counters["reference_mb_from_cloud"] = Median(referenceDown);
    state.counters["round_trips"] = Median(schoolTrips);
    state.counters["reference_round_trips"] = Median(referenceSchoolTrips);
    // This is the maximum over all iterations, not a median.
    state.counters["longest_still_s"] = longestStill;
}

// The head is built once as bytes and reused for every statement.
StatementsInHand::StatementsInHand(db::Database& cloud, const QString& table, const QStringList& columns)
    : cloud_(cloud),
      head_(QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(','))).toUtf8()) {
    rowsFile_.open();
    statementsFile_.open();
}

// Values are escaped through cloud_'s connection handle. Clearing written_ makes send() rebuild
// the statements.
void StatementsInHand::add(const QVariantList& row) {
    // One row a line: a line break inside a text is written escaped.
    QByteArray tuple = "(";
    db::AppendValues(tuple, cloud_.handle(), row);
    tuple += ")\n";
    rowsFile_.write(tuple);
    ++rows_;
    written_ = false;
}

void StatementsInHand::split(const QList<qint64>& ends) { write(ends); }

// Rereads every spooled row from the start and rewrites the statements file from empty. With ends
// {2, 5} and seven rows, the statements hold rows 0–1, 2–4 and 5–6. A statement is also closed
// when cloud_.fits rejects the head, the values, one comma and the next tuple together, and a
// tuple too long even on its own still gets a statement of its own.
void StatementsInHand::write(const QList<qint64>& ends) {
    rowsFile_.flush();
    rowsFile_.seek(0);
    statementsFile_.resize(0);
    statementsFile_.seek(0);
    statements_ = 0;
    QByteArray values;
    qint64 row = 0;
    qsizetype next = 0;  // the first of `ends` not passed yet
    const auto flush = [&] {
        if (values.isEmpty()) return;
        statementsFile_.write(head_ + values + '\n');
        values.clear();
        ++statements_;
    };
    while (!rowsFile_.atEnd()) {
        QByteArray tuple = rowsFile_.readLine();
        // Drops the newline that add() put after each tuple.
        tuple.chop(1);
        while (next < ends.size() && ends.at(next) < row) ++next;
        // A statement of the push ended before this row, or the packet is full.
        const bool boundary = next < ends.size() && ends.at(next) == row;
        if (boundary || !cloud_.fits(head_.size() + values.size() + 1 + tuple.size())) flush();
        if (!values.isEmpty()) values += ',';
        values += tuple;
        ++row;
    }
    // Emits the rows left over, so zero rows give zero statements.
    flush();
    statementsFile_.flush();
    written_ = true;
}

// Without an earlier split(), the statements are built with packet-sized cuts only. Each line is
// one statement, run in order with its trailing newline removed.
void StatementsInHand::send(db::Database& cloud) {
    if (!written_) write({});
    statementsFile_.seek(0);
    while (!statementsFile_.atEnd()) {
        const QByteArray line = statementsFile_.readLine();
        cloud.exec(QString::fromUtf8(line.left(line.size() - 1)));
    }
}

}  // namespace tessaly::bench
