// Statements with values on a server whose packet is 1 MiB (max_allowed_packet, as an older school's
// server has it): on a server of their own, so that no other test meets that limit.
#include "db/Database.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// A private MariaDB server in a folder of its own (scripts/localdb), stopped with the object.
class OwnServer {
public:
    OwnServer() {
        ok_ = QProcess::execute(script(), {"start", dir_.path()}) == 0;
        if (!ok_) return;
        settings_.host = QStringLiteral("127.0.0.1");
        settings_.port = firstLine("port").toInt();
        settings_.user = QStringLiteral("tessaly");
        settings_.password = firstLine("password");
        settings_.database = QString();
    }
    ~OwnServer() {
        if (ok_) QProcess::execute(script(), {"stop", dir_.path()});
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;
    bool ok() const { return ok_; }
    db::ConnectionSettings settings(const QString& database) const {
        db::ConnectionSettings s = settings_;
        s.database = database;
        return s;
    }

private:
    static QString script() { return QStringLiteral(TESSALY_SOURCE_DIR) + "/scripts/localdb"; }
    QString firstLine(const char* name) const {
        QFile file(dir_.path() + '/' + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
    }
    QTemporaryDir dir_;
    bool ok_ = false;
    db::ConnectionSettings settings_;
};

QByteArray picture(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 7919) % 251);
    return bytes;
}

}  // namespace

// A picture of 700 KB (twice that as hexadecimal text) and texts whose escaped form passes the packet
// are stored whole; a picture and a text that pass it even as they are get one Portuguese sentence
// naming both sizes, are not sent, and the connection goes on answering, the same session.
TEST(PacketLimit, WhatPassesTheServersPacketIsStoredOrRefusedAndTheConnectionStays) {
    OwnServer server;
    ASSERT_TRUE(server.ok());
    {
        db::Database admin(QStringLiteral("pacote_admin"));
        ASSERT_TRUE(admin.open(server.settings({})));
        admin.exec("set global max_allowed_packet = 1048576");
        admin.exec("create database escola character set utf8mb4");
    }
    db::Database db(QStringLiteral("pacote"));
    ASSERT_TRUE(db.open(server.settings(QStringLiteral("escola"))));
    EXPECT_EQ(db.packetLimit(), 1048576);
    db.exec("create table fotos (id int primary key, foto mediumblob, texto mediumtext)");
    const qint64 session = db.scalar("select connection_id()").toLongLong();

    const struct {
        const char* what;
        QVariant value;
        const char* refusal;  // empty: stored
    } cases[] = {
        {"a picture of 700 KB", picture(700 * 1024), ""},
        {"a picture of 1000 KB", picture(1000 * 1024), ""},
        {"600 KB of quotes", QString(600 * 1024, QLatin1Char('\'')), ""},
        {"900 KB of backslashes and accents", QString::fromUtf8("\\á").repeated(300 * 1024), ""},
        {"a picture of 1.5 MB", picture(1536 * 1024), "1,5 MB"},
        {"a text of 1.2 MB", QString(1229 * 1024, QLatin1Char('x')), "1,2 MB"},
        // Within a few bytes of the packet: told in kilobytes, the two sizes apart.
        {"a picture at the packet's edge", picture(1024 * 1024 - 200), "1.025 KB, mais do que os 1.024 KB"},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        const QString column = c.value.typeId() == QMetaType::QByteArray ? "foto" : "texto";
        try {
            db.exec(QStringLiteral("insert into fotos (id, %1) values (:id, :valor)").arg(column),
                    {{"id", id}, {"valor", c.value}});
            EXPECT_STREQ(c.refusal, "") << "stored";
            const QVariant back = db.scalar(QStringLiteral("select %1 from fotos where id = :id").arg(column), {{"id", id}});
            EXPECT_TRUE(back == c.value) << "not stored whole";
        } catch (const db::DbError& e) {
            EXPECT_STRNE(c.refusal, "") << e.message().toStdString();
            EXPECT_FALSE(e.serverText());
            EXPECT_TRUE(e.message().contains(QLatin1String(c.refusal))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("max_allowed_packet"))) << e.message().toStdString();
            EXPECT_EQ(db.scalar("select count(*) from fotos where id = :id", {{"id", id}}).toInt(), 0);
        }
        EXPECT_EQ(db.scalar("select connection_id()").toLongLong(), session) << "the connection was dropped";
    }
}
