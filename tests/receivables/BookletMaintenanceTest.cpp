/*
 * Tests for two booklet operations: unifying the titles of several students under one shared
 * number, and deleting one student's booklet. The fixture helper gives each student the same set
 * of titles, so the expected counts follow directly from how many students are passed. Unifying
 * writes each joined title to contasreceberaux under a number and also sets that number on the
 * title's own CodUni. The tests cover refusal on fewer than two rows or overlapping members,
 * numbering across calls and across two connections, and deletion with its log entry and enrolment
 * flag.
 */
#include "ReceivablesFixture.h"

#include "receivables/BookletMaintenance.h"
#include "receivables/ReceivableTitle.h"
#include "support/TestDatabase.h"

#include <QSet>

#include <atomic>
#include <thread>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class BookletMaintenanceTest : public ReceivablesFixture {
protected:
    // A student with a booklet of 12 open instalments (order `numped`) and a received enrolment fee.
    qint64 studentWithBooklet(const QString& name, qint64 numped) {
        // The titles go under enrolment 0 and the given order. The fee title gets a received date,
        // so each student owns 13 titles, 12 open and one received. The counts of 26 and 13 below
        // depend on this.
        const qint64 codcli = addStudent(name);
        addBookletTitles(codcli, 0, numped);
        ReceivableTitle fee = ReceivableTitle::enrolmentFee(Money::fromReais(200), QDate(2025, 1, 10), QDate(2025, 1, 10));
        fee.codcli = codcli;
        fee.dtquitacao = QDate(2025, 1, 10);
        InsertTitles(db(), {fee});
        return codcli;
    }
    int unified(qint64 codcli) {
        // Counts this student's titles whose CodUni is set, meaning titles that already belong to
        // a unified number.
        return count("contasreceber", "codcli = :c and CodUni > 0", {{"c", codcli}});
    }
};

TEST_F(BookletMaintenanceTest, UnifyNeedsTwoRowsAndTakesEveryTitleNotYetUnified) {
    const qint64 ana = studentWithBooklet("ANA SOUZA", 501);
    const qint64 bia = studentWithBooklet("BIA SOUZA", 502);

    // A single student is refused before anything is written, so contasreceberaux stays empty.
    const UnifyResult one = UnifyBooklets(db(), {ana});
    EXPECT_EQ(one.outcome, UnifyResult::Outcome::TooFewRows);
    EXPECT_EQ(one.message, QStringLiteral("Não está selecionado mais de um aluno para que possamos prosseguir."));
    EXPECT_EQ(count("contasreceberaux"), 0);

    // 12 instalments and the received fee of each: 26 members under one number.
    const UnifyResult two = UnifyBooklets(db(), {ana, bia});
    ASSERT_EQ(two.outcome, UnifyResult::Outcome::Unified);
    // With no number in use yet, the first unification gets 1 and the next call below gets 2.
    EXPECT_EQ(two.CodUni, 1);
    EXPECT_EQ(two.members, 26);
    EXPECT_EQ(count("contasreceberaux", "CodUni = 1"), 26);
    EXPECT_EQ(count("contasreceber", "CodUni = 1"), 26);

    // The same student on two rows passes the count.
    const qint64 caio = studentWithBooklet("CAIO LIMA", 503);
    // The check counts rows, not distinct students. Caio's 13 titles still join only once, so a
    // repeated student does not double the members.
    const UnifyResult same = UnifyBooklets(db(), {caio, caio});
    ASSERT_EQ(same.outcome, UnifyResult::Outcome::Unified);
    EXPECT_EQ(same.CodUni, 2);
    EXPECT_EQ(unified(caio), 13);
}

TEST_F(BookletMaintenanceTest, UnifyIsRefusedWhenTwoTitlesAreAlreadyMembers) {
    const qint64 ana = addStudent("ANA");
    const qint64 bia = addStudent("BIA");
    // Each student gets three titles, and the codrec of Ana's first title is returned so it can be
    // marked.
    const qint64 first = addBookletTitles(ana, 0, 601, 3);
    addBookletTitles(bia, 0, 602, 3);
    // The title is marked in both tables, matching what a real unification leaves behind.
    db().exec("insert into contasreceberaux (CodRec, CodUni) values (:c, 7)", {{"c", first}});
    db().exec("update contasreceber set CodUni = 7 where codrec = :c", {{"c", first}});

    // Exactly one member among them: allowed, the other five titles join number 8.
    const UnifyResult ok = UnifyBooklets(db(), {ana, bia});
    ASSERT_EQ(ok.outcome, UnifyResult::Outcome::Unified);
    // The new number is 8, one past the highest number already in use (7).
    EXPECT_EQ(ok.CodUni, 8);
    EXPECT_EQ(ok.members, 5);

    // Now all six titles are members, so the same pair is refused. The refused call adds no rows,
    // leaving 1 seeded plus 5 joined.
    const UnifyResult refused = UnifyBooklets(db(), {ana, bia});
    EXPECT_EQ(refused.outcome, UnifyResult::Outcome::AlreadyUnified);
    EXPECT_EQ(refused.message,
              QStringLiteral("Já existe lançamentos para este(a) aluno(a). Não posso permitir a operação"));
    EXPECT_EQ(count("contasreceberaux"), 6);
}

TEST_F(BookletMaintenanceTest, TwoWorkstationsUnifyingAtOnceGetTwoNumbers) {
    const QList<qint64> family1{studentWithBooklet("ANA", 701), studentWithBooklet("BIA", 702)};
    const QList<qint64> family2{studentWithBooklet("CAIO", 703), studentWithBooklet("DUDA", 704)};
    const db::ConnectionSettings server = test::TestServer(shared().name());
    std::atomic<int> ready{0};
    int numbers[2] = {0, 0};
    auto workstation = [&](int n, const QList<qint64>& family) {
        // Each thread opens its own connection under its own name, so the two unifications run as
        // separate sessions against the same server.
        db::Database station(QStringLiteral("unir_%1").arg(n));
        const bool open = station.open(server);
        // Each thread increments the counter after its open attempt, then spins until both have
        // done so. This makes the two unifications start as close together as possible.
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        // If the open fails, that slot keeps 0, and the set check below then fails. Each thread
        // writes only its own slot, and the slots are read after both joins.
        if (open) numbers[n] = UnifyBooklets(station, family).CodUni;
    };
    std::thread a(workstation, 0, family1);
    std::thread b(workstation, 1, family2);
    a.join();
    b.join();
    // Both numbers 1 and 2 must appear: the two stations must not both take the same next number.
    EXPECT_EQ(QSet<int>({numbers[0], numbers[1]}), QSet<int>({1, 2}));
    EXPECT_EQ(count("contasreceberaux", "CodUni = 1"), 26);
    EXPECT_EQ(count("contasreceberaux", "CodUni = 2"), 26);
}

TEST_F(BookletMaintenanceTest, DeletingABookletReopensOnlyItsOwnEnrolment) {
    const Enrolment e = addSchoolEnrolment(QStringLiteral("JOÃO D'ÁVILA"));
    // Same student, class and course, giving a second enrolment. The update below sets both
    // enrolments to 'S'.
    const int lastYear = addEnrolment(e.codcli, e.codturma, e.codcurso);
    db().exec("update cadmatricula set carnegerado = 'S'");
    addBookletTitles(e.codcli, e.codmatricula, 801);
    addBookletTitles(e.codcli, lastYear, 802);

    const BookletRow row{801, e.codcli, e.codmatricula, QStringLiteral("JOÃO D'ÁVILA"), Money::parse("4.200,00")};
    const DeleteResult r = DeleteBooklet(db(), row, QStringLiteral("MARIA"));
    ASSERT_EQ(r.outcome, DeleteResult::Outcome::Deleted);
    EXPECT_EQ(r.message, QStringLiteral("Excluido com sucesso!"));
    EXPECT_EQ(count("contasreceber", "numped = 801"), 0);
    EXPECT_EQ(count("contasreceber", "numped = 802"), 12);
    // The logged client name has its accents dropped and its apostrophe replaced by a space, and
    // the value is written in Brazilian format with R$.
    EXPECT_EQ(db().scalar("select log from log_sistema where numped = 801").toString(),
              QStringLiteral("Contas a receber excluido pelo usuário: MARIA. Esse contas a receber pertencia ao "
                             "cliente JOAO D AVILA e era no valor de R$ 4.200,00 numero do lancamento: 801"));
    // Only the enrolment named in the row goes back to 'N'. Last year's enrolment keeps 'S', and
    // its order 802 keeps all 12 titles.
    EXPECT_EQ(count("cadmatricula", "carnegerado = 'N'"), 1);
    EXPECT_EQ(count("cadmatricula", "codmatricula = :m and carnegerado = 'N'", {{"m", e.codmatricula}}), 1);
}

TEST_F(BookletMaintenanceTest, ABookletWithAReceivedInstalmentIsNotDeleted) {
    const Enrolment e = addSchoolEnrolment();
    db().exec("update cadmatricula set carnegerado = 'S'");
    const qint64 first = addBookletTitles(e.codcli, e.codmatricula, 901);
    // Setting a received date on one instalment is enough to block deletion of the whole booklet.
    db().exec("update contasreceber set dtquitacao = '2025-02-10' where codrec = :c", {{"c", first}});

    const DeleteResult r = DeleteBooklet(db(), {901, e.codcli, e.codmatricula, "ANA SOUZA", Money::fromReais(3850)}, "MARIA");
    EXPECT_EQ(r.outcome, DeleteResult::Outcome::HasReceivedTitles);
    EXPECT_EQ(r.message, QStringLiteral("Este carnê possui parcelas quitadas e não pode ser excluído."));
    EXPECT_EQ(count("contasreceber", "numped = 901"), 12);
    // A refused deletion writes no log entry and leaves the enrolment flag as it was.
    EXPECT_EQ(count("log_sistema"), 0);
    EXPECT_EQ(count("cadmatricula", "carnegerado = 'S'"), 1);
}
