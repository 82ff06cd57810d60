#include "bench/BenchDatabase.h"

#include "db/Schema.h"
#include "tests/support/ScratchServer.h"

#include <QUuid>

namespace tessaly::bench {

namespace {

std::unique_ptr<BenchDatabase>& shared() {
    static std::unique_ptr<BenchDatabase> instance;
    return instance;
}

}  // namespace

std::optional<db::ConnectionSettings> BenchServer(const QString& database) {
    return test::ScratchServer(database, 600);
}

BenchDatabase::BenchDatabase() : name_("b_" + QUuid::createUuid().toString(QUuid::Id128).left(12)) {
    const auto server = BenchServer(name_);
    if (!server) {
        error_ = QStringLiteral("TESSALY_TEST_DB não está definido");
        return;
    }
    settings_ = *server;
    error_ = test::CreateScratchDatabase(name_);
    if (!error_.isEmpty()) return;
    db_ = std::make_unique<db::Database>("tessaly");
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
        if (db::Database::hasMain() && &db::Database::main() == db_.get()) db::Database::setMain(nullptr);
        db_.reset();
    }
    if (!settings_.database.isEmpty()) test::DropScratchDatabase(name_);
}

BenchDatabase& SharedDatabase() {
    if (!shared()) shared() = std::make_unique<BenchDatabase>();
    return *shared();
}

BenchDatabase* SharedDatabaseOrSkip(benchmark::State& state) {
    BenchDatabase& database = SharedDatabase();
    if (database.ok()) return &database;
    state.SkipWithError(database.error().toUtf8().constData());
    return nullptr;
}

void ReleaseSharedDatabase() { shared().reset(); }

}  // namespace tessaly::bench
