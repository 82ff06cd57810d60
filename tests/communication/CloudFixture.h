/*
 * Gives each instance its own database on the test server and points the cloud settings at it. It
 * opens that database the way the program does and builds the cloud schema's tables in it. On
 * destruction it closes the connection, blanks the settings and drops the database, so an instance
 * must outlive every use of the cloud settings.
 */
#pragma once

#include "communication/CloudConnection.h"
#include "core/Paths.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QUuid>

#include <memory>

namespace tessaly::test {

// The parents' application's cloud database as a second database on the test server, with its
// tables made by scripts/cloud-schema.sql; the "cloud" settings point at it while it lives.
class CloudDatabase {
public:
    CloudDatabase() : name_("t_cloud_" + QUuid::createUuid().toString(QUuid::Id128).left(12)), db_("cloud_test") {
        RecreateDatabase(name_);
        const db::ConnectionSettings s = TestServer(name_);
        Settings::setValue("cloud/host", s.host);
        Settings::setValue("cloud/port", s.port);
        Settings::setValue("cloud/database", name_);
        Settings::setValue("cloud/user", s.user);
        Settings::setValue("cloud/password", s.password);
        Settings::setValue("cloud/socket", s.socket);
        QString error;
        if (!communication::OpenNamedConnection(db_, "cloud", &error)) throw std::runtime_error(error.toStdString());
        QFile script(QStringLiteral(TESSALY_SOURCE_DIR "/scripts/cloud-schema.sql"));
        if (!script.open(QIODevice::ReadOnly)) throw std::runtime_error("cloud-schema.sql not found");
        // The script is split at every semicolon, and only pieces containing CREATE are run.
        for (const QString& statement : QString::fromUtf8(script.readAll()).split(';'))
            if (statement.contains("CREATE")) db_.exec(statement);
    }
    // Closes the connection before dropping the database, and blanks the settings so later code
    // cannot reach the dropped database.
    ~CloudDatabase() {
        db_.close();
        for (const char* key : {"host", "port", "database", "user", "password", "socket"})
            Settings::setValue(QStringLiteral("cloud/") + key, QVariant());
        DropDatabase(name_);
    }
    db::Database& db() { return db_; }
    QString name() const { return name_; }

private:
    QString name_;
    db::Database db_;
};

}  // namespace tessaly::test
