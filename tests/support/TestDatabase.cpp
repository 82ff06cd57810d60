#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

#include <stdexcept>

namespace tessaly::test {

db::ConnectionSettings TestServer(const QString& database) {
    const QString where = qEnvironmentVariable("TESSALY_TEST_DB");
    if (where.isEmpty())
        throw std::runtime_error("TESSALY_TEST_DB is not set (scripts/test sets it)");
    db::ConnectionSettings s;
    s.host = where.section(':', 0, 0);
    s.port = where.section(':', 1, 1).toInt();
    s.user = qEnvironmentVariable("TESSALY_TEST_USER", "tessaly");
    s.password = qEnvironmentVariable("TESSALY_TEST_PASSWORD", "tessaly");
    s.database = database;
    s.connectTimeoutSeconds = 3;
    s.readTimeoutSeconds = 60;
    return s;
}

namespace {
void adminExec(const QString& sql) {
    db::Database admin("tessaly_test_admin");
    QString error;
    if (!admin.open(TestServer(), &error))
        throw std::runtime_error(("cannot reach the test server: " + error).toStdString());
    admin.exec(sql);
    admin.close();
}
}  // namespace

void RecreateDatabase(const QString& name) {
    adminExec("DROP DATABASE IF EXISTS " + db::Identifier(name));
    adminExec("CREATE DATABASE " + db::Identifier(name) + " CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
}

void DropDatabase(const QString& name) { adminExec("DROP DATABASE IF EXISTS " + db::Identifier(name)); }

TestDatabase::TestDatabase(bool withSchema)
    : name_("t_" + QFileInfo(QCoreApplication::applicationFilePath()).baseName().left(20) + "_" +
            QUuid::createUuid().toString(QUuid::Id128).left(10)),
      db_("tessaly") {
    RecreateDatabase(name_);
    QString error;
    if (!db_.open(TestServer(name_), &error))
        throw std::runtime_error(("cannot open the test database: " + error).toStdString());
    if (withSchema)
        upkeep_ = db::RunSchemaUpkeep(db_);
    db::Database::setMain(&db_);
}

TestDatabase::~TestDatabase() {
    if (db::Database::hasMain() && &db::Database::main() == &db_)
        db::Database::setMain(nullptr);
    db_.close();
    try {
        DropDatabase(name_);
    } catch (...) {
    }
}

}  // namespace tessaly::test
