/*
 * Checks how pending announcements are picked, merged into a send list, and exchanged with a
 * throwaway cloud database. Readings are pulled from the cloud into the school's cadcomunicado,
 * and pending announcements are pushed, skipping codes the cloud already holds. Every test starts
 * from the rows SetUp inserts, and the fixture's CloudDatabase points the cloud settings at an
 * empty cloud for the whole test.
 */
#include "communication/AnnouncementSend.h"
#include "communication/TfrmEnviarComunicado.h"
#include "core/Clock.h"
#include "ui/ScriptedDialogs.h"

#include <QTableWidget>
#include "support/SharedDatabaseTest.h"
#include "support/Workstation.h"
#include "CloudFixture.h"

#include <gtest/gtest.h>

using namespace tessaly;
using communication::Announcement;
using communication::AnnouncementScope;
using communication::PendingAnnouncements;

namespace {

// Keeps the list's order, so each comparison checks both which codes were picked and in what
// order.
QList<int> codesOf(const QList<Announcement>& list) {
    QList<int> out;
    for (const Announcement& a : list) out << a.codcomunicado;
    return out;
}

class Announcements : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcomunicado", "cadcliente", "cadmatricula"});
        db().exec("insert into cadcliente (codcli, cliente) values (5, 'BIA'), (6, 'CAIO'), (7, 'DUDA')");
        db().exec("insert into cadmatricula (codmatricula, codcli, codturma, periodoletivo, status) values"
                  " (1, 5, 3, 2025, 'Cursando'), (2, 5, 3, 2025, 'Transferido'), (3, 6, 3, 2025, 'Cursando'),"
                  " (4, 7, 4, 2025, 'Cursando')");
        // Student 5 has an inactive 9 and two unread active ones, 10 then 11. Student 6 has a read
        // 8 and an unread 13, and student 7 has only 14. Student 5's second, Transferido
        // enrollment in class 3 tests that the class scope still yields him once.
        db().exec("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, Ativo, DtLido, dtComunicado, HrComunicado)"
                  " values (9, 5, 'inativo', 'N', null, '2025-02-01', '08:00'), (10, 5, 'Passeio', 'S', null, '2025-02-02', '08:30'),"
                  " (11, 5, 'Prova', 'S', null, '2025-02-03', '09:00'), (8, 6, 'lido', 'S', '2025-01-05', '2025-01-01', '07:00'),"
                  " (13, 6, 'Reunião', 'S', null, '2025-02-04', '10:00'), (14, 7, 'Festa', 'S', null, '2025-02-05', '11:00')");
    }
    test::CloudDatabase cloud;
};

TEST_F(Announcements, SendListsByScopeTakeEachStudentsFirstUnreadActive) {
    // One announcement per student: 9 is inactive and 11 comes after 10, so student 5 gives only
    // 10. Class 3 gives 10 and 13, all of 2025 adds 14 from class 4, and 2024 has no enrollments.
    EXPECT_EQ(codesOf(PendingAnnouncements(db(), AnnouncementScope::Student, 5, 2025)), QList<int>({10}));
    const auto byClass = PendingAnnouncements(db(), AnnouncementScope::Class, 3, 2025);
    EXPECT_EQ(codesOf(byClass), QList<int>({10, 13}));
    EXPECT_EQ(byClass[1].codcli, 6);
    EXPECT_EQ(byClass[1].cliente, "CAIO");
    EXPECT_EQ(byClass[1].hrcomunicado, QTime(10, 0));
    EXPECT_EQ(codesOf(PendingAnnouncements(db(), AnnouncementScope::AllStudents, 0, 2025)), QList<int>({10, 13, 14}));
    EXPECT_TRUE(PendingAnnouncements(db(), AnnouncementScope::AllStudents, 0, 2024).isEmpty());

    QList<Announcement> list;
    EXPECT_EQ(communication::AddToSendList(list, PendingAnnouncements(db(), AnnouncementScope::Student, 5, 2025)), 1);
    // The class list repeats 10, so only 13 is added and the returned count is 1.
    EXPECT_EQ(communication::AddToSendList(list, PendingAnnouncements(db(), AnnouncementScope::Class, 3, 2025)), 1);
    EXPECT_EQ(codesOf(list), QList<int>({10, 13}));
}

TEST_F(Announcements, PullThenPushSkipsCodesTheCloudHolds) {
    cloud.db().exec("insert into cadcomunicado (codcomunicado, codcli, comunicado, dtlido, hrlido, imeilido, alterado) values"
                    " (10, 5, 'Passeio', '2025-03-03', '14:05:09', 'ID''A', 'S'),"  // ours, read
                    " (99, 5, 'outra escola', '2025-03-03', '10:00:00', 'X', 'S'),"  // no such code here
                    " (13, 42, 'outra escola', '2025-03-03', '10:00:00', 'Y', 'S')");  // same code, other student
    // Only row 10 is applied: its date, time and device text are copied, with the doubled quote
    // arriving as one, and only its alterado flag is cleared.
    EXPECT_EQ(communication::PullAnnouncementReadings(db(), cloud.db()), 1);
    const auto ten = *db().first("select DtLido, HrLido, IMEILido from cadcomunicado where CodComunicado = 10");
    EXPECT_EQ(ten.value("DtLido").toDate(), QDate(2025, 3, 3));
    EXPECT_EQ(ten.value("HrLido").toTime(), QTime(14, 5, 9));
    EXPECT_EQ(ten.value("IMEILido").toString(), "ID'A");
    EXPECT_EQ(cloud.db().scalar("select group_concat(codcomunicado order by codcomunicado) from cadcomunicado"
                                " where alterado = 'S'").toString(), "13,99");
    EXPECT_TRUE(db().first("select 1 from cadcomunicado where CodComunicado = 13 and DtLido is null").has_value());

    // Student 5 now has announcement 11 pending; 13 is already in the cloud and is skipped.
    QList<Announcement> list = PendingAnnouncements(db(), AnnouncementScope::AllStudents, 0, 2025);
    EXPECT_EQ(codesOf(list), QList<int>({11, 13, 14}));
    // Announcement 13 counts as already there by code alone, although the cloud's 13 belongs to
    // student 42. Announcements 11 and 14 are inserted with alterado 'N'.
    const auto pushed = communication::PushAnnouncements(db(), cloud.db(), list);
    EXPECT_EQ(pushed.sent, 2);
    EXPECT_EQ(pushed.alreadyThere, 1);
    const auto eleven = *cloud.db().first("select * from cadcomunicado where codcomunicado = 11");
    EXPECT_EQ(eleven.value("codcli").toInt(), 5);
    EXPECT_EQ(eleven.value("comunicado").toString(), "Prova");
    EXPECT_EQ(eleven.value("dtcomunicado").toDate(), QDate(2025, 2, 3));
    EXPECT_EQ(eleven.value("alterado").toString(), "N");
}

TEST_F(Announcements, TwoWorkstationsAppendEachCodeOnce) {
    const QList<Announcement> list = PendingAnnouncements(db(), AnnouncementScope::AllStudents, 0, 2025);
    const QString cloudName = cloud.name();
    // The name is copied into the inner lambda because the outer call's argument is gone when the
    // workstation runs. The list and cloudName live on this stack until both workstations finish.
    auto work = [&](const QString& name) {
        return [&, name](db::Database& local) {
            db::Database c(name + "_cloud");
            if (!c.open(test::TestServer(cloudName))) throw std::runtime_error("cloud");
            communication::PushAnnouncements(local, c, list);
        };
    };
    test::Workstation a("ws_a", shared().name(), work("ws_a"));
    test::Workstation b("ws_b", shared().name(), work("ws_b"));
    a.start();
    b.start();
    ASSERT_TRUE(a.finished(30000));
    ASSERT_TRUE(b.finished(30000));
    EXPECT_TRUE(a.error().isEmpty()) << a.error().toStdString();
    EXPECT_TRUE(b.error().isEmpty()) << b.error().toStdString();
    // Both pushed the same three codes at once, yet each code is one row in the cloud.
    EXPECT_EQ(cloud.db().scalar("select count(*) from cadcomunicado").toInt(), 3);
}

TEST_F(Announcements, WindowListsPullsAndPushes) {
    // The clock is fixed so the window's timestamps are predictable, and reset at the end for
    // later tests.
    Clock::setFixed(QDateTime(QDate(2025, 4, 1), QTime(9, 0)));
    communication::TfrmEnviarComunicado w;
    ui::ScriptedDialogs dialogs;
    w.setCode("6");
    w.btnInserirClick();
    w.btnInserirClick();  // the same announcement again: nothing more
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), "13");
    EXPECT_EQ(w.grid()->item(0, 2)->text(), "CAIO");
    w.setCode("999");
    w.btnInserirClick();  // unknown student: nothing
    // An unknown code shows no dialog, unlike a known student with nothing pending.
    EXPECT_TRUE(dialogs.empty());
    db().exec("update cadcomunicado set Ativo = 'N' where CodCli = 7");
    w.setCode("7");
    w.btnInserirClick();
    EXPECT_EQ(dialogs.last().text, "Sem Comunicado.");

    w.setScope(AnnouncementScope::AllStudents);
    w.btnInserirClick();
    // 14 is now inactive and 13 is already listed, so only 10 is added.
    EXPECT_EQ(w.sendList().size(), 2);
    w.grid()->setCurrentCell(0, 0);
    dialogs.answerYes();
    w.retirarComunicado();
    EXPECT_EQ(w.sendList().size(), 1);

    w.btnAtualizarClick();
    EXPECT_EQ(dialogs.last().text, "Envio realizado com sucesso");
    EXPECT_TRUE(w.sendList().isEmpty());
    // The one remaining announcement reaches the cloud and the list empties, so the next send
    // finds nothing.
    EXPECT_EQ(cloud.db().scalar("select count(*) from cadcomunicado").toInt(), 1);
    w.btnAtualizarClick();
    EXPECT_EQ(dialogs.last().text, "Sem comunicado para enviar");
    Clock::reset();
}

}  // namespace
