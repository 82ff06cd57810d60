#include "OwnServer.h"

#include <QFile>
#include <QProcess>

namespace tessaly::test {

namespace {
// The script path is taken relative to the TESSALY_TEST_SUPPORT_DIR build definition.
QString script() { return QStringLiteral(TESSALY_TEST_SUPPORT_DIR) + "/../../scripts/localdb"; }
}  // namespace

OwnServer::OwnServer() {
    // Only exit code 0 counts as started; otherwise settings_ keeps its defaults and ok() is
    // false.
    ok_ = QProcess::execute(script(), {"start", dir_.path()}) == 0;
    if (!ok_) return;
    settings_.host = QStringLiteral("127.0.0.1");
    // A missing or unreadable "port" file gives an empty line, which gives port 0.
    settings_.port = firstLine("port").toInt();
    settings_.user = QStringLiteral("tessaly");
    settings_.password = firstLine("password");
    settings_.database = QString();
}

OwnServer::~OwnServer() {
    if (ok_) QProcess::execute(script(), {"stop", dir_.path()});
}

db::ConnectionSettings OwnServer::settings(const QString& database) const {
    db::ConnectionSettings s = settings_;
    s.database = database;
    return s;
}

QString OwnServer::exec(const QString& sql) const {
    db::Database admin(QStringLiteral("tessaly_own_server_admin"));
    QString error;
    // A failed open with no message still returns a non-empty text, so a caller can always tell
    // failure from success.
    if (!admin.open(settings({}), &error)) return error.isEmpty() ? QStringLiteral("no answer") : error;
    try {
        admin.exec(sql);
    } catch (const db::DbError& e) {
        return e.message();
    }
    return {};
}

QString OwnServer::firstLine(const char* name) const {
    QFile file(dir_.path() + '/' + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

}  // namespace tessaly::test
