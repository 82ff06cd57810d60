// Statements with values on a server whose packet is 1 MiB (max_allowed_packet, as an older school's
// server has it): on a server of their own, so that no other test meets that limit.
#include "db/Database.h"
#include "db/TypedSession.h"
#include "support/OwnServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tessaly;

namespace {

QByteArray picture(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 7919) % 251);
    return bytes;
}

}  // namespace

class PacketLimit : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        server_ = std::make_unique<test::OwnServer>();
        if (server_->ok()) server_->exec("create database escola character set utf8mb4");
    }
    static void TearDownTestSuite() { server_.reset(); }

protected:
    void SetUp() override {
        ASSERT_TRUE(server_->ok());
        // What an older school's server has; a test that changes it puts it back.
        ASSERT_EQ(server_->exec("set global max_allowed_packet = 1048576").toStdString(), "");
    }
    static db::ConnectionSettings escola() { return server_->settings(QStringLiteral("escola")); }
    static QString setGlobal(qint64 packet) {
        return server_->exec(QStringLiteral("set global max_allowed_packet = %1").arg(packet));
    }
    static QString serverExec(const QString& sql) { return server_->exec(sql); }

private:
    static inline std::unique_ptr<test::OwnServer> server_;
};

// A picture of 700 KB (twice that as hexadecimal text) and texts whose escaped form passes the packet
// are stored whole; a picture and a text that pass it even as they are get one Portuguese sentence
// naming both sizes, are not sent, and the connection goes on answering, the same session.
TEST_F(PacketLimit, WhatPassesTheServersPacketIsStoredOrRefusedAndTheConnectionStays) {
    db::Database db(QStringLiteral("pacote"));
    ASSERT_TRUE(db.open(escola()));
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

// A statement without values larger than the server's packet, sent by the program or typed by an
// administrator in a session of his own (db::TypedSession): refused before it is sent, in one Portuguese
// sentence naming both sizes. Sent, the server would end the connection: here the connection and its
// session stay, what he set in his included, and the next statement runs there.
TEST_F(PacketLimit, AStatementPastThePacketIsRefusedBeforeItIsSentAndTheSessionStays) {
    db::Database program(QStringLiteral("pacote_programa"));
    ASSERT_TRUE(program.open(escola()));
    program.exec("create table textos (id int primary key, texto mediumtext)");
    db::TypedSession typed(program);
    typed.exec("set @dele = 'ainda aqui'");
    const QString large = "insert into textos values (1, '" + QString(1229 * 1024, QLatin1Char('x')) + "')";
    const struct {
        const char* who;
        std::function<QSqlQuery(const QString&)> run;
    } sessions[] = {
        {"the program's statement", [&](const QString& sql) { return program.exec(sql); }},
        {"a typed statement", [&](const QString& sql) { return typed.exec(sql); }},
    };
    for (const auto& s : sessions) {
        SCOPED_TRACE(s.who);
        s.run("set @sessao = connection_id()");
        try {
            s.run(large);
            ADD_FAILURE() << "sent";
        } catch (const db::DbError& e) {
            EXPECT_FALSE(e.serverText()) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8("somam 1,2 MB, mais do que os 1,0 MB")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("max_allowed_packet")) << e.message().toStdString();
        }
        QSqlQuery after = s.run("select @sessao <=> connection_id(), (select count(*) from textos)");
        ASSERT_TRUE(after.next());
        EXPECT_EQ(after.value(0).toInt(), 1) << "the session was lost";
        EXPECT_EQ(after.value(1).toInt(), 0);
    }
    QSqlQuery his = typed.exec("select @dele");
    ASSERT_TRUE(his.next());
    EXPECT_EQ(his.value(0).toString(), "ainda aqui");
}

// The server's packet was made smaller after the program connected. However the connection is opened
// again (for long statements, at their end, after a lost connection) it goes by the new limit: a picture
// of 700 KB goes as bytes, not as the hexadecimal text of twice its size the server would end the
// connection for, and is stored whole.
TEST_F(PacketLimit, AConnectionOpenedAgainGoesByTheServersNewLimit) {
    constexpr qint64 kDefault = 16 * 1024 * 1024, kSmall = 1024 * 1024;
    {
        db::Database admin(QStringLiteral("pacote_tabela"));
        ASSERT_TRUE(admin.open(escola()));
        admin.exec("create table fotos_reabertas (id int primary key, foto mediumblob)");
    }
    const struct {
        const char* how;
        std::function<void(db::Database&, const std::function<void()>& lower)> reopen;
    } ways[] = {
        {"for long statements",
         [](db::Database& db, const std::function<void()>& lower) {
             lower();
             db::LongStatements longer(db);
             EXPECT_EQ(db.packetLimit(), kSmall);
         }},
        {"at the end of long statements",
         [](db::Database& db, const std::function<void()>& lower) {
             db::LongStatements longer(db);
             lower();
         }},
        {"after a lost connection",
         [](db::Database& db, const std::function<void()>& lower) {
             lower();
             const qint64 id = db.scalar("select connection_id()").toLongLong();
             ASSERT_EQ(serverExec(QStringLiteral("kill connection %1").arg(id)).toStdString(), "");
             db.scalar("select 1");  // a read meets the lost connection and runs again on a new one
         }},
    };
    int id = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_EQ(setGlobal(kDefault).toStdString(), "");
        db::Database db(QStringLiteral("pacote_reaberto"));
        ASSERT_TRUE(db.open(escola()));
        ASSERT_EQ(db.packetLimit(), kDefault);
        way.reopen(db, [] { ASSERT_EQ(setGlobal(kSmall).toStdString(), ""); });
        EXPECT_EQ(db.packetLimit(), kSmall);
        const qint64 session = db.scalar("select connection_id()").toLongLong();
        const QByteArray photo = picture(700 * 1024);
        ++id;
        EXPECT_NO_THROW(db.exec("insert into fotos_reabertas values (:id, :foto)", {{"id", id}, {"foto", photo}}));
        EXPECT_EQ(db.scalar("select connection_id()").toLongLong(), session) << "the connection was dropped";
        EXPECT_TRUE(db.scalar("select foto from fotos_reabertas where id = :id", {{"id", id}}).toByteArray() == photo);
    }
}
