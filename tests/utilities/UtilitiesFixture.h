#pragma once
// One database for the whole program, a scratch work folder and a fresh settings file per test, the
// session of the administrator and every box answered by a script.

#include "core/Clock.h"
#include "core/Paths.h"
#include "db/Database.h"
#include "shell/Utilities.h"
#include "shell/UtilitiesBackup.h"
#include "support/TestDatabase.h"
#include "ui/Helpers.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace utilitiestest {

class UtilitiesSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        useServerSocket();
        database_ = std::make_unique<tessaly::test::TestDatabase>();
        tessaly::shell::RegisterUtilities();
    }
    static void TearDownTestSuite() { database_.reset(); }

protected:
    void SetUp() override {
        scratch_ = std::make_unique<QTemporaryDir>();
        oldWork_ = qgetenv("TESSALY_WORKDIR");
        qputenv("TESSALY_WORKDIR", work().toUtf8());
        tessaly::Settings::useFile(scratch_->path() + "/tessaly.ini");
        tessaly::ui::Session::reset();
        tessaly::ui::Session::write().CurrentUserCode = "1";
        tessaly::Clock::reset();
        tessaly::ui::SetFileOpener([this](const QString& file, const QString& parameters) {
            opened << (parameters.isEmpty() ? file : file + " " + parameters);
        });
        tessaly::shell::SetUrlOpener([this](const QUrl& url) { urls << url; });
    }
    void TearDown() override {
        tessaly::ui::SetFileOpener(nullptr);
        tessaly::shell::SetUrlOpener(nullptr);
        tessaly::Settings::useFile({});
        qputenv("TESSALY_WORKDIR", oldWork_);
        tessaly::Clock::reset();
        tessaly::ui::Session::reset();
        scratch_.reset();
    }

    static tessaly::db::Database& db() { return database_->db(); }

    // A server on this machine is reached as "localhost" through its socket, the way the program
    // reaches it. The client library reads the socket's place once, before its first connection, so
    // it is looked up with the command-line client first.
    static void useServerSocket() {
        if (!qEnvironmentVariableIsEmpty("MYSQL_UNIX_PORT")) return;
        QTemporaryFile options;
        options.open();
        options.write(tessaly::shell::ClientOptionFile(tessaly::test::TestServer()).toUtf8());
        options.close();
        QProcess client;
        client.start("mariadb", {"--defaults-file=" + options.fileName(), "-N", "-e", "select @@socket"});
        client.waitForFinished(30000);
        const QByteArray socket = client.readAllStandardOutput().trimmed();
        if (!socket.isEmpty()) qputenv("MYSQL_UNIX_PORT", socket);
    }
    static QString databaseName() { return database_->name(); }

    QString work() const { return scratch_->path() + "/work"; }
    QString scratch() const { return scratch_->path(); }

    // A file of the scratch folder with the given bytes; returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = scratch_->path() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString sha256(const QByteArray& bytes) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    static QString fileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(); }

    tessaly::ui::ScriptedDialogs dialogs;
    QStringList opened;  // files and programs started (file + " " + parameters)
    QList<QUrl> urls;    // addresses opened in the browser

private:
    static inline std::unique_ptr<tessaly::test::TestDatabase> database_;
    std::unique_ptr<QTemporaryDir> scratch_;
    QByteArray oldWork_;
};

}  // namespace utilitiestest
