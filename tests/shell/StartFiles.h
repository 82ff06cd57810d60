#pragma once

// The connection files of a start, for the tests of the program's start.
#include "core/Paths.h"
#include "db/Database.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly::test {

inline void writeLine(const QString& path, const QString& line) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((line + "\n").toUtf8());
}

// Points the work folder at a scratch folder for the life of the object and keeps
// the program's folder free of connection files.
class ScratchWorkFolder {
public:
    ScratchWorkFolder() : old_(qgetenv("TESSALY_WORKDIR")) {
        qputenv("TESSALY_WORKDIR", dir_.path().toUtf8());
        for (const char* f : {"sys.txt", "banco.txt", "porta.txt", "tessaly.ini"})
            QFile::remove(ProgramFolder() + "/" + f);
        Settings::useFile(dir_.path() + "/tessaly.ini");
    }
    ~ScratchWorkFolder() {
        qputenv("TESSALY_WORKDIR", old_);
        for (const char* f : {"sys.txt", "banco.txt", "porta.txt"}) QFile::remove(ProgramFolder() + "/" + f);
        Settings::useFile({});
    }
    ScratchWorkFolder(const ScratchWorkFolder&) = delete;
    ScratchWorkFolder& operator=(const ScratchWorkFolder&) = delete;
    QString path(const QString& name) const { return dir_.path() + "/" + name; }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

// The connection files and credentials of `work` name the server, database and account of `server`.
inline void pointAtServer(const ScratchWorkFolder& work, const db::ConnectionSettings& server) {
    writeLine(work.path("sys.txt"), server.host);
    writeLine(work.path("porta.txt"), QString::number(server.port));
    writeLine(work.path("banco.txt"), server.database);
    Settings::setValue("database/user", server.user);
    Settings::setValue("database/password", server.password);
}

// The same for `database` on the test server, with the tests' account.
inline void pointAtTestServer(const ScratchWorkFolder& work, const QString& database) {
    pointAtServer(work, TestServer(database));
}

}  // namespace tessaly::test
