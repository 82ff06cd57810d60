// A whole school to the parents' cloud: the pushes send the same statements for a small school as for a
// large one, all of them or nothing; on a server whose packet is 1 MiB the pull and the pushes land.
#include "communication/AnnouncementSend.h"
#include "communication/GradesPush.h"
#include "communication/TfrmAtualizaNotas.h"
#include "communication/TfrmEnviarComunicado.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "ui/ScriptedDialogs.h"

#include "CloudFixture.h"
#include "GradeSchool.h"
#include "db/Schema.h"
#include "support/OwnServer.h"
#include "support/ProcessMemory.h"
#include "support/RoundTrips.h"
#include "support/SharedDatabaseTest.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>


using namespace tessaly;
using test::BuildSchool;
using test::kDisciplines;

namespace {

// `count` announcements of students 1000 on, each with its text.
QList<communication::Announcement> SendList(int count) {
    QList<communication::Announcement> list;
    for (int i = 1; i <= count; ++i)
        list << communication::Announcement{
            i,
            1000 + i,
            QStringLiteral("Aluno %1").arg(i),
            QStringLiteral("Reunião de pais nº %1: traga o boletim, às 19h na sala D'Ávila").arg(i),
            QDate(2025, 3, 1 + i % 28),
            QTime(8, i % 60)};
    return list;
}

class CloudPushes : public test::SharedDatabaseTest {
protected:
    void SetUp() override { startWithEmpty({"cadcomunicado"}); }
    test::CloudDatabase cloud;
};

}  // namespace

// 300 rows and 30,000: a handful of statements on the cloud's connection, for the grades and for the
// announcements: 300 rows in one, 30,000 in a few (each statement grows while the cloud takes it in well
// under a second, up to the packet), never a statement per batch of rows.
TEST_F(CloudPushes, SendAHandfulOfStatementsForThreeHundredRowsOrThirtyThousand) {
    QList<qint64> grades, announcements;
    for (const int rows : {300, 30000}) {
        SCOPED_TRACE(rows);
        BuildSchool(db(), rows / kDisciplines);
        test::RoundTrips trips(cloud.db());
        communication::CloudGradeSource source(db(), 2025);
        EXPECT_EQ(communication::PushCloudGrades(cloud.db(), source).rows, rows);
        grades << trips.sinceLast();
        EXPECT_EQ(cloud.db().scalar("select count(*) from notas where cnpj = '12345678000190'").toInt(), rows);

        cloud.db().exec("delete from cadcomunicado");
        cloud.db().exec("insert into cadcomunicado (codcomunicado, comunicado) values (7, 'já na nuvem')");
        trips.sinceLast();
        const auto pushed = communication::PushAnnouncements(db(), cloud.db(), SendList(rows));
        announcements << trips.sinceLast();
        EXPECT_EQ(pushed.sent, rows - 1);
        EXPECT_EQ(pushed.alreadyThere, 1);
        EXPECT_EQ(cloud.db().scalar("select count(*) from cadcomunicado").toInt(), rows);
    }
    // Begin, the earlier rows counted, the delete, the session's count of rows written (where a refusal
    // would come), the rows, commit.
    EXPECT_LE(grades[0], 6);
    EXPECT_LE(announcements[0], 2);  // the codes the cloud holds among them, the rows
    EXPECT_LT(grades[1], 30);
    EXPECT_LT(announcements[1], 30);
}

// The cloud's connection, opened as the program opens it, travels compressed: a whole school's rows are a
// fraction of their size on the school's link.
TEST_F(CloudPushes, TheCloudConnectionIsCompressed) {
    EXPECT_EQ(cloud.db()
                  .scalar("select variable_value from information_schema.session_status"
                          " where variable_name = 'COMPRESSION'")
                  .toString(),
              "ON");
}

namespace {

// The push of 2,000 students (24,000 rows) on `school` to `cloud`, which refuses one of its rows: what the
// push told, the rows the cloud holds, and the statements the cloud's connection sent (the server's
// counters).
struct OneRowRefused {
    communication::GradesPushResult result;
    int inCloud = 0;
    qint64 statements = 0;
};
OneRowRefused PushWithOneRowRefused(db::Database& school, db::Database& cloud) {
    OneRowRefused out;
    test::RoundTrips trips(cloud);
    communication::CloudGradeSource source(school, 2025);
    out.result = communication::PushCloudGrades(cloud, source);
    out.statements = trips.sinceLast();
    out.inCloud = cloud.scalar("select count(*) from notas where cnpj = '12345678000190'").toInt();
    return out;
}

}  // namespace

// On the default packet (16 MiB) a statement holds thousands of rows: the one row too long for the cloud's
// column is found by halves, in a few dozen statements, and named with the reason.
TEST_F(CloudPushes, ARowTooLongForTheCloudIsFoundInAFewStatements) {
    BuildSchool(db(), 2000);
    db().exec("update notas set premio = 'MENÇÃO HONROSA' where codcli = 1234 and coddisciplina = 7");
    cloud.db().exec("alter table notas modify premio varchar(10)");
    const OneRowRefused pushed = PushWithOneRowRefused(db(), cloud.db());
    EXPECT_EQ(pushed.inCloud, 23999);
    EXPECT_EQ(pushed.result.rows, 23999);
    ASSERT_EQ(pushed.result.failed, 1);
    EXPECT_EQ(pushed.result.failedReasons,
              QStringList{QString::fromUtf8("O texto é maior do que a coluna \"premio\" aceita (erro 1406).")});
    EXPECT_TRUE(pushed.result.failedStatements.value(0).contains(",  codcli='1234'\n"));
    EXPECT_TRUE(pushed.result.failedStatements.value(0).contains(",  premio='MENCAO HONROSA'\n"));
    EXPECT_TRUE(pushed.result.failedWords.value(0).startsWith("Erro 1406: Data too long for column 'premio'"));
    EXPECT_LT(pushed.statements, 100);
}

// The readings of a whole school's families pulled part by part: 110,000 readings, the memory the pull
// adds to the process's under 100 MB, every reading in the school and none left marked in the cloud.
TEST_F(CloudPushes, ALargePullHoldsItsReadingsAPartAtATime) {
    constexpr int kReadings = 110000;
    db().exec(QStringLiteral("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, Ativo) "
                             "select seq, 1000 + seq, concat('Aviso ', seq), 'S' from seq_1_to_%1")
                  .arg(kReadings));
    cloud.db().exec(QStringLiteral("insert into cadcomunicado (codcomunicado, codcli, comunicado, dtlido, hrlido,"
                                   " imeilido, alterado) select seq, 1000 + seq, concat('Aviso ', seq), '2025-03-03'"
                                   " + interval seq mod 300 day, sec_to_time(seq * 7 mod 86400),"
                                   " concat('CELULAR-DA-FAMÍLIA-', seq), 'S' from seq_1_to_%1")
                        .arg(kReadings));
    if (!test::ResetPeakMemory()) GTEST_SKIP() << "the system does not let the peak memory be measured again";
    const double before = test::StatusMb("VmRSS");
    EXPECT_EQ(communication::PullAnnouncementReadings(db(), cloud.db()), kReadings);
    const double added = test::StatusMb("VmHWM") - before;
    std::cout << "resident memory before the pull: " << qRound(before) << " MB; added at its peak: " << qRound(added)
              << " MB\n";
    EXPECT_LT(added, 100.0) << "resident memory before the pull " << before << " MB, added at its peak " << added;
    EXPECT_EQ(db().scalar("select count(*) from cadcomunicado where IMEILido = concat('CELULAR-DA-FAMÍLIA-', "
                          "CodComunicado) and HrLido = sec_to_time(CodComunicado * 7 mod 86400)")
                  .toInt(),
              kReadings);
    EXPECT_EQ(cloud.db().scalar("select count(*) from cadcomunicado where alterado = 'S'").toInt(), 0);
}

// The grade window's bar on the default packet (16 MiB, where one statement would hold every row), the
// cloud taking half a millisecond for each row (a trigger): while the rows go, each move of the bar is at
// most the rows the cloud takes in a second, so it moves at least that often, whatever the packet.
TEST_F(CloudPushes, TheGradeBarMovesByWhatTheCloudTakesInASecond) {
    BuildSchool(db(), 500);
    cloud.db().exec("create trigger lenta before insert on notas for each row set @espera = sleep(0.0005)");
    Clock::setFixed(QDateTime(QDate(2025, 5, 2), QTime(8, 0)));
    ui::ScriptedDialogs dialogs;
    communication::TfrmAtualizaNotas w;
    w.show();
    QProgressBar* bar = w.findChild<QProgressBar*>("Gauge1");
    QList<int> values;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
        if (bar->format() == QString::fromUtf8("Enviando as notas… %p%") && (values.isEmpty() || values.constLast() != v))
            values << v;
    });
    dialogs.answerYes();
    QTest::mouseClick(w.findChild<QPushButton*>("btnGerar"), Qt::LeftButton);
    Clock::reset();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Processo concluído com sucesso"));
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.constLast(), 6000);
    int previous = 0;
    for (const int v : std::as_const(values)) {
        EXPECT_LE(v - previous, 2000) << "the bar stood still for " << v - previous << " rows";
        previous = v;
    }
}

namespace {

// A school's database and the cloud's on a server whose packet is 1 MiB, of their own: no other test
// meets its limit.
class CloudOnASmallPacket : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<test::OwnServer>();
        if (!server_->ok()) return;
        for (const char* sql :
             {"set global max_allowed_packet = 1048576", "create database escola character set utf8mb4",
              "create database nuvem character set utf8mb4"}) {
            error_ = server_->exec(sql);
            if (!error_.isEmpty()) return;
        }
        db::Database school("pequeno_escola");
        if (!school.open(server_->settings("escola"))) return;
        db::RunSchemaUpkeep(school);
        db::Database cloud("pequeno_nuvem");
        if (!cloud.open(server_->settings("nuvem"))) return;
        QFile script(QStringLiteral(TESSALY_SOURCE_DIR "/scripts/cloud-schema.sql"));
        script.open(QIODevice::ReadOnly);
        for (const QString& statement : QString::fromUtf8(script.readAll()).split(';'))
            if (statement.contains("CREATE")) cloud.exec(statement);
        ready_ = true;
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(ready_) << error_.toStdString();
        ASSERT_TRUE(school_.open(server_->settings("escola")));
        ASSERT_TRUE(cloud_.open(server_->settings("nuvem")));
        ASSERT_TRUE(admin_.open(server_->settings("nuvem")));
        ASSERT_EQ(cloud_.packetLimit(), 1024 * 1024);
        cloud_.exec("delete from notas");
        cloud_.exec("delete from cadcomunicado");
    }
    // Ends the cloud's connection as the `nth` statement that begins with `start` is sent on it.
    void dropCloudAt(const QString& start, int nth) {
        const qint64 session = cloud_.scalar("select connection_id()").toLongLong();
        auto seen = std::make_shared<int>(0);
        cloud_.setStatementTrace([this, start, nth, session, seen](const QString& sql, const db::Params&, bool) {
            if (!sql.startsWith(start) || ++*seen != nth) return;
            admin_.exec(QStringLiteral("kill connection %1").arg(session));
            cloud_.setStatementTrace({});
        });
    }
    QString cloudChecksums() {
        QStringList out;
        for (const db::Row& r : admin_.rows("checksum table notas, cadcomunicado extended"))
            out << r.value("Checksum").toString();
        return out.join('/');
    }
    db::Database school_{"pequeno_escola"};
    db::Database cloud_{"pequeno_nuvem"};
    db::Database admin_{"pequeno_admin"};
    static inline std::unique_ptr<test::OwnServer> server_;
    static inline QString error_;
    static inline bool ready_ = false;
};

}  // namespace

// 15,000 readings (about 2 MB of statement) pulled in a few statements on either side.
TEST_F(CloudOnASmallPacket, FifteenThousandReadingsArePulled) {
    constexpr int kReadings = 15000;
    school_.exec("delete from cadcomunicado");
    school_.exec(QStringLiteral("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, Ativo) "
                                "select seq, 1000 + seq, concat('Aviso ', seq), 'S' from seq_1_to_%1")
                     .arg(kReadings));
    cloud_.exec(QStringLiteral("insert into cadcomunicado (codcomunicado, codcli, comunicado, dtlido, hrlido, imeilido,"
                               " alterado) select seq, 1000 + seq, concat('Aviso ', seq), '2025-03-03' + interval seq "
                               "mod 300 day, sec_to_time(seq * 7 mod 86400), concat('CELULAR-DA-FAMÍLIA-', seq), 'S' "
                               "from seq_1_to_%1")
                    .arg(kReadings));
    test::RoundTrips local(school_), there(cloud_);
    int parts = -1;  // the bar is told once before the first part and once after each
    EXPECT_EQ(communication::PullAnnouncementReadings(school_, cloud_, [&](int, int) { ++parts; }), kReadings);
    // Parts sized to the time each takes (a busy machine makes more of them), a few statements each
    // whatever its readings: never a statement per reading.
    EXPECT_GE(parts, 2);
    EXPECT_LE(parts, kReadings / 500);
    EXPECT_LE(local.sinceLast(), 3 * parts + 3);
    EXPECT_LE(there.sinceLast(), 3 * parts + 4);
    EXPECT_EQ(school_
                  .scalar("select count(*) from cadcomunicado where IMEILido = concat('CELULAR-DA-FAMÍLIA-', "
                          "CodComunicado) and DtLido = '2025-03-03' + interval CodComunicado mod 300 day "
                          "and HrLido = sec_to_time(CodComunicado * 7 mod 86400)")
                  .toInt(),
              kReadings);
    EXPECT_EQ(cloud_.scalar("select count(*) from cadcomunicado where alterado = 'S'").toInt(), 0);
}

// On this packet a statement holds a couple of thousand rows: the one row a trigger of the cloud refuses
// is found by halves, in a few dozen statements, and named with the reason.
TEST_F(CloudOnASmallPacket, ARowTheCloudRefusesIsFoundInAFewStatements) {
    BuildSchool(school_, 2000);
    admin_.exec("create trigger recusa before insert on notas for each row begin if new.codcli = '1234'"
                " and new.ordemboletim = 7 then signal sqlstate '45000' set message_text = 'recusada'; end if; end");
    const OneRowRefused pushed = PushWithOneRowRefused(school_, cloud_);
    admin_.exec("drop trigger recusa");
    EXPECT_EQ(pushed.inCloud, 23999);
    ASSERT_EQ(pushed.result.failed, 1);
    EXPECT_EQ(pushed.result.failedReasons, QStringList{"O servidor recusou a linha (erro 1644)."});
    EXPECT_TRUE(pushed.result.failedStatements.value(0).contains(",  codcli='1234'\n"));
    EXPECT_TRUE(pushed.result.failedStatements.value(0).endsWith(",  ordemboletim=7"));
    EXPECT_LT(pushed.statements, 100);
}

// The grades and the announcements of a school, each several statements on this packet, the cloud's
// connection lost as the third goes: the cloud holds what it held before.
TEST_F(CloudOnASmallPacket, APushStoppedHalfwayLeavesTheCloudAsItWas) {
    BuildSchool(school_, 2500);
    cloud_.exec(
        "insert into notas (cnpj, cliente, m1) select '12345678000190', concat('ANTES ', seq), '5' from seq_1_to_50");
    cloud_.exec("insert into notas (cnpj, cliente) values ('99999999000199', 'OUTRA ESCOLA')");
    cloud_.exec("insert into cadcomunicado (codcomunicado, comunicado) values (7, 'já na nuvem')");
    const std::string before = cloudChecksums().toStdString();

    dropCloudAt("insert", 3);
    communication::CloudGradeSource source(school_, 2025);
    EXPECT_THROW(communication::PushCloudGrades(cloud_, source), db::DbError);
    EXPECT_EQ(cloudChecksums().toStdString(), before);

    dropCloudAt("insert", 3);
    EXPECT_THROW(communication::PushAnnouncements(school_, cloud_, SendList(30000)), db::DbError);
    EXPECT_EQ(cloudChecksums().toStdString(), before);

    // Whole, the same pushes land, the bar following each statement sent and the labels its last row.
    // The bar counts the school's 50 earlier rows deleted, then the rows sent.
    communication::CloudGradeSource again(school_, 2025);
    QList<int> done;
    QString last;
    EXPECT_EQ(communication::PushCloudGrades(cloud_, again,
                                             [&](int sent, int total, const communication::CloudGradeRow& row) {
                                                 EXPECT_EQ(total, 30050);
                                                 done << sent;
                                                 last = row.student + " / " + row.discipline + " / " + row.className;
                                             })
                  .rows,
              30000);
    EXPECT_GE(done.size(), 3);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.value(done.size() - 1), 30050);
    EXPECT_EQ(last.toStdString(), cloud_
                                      .scalar("select concat_ws(' / ', cliente, disciplina, turma) from notas "
                                              "order by id desc limit 1")
                                      .toString()
                                      .toStdString());
    done.clear();
    EXPECT_EQ(
        communication::PushAnnouncements(school_, cloud_, SendList(30000), [&](int sent, int) { done << sent; }).sent,
        29999);
    EXPECT_GE(done.size(), 3);
    EXPECT_EQ(done.value(done.size() - 1), 30000);
}

// The windows on this packet, their command clicked, the announcements about 1.2 MB: the bar moves while
// the rows go and ends at the rows in all; the grade window's labels name the last row sent.
TEST_F(CloudOnASmallPacket, TheWindowsBarsFollowTheStatementsSent) {
    BuildSchool(school_, 2500);
    school_.exec("delete from cadcomunicado");
    school_.exec(
        "insert into cadcomunicado (CodComunicado, CodCli, Comunicado, Ativo, dtComunicado, HrComunicado) "
        "select codcli, codcli, left(repeat(concat('Reunião de pais nº ', codcli, ': traga o boletim, às 19h "
        "na sala D''Ávila. '), 8), 480), 'S', '2025-03-02', '08:00' from cadcliente");
    const db::ConnectionSettings s = server_->settings("nuvem");
    for (const auto& [key, value] : {std::pair<const char*, QVariant>{"host", s.host},
                                     {"port", s.port},
                                     {"database", s.database},
                                     {"user", s.user},
                                     {"password", s.password},
                                     {"socket", QString()}})
        Settings::setValue(QStringLiteral("cloud/") + key, value);
    db::Database::setMain(&school_);
    Clock::setFixed(QDateTime(QDate(2025, 5, 2), QTime(8, 0)));
    ui::ScriptedDialogs dialogs;
    // The bar's values while it counts what is sent (its text holds the percentage).
    const auto follow = [](QProgressBar* bar) {
        auto values = std::make_shared<QList<int>>();
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [bar, values](int v) {
            if (v > 0 && bar->format().contains(QStringLiteral("%p%"))) *values << v;
        });
        return values;
    };
    {
        communication::TfrmAtualizaNotas w;
        w.show();
        const auto values = follow(w.findChild<QProgressBar*>("Gauge1"));
        dialogs.answerYes();
        QTest::mouseClick(w.findChild<QPushButton*>("btnGerar"), Qt::LeftButton);
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Processo concluído com sucesso"));
        EXPECT_GE(values->size(), 3);
        EXPECT_TRUE(std::is_sorted(values->begin(), values->end()));
        EXPECT_EQ(values->value(values->size() - 1), 30000);
        const auto last = cloud_.first("select cliente, disciplina, turma from notas order by id desc limit 1");
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(w.findChild<QLabel*>("lblAluno")->text(), "ALUNO.....: " + last->value("cliente").toString());
        EXPECT_EQ(w.findChild<QLabel*>("lblDisciplina")->text(), "DISCIPLINA: " + last->value("disciplina").toString());
        EXPECT_EQ(w.findChild<QLabel*>("lblTurma")->text(), "TURMA.....: " + last->value("turma").toString());
    }
    {
        communication::TfrmEnviarComunicado w;
        w.show();
        for (QRadioButton* r : w.findChildren<QRadioButton*>())
            if (r->text() == "Todos os Alunos") QTest::mouseClick(r, Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>("btnInserir"), Qt::LeftButton);
        ASSERT_EQ(w.sendList().size(), 2500);
        const auto values = follow(w.findChild<QProgressBar*>("Gauge1"));
        QTest::mouseClick(w.findChild<QPushButton*>("btnAtualizar"), Qt::LeftButton);
        EXPECT_EQ(dialogs.last().text, "Envio realizado com sucesso");
        EXPECT_EQ(cloud_.scalar("select count(*) from cadcomunicado").toInt(), 2500);
        EXPECT_GE(values->size(), 2);
        EXPECT_EQ(values->value(values->size() - 1), 2500);
    }
    Clock::reset();
    db::Database::setMain(nullptr);
    for (const char* key : {"host", "port", "database", "user", "password", "socket"})
        Settings::setValue(QStringLiteral("cloud/") + key, QVariant());
}
