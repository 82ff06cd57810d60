/*
 * Tests the tuition functions that work on booklet titles without a window: reading a raise
 * percent, raising open titles due from a start date, waiving a title into a paid payable, and
 * saving or deleting an edited title only where what was listed still matches the stored row. The
 * fixture helpers read a stored value, add a card currency and build a waiver context with a fixed
 * login, user code, cash desk, account, cash currency and clock. Several tests read a title first
 * and then change it directly in the database, as another workstation would, before the function
 * under test runs.
 */
#include "ReceivablesFixture.h"

#include "receivables/ReceivableTitle.h"
#include "receivables/TuitionCorrections.h"
#include "support/TestDatabase.h"

#include <atomic>
#include <thread>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class TuitionCorrectionsTest : public ReceivablesFixture {
protected:
    // Returns vlliq as text, so the checks compare the stored two-decimal form.
    QString value(qint64 codrec) {
        return db().scalar("select vlliq from contasreceber where codrec = :c", {{"c", codrec}}).toString();
    }
    // Each call inserts a new currency of kind CC and returns its code; titles in it are left
    // alone by the raise.
    int otherCurrency() {
        return db()
            .exec("insert into cadmoeda (moeda, parcela, tipo) values ('CARTAO', 'C', 'CC')")
            .lastInsertId()
            .toInt();
    }
    // The fixed clock makes WaiverNote give a known sentence; cash currency 1 and account 77 are
    // what the waived title and its payable receive.
    WaiverContext waiver() {
        WaiverContext c;
        c.login = "MARIA";
        c.userCode = "7";
        c.cashDesk = "1";
        c.account = 77;
        c.cashCurrency = 1;
        c.now = QDateTime(QDate(2025, 3, 6), QTime(14, 7, 33));
        return c;
    }
};

TEST_F(TuitionCorrectionsTest, PercentIsReadWithCommaOrPoint) {
    const struct {
        const char* text;
        // percent4 is the percent with four decimals held as an integer, so "2,5" is 25000 and "
        // 0,0001 " is 1. Zero, negative, empty and malformed text give nullopt.
        std::optional<qint64> percent4;
    } cases[] = {
        {"10", 100000},  {"2,5", 25000}, {"2.5", 25000}, {" 0,0001 ", 1}, {"", std::nullopt},
        {"abc", std::nullopt}, {"0", std::nullopt}, {"0,00", std::nullopt}, {"-5", std::nullopt},
        {"1,2,3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIncreasePercent(QString::fromUtf8(c.text)), c.percent4);
    }
    // The factor is 1 plus percent4 divided by 1000000, written with six decimals: 100000 gives
    // 1.100000 and 25 gives 1.000025.
    EXPECT_EQ(IncreaseFactor(100000), QStringLiteral("1.100000"));
    EXPECT_EQ(IncreaseFactor(25), QStringLiteral("1.000025"));
}

TEST_F(TuitionCorrectionsTest, IncreaseRaisesOpenBookletTitlesFromTheStartDate) {
    const qint64 ana = addStudent("ANA");
    // Due 10/02, 10/03, 10/04.
    const qint64 first = addBookletTitles(ana, 0, 1, 3, "350,00", QDate(2025, 2, 10));
    // A later title is settled and another is in the card currency; neither of them is raised.
    const qint64 received = addBookletTitles(ana, 0, 2, 1, "350,00", QDate(2025, 5, 10));
    db().exec("update contasreceber set dtquitacao = '2025-01-10' where codrec = :c", {{"c", received}});
    const qint64 card = addBookletTitles(ana, 0, 3, 1, "350,00", QDate(2025, 5, 10), otherCurrency());
    // A second currency of kind "CN" counts as well.
    const int secondBooklet =
        db().exec("insert into cadmoeda (moeda, parcela, tipo) values ('CARNE 2', 'S', 'CN')").lastInsertId().toInt();
    const qint64 half = addBookletTitles(ana, 0, 4, 1, "0,05", QDate(2025, 5, 10), secondBooklet);

    // From 10/03: the day before is not raised, the start date is.
    EXPECT_EQ(RaiseTuition(db(), *ParseIncreasePercent("10"), QDate(2025, 3, 10)), 3);
    EXPECT_EQ(value(first), "350.00");
    EXPECT_EQ(value(first + 1), "385.00");
    EXPECT_EQ(value(first + 2), "385.00");
    EXPECT_EQ(value(half), "0.06");  // 0,055 rounds half away from zero
    EXPECT_EQ(value(received), "350.00");
    EXPECT_EQ(value(card), "350.00");

    // Raising again compounds: 385.00 × 1.10 = 423.50.
    RaiseTuition(db(), *ParseIncreasePercent("10"), QDate(2025, 3, 10));
    EXPECT_EQ(value(first + 1), "423.50");
    EXPECT_EQ(value(first), "350.00");

    // Decimals of a percent stay exact: 423,50 × 1,025 = 434,0875.
    RaiseTuition(db(), *ParseIncreasePercent("2,5"), QDate(2025, 4, 1));
    // The exact product is rounded to 434.09, while first + 1, due before this start date, keeps
    // 423.50.
    EXPECT_EQ(value(first + 2), "434.09");
    EXPECT_EQ(value(first + 1), "423.50");
}

TEST_F(TuitionCorrectionsTest, WaiverSettlesTheTitleAndPostsAPaidPayable) {
    const qint64 ana = addStudent("ANA");
    const qint64 codrec = addBookletTitles(ana, 0, 1, 1, "412,75");

    const WaiverContext c = waiver();
    // The note gives the weekday in Portuguese and the time to the minute, dropping the clock's
    // seconds.
    EXPECT_EQ(WaiverNote(c),
              QStringLiteral("Mensalidade dispensada pelo usuário MARIA código 7 - quinta-feira dia 06/03/2025 às 14:07"));
    const ShownReceivable shown = *ReadShownReceivable(db(), codrec);
    // The title was read just before, so what is shown matches the stored row and the waiver goes
    // through.
    const WaiverOutcome out = WaiveTitle(db(), shown, c);
    ASSERT_TRUE(out.waived);
    EXPECT_EQ(out.value, Money::parse("412,75"));
    const auto title = db().first("select * from contasreceber where codrec = :c", {{"c", codrec}});
    EXPECT_FALSE(title->value("dtquitacao").isNull());
    EXPECT_EQ(title->value("acertado").toString(), "S");
    // The title takes the context's cash currency and account and keeps its value.
    EXPECT_EQ(title->value("moeda").toInt(), 1);
    EXPECT_EQ(title->value("codconta").toInt(), 77);
    EXPECT_EQ(title->value("vlliq").toString(), "412.75");
    // The payable has the same value paid in full, is linked to the student, and carries the cash
    // desk and login.
    const auto payable = db().first("select * from contaspagar");
    ASSERT_TRUE(payable.has_value());
    EXPECT_EQ(payable->value("valor").toString(), "412.75");
    EXPECT_EQ(payable->value("vlpago").toString(), "412.75");
    EXPECT_EQ(payable->value("codcli").toLongLong(), ana);
    EXPECT_EQ(payable->value("quitado").toString(), "S");
    EXPECT_EQ(payable->value("moeda").toString(), "1");
    EXPECT_EQ(payable->value("codcaixa").toInt(), 1);
    EXPECT_EQ(payable->value("nomeusur").toString(), "MARIA");

    // A login of fifteen letters makes a note longer than 100 characters; it is kept whole.
    WaiverContext longLogin = c;
    longLogin.login = "ADMINISTRADORAS";
    const qint64 second = addBookletTitles(ana, 0, 2, 1, "100,00");
    ASSERT_TRUE(WaiveTitle(db(), *ReadShownReceivable(db(), second), longLogin).waived);
    EXPECT_EQ(db().scalar("select historico from contasreceber where codrec = :c", {{"c", second}}).toString(),
              WaiverNote(longLogin));

    // Waiving the same shown title again is refused as already settled, and the payable count
    // stays at two, one for each waiver.
    const WaiverOutcome again = WaiveTitle(db(), shown, c);
    EXPECT_FALSE(again.waived);
    EXPECT_EQ(again.message, QStringLiteral("Este título já está quitado."));
    EXPECT_EQ(count("contaspagar"), 2);
}

// A waiver settles the title only at the value the list showed: raised elsewhere meanwhile, it is refused,
// and no payable is posted.
TEST_F(TuitionCorrectionsTest, AWaiverOfATitleChangedMeanwhileWaivesNothing) {
    const qint64 codrec = addBookletTitles(addStudent("ANA"), 0, 1, 1, "412,75");
    const ShownReceivable shown = *ReadShownReceivable(db(), codrec);
    db().exec("update contasreceber set vlliq = 450 where codrec = :c", {{"c", codrec}});
    const WaiverOutcome out = WaiveTitle(db(), shown, waiver());
    EXPECT_FALSE(out.waived);
    EXPECT_EQ(out.message, ChangedMeanwhileText());
    EXPECT_TRUE(db().scalar("select dtquitacao from contasreceber where codrec = :c", {{"c", codrec}}).isNull());
    EXPECT_EQ(count("contaspagar"), 0);
}

TEST_F(TuitionCorrectionsTest, TwoWorkstationsWaivingOneTitleLeaveOnePayable) {
    const qint64 codrec = addBookletTitles(addStudent("ANA"), 0, 1, 1, "412,75");
    const db::ConnectionSettings server = test::TestServer(shared().name());
    std::atomic<int> ready{0};
    std::atomic<int> waived{0};
    const ShownReceivable shown = *ReadShownReceivable(db(), codrec);
    // Each thread has its own connection, and the barrier lines up both waivers; only one may
    // settle the title and post its payable.
    auto workstation = [&](int n) {
        db::Database station(QStringLiteral("dispensa_%1").arg(n));
        const bool open = station.open(server);
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        if (open && WaiveTitle(station, shown, waiver()).waived) ++waived;
    };
    std::thread a(workstation, 1);
    std::thread b(workstation, 2);
    a.join();
    b.join();
    EXPECT_EQ(waived.load(), 1);
    EXPECT_EQ(count("contaspagar"), 1);
}

TEST_F(TuitionCorrectionsTest, EditingWritesOnlyWhatChangedAndRespectsTheTitlesState) {
    const qint64 codrec = addBookletTitles(addStudent("ANA"), 0, 1, 1, "350,00");
    // listed is the title as read for the edit window; every save and delete below compares
    // against it.
    const EditableTitle listed = *ReadEditableTitle(db(), codrec);

    // Refusals: nothing written.
    for (const char* bad : {"0,00", "-1,00"}) {
        EditableTitle e = listed;
        e.vlliq = Money::parse(bad);
        EXPECT_EQ(SaveEditedTitle(db(), listed, e).kind, EditOutcome::Kind::Refused) << bad;
    }
    EditableTitle noDate = listed;
    noDate.dtvencimento = QDate();
    EXPECT_EQ(SaveEditedTitle(db(), listed, noDate).kind, EditOutcome::Kind::Refused);

    // An increase made meanwhile survives a window that only moved the due date.
    db().exec("update contasreceber set vlliq = 385 where codrec = :c", {{"c", codrec}});
    EditableTitle moved = listed;
    moved.dtvencimento = QDate(2025, 2, 15);
    // Only the due date differs from listed, so only that field is written and the value changed
    // elsewhere stays.
    EXPECT_EQ(SaveEditedTitle(db(), listed, moved).kind, EditOutcome::Kind::Saved);
    EXPECT_EQ(value(codrec), "385.00");
    EXPECT_EQ(ReadEditableTitle(db(), codrec)->dtvencimento, QDate(2025, 2, 15));
    // An edit equal to listed writes nothing and reports Unchanged.
    EXPECT_EQ(SaveEditedTitle(db(), listed, listed).kind, EditOutcome::Kind::Unchanged);
    // A value typed over one changed meanwhile is not written.
    EditableTitle retyped = listed;
    retyped.vlliq = Money::parse("360,00");
    // Both the typed value and the stored value differ from listed, so the save is refused and the
    // value is left as it was.
    EXPECT_EQ(SaveEditedTitle(db(), listed, retyped).kind, EditOutcome::Kind::ChangedMeanwhile);
    EXPECT_EQ(value(codrec), "385.00");

    // Received at the cash desk after it was listed: neither written nor deleted.
    db().exec("update contasreceber set dtquitacao = '2025-01-10' where codrec = :c", {{"c", codrec}});
    EditableTitle raised = listed;
    raised.vlliq = Money::parse("400,00");
    EXPECT_EQ(SaveEditedTitle(db(), listed, raised).kind, EditOutcome::Kind::ChangedMeanwhile);
    EXPECT_EQ(DeleteEditedTitle(db(), listed).kind, EditOutcome::Kind::ChangedMeanwhile);
    EXPECT_EQ(value(codrec), "385.00");

    // Listed as received, it can be corrected and deleted.
    const EditableTitle receivedListed = *ReadEditableTitle(db(), codrec);
    EditableTitle fix = receivedListed;
    fix.vlliq = Money::parse("400,00");
    EXPECT_EQ(SaveEditedTitle(db(), receivedListed, fix).kind, EditOutcome::Kind::Saved);
    // Deleted only as listed: listed before the correction, it is refused; listed again, it goes.
    EXPECT_EQ(DeleteEditedTitle(db(), receivedListed).kind, EditOutcome::Kind::ChangedMeanwhile);
    EXPECT_EQ(count("contasreceber"), 1);
    const EditableTitle correctedListed = *ReadEditableTitle(db(), codrec);
    EXPECT_EQ(DeleteEditedTitle(db(), correctedListed).kind, EditOutcome::Kind::Saved);
    EXPECT_EQ(count("contasreceber"), 0);
    // A second delete finds no row as listed and is refused the same way.
    EXPECT_EQ(DeleteEditedTitle(db(), correctedListed).kind, EditOutcome::Kind::ChangedMeanwhile);
}
