// The pull of the parents' readings: a fixed number of statements on either connection whatever the
// number of readings, and the same stored bytes, on both sides, as a statement per reading left.
#include "communication/AnnouncementSend.h"

#include "support/ClerkTimeouts.h"
#include "support/RoundTrips.h"
#include "support/SharedDatabaseTest.h"
#include "support/StoredBytes.h"
#include "support/Workstation.h"
#include "CloudFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace tessaly;

namespace {

// The pull as it was: one local update per reading, in one transaction, then one cloud reset per
// reading taken.
int PullOneReadingAtATime(db::Database& local, db::Database& cloud) {
    const QList<db::Row> readings = cloud.rows(QStringLiteral(
        "select codcomunicado, codcli, dtlido, hrlido, imeilido from cadcomunicado"
        " where dtlido is not null and alterado = 'S' order by codcomunicado"));
    QList<int> taken;
    db::Transaction tx(local);
    for (const db::Row& r : readings)
        if (local.execAffected(QStringLiteral("update cadcomunicado set DtLido = :dt, HrLido = :hr, IMEILido = :imei"
                                              " where CodComunicado = :cod and CodCli = :cli"),
                               {{"dt", r.value("dtlido").toDate()},
                                {"hr", r.value("hrlido")},
                                {"imei", r.value("imeilido")},
                                {"cod", r.value("codcomunicado").toInt()},
                                {"cli", r.value("codcli").toInt()}}) > 0)
            taken << r.value("codcomunicado").toInt();
    tx.commit();
    for (int code : taken)
        cloud.exec(QStringLiteral("update cadcomunicado set alterado = 'N' where alterado = 'S' and codcomunicado = :c"),
                   {{"c", code}});
    return int(taken.size());
}

class AnnouncementPull : public test::SharedDatabaseTest {
protected:
    void SetUp() override { startWithEmpty({"cadcomunicado"}); }

    // Both sides as a school and its families leave them: readings of every kind the pull meets.
    void storeReadings() {
        db().exec("delete from cadcomunicado");
        cloud.db().exec("delete from cadcomunicado");
        db().exec("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, Ativo, DtLido, HrLido, IMEILido,"
                  " dtComunicado, HrComunicado) values"
                  " (10, 5, 'Passeio', 'S', null, null, null, '2025-02-02', '08:30'),"
                  " (11, 5, 'Prova', 'S', null, null, null, '2025-02-03', '09:00'),"
                  " (12, 6, 'já lido aqui', 'S', '2025-01-05', '07:00:00', 'ANTIGO', '2025-01-01', '07:00'),"
                  " (13, 6, 'Reunião', 'S', null, null, null, '2025-02-04', '10:00'),"
                  " (14, 7, 'lido e puxado', 'S', '2025-01-06', '08:00:00', 'CEL', '2025-01-02', '07:00'),"
                  " (15, 7, 'Festa', 'N', null, null, null, '2025-02-05', '11:00'),"
                  " (20, 0, 'aluno zero', 'S', null, null, null, '2025-02-06', '11:00'),"
                  " (21, null, 'sem aluno', 'S', null, null, null, '2025-02-07', '11:00')");
        cloud.db().exec("insert into cadcomunicado (codcomunicado, codcli, comunicado, dtlido, hrlido, imeilido, alterado)"
                        " values"
                        " (10, 5, 'Passeio', '2025-03-03', '14:05:09', 'ID''Á \\\\ \"x\"', 'S'),"  // ours, read
                        " (11, 5, 'Prova', '2025-03-04', null, null, 'S'),"  // read, no time nor device
                        " (12, 6, 'já lido aqui', '2025-03-05', '09:10:11', 'NOVO', 'S'),"  // reset lost last time
                        " (13, 42, 'outra escola', '2025-03-03', '10:00:00', 'Y', 'S'),"  // same code, other student
                        " (14, 7, 'lido e puxado', '2025-03-06', '08:00:00', 'CEL', 'N'),"  // pulled already
                        " (15, 7, 'Festa', null, null, null, 'S'),"  // not read yet
                        " (20, null, 'aluno zero', '2025-03-07', '12:00:00', 'Z', 'S'),"
                        " (21, null, 'sem aluno', '2025-03-08', '12:00:00', 'W', 'S'),"
                        " (99, 5, 'outra escola', '2025-03-03', '10:00:00', 'X', 'S')");  // no such code here
    }

    // `n` unread announcements of ours, each read in the cloud.
    void storeManyReadings(int n) {
        db().exec("delete from cadcomunicado");
        cloud.db().exec("delete from cadcomunicado");
        db().exec(QStringLiteral("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, Ativo) "
                                 "select seq, 1000 + seq, concat('Aviso ', seq), 'S' from seq_1_to_%1")
                      .arg(n));
        cloud.db().exec(QStringLiteral("insert into cadcomunicado (codcomunicado, codcli, comunicado, dtlido, hrlido,"
                                       " imeilido, alterado) select seq, 1000 + seq, concat('Aviso ', seq),"
                                       " '2025-03-03' + interval seq day, sec_to_time(seq * 7), concat('CEL', seq), 'S'"
                                       " from seq_1_to_%1")
                            .arg(n));
    }

    QMap<QString, QString> bothSides() {
        QMap<QString, QString> out = test::RowBytes(db(), "cadcomunicado", "1=1");
        const QMap<QString, QString> there = test::RowBytes(cloud.db(), "cadcomunicado", "1=1");
        for (auto it = there.cbegin(); it != there.cend(); ++it) out.insert("nuvem." + it.key(), it.value());
        return out;
    }

    test::CloudDatabase cloud;
};

TEST_F(AnnouncementPull, LeavesWhatAStatementPerReadingLeft) {
    storeReadings();
    const int before = PullOneReadingAtATime(db(), cloud.db());
    const QMap<QString, QString> oneAtATime = bothSides();
    storeReadings();
    EXPECT_EQ(communication::PullAnnouncementReadings(db(), cloud.db()), before);
    const QMap<QString, QString> now = bothSides();
    EXPECT_EQ(now, oneAtATime) << test::ChangedBytesText(oneAtATime, now);

    // Pinned: taken are 10, 11, 12 (again, with the cloud's values) and 20 (student 0); the others
    // stay as they were on both sides.
    EXPECT_EQ(before, 4);
    const auto row = [&](int code) {
        return *db().first("select DtLido, HrLido, IMEILido from cadcomunicado where CodComunicado = :c", {{"c", code}});
    };
    EXPECT_EQ(row(10).value("DtLido").toDate(), QDate(2025, 3, 3));
    EXPECT_EQ(row(10).value("HrLido").toTime(), QTime(14, 5, 9));
    EXPECT_EQ(row(10).value("IMEILido").toString(), "ID'Á \\ \"x\"");
    EXPECT_EQ(row(11).value("DtLido").toDate(), QDate(2025, 3, 4));
    EXPECT_TRUE(row(11).value("HrLido").isNull());
    EXPECT_TRUE(row(11).value("IMEILido").isNull());
    EXPECT_EQ(row(12).value("IMEILido").toString(), "NOVO");
    EXPECT_EQ(row(14).value("DtLido").toDate(), QDate(2025, 1, 6));
    EXPECT_EQ(row(20).value("IMEILido").toString(), "Z");
    for (int untouched : {13, 15, 21}) EXPECT_TRUE(row(untouched).value("DtLido").isNull()) << untouched;
    EXPECT_EQ(cloud.db().scalar("select group_concat(codcomunicado order by codcomunicado) from cadcomunicado"
                                " where alterado = 'S'").toString(),
              "13,15,21,99");
}

// The same statements on each connection for 3 readings and for 150.
TEST_F(AnnouncementPull, SendsAFixedNumberOfStatementsWhateverTheReadings) {
    QList<qint64> local, there;
    for (int n : {3, 150}) {
        storeManyReadings(n);
        test::RoundTrips localTrips(db());
        test::RoundTrips cloudTrips(cloud.db());
        EXPECT_EQ(communication::PullAnnouncementReadings(db(), cloud.db()), n);
        local << localTrips.sinceLast();
        there << cloudTrips.sinceLast();
        EXPECT_EQ(cloud.db().scalar("select count(*) from cadcomunicado where alterado = 'S'").toInt(), 0);
        EXPECT_EQ(db().scalar("select count(*) from cadcomunicado where IMEILido = concat('CEL', CodComunicado)"
                              " and DtLido = '2025-03-03' + interval CodComunicado day"
                              " and HrLido = sec_to_time(CodComunicado * 7)").toInt(),
                  n);
    }
    EXPECT_EQ(local[0], local[1]);
    EXPECT_EQ(there[0], there[1]);
    EXPECT_LE(local[1], 4);  // begin, the rows locked, the update, commit
    EXPECT_EQ(there[1], 2);  // the readings, the reset
}

}  // namespace

// A family's device records a newer reading in the cloud after the pull read the readings and before
// it marks them taken (another day, or only the device's id in other letter case): that reading stays
// marked, and the next pull takes it.
TEST_F(AnnouncementPull, AReadingWrittenBetweenTheReadAndTheResetIsPulledNextTime) {
    storeReadings();
    db::Database device("dispositivo_familia");
    ASSERT_TRUE(device.open(test::TestServer(cloud.name())));
    cloud.db().setStatementTrace([&](const QString& sql, const db::Params&, bool) {
        if (!sql.startsWith("update")) return;
        device.exec(
            "update cadcomunicado set dtlido = '2025-04-01', hrlido = '07:30:00', imeilido = 'CEL-NOVO',"
            " alterado = 'S' where codcomunicado = 10");
        device.exec("update cadcomunicado set imeilido = 'novo', alterado = 'S' where codcomunicado = 12");
        cloud.db().setStatementTrace({});
    });
    EXPECT_EQ(communication::PullAnnouncementReadings(db(), cloud.db()), 4);
    cloud.db().setStatementTrace({});
    EXPECT_EQ(cloud.db()
                  .scalar("select group_concat(codcomunicado order by codcomunicado) from cadcomunicado"
                          " where alterado = 'S'")
                  .toString(),
              "10,12,13,15,21,99");
    EXPECT_EQ(db().scalar("select IMEILido from cadcomunicado where CodComunicado = 10").toString(), "ID'Á \\ \"x\"");

    EXPECT_EQ(communication::PullAnnouncementReadings(db(), cloud.db()), 2);
    EXPECT_EQ(db().scalar("select IMEILido from cadcomunicado where CodComunicado = 12").toString(), "novo");
    const auto ten = *db().first("select DtLido, HrLido, IMEILido from cadcomunicado where CodComunicado = 10");
    EXPECT_EQ(ten.value("DtLido").toDate(), QDate(2025, 4, 1));
    EXPECT_EQ(ten.value("HrLido").toTime(), QTime(7, 30));
    EXPECT_EQ(ten.value("IMEILido").toString(), "CEL-NOVO");
    EXPECT_EQ(cloud.db()
                  .scalar("select group_concat(codcomunicado order by codcomunicado) from cadcomunicado"
                          " where alterado = 'S'")
                  .toString(),
              "13,15,21,99");
}

// Another workstation holds one of the school's announcements while the pull takes its reading, at the
// program's own timeouts (a read timeout of 3 s, a lock wait of 1 s): the pull's wait ends as a lock
// conflict, the pull runs again from its first read once the row is let go, and every reading lands; the
// clerk reads no conflict.
TEST_F(AnnouncementPull, APullMetByAHeldAnnouncementRunsAgainAndLands) {
    storeReadings();
    test::ClerkWithReadTimeout clerk(db(), shared().name(), 3);
    // Held until the pull has begun waiting for it twice (the first wait ended as a conflict): a wait is
    // the pull's "for update" (on the school's connection the pull opens for its writes) running a while,
    // a new one when it has run for less time than at the last look.
    auto held = std::make_shared<std::atomic<bool>>(false);
    test::Workstation other("segura_comunicado", shared().name(), [held](db::Database& d) {
        d.begin();
        d.rows("select CodComunicado from cadcomunicado where CodComunicado = 11 for update");
        *held = true;
        int waits = 0;
        double last = -1;
        QElapsedTimer clock;
        clock.start();
        while (waits < 2 && clock.elapsed() < 20000) {
            const auto now = d.first("select time_ms, info from information_schema.processlist"
                                     " where id <> connection_id() and info like '%cadcomunicado%for update%'");
            const bool waiting = now && now->value("info").toString().contains("for update");
            const double ms = waiting ? now->value("time_ms").toDouble() : -1;
            if (waiting && (last < 0 || ms < last)) ++waits;
            last = ms;
            QThread::msleep(10);
        }
        d.rollback();
    });
    other.start();
    while (!*held && !other.finished(5)) {
    }
    EXPECT_EQ(communication::PullAnnouncementReadings(clerk.db(), cloud.db()), 4);
    ASSERT_TRUE(other.finished(25000));
    EXPECT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    EXPECT_EQ(db().scalar("select IMEILido from cadcomunicado where CodComunicado = 11").toString(), "");
    EXPECT_EQ(db().scalar("select DtLido from cadcomunicado where CodComunicado = 11").toDate(), QDate(2025, 3, 4));
    EXPECT_EQ(cloud.db()
                  .scalar("select group_concat(codcomunicado order by codcomunicado) from cadcomunicado"
                          " where alterado = 'S'")
                  .toString(),
              "13,15,21,99");
}
