#pragma once

#include "CloudFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

namespace tessaly::test {

// The cloud of `cloud` across the internet: a delay proxy (bench/proxy) in front of the test server
// that holds every byte `delayMs` milliseconds each way; the "cloud" settings point at it while it lives
// (a delay of 0: the server itself, as CloudDatabase leaves them).
class DelayedCloud {
public:
    DelayedCloud(CloudDatabase& cloud, int delayMs) : cloud_(cloud) {
        if (delayMs <= 0) return;
        const db::ConnectionSettings server = TestServer(cloud.name());
        const QString portFile = dir_.filePath(QStringLiteral("porta"));
        proxy_.start(QStringLiteral(TESSALY_DELAY_PROXY),
                     {server.host, QString::number(server.port), QString::number(delayMs * 1000), portFile});
        if (!proxy_.waitForStarted(5000)) throw std::runtime_error("the delay proxy did not start");
        QString port;
        for (int i = 0; i < 200 && port.isEmpty(); ++i) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) port = QString::fromLatin1(file.readAll()).trimmed();
            if (port.isEmpty()) QThread::msleep(25);
        }
        if (port.isEmpty()) throw std::runtime_error("the delay proxy did not listen");
        Settings::setValue("cloud/host", QStringLiteral("127.0.0.1"));
        Settings::setValue("cloud/port", port.toInt());
        Settings::setValue("cloud/socket", QString());
    }
    ~DelayedCloud() {
        if (proxy_.state() == QProcess::NotRunning) return;
        proxy_.terminate();
        proxy_.waitForFinished(5000);
        const db::ConnectionSettings server = TestServer(cloud_.name());
        Settings::setValue("cloud/host", server.host);
        Settings::setValue("cloud/port", server.port);
        Settings::setValue("cloud/socket", server.socket);
    }
    DelayedCloud(const DelayedCloud&) = delete;
    DelayedCloud& operator=(const DelayedCloud&) = delete;

private:
    CloudDatabase& cloud_;
    QTemporaryDir dir_;
    QProcess proxy_;
};

}  // namespace tessaly::test
