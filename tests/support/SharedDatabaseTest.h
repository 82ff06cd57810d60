#pragma once

#include "db/Database.h"
#include "support/TestDatabase.h"

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace tessaly::test {

// A test whose program shares one database (schema and seed applied once), dropped when the
// tests end, before the application does. Each test empties the tables it works on.
class SharedDatabaseTest : public ::testing::Test {
protected:
    // The program's database; created on first use. `created` is true only that first time.
    static TestDatabase& shared(bool* created = nullptr);

    db::Database& db() { return shared().db(); }

    // Makes the shared database the program's main connection and empties `tables`.
    void startWithEmpty(std::initializer_list<const char*> tables);

    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const db::Params& p = {}) {
        return db().scalar("select count(*) from " + db::Identifier(table) + " where " + where, p).toInt();
    }
};

}  // namespace tessaly::test
