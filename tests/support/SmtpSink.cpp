#include "support/SmtpSink.h"

#include "core/Paths.h"

#include <QDir>
#include <QFile>

namespace tessaly::test {

SmtpSink::SmtpSink(const QString& user, const QString& password) : user_(user), password_(password) {
    const QString folder = dir_.path();
    QDir().mkpath(folder + QStringLiteral("/mail"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
                   folder + QStringLiteral("/key.pem"), QStringLiteral("-out"), folder + QStringLiteral("/cert.pem")});
    // The certificate has up to 60 s to be made; a timeout or a non-zero exit stops here with
    // port_ 0 and no server started.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return;
    // Keeps the script's stderr apart, so the first line read from stdout is the port and not a
    // diagnostic.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(TESSALY_TEST_SUPPORT_DIR "/smtp_sink.py"), QStringLiteral("--cert"),
                   folder + QStringLiteral("/cert.pem"), QStringLiteral("--key"), folder + QStringLiteral("/key.pem"),
                   QStringLiteral("--dir"), folder + QStringLiteral("/mail"), QStringLiteral("--user"), user_,
                   QStringLiteral("--password"), password_});
    if (!server_.waitForStarted(10000)) return;
    // Waits until a whole line has arrived, giving up when 15 s pass with no new output.
    while (!server_.canReadLine() && server_.waitForReadyRead(15000)) {
    }
    // When no line came, readLine() is empty and the port is 0, which started() reports as not
    // started.
    port_ = server_.readLine().trimmed().toInt();
}

SmtpSink::~SmtpSink() {
    if (server_.state() != QProcess::NotRunning) {
        // The script's stdin is closed first and it is given 5 s to end; it is killed only when it
        // has not ended by then.
        server_.closeWriteChannel();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }
}

QString SmtpSink::caFile() const { return dir_.path() + QStringLiteral("/cert.pem"); }

QList<QByteArray> SmtpSink::messages() const {
    QList<QByteArray> list;
    // Messages are numbered from 1.eml upward; the first missing number ends the list, so arrival
    // order is the file order.
    for (int n = 1;; ++n) {
        QFile f(dir_.path() + QStringLiteral("/mail/%1.eml").arg(n));
        if (!f.open(QIODevice::ReadOnly)) break;
        list << f.readAll();
    }
    return list;
}

int SmtpSink::connections() const {
    QFile f(dir_.path() + QStringLiteral("/mail/connections.log"));
    // One line per connection opened, so the newline count is the count; with no file, the count
    // is 0.
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

void SmtpSink::configure(const QString& section, const QString& sender) const {
    const QString p = section + QLatin1Char('/');
    Settings::setValue(p + QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    Settings::setValue(p + QStringLiteral("port"), port_);
    Settings::setValue(p + QStringLiteral("user"), user_);
    Settings::setValue(p + QStringLiteral("password"), password_);
    Settings::setValue(p + QStringLiteral("sender"), sender);
    Settings::setValue(p + QStringLiteral("starttls"), true);
    Settings::setValue(p + QStringLiteral("cafile"), caFile());
    // The timeout is kept short so a mail test fails fast instead of hanging on this server.
    Settings::setValue(p + QStringLiteral("timeout"), 5);
}

}  // namespace tessaly::test
