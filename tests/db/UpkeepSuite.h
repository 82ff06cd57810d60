#pragma once

// What the upkeep's test files share: their fixture, a list as lines, and an older server.
#include "core/Clock.h"
#include "core/Paths.h"
#include "db/Schema.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <time.h>

namespace tessaly::test {

// Keeps the default password of the settings at its built-in value and the clock real.
class UpkeepSuite : public ::testing::Test {
protected:
    void SetUp() override { Settings::useFile(dir_.path() + "/tessaly.ini"); }
    void TearDown() override {
        Clock::reset();
        Settings::useFile({});
    }
    QTemporaryDir dir_;
};

// The workstation's time zone (the C library's, and so Qt's local time) is `zone` for as long as the
// object lives, and the one before it afterwards.
class InTimeZone {
public:
    explicit InTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~InTimeZone() {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    bool had_;
    QByteArray before_;
};

inline std::string joined(const QStringList& list) { return list.join("\n").toStdString(); }

// The name of the unique key (not the primary one) of the transcript slots, `cadhistoricoaux`: empty when
// it has none.
inline QString SlotKeyName(db::Database& db) {
    return db.scalar("select INDEX_NAME from information_schema.STATISTICS where TABLE_SCHEMA = database() "
                     "and TABLE_NAME = 'cadhistoricoaux' and NON_UNIQUE = 0 and INDEX_NAME <> 'PRIMARY' limit 1")
        .toString();
}

// A server older than RENAME INDEX: it refuses the statement as unknown syntax (each refused statement
// goes to `refused`, when given) and runs every other one.
inline db::UpkeepStatementRunner WithoutRenameIndex(QStringList* refused = nullptr) {
    return [refused](db::Database& d, const QString& sql, const db::Params& params) {
        if (sql.contains(QLatin1String("RENAME INDEX"))) {
            if (refused) *refused << sql;
            throw db::DbError::fromServer(
                "You have an error in your SQL syntax; check the manual that corresponds "
                "to your MariaDB server version for the right syntax to use near 'INDEX'",
                sql, "1064");
        }
        d.exec(sql, params);
    };
}

}  // namespace tessaly::test
