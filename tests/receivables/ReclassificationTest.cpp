/*
 * Checks the reclassification of receivable titles to another management account: the statement
 * that lists titles for a period, name and account, the window that moves one title at once or
 * every listed title at close, the check that refuses a title changed since it was shown, the
 * all-or-nothing bulk update, and the printed listing. Each test adds titles to the fixture's
 * empty tables and reads back the account column through `count`, so every expected number counts
 * rows actually stored.
 */
#include "ReceivablesFixture.h"

#include "receivables/Reclassification.h"
#include "receivables/TfrmRecalssificacao.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class ReclassificationTest : public ReceivablesFixture {
protected:
    // Each row is deleted before it is inserted, so a row left by an interrupted run cannot make
    // the insert fail.
    void SetUp() override {
        ReceivablesFixture::SetUp();
        db().exec("delete from cadmoeda where codmoeda = 951");
        db().exec("insert into cadmoeda (codmoeda, moeda, tipo) values (951, 'DINHEIRO R', 'DI')");
        db().exec("delete from cadcontagerencial where codconta in (961, 962)");
        db().exec("insert into cadcontagerencial (codconta, descricao) values (961, 'AAA MENSALIDADES'), "
                  "(962, 'AAB MATERIAL')");
    }
    // The trigger is dropped here too, so a test that stops before its own drop leaves no trigger
    // that would fail every later update of contasreceber.
    void TearDown() override {
        db().exec("drop trigger if exists reclass_falha");
        db().exec("delete from cadmoeda where codmoeda = 951");
        db().exec("delete from cadcontagerencial where codconta in (961, 962)");
        ReceivablesFixture::TearDown();
    }
    // `n` titles of `codcli` in account 961, settled on 05/01/2025 (or open when `settled` is false).
    void addTitles(qint64 codcli, int n, bool settled = true, int account = 961) {
        // `seq_1_to_N` yields the rows 1..N, so `n` = 3 gives instalments "1/3", "2/3" and "3/3",
        // all of 10,50, due 03/01 and, when settled, paid two days later.
        db().exec("insert into contasreceber (codcli, parcela, vlliq, dtfaturamento, dtvencimento, dtquitacao, moeda, "
                  "codconta) select :c, concat(seq, '/', :n), 10.5, '2025-01-02', '2025-01-03', "
                  "if(:s, '2025-01-05', null), 951, :a from seq_1_to_" + QString::number(n),
                  {{"c", codcli}, {"n", n}, {"s", settled}, {"a", account}});
    }
    // A search over settled dates in January 2025; `name` empty means no name filter.
    ReclassificationSearch january(const QString& name = {}) {
        ReclassificationSearch s;
        s.from = QDate(2025, 1, 1);
        s.to = QDate(2025, 1, 31);
        s.name = name;
        return s;
    }
    // Records every dialog the windows show and answers them as scripted; tests read the text and
    // caption through it.
    ui::ScriptedDialogs dialogs;
};

TEST_F(ReclassificationTest, SearchFollowsKindNameAndAccount) {
    const qint64 ana = addStudent("ANA SOUZA");
    const qint64 bia = addStudent("BIA ANA");
    addTitles(ana, 2);
    addTitles(ana, 1, false);
    addTitles(bia, 1, true, 962);
    db().exec("insert into contasreceber (codcli, vlliq, dtvencimento, dtquitacao, moeda, codconta) values "
              "(:c, 1, '2025-01-03', '2025-01-05', 999, 961), (:c, 1, '2025-01-03', '2025-01-05', 951, 999)",
              {{"c", ana}});  // unknown currency, unknown account: never listed
    const auto rows = [this](const ReclassificationSearch& s) {
        const auto [sql, params] = ReclassificationStatement(s);
        return db().rows(sql, params);
    };
    // Listed: ANA's two settled titles and BIA's one; ANA's open title and the two rows with an
    // unknown currency or account are left out.
    EXPECT_EQ(rows(january()).size(), 3);          // settled only
    // "BIA ANA" has ANA only inside the name, so only ANA SOUZA's two titles match.
    EXPECT_EQ(rows(january("ANA")).size(), 2);     // from the start of the name
    auto due = january();
    due.byDueDate = true;
    const auto byDue = rows(due);
    // By due date the open title joins the three settled ones.
    EXPECT_EQ(byDue.size(), 4);
    int open = 0;
    for (const db::Row& r : byDue)
        if (r.value("dtquitacao").isNull()) {
            ++open;
            EXPECT_TRUE(r.value("atraso").isNull());
        } else {
            // Delay in days from due date to settlement: 05/01 minus 03/01 is 2; an open title has
            // no delay.
            EXPECT_EQ(r.value("atraso").toInt(), 2);
        }
    EXPECT_EQ(open, 1);
    due.codconta = 962;
    // Only BIA's title is in account 962.
    EXPECT_EQ(rows(due).size(), 1);
    due.name = "x' or '1'='1";
    // A name holding quotes is matched as text and finds nobody, instead of widening the search.
    EXPECT_EQ(rows(due).size(), 0);
}

// Three ANA titles in 961 and one BIA title in 962 give four listed rows.
TEST_F(ReclassificationTest, WindowMovesOneTitleAtOnceOrEveryListedTitleAtClose) {
    const qint64 ana = addStudent("ANA SOUZA");
    addTitles(ana, 3);
    addTitles(addStudent("BIA"), 1, true, 962);
    TfrmRecalssificacao w;
    w.show();
    // The period starts on the first day of the fixture's current month.
    EXPECT_EQ(w.periodStart()->text(), "01/01/2025");
    EXPECT_EQ(w.model()->rowCount(), 4);

    // All: refused without the account filter.
    w.ReclassificarTodas1Click();
    EXPECT_EQ(dialogs.last().text, "Por favor, filtre por uma conta Gerencial para depois prossiguir.");
    EXPECT_FALSE(w.accountPanel()->isVisible());

    // One title: the pick writes at once.
    w.grid()->selectRow(0);
    // The title's key is read before the click, so the check after it reads the same row whatever
    // the list does.
    const qint64 first = w.model()->value(0, "codrec").toLongLong();
    w.Reclassificar1Click();
    ASSERT_TRUE(w.accountPanel()->isVisible());
    // The panel opens on the selected title's present account.
    EXPECT_EQ(w.panelAccounts()->currentData().toInt(), 961);
    w.choosePanelAccount(w.panelAccounts()->findData(962));
    // The single-title pick is written without waiting for the close button.
    EXPECT_EQ(db().scalar("select codconta from contasreceber where codrec = :k", {{"k", first}}).toInt(), 962);
    w.btnFecharClick();
    EXPECT_FALSE(w.accountPanel()->isVisible());

    // All listed titles of account 961: nothing before "&X Fechar", then all of them.
    w.setAccountFilter(true);
    w.chooseFilterAccount(w.filterAccounts()->findData(961));
    // One ANA title already left 961, so the filter lists the two still there.
    EXPECT_EQ(w.model()->rowCount(), 2);
    w.ReclassificarTodas1Click();
    w.btnFecharClick();  // no account picked: refused
    EXPECT_EQ(dialogs.last().text, "Nenhuma conta foi escolhida: nada foi reclassificado.");
    EXPECT_EQ(count("contasreceber", "codconta = 961"), 2);
    w.ReclassificarTodas1Click();
    w.choosePanelAccount(w.panelAccounts()->findData(962));
    // During a bulk pick nothing is written until the panel is closed.
    EXPECT_EQ(count("contasreceber", "codconta = 961"), 2);
    w.btnFecharClick();
    // 962 now holds BIA's title, the one moved alone and the two moved at close; the list, still
    // filtered on 961, empties.
    EXPECT_EQ(count("contasreceber", "codconta = 962"), 4);
    EXPECT_EQ(count("contasreceber", "codconta = 961"), 0);
    EXPECT_EQ(w.model()->rowCount(), 0);
}

// The name box is typed in capitals and searches at every key: with a period that is no date, a key
// typed in lower case says so once, as one typed in capitals does.
// A title reclassified only as the list showed it: one reversed, received again or given another value
// elsewhere meanwhile keeps its account, and the clerk reads why; one deleted meanwhile is said gone.
TEST_F(ReclassificationTest, OneTitleIsReclassifiedOnlyAsTheListShowedIt) {
    addTitles(addStudent(QStringLiteral("ANA")), 2);
    const qint64 first = db().scalar("select min(codrec) from contasreceber").toLongLong();
    // A snapshot of the title as the list would have shown it, taken before the value changes.
    const ShownReceivable shown = *ReadShownReceivable(db(), first);
    db().exec("update contasreceber set vlliq = 12 where codrec = :k", {{"k", first}});
    // The stored value no longer matches the snapshot, so the account stays and the clerk gets the
    // changed-meanwhile text.
    EXPECT_EQ(ReclassifyTitle(db(), shown, 962), ChangedMeanwhileText());
    EXPECT_EQ(count("contasreceber", "codconta = 962"), 0);
    // A fresh snapshot matches, and success is an empty string.
    EXPECT_EQ(ReclassifyTitle(db(), *ReadShownReceivable(db(), first), 962), QString());
    EXPECT_EQ(count("contasreceber", "codconta = 962"), 1);
    db().exec("delete from contasreceber where codrec = :k", {{"k", first}});
    // Once the row is gone the same snapshot yields the not-found message instead.
    EXPECT_EQ(ReclassifyTitle(db(), shown, 961), QStringLiteral("Este título não existe mais."));
}

TEST_F(ReclassificationTest, AKeyInTheNameBoxWithAWrongPeriodWarnsOnce) {
    addTitles(addStudent("ANA SOUZA"), 1);
    TfrmRecalssificacao w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.periodStart(), Qt::LeftButton);
    QTest::keyClick(w.periodStart(), Qt::Key_A, Qt::ControlModifier);
    // The digits fill the masked date field as 31/02/2025, a day February lacks.
    QTest::keyClicks(w.periodStart(), "31022025");
    ASSERT_EQ(w.periodStart()->text(), "31/02/2025");
    QTest::mouseClick(w.nameBox(), Qt::LeftButton);
    ASSERT_EQ(w.focusWidget(), w.nameBox());
    const QString wrong = QStringLiteral("Informe um período válido (DD/MM/AAAA).");
    for (const char* key : {"a", "N"}) {
        SCOPED_TRACE(key);
        dialogs.clear();
        QTest::keyClicks(w.nameBox(), key);
        // Each key warns exactly once, whether typed in lower or upper case.
        EXPECT_EQ(dialogs.texts(), QStringList{wrong});
    }
    // The lower-case "a" is stored as "A"; with no valid period nothing is listed.
    EXPECT_EQ(w.nameBox()->text(), "AN");
    EXPECT_EQ(w.model()->rowCount(), 0);
}

TEST_F(ReclassificationTest, ReclassifyingAllIsOneStatementThatChangesNoneWhenItFails) {
    // 600 titles make one failure deep inside the batch: the trigger fails the update of the 500th
    // row only.
    addTitles(addStudent("ANA"), 600);
    const qint64 fivehundredth =
        db().scalar("select codrec from contasreceber order by codrec limit 1 offset 499").toLongLong();
    db().exec(QStringLiteral("create trigger reclass_falha before update on contasreceber for each row "
                             "if new.codrec = %1 then signal sqlstate '45000' set message_text = 'falha'; end if")
                  .arg(fivehundredth));
    auto s = january();
    s.codconta = 961;
    // The failure surfaces as a DbError and the 499 rows already updated are undone with it, so
    // all 600 stay in 961.
    EXPECT_THROW(ReclassifyAll(db(), s, 962), db::DbError);
    EXPECT_EQ(count("contasreceber", "codconta = 961"), 600);
    db().exec("drop trigger reclass_falha");
    // Without the trigger the same search moves all 600.
    EXPECT_EQ(ReclassifyAll(db(), s, 962), 600);
}

TEST_F(ReclassificationTest, ReclassifyingAllChangesTheListedTitlesOnly) {
    const qint64 ana = addStudent("ANA SOUZA");
    addTitles(ana, 2);
    addTitles(addStudent("BIA"), 1);
    // Titles the list leaves out: no student, an unknown student, no currency, an unknown currency,
    // and (for the search without account) an unknown account.
    db().exec("insert into contasreceber (codcli, vlliq, dtvencimento, dtquitacao, moeda, codconta) values "
              "(null, 1, '2025-01-03', '2025-01-05', 951, 961), (999999, 1, '2025-01-03', '2025-01-05', 951, 961), "
              "(:c, 1, '2025-01-03', '2025-01-05', null, 961), (:c, 1, '2025-01-03', '2025-01-05', 999, 961), "
              "(:c, 1, '2025-01-03', '2025-01-05', 951, 999)",
              {{"c", ana}});
    const auto listed = [this](const ReclassificationSearch& s) {
        const auto [sql, params] = ReclassificationStatement(s);
        return int(db().rows(sql, params).size());
    };
    struct Case {
        const char* name;
        std::optional<int> account;
        int to;
        int changed;
    };
    // Run in order on shared rows: ANA's two move to 962, then BIA's one, then the three return to
    // 961, then the search without account moves the three to 962 and leaves the row in unknown
    // account 999, and account 999 lists nothing.
    const Case cases[] = {{"ANA", 961, 962, 2}, {"", 961, 962, 1}, {"", 962, 961, 3},
                          {"", std::nullopt, 962, 3}, {"", 999, 962, 0}};
    for (const Case& c : cases) {
        auto s = january(c.name);
        s.codconta = c.account;
        const int shown = listed(s);
        EXPECT_EQ(ReclassifyAll(db(), s, c.to), c.changed) << c.name << " " << c.account.value_or(0);
        // The count changed must equal the count the same search lists, so the bulk move touches
        // only what the clerk saw.
        EXPECT_EQ(shown, c.changed);
    }
    EXPECT_EQ(count("contasreceber", "codconta = 962"), 3);
    // The four extra rows in 961 were never listed, so none moved.
    EXPECT_EQ(count("contasreceber", "codconta = 961 and vlliq = 1"), 4);
    EXPECT_EQ(count("contasreceber", "codconta = 999"), 1);
}

TEST_F(ReclassificationTest, ListingHoldsFiftyEightTitlesAPage) {
    addTitles(addStudent("JOSÉ DA SILVA"), 58);
    const auto s = january();
    const auto [sql, params] = ReclassificationStatement(s);
    const auto page = ReclassificationListing(db().rows(sql, params), s, "MARIA", QDateTime(QDate(2025, 1, 10), QTime(9, 30)));
    // Five header lines plus 58 rows fill page one; page two repeats only the header.
    ASSERT_EQ(page->pageCount(), 2);  // the 58th title ends the first page: the second holds only the header
    const QStringList one = page->pageText(0);
    EXPECT_TRUE(one.at(0).contains("Reclassificar Contas Receber"));
    EXPECT_TRUE(one.at(0).endsWith("Pagina 1 de 2"));
    EXPECT_TRUE(one.at(1).contains("Dt. Quitacao: 01/01/2025 a 31/01/2025"));
    EXPECT_TRUE(one.at(1).endsWith("Impresso por: MARIA"));
    EXPECT_TRUE(one.at(2).endsWith("Impresso em: 10/01/2025 09:30:00"));
    // The columns stand where the narrow print puts them; in the dump, one cell a character, they touch.
    EXPECT_EQ(one.at(3), "VencimentQuitacao  ATR       Aluno(a)                      Lanc.     Parc.Valor     "
                         "Historico");
    EXPECT_EQ(one.at(4), QString(96, '-'));
    // Due 03/01/2025, settled 05/01/2025, 2 days late; the accented name prints without its
    // accent.
    EXPECT_TRUE(one.at(5).startsWith("03/01/20205/01/20252         JOSE DA SILVA"));
    EXPECT_TRUE(one.at(5).endsWith("1/58     10,50 AAA MENSALIDADES"));
    EXPECT_FALSE(one.at(62).isEmpty());
    EXPECT_TRUE(one.at(63).isEmpty());
    const QStringList two = page->pageText(1);
    EXPECT_TRUE(two.at(4).startsWith("-----"));
    EXPECT_TRUE(two.at(5).isEmpty());
}
