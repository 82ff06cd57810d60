// The parents' readings pulled across the links schools have: the statements follow the cloud's own
// time, not the link's delay nor the school's load, and the window's bar moves every second meanwhile.
#include "communication/AnnouncementSend.h"
#include "communication/TfrmEnviarComunicado.h"
#include "ui/ScriptedDialogs.h"

#include "CloudFixture.h"
#include "DelayedCloud.h"
#include "support/RoundTrips.h"
#include "support/SharedDatabaseTest.h"
#include "support/Workstation.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>

using namespace tessaly;

namespace {

class ReadingsPull : public test::SharedDatabaseTest {
protected:
    void SetUp() override { startWithEmpty({"cadcomunicado"}); }
    void TearDown() override { db().exec("drop trigger if exists escola_lenta"); }

    // `n` unread announcements of ours, each read in the cloud.
    void storeReadings(int n) {
        db().exec("delete from cadcomunicado");
        cloud.db().exec("delete from cadcomunicado");
        db().exec(QStringLiteral("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, Ativo) "
                                 "select seq, 1000 + seq, concat('Aviso ', seq), 'S' from seq_1_to_%1")
                      .arg(n));
        cloud.db().exec(QStringLiteral("insert into cadcomunicado (codcomunicado, codcli, comunicado, dtlido, hrlido,"
                                       " imeilido, alterado) select seq, 1000 + seq, concat('Aviso ', seq),"
                                       " '2025-03-03' + interval seq mod 300 day, sec_to_time(seq * 7 mod 86400),"
                                       " concat('CEL', seq), 'S' from seq_1_to_%1")
                            .arg(n));
    }

    // Every reading taken at the school, none left marked in the cloud.
    void expectAllTaken(int n) {
        EXPECT_EQ(db().scalar("select count(*) from cadcomunicado where IMEILido = concat('CEL', CodComunicado)"
                              " and DtLido = '2025-03-03' + interval CodComunicado mod 300 day"
                              " and HrLido = sec_to_time(CodComunicado * 7 mod 86400)")
                      .toInt(),
                  n);
        EXPECT_EQ(cloud.db().scalar("select count(*) from cadcomunicado where alterado = 'S'").toInt(), 0);
    }

    test::CloudDatabase cloud;
};

}  // namespace

// 8,000 readings, the cloud taking a third of a millisecond for each reading it marks taken (nearly three
// seconds of its own in all), pulled from a cloud beside the school, across links of 50, 150 and 300 ms
// each way, and into a school whose server is busy (another writer at work, and each of its rows written
// taking a third of a millisecond too): the same statements on the cloud's connection, give or take a
// few, and every reading taken.
TEST_F(ReadingsPull, TheStatementsFollowTheCloudNotTheLinkNorTheSchool) {
    constexpr int kReadings = 8000;
    // Every tenth row 3 ms: few waits, each long beside what a wait costs the server itself.
    cloud.db().exec("create trigger lenta before update on cadcomunicado for each row"
                    " if old.codcomunicado mod 10 = 0 then set @espera = sleep(0.003); end if");
    const struct {
        int delay;
        bool busySchool;
    } cases[] = {{0, false}, {50, false}, {150, false}, {300, false}, {0, true}};
    qint64 beside = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 ms, school %2").arg(c.delay).arg(c.busySchool ? "busy" : "quiet").toStdString());
        storeReadings(kReadings);
        std::unique_ptr<test::Workstation> other;
        auto stop = std::make_shared<std::atomic<bool>>(false);
        if (c.busySchool) {
            db().exec("create trigger escola_lenta before update on cadcomunicado for each row"
                      " if old.CodComunicado mod 10 = 0 then set @espera = sleep(0.006); end if");
            // Another writer: a table of its own filled and emptied again and again.
            other = std::make_unique<test::Workstation>("outro_escritor", shared().name(), [stop](db::Database& d) {
                d.exec("create temporary table carga (n int primary key, texto varchar(200))");
                while (!*stop) {
                    d.exec("insert into carga select seq, repeat('x', 200) from seq_1_to_20000");
                    d.exec("delete from carga");
                }
            });
            other->start();
        }
        test::DelayedCloud link(cloud, c.delay);
        db::Database there(QStringLiteral("nuvem_leituras"));
        QString error;
        ASSERT_TRUE(communication::OpenNamedConnection(there, "cloud", &error)) << error.toStdString();
        test::RoundTrips trips(there);
        EXPECT_EQ(communication::PullAnnouncementReadings(db(), there), kReadings);
        const qint64 statements = trips.sinceLast();
        *stop = true;
        if (other) {
            EXPECT_TRUE(other->finished(30000));
            EXPECT_TRUE(other->error().isEmpty()) << other->error().toStdString();
            db().exec("drop trigger escola_lenta");
        }
        std::cout << c.delay << " ms" << (c.busySchool ? ", busy school" : "") << ": " << statements
                  << " statements\n";
        if (beside < 0) beside = statements;
        EXPECT_LE(std::abs(statements - beside), 3)
            << statements << " statements here, " << beside << " beside the cloud with a quiet school";
        expectAllTaken(kReadings);
    }
}

// "Atualizar" across links of 50 and 150 ms each way, 20,000 readings waiting and the school's server
// taking a fifth of a millisecond for each row it writes (four seconds for the readings): the bar, read
// every 50 ms, never stands still for a second while the school writes them.
TEST_F(ReadingsPull, TheBarMovesEverySecondWhileTheSchoolWrites) {
    constexpr int kReadings = 20000;
    for (const int delay : {50, 150}) {
        SCOPED_TRACE(delay);
        storeReadings(kReadings);
        db().exec("create trigger escola_lenta before update on cadcomunicado for each row"
                  " if old.CodComunicado mod 10 = 0 then set @espera = sleep(0.002); end if");
        test::DelayedCloud link(cloud, delay);
        ui::ScriptedDialogs dialogs;
        communication::TfrmEnviarComunicado w;
        w.show();
        QProgressBar* bar = w.findChild<QProgressBar*>("Gauge1");
        ASSERT_NE(bar, nullptr);
        struct Seen {
            qint64 ms;
            QString shown;
        };
        QList<Seen> moves;
        QElapsedTimer clock;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, bar, [&] {
            const QString shown = QStringLiteral("%1 %2/%3").arg(bar->format()).arg(bar->value()).arg(bar->maximum());
            if (moves.isEmpty() || moves.constLast().shown != shown) moves << Seen{clock.elapsed(), shown};
        });
        look.start(50);
        clock.start();
        QTest::mouseClick(w.findChild<QPushButton*>("btnAtualizar"), Qt::LeftButton);
        const qint64 end = clock.elapsed();
        look.stop();
        db().exec("drop trigger escola_lenta");
        EXPECT_EQ(dialogs.last().text, "Sem comunicado para enviar");
        ASSERT_FALSE(moves.isEmpty());
        EXPECT_LT(moves.constFirst().ms, 1000);
        qint64 last = 0;
        for (const Seen& s : std::as_const(moves)) {
            EXPECT_LT(s.ms - last, 1000) << "the bar stood still before " << s.shown.toStdString();
            last = s.ms;
        }
        EXPECT_LT(end - last, 1000) << "the bar stood still at the end";
        expectAllTaken(kReadings);
    }
}
