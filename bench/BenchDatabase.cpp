#include "bench/BenchDatabase.h"

#include "db/Schema.h"

#include <QUuid>

namespace tessaly::bench {

namespace {

std::unique_ptr<BenchDatabase>& shared() {
    static std::unique_ptr<BenchDatabase> instance;
    return instance;
}

// Runs one statement on a connection without a database (create and drop).
QString adminExec(const QString& sql) {
    const auto server = BenchServer();
    if (!server)
        return QStringLiteral("TESSALY_TEST_DB não está definido");
    QString error;
    {
        db::Database admin("tessaly_bench_admin");
        if (!admin.open(*server, &error))
            return error.isEmpty() ? QStringLiteral("servidor inacessível") : error;
        try {
            admin.exec(sql);
        } catch (const db::DbError& e) {
            error = e.message();
        }
        admin.close();
    }
    return error;
}

}  // namespace

std::optional<db::ConnectionSettings> BenchServer(const QString& database) {
    const QString where = qEnvironmentVariable("TESSALY_TEST_DB");
    if (where.isEmpty())
        return std::nullopt;
    db::ConnectionSettings s;
    s.host = where.section(':', 0, 0);
    s.port = where.section(':', 1, 1).toInt();
    s.user = qEnvironmentVariable("TESSALY_TEST_USER", "tessaly");
    s.password = qEnvironmentVariable("TESSALY_TEST_PASSWORD", "tessaly");
    s.database = database;
    s.connectTimeoutSeconds = 3;
    s.readTimeoutSeconds = 600;
    return s;
}

BenchDatabase::BenchDatabase() : name_("b_" + QUuid::createUuid().toString(QUuid::Id128).left(12)) {
    const auto server = BenchServer(name_);
    if (!server) {
        error_ = QStringLiteral("TESSALY_TEST_DB não está definido");
        return;
    }
    settings_ = *server;
    error_ =
        adminExec("CREATE DATABASE " + db::Identifier(name_) + " CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
    if (!error_.isEmpty())
        return;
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
        if (db::Database::hasMain() && &db::Database::main() == db_.get())
            db::Database::setMain(nullptr);
        db_.reset();
    }
    if (!settings_.database.isEmpty())
        adminExec("DROP DATABASE IF EXISTS " + db::Identifier(name_));
}

BenchDatabase& SharedDatabase() {
    if (!shared())
        shared() = std::make_unique<BenchDatabase>();
    return *shared();
}

void ReleaseSharedDatabase() { shared().reset(); }

}  // namespace tessaly::bench
