/*
 * Starts a MariaDB server in a temporary folder with scripts/localdb and reads its port and
 * password from the files the folder holds. It can optionally lower max_allowed_packet for every
 * later connection. error() carries the reason when the start or that setting fails. Connections
 * are built from the stored settings with only the database swapped, and the destructor stops the
 * server only when the start succeeded.
 */
#include "support/PrivateServer.h"

#include <QFile>
#include <QProcess>

namespace tessaly::test {

namespace {
QString Script() { return QStringLiteral(TESSALY_TEST_SUPPORT_DIR "/../../scripts/localdb"); }
}  // namespace

PrivateServer::PrivateServer(qint64 packetBytes) {
    // Exit code 0 of the script is the only success; any other leaves started_ false, so the
    // destructor does not run "stop".
    started_ = QProcess::execute(Script(), {QStringLiteral("start"), dir_.path()}) == 0;
    if (!started_) {
        error_ = QStringLiteral("scripts/localdb did not start a server");
        return;
    }
    settings_.host = QStringLiteral("127.0.0.1");
    settings_.port = firstLine("port").toInt();
    settings_.user = QStringLiteral("tessaly");
    settings_.password = firstLine("password");
    settings_.database = QString();
    // Zero or a negative size keeps the server's own packet limit.
    if (packetBytes <= 0) return;
    db::Database admin(QStringLiteral("private_server_admin"));
    // When the admin connection cannot be opened, open() writes its reason into error_, so error()
    // reports it even though the server runs.
    if (!admin.open(settings_, &error_)) return;
    // A global setting applies to connections opened after it, which is why it is set before any
    // test connects.
    admin.exec(QStringLiteral("set global max_allowed_packet = %1").arg(packetBytes));
}

PrivateServer::~PrivateServer() {
    if (started_) QProcess::execute(Script(), {QStringLiteral("stop"), dir_.path()});
}

db::ConnectionSettings PrivateServer::settings(const QString& database) const {
    db::ConnectionSettings s = settings_;
    s.database = database;
    return s;
}

void PrivateServer::createDatabase(const QString& name) {
    db::Database admin(QStringLiteral("private_server_admin"));
    // When the connection cannot be opened, no database is created and nothing is reported.
    if (!admin.open(settings_)) return;
    admin.exec(QStringLiteral("create database %1 character set utf8mb4").arg(db::Identifier(name)));
}

QString PrivateServer::firstLine(const char* name) const {
    QFile file(dir_.path() + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

}  // namespace tessaly::test
