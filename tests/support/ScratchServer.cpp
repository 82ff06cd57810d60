/*
 * Builds connection settings for the scratch server from environment variables and runs single
 * statements there over a short-lived admin connection. Every failure is turned into a message.
 * Creating a database goes through dropping it first, so a name left behind by an earlier run
 * starts empty again.
 */
#include "ScratchServer.h"

namespace tessaly::test {

std::optional<db::ConnectionSettings> ScratchServer(const QString& database, int readTimeoutSeconds) {
    const QString where = qEnvironmentVariable("TESSALY_TEST_DB");
    if (where.isEmpty()) return std::nullopt;
    db::ConnectionSettings s;
    s.host = where.section(':', 0, 0);
    s.port = where.section(':', 1, 1).toInt();
    // Each of the user and password falls back to "tessaly" when its variable is unset.
    s.user = qEnvironmentVariable("TESSALY_TEST_USER", "tessaly");
    s.password = qEnvironmentVariable("TESSALY_TEST_PASSWORD", "tessaly");
    s.database = database;
    // Generous: a loaded machine may keep a freshly started server from answering for a few seconds.
    s.connectTimeoutSeconds = 10;
    s.readTimeoutSeconds = readTimeoutSeconds;
    return s;
}

QString ScratchServerExec(const QString& sql) {
    const auto server = ScratchServer();
    // Without the variable there is no server to reach, so a message is returned rather than an
    // empty (success) string.
    if (!server) return QStringLiteral("TESSALY_TEST_DB is not set (scripts/test sets it)");
    QString error;
    db::Database admin(QStringLiteral("tessaly_scratch_admin"));
    if (!admin.open(*server, &error))
        return QStringLiteral("cannot reach the test server: ") +
               (error.isEmpty() ? QStringLiteral("no answer") : error);
    try {
        admin.exec(sql);
    } catch (const db::DbError& e) {
        // The statement's failure message becomes the result; an empty error means it ran.
        error = e.message();
    }
    // The connection is closed on both paths before the result is returned.
    admin.close();
    return error;
}

QString CreateScratchDatabase(const QString& name) {
    // A failed drop is returned as is, and the create is not attempted.
    if (const QString error = DropScratchDatabase(name); !error.isEmpty()) return error;
    return ScratchServerExec("CREATE DATABASE " + db::Identifier(name) +
                             " CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
}

QString DropScratchDatabase(const QString& name) {
    // With IF EXISTS, a database that is not there is not an error, so the first creation of a
    // name succeeds.
    return ScratchServerExec("DROP DATABASE IF EXISTS " + db::Identifier(name));
}

}  // namespace tessaly::test
