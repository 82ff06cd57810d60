#pragma once

#include "db/Database.h"
#include "db/Schema.h"

#include <QString>

namespace tessaly::test {

// Where the test server is: TESSALY_TEST_DB = "host:port" (user and password from
// TESSALY_TEST_USER / TESSALY_TEST_PASSWORD, default tessaly/tessaly).
db::ConnectionSettings TestServer(const QString& database = {});

// A fresh database on the test server, with the program's schema and seed rows;
// dropped when the object dies. It becomes the program's main connection.
class TestDatabase {
public:
    explicit TestDatabase(bool withSchema = true);
    ~TestDatabase();
    db::Database& db() { return db_; }
    QString name() const { return name_; }
    db::UpkeepReport upkeep() const { return upkeep_; }

private:
    QString name_;
    db::Database db_;
    db::UpkeepReport upkeep_;
};

// Drops and creates a database on the test server (no schema).
void RecreateDatabase(const QString& name);
void DropDatabase(const QString& name);

}  // namespace tessaly::test
