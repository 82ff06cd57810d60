/*
 * Provides the shared setup for benchmarks on the school's database. It chooses the server, either
 * direct or through a delay proxy under TESSALY_BENCH_NETWORK, and builds scratch databases that
 * create themselves with the schema and become the program's main database. A registry keeps one
 * such database per source file and data set for the whole run. Measurement helpers cover round
 * trips, medians, memory read from /proc and purge waits. TimeBesideReferenceOn is the core loop:
 * each iteration prepares and times the work inside the benchmark's timer, then prepares again and
 * times the reference outside it, counting round trips on each connection for both.
 */
#include "bench/BenchDatabase.h"

#include "db/Schema.h"
#include "tests/support/RoundTrips.h"
#include "tests/support/ScratchServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <map>
#include <set>

#include <malloc.h>

namespace tessaly::bench {

namespace {

// The databases of the run, by source file and data set.
std::map<std::pair<QString, QString>, std::unique_ptr<BenchDatabase>>& databases() {
    // Created on first use, it lives until ReleaseSharedDatabases clears it or the process ends.
    static std::map<std::pair<QString, QString>, std::unique_ptr<BenchDatabase>> instance;
    return instance;
}

}  // namespace

std::optional<db::ConnectionSettings> DirectServer(const QString& database) {
    return test::ScratchServer(database, 600);
}

// Unlike CloudServer, this returns nothing when no proxy is set, and Connect turns that into a
// skip that names the proxy.
std::optional<db::ConnectionSettings> DelayedServer(const QString& database) {
    const QString proxy = qEnvironmentVariable("TESSALY_BENCH_PROXY");
    auto server = DirectServer(database);
    if (!server || proxy.isEmpty()) return std::nullopt;
    server->host = proxy.section(QLatin1Char(':'), 0, 0);
    server->port = proxy.section(QLatin1Char(':'), 1, 1).toInt();
    return server;
}

std::optional<db::ConnectionSettings> BenchServer(const QString& database) {
    // A non-empty TESSALY_BENCH_NETWORK makes every benchmark database go through the delay proxy.
    if (!qEnvironmentVariableIsEmpty("TESSALY_BENCH_NETWORK")) return DelayedServer(database);
    return DirectServer(database);
}

namespace {

// An absent server is taken to mean that the proxy is missing. The caller owns the returned
// connection.
std::unique_ptr<db::Database> Connect(benchmark::State& state, const std::optional<db::ConnectionSettings>& server,
                                      const QString& connection) {
    if (!server) {
        state.SkipWithError("TESSALY_BENCH_PROXY não está definido (scripts/bench inicia o proxy)");
        return nullptr;
    }
    auto db = std::make_unique<db::Database>(connection);
    QString error;
    if (!db->open(*server, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return nullptr;
    }
    return db;
}

}  // namespace

std::unique_ptr<db::Database> ConnectOverTheNetwork(benchmark::State& state, const QString& database,
                                                    const QString& connection) {
    return Connect(state, DelayedServer(database), connection);
}

std::unique_ptr<db::Database> ConnectOnTheServersMachine(benchmark::State& state, const QString& database,
                                                         const QString& connection) {
    return Connect(state, DirectServer(database), connection);
}

RoundTripsPerIteration::RoundTripsPerIteration(benchmark::State& state, db::Database& db, std::string name)
    : state_(state), db_(db), name_(std::move(name)) {}

// The counter is written only when this object is destroyed, so it should be a local of the
// benchmark function; with no measure() call, nothing is reported.
RoundTripsPerIteration::~RoundTripsPerIteration() {
    if (!trips_.empty()) state_.counters[name_] = Median(trips_);
}

// The baseline is read and the count taken while paused, so only work() falls inside the
// benchmark's time.
void RoundTripsPerIteration::measure(const std::function<void()>& work) {
    state_.PauseTiming();
    test::RoundTrips trips(db_);
    state_.ResumeTiming();
    work();
    state_.PauseTiming();
    trips_.push_back(double(trips.sinceLast()));
    state_.ResumeTiming();
}

// settings_ is filled only once a server is found, and the destructor drops the database only when
// settings_ names one. RunSchemaUpkeep builds the tables, and any failure of it is joined into
// error_.
BenchDatabase::BenchDatabase(const QString& connection) : name_("b_" + QUuid::createUuid().toString(QUuid::Id128).left(12)) {
    const auto server = BenchServer(name_);
    if (!server) {
        error_ = QStringLiteral("TESSALY_TEST_DB não está definido");
        return;
    }
    settings_ = *server;
    error_ = test::CreateScratchDatabase(name_);
    if (!error_.isEmpty()) return;
    db_ = std::make_unique<db::Database>(connection);
    QString error;
    if (!db_->open(settings_, &error)) {
        error_ = error.isEmpty() ? QStringLiteral("não foi possível abrir o banco") : error;
        return;
    }
    const db::UpkeepReport report = db::RunSchemaUpkeep(*db_);
    if (!report.failures.isEmpty()) {
        error_ = report.failures.join("; ");
        return;
    }
    db::Database::setMain(db_.get());
}

BenchDatabase::~BenchDatabase() {
    if (db_) {
        // Main is cleared only if it points at this connection, so it is never left pointing at a
        // destroyed one, and the connection closes before the drop.
        if (db::Database::hasMain() && &db::Database::main() == db_.get()) db::Database::setMain(nullptr);
        db_.reset();
    }
    if (!settings_.database.isEmpty()) test::DropScratchDatabase(name_);
}

// The registry key is the file plus the set. Because operator[] has already inserted the key, the
// first database is named "bench1". Main is set again on every call so that it follows the
// benchmark now running. A database that failed stays in the registry and is not retried.
BenchDatabase& SharedDatabase(const QString& set, const char* file) {
    std::unique_ptr<BenchDatabase>& database = databases()[{QString::fromUtf8(file), set}];
    if (!database)
        database = std::make_unique<BenchDatabase>(QStringLiteral("bench%1").arg(databases().size()));
    if (database->ok()) db::Database::setMain(&database->db());
    return *database;
}

BenchDatabase* SharedDatabaseOrSkip(benchmark::State& state, const QString& set, const char* file) {
    BenchDatabase& database = SharedDatabase(set, file);
    if (database.ok()) return &database;
    state.SkipWithError(database.error().toUtf8().constData());
    return nullptr;
}

void ReleaseSharedDatabases() {
    if (db::Database::hasMain()) db::Database::setMain(nullptr);
    databases().clear();
}

// Uses the file's default set and only adds rows, never removing extras: with 200 present and 1000
// asked, seq_201_to_1000 inserts numbers 201 to 1000. Names cycle through the elt() lists by the
// sequence number.
bool EnsureStudents(benchmark::State& state, int count, const char* file) {
    BenchDatabase* shared = SharedDatabaseOrSkip(state, {}, file);
    if (!shared) return false;
    db::Database& db = shared->db();
    const int present = db.scalar(QStringLiteral("select count(*) from cadcliente")).toInt();
    if (present >= count) return true;
    // The sequence engine's table names the numbers to add.
    db.exec(QStringLiteral(
                "insert into cadcliente (cliente, mae, pai, endereco, bairro, cidade, uf, cep, cpf, tel1, dtnascimento) "
                "select concat(elt(1 + mod(seq, 12), 'JOÃO', 'MARIA', 'ANA', 'JOSÉ', 'LUÍSA', 'PEDRO', 'CONCEIÇÃO', "
                "'LUCAS', 'JÚLIA', 'GABRIEL', 'SOFIA', 'MIGUEL'), ' ', "
                "elt(1 + mod(seq * 7, 10), 'SILVA', 'SANTOS', 'OLIVEIRA', 'D''ÁVILA', 'ARAÚJO', 'LIMA', 'COSTA', "
                "'GONÇALVES', 'PEREIRA', 'FALCÃO'), ' ', seq), "
                "concat(elt(1 + mod(seq * 3, 8), 'MÁRCIA', 'SANDRA', 'RENATA', 'PATRÍCIA', 'LÚCIA', 'ELIANE', "
                "'VANESSA', 'SIMONE'), ' ', elt(1 + mod(seq * 7, 10), 'SILVA', 'SANTOS', 'OLIVEIRA', 'D''ÁVILA', "
                "'ARAÚJO', 'LIMA', 'COSTA', 'GONÇALVES', 'PEREIRA', 'FALCÃO')), "
                "concat(elt(1 + mod(seq * 5, 8), 'CARLOS', 'PAULO', 'ANTÔNIO', 'MARCELO', 'RICARDO', 'SÉRGIO', "
                "'FÁBIO', 'LUIZ'), ' ', elt(1 + mod(seq * 11, 10), 'SILVA', 'SANTOS', 'OLIVEIRA', 'D''ÁVILA', "
                "'ARAÚJO', 'LIMA', 'COSTA', 'GONÇALVES', 'PEREIRA', 'FALCÃO')), "
                "concat('RUA ', seq mod 400), 'CENTRO', 'CAMPINAS', 'SP', '13.000-000', '', '(19)99999-0000', "
                "makedate(2010 + seq mod 12, 1 + seq mod 360) "
                "from seq_%1_to_%2")
                .arg(present + 1)
                .arg(count));
    return true;
}

// Touching column 0 of each row keeps the fetch from being optimized away; the result is the row
// count.
qint64 ReadToEnd(QSqlQuery q) {
    qint64 rows = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(0));
        ++rows;
    }
    return rows;
}

int ReadEveryValue(QSqlQuery q) {
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

// Each database and caller pair is analyzed once. All base tables go into a single statement, with
// any backtick in a name doubled.
void SettleStatistics(db::Database& db, const char* caller) {
    // Google Benchmark calls a benchmark several times (to size its iterations, once a repetition):
    // the statistics are settled at the first.
    static std::set<QString> settled;
    const QString key = db.settings().database + QLatin1Char('|') + QString::fromUtf8(caller);
    if (!settled.insert(key).second) return;
    QStringList tables;
    QSqlQuery q = db.read(QStringLiteral("select table_name from information_schema.tables "
                                         "where table_schema = database() and table_type = 'BASE TABLE'"));
    while (q.next()) tables << QLatin1Char('`') + q.value(0).toString().replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
    if (!tables.isEmpty()) db.exec(QStringLiteral("analyze table ") + tables.join(QStringLiteral(", ")));
}

// The wait runs untimed before measuring, so purge work left by earlier runs does not run during
// the next timed part.
void WaitForPurge(db::Database& db) {
    try {
        // Bounded: a read view left open elsewhere must not hold a benchmark forever.
        db.exec(QStringLiteral("set statement max_statement_time = 30 for set global innodb_max_purge_lag_wait = 0"));
    } catch (const db::DbError&) {
        // An account without the right: the measurements are only noisier.
    }
}

namespace {

// A line such as "VmRSS:   204800 kB" gives 204800 / 1024 = 200 MB. An unreadable file or a
// missing field gives 0.
double StatusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

}  // namespace

// malloc_trim returns freed heap to the system, and the clear_refs write resets the peak figure
// that PeakResidentMb reads.
void ResetPeakMemory() {
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

double ResidentMb() { return StatusMb("VmRSS:"); }

double PeakResidentMb() { return StatusMb("VmHWM:"); }

// Takes a copy and sorts it: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 2.5; an empty list gives
// 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A single counted connection with an empty prefix produces the counters round_trips and
// reference_round_trips.
void TimeBesideReference(benchmark::State& state, const std::function<void()>& prepare,
                         const std::function<void()>& work, const std::function<void()>& reference,
                         const char* caller) {
    db::Database& db = db::Database::main();
    SettleStatistics(db, caller);
    TimeBesideReferenceOn(state, {{std::string(), &db}}, prepare, work, reference);
}

// counted must not be empty, because its first connection is the one waited on for purge.
void TimeBesideReferenceOn(benchmark::State& state, const std::vector<CountedConnection>& counted,
                           const std::function<void()>& prepare, const std::function<void()>& work,
                           const std::function<void()>& reference) {
    std::vector<double> workMs, referenceMs;
    std::vector<std::vector<double>> workTrips(counted.size()), referenceTrips(counted.size());
    std::vector<std::unique_ptr<test::RoundTrips>> trips;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        if (prepare) prepare();
        WaitForPurge(*counted.front().db);
        trips.clear();
        for (const CountedConnection& c : counted) trips.push_back(std::make_unique<test::RoundTrips>(*c.db));
        state.ResumeTiming();
        timer.start();
        work();
        workMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        for (size_t i = 0; i < counted.size(); ++i) workTrips[i].push_back(double(trips[i]->sinceLast()));
        if (prepare) prepare();
        WaitForPurge(*counted.front().db);
        // Discards the round trips made by the second prepare.
        for (auto& t : trips) t->sinceLast();
        timer.start();
        reference();
        referenceMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        for (size_t i = 0; i < counted.size(); ++i) referenceTrips[i].push_back(double(trips[i]->sinceLast()));
        state.ResumeTiming();
    }
    const double w = Median(workMs), r = Median(referenceMs);
    state.counters["work_ms"] = w;
    state.counters["reference_ms"] = r;
    // The ratio is omitted when the reference median is 0.
    if (r > 0) state.counters["ratio"] = w / r;
    for (size_t i = 0; i < counted.size(); ++i) {
        state.counters[counted[i].prefix + "round_trips"] = Median(workTrips[i]);
        state.counters["reference_" + counted[i].prefix + "round_trips"] = Median(referenceTrips[i]);
    }
}

}  // namespace tessaly::bench
