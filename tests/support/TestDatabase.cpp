/*
 * Creates a scratch database with a unique name on the test server, opens a connection of its own
 * to it, optionally brings the program's schema up to date and makes it the main connection; the
 * destructor undoes these steps in reverse order. Errors from the server become
 * std::runtime_error, so a test fails at setup rather than later.
 */
#include "support/TestDatabase.h"

#include "support/ScratchServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

#include <stdexcept>

namespace tessaly::test {

db::ConnectionSettings TestServer(const QString& database) {
    const auto server = ScratchServer(database);
    if (!server) throw std::runtime_error("TESSALY_TEST_DB is not set (scripts/test sets it)");
    return *server;
}

namespace {
void throwOnError(const QString& error) {
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}
}  // namespace

void RecreateDatabase(const QString& name) { throwOnError(CreateScratchDatabase(name)); }

void DropDatabase(const QString& name) { throwOnError(DropScratchDatabase(name)); }

// The name is "t_", up to 20 characters of the test program's base name, "_" and the first ten hex
// digits of a fresh UUID, so two programs or runs never meet in one database.
TestDatabase::TestDatabase(bool withSchema)
    : name_("t_" + QFileInfo(QCoreApplication::applicationFilePath()).baseName().left(20) + "_" +
            QUuid::createUuid().toString(QUuid::Id128).left(10)),
      db_(name_) {  // a connection of its own: another test database ending never closes this one
    RecreateDatabase(name_);
    QString error;
    if (!db_.open(TestServer(name_), &error))
        throw std::runtime_error(("cannot open the test database: " + error).toStdString());
    // Without the schema upkeep_ keeps its default value.
    if (withSchema) upkeep_ = db::RunSchemaUpkeep(db_);
    db::Database::setMain(&db_);
}

TestDatabase::~TestDatabase() {
    // Main is cleared only while it still points at this connection; one set since by other code
    // is left alone.
    if (db::Database::hasMain() && &db::Database::main() == &db_) db::Database::setMain(nullptr);
    db_.close();
    // A destructor must not throw, so a failed drop is swallowed.
    try {
        DropDatabase(name_);
    } catch (...) {
    }
}

}  // namespace tessaly::test
