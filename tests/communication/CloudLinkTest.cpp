// The parents' cloud on the links schools have: the statements follow the cloud's own time, not the
// link's delay; the bar moves from the first second; a refused row on a cloud table without transactions
// is stored once; a push sends one picture of the school.
#include "communication/CloudConnection.h"
#include "communication/GradesPush.h"
#include "communication/TfrmAtualizaNotas.h"
#include "core/Clock.h"
#include "ui/ScriptedDialogs.h"

#include "CloudFixture.h"
#include "DelayedCloud.h"
#include "GradeSchool.h"
#include "support/RoundTrips.h"
#include "support/SharedDatabaseTest.h"
#include "support/Workstation.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tessaly;

namespace {

class CloudLink : public test::SharedDatabaseTest {
protected:
    void SetUp() override { startWithEmpty({}); }
    test::CloudDatabase cloud;
};

}  // namespace

// The same school pushed to a cloud beside it and across links of 50, 150 and 300 ms each way, the cloud
// taking a fifth of a millisecond for each of the school's earlier rows it deletes (six seconds of its
// own: half a dozen statements of about a second, to which the link's round trip would add a third or
// more): the same rows in the same statements, give or take two, whatever the delay.
TEST_F(CloudLink, TheStatementsFollowTheCloudNotTheLinksDelay) {
    constexpr int kRows = 2500 * test::kDisciplines;
    test::BuildSchool(db(), 2500);
    {
        communication::CloudGradeSource earlier(db(), 2025);
        ASSERT_EQ(communication::PushCloudGrades(cloud.db(), earlier).rows, kRows);
    }
    // Every twentieth row 4 ms: few waits, each long beside what a wait costs the server itself.
    cloud.db().exec("create trigger lenta before delete on notas for each row"
                    " if old.id mod 20 = 0 then set @espera = sleep(0.004); end if");
    qint64 beside = -1;
    for (const int delay : {0, 50, 150, 300}) {
        SCOPED_TRACE(delay);
        test::DelayedCloud link(cloud, delay);
        db::Database there(QStringLiteral("nuvem_distante"));
        QString error;
        ASSERT_TRUE(communication::OpenNamedConnection(there, "cloud", &error)) << error.toStdString();
        test::RoundTrips trips(there);
        communication::CloudGradeSource source(db(), 2025);
        EXPECT_EQ(communication::PushCloudGrades(there, source).rows, kRows);
        const qint64 statements = trips.sinceLast();
        std::cout << "delay " << delay << " ms: " << statements << " statements\n";
        if (beside < 0) beside = statements;
        EXPECT_LE(std::abs(statements - beside), 2) << statements << " statements at " << delay << " ms, " << beside
                                                   << " beside the cloud";
        EXPECT_EQ(cloud.db().scalar("select count(*) from notas where cnpj = '12345678000190'").toInt(), kRows);
    }
}

// "Gerar" across links of 50 and 150 ms each way, the cloud taking half a millisecond for each row (6,000
// rows: three seconds of its own) and refusing one of them: the bar, read every 50 ms, moves within a
// second of the click ("Conectando à nuvem…") and then at least once a second to the end, while the
// refused row is found too.
TEST_F(CloudLink, TheBarMovesFromTheFirstSecondAndEverySecondAfter) {
    test::BuildSchool(db(), 500);
    cloud.db().exec("create trigger lenta before insert on notas for each row begin set @espera = sleep(0.0005);"
                    " if new.codcli = '250' and new.ordemboletim = 7 then signal sqlstate '45000'"
                    " set message_text = 'recusada'; end if; end");
    Clock::setFixed(QDateTime(QDate(2025, 5, 2), QTime(8, 0)));
    for (const int delay : {50, 150}) {
        SCOPED_TRACE(delay);
        test::DelayedCloud link(cloud, delay);
        ui::ScriptedDialogs dialogs;
        communication::TfrmAtualizaNotas w;
        w.show();
        QProgressBar* bar = w.findChild<QProgressBar*>("Gauge1");
        struct Seen {
            qint64 ms;
            QString shown;
        };
        QList<Seen> moves;
        QElapsedTimer clock;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, bar, [&] {
            const QString shown =
                QStringLiteral("%1 %2/%3").arg(bar->format()).arg(bar->value()).arg(bar->maximum());
            if (moves.isEmpty() || moves.constLast().shown != shown) moves << Seen{clock.elapsed(), shown};
        });
        look.start(50);
        dialogs.answerYes();
        clock.start();
        QTest::mouseClick(w.findChild<QPushButton*>("btnGerar"), Qt::LeftButton);
        const qint64 end = clock.elapsed();
        look.stop();
        EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8("1 não enviada"))) << dialogs.last().text.toStdString();
        ASSERT_FALSE(moves.isEmpty());
        EXPECT_TRUE(moves.constFirst().shown.startsWith(QString::fromUtf8("Conectando à nuvem…")))
            << moves.constFirst().shown.toStdString();
        EXPECT_LT(moves.constFirst().ms, 1000);
        qint64 last = 0;
        for (const Seen& s : std::as_const(moves)) {
            EXPECT_LT(s.ms - last, 1000) << "the bar stood still before " << s.shown.toStdString();
            last = s.ms;
        }
        EXPECT_LT(end - last, 1000) << "the bar stood still at the end";
        EXPECT_EQ(cloud.db().scalar("select count(*) from notas").toInt(), 5999);
    }
    Clock::reset();
}

// A cloud whose notas has no transactions (MyISAM, Aria) keeps the rows of a refused statement before the
// refused row: one, three and fifty rows refused among 24,000, every other row is stored once and each
// refused one is listed.
TEST_F(CloudLink, RefusedRowsOnACloudWithoutTransactionsLeaveEveryOtherRowStoredOnce) {
    test::BuildSchool(db(), 2000);
    const struct {
        const char* engine;
        int refused;
    } cases[] = {{"MyISAM", 1}, {"MyISAM", 3}, {"MyISAM", 50}, {"Aria", 3}, {"InnoDB", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2 refused").arg(c.engine).arg(c.refused).toStdString());
        cloud.db().exec("drop trigger if exists recusa");
        cloud.db().exec("delete from notas");
        cloud.db().exec(QStringLiteral("alter table notas engine = %1").arg(c.engine));
        QStringList students;
        for (int i = 0; i < c.refused; ++i) students << QStringLiteral("'%1'").arg(1 + i * (2000 / c.refused));
        cloud.db().exec(QStringLiteral("create trigger recusa before insert on notas for each row begin if"
                                       " new.ordemboletim = 7 and new.codcli in (%1) then signal sqlstate '45000'"
                                       " set message_text = 'recusada'; end if; end")
                            .arg(students.join(',')));
        communication::CloudGradeSource source(db(), 2025);
        const auto result = communication::PushCloudGrades(cloud.db(), source);
        EXPECT_EQ(result.failed, c.refused);
        EXPECT_EQ(result.rows, 24000 - c.refused);
        EXPECT_EQ(cloud.db().scalar("select count(*) from notas").toInt(), 24000 - c.refused);
        EXPECT_EQ(cloud.db()
                      .scalar("select count(*) from (select codcli, ordemboletim from notas"
                              " group by codcli, ordemboletim having count(*) > 1) repetidas")
                      .toInt(),
                  0);
        EXPECT_EQ(cloud.db().scalar("select count(*) from notas where ordemboletim = 7").toInt(), 2000 - c.refused);
    }
}

// Another workstation moves a student from the class read first to the class read last while the push
// reads the school: his rows are sent once, from the picture of the school the push took.
TEST_F(CloudLink, AStudentMovedToAnotherClassMeanwhileIsSentOnce) {
    test::BuildSchool(db(), 200);  // student 10 in "Turma 1", read first; "Turma 9" read last
    communication::CloudGradeSource source(db(), 2025, 240);
    ASSERT_EQ(source.total(), 2400);
    const QList<communication::CloudGradeRow> first = source.next();
    int his = 0;
    for (const communication::CloudGradeRow& row : first) his += row.values.at(3).toString() == "10" ? 1 : 0;
    ASSERT_EQ(his, test::kDisciplines);
    EXPECT_EQ(test::AtAnotherWorkstation(shared().name(),
                                         [](db::Database& other) {
                                             db::Transaction tx(other);
                                             other.exec("update cadmatricula set codturma = 9 where codcli = 10");
                                             other.exec("update notas set codturma = 9 where codcli = 10");
                                             tx.commit();
                                         }),
              QString());
    const auto result = communication::PushCloudGrades(cloud.db(), source);
    EXPECT_EQ(result.rows + first.size(), 2400);
    EXPECT_EQ(his + cloud.db().scalar("select count(*) from notas where codcli = '10'").toInt(), test::kDisciplines);
}
