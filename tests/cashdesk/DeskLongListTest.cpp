// The receiving desk on a long list and on a connection that drops: the grid holds a few pages
// whatever the cashier scrolls, Ctrl+End and Ctrl+Home reach the ends at once, and a killed connection
// never closes the desk nor shows the server's English.
#include "CashDeskFixture.h"

#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/TfrmTrocaNumerarios.h"
#include "support/ModalKeys.h"
#include "support/TestDatabase.h"
#include "ui/PagedModel.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

class DeskLongList : public CashDeskFixture {
protected:
    // `count` open booklet titles of one student, three due a day (ties broken by the title's code),
    // and the list in the desk's order as one statement reads it.
    void fill(int count) {
        student = addStudent("ANA SOUZA");
        db().exec(
            QStringLiteral("insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, "
                           "moeda, moedaorig, acertado, codusur) select 41, :c, concat(seq, '/9999'), 10, "
                           "current_date, current_date + interval seq div 3 day, 2, '2', 'S', 7 from seq_1_to_%1")
                .arg(count),
            {{"c", student}});
        for (const db::Row& r : db().rows("select codrec from contasreceber order by dtvencimento, codrec"))
            list << r.value("codrec").toLongLong();
    }
    void open() {
        test::OpenDeskActive(desk);
        desk->toDate(DeskTab::Tuition)->setDate(today().addYears(10));
        grid()->setFocus();
    }
    QTableView* grid() { return desk->grid(DeskTab::Tuition); }
    // The rows the desk holds (both lists read at opening count).
    int held() { return desk->rowCount(DeskTab::Tuition) + desk->rowCount(DeskTab::Sales); }
    qint64 codrecAt(int row) { return desk->rowAt(DeskTab::Tuition, row).value("codrec").toLongLong(); }
    // The tuition rows held are one stretch of the list; where it starts.
    qsizetype stretch() {
        const int rows = desk->rowCount(DeskTab::Tuition);
        EXPECT_LE(rows, ui::PagedModel::kPageRows * ui::PagedModel::kHeldPages);
        const qsizetype at = list.indexOf(codrecAt(0));
        for (int r = 0; r < rows; ++r)
            if (list.value(at + r) != codrecAt(r)) {
                ADD_FAILURE() << "row " << r << " is not the list's " << at + r;
                break;
            }
        return at;
    }
    // Where the grid's current title stands in the list.
    qsizetype current() { return list.indexOf(codrecAt(grid()->currentIndex().row())); }
    // The titles chosen in the rows the grid holds, by code.
    QList<qint64> chosenOnScreen() {
        QList<qint64> ids;
        for (const QModelIndex& i : grid()->selectionModel()->selectedRows()) ids << codrecAt(i.row());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // "Troca Numerários" from the grid's menu by keys: the titles the swap window is handed.
    QList<qint64> swapTakes() {
        QList<qint64> handed;
        ModalKeys modal;
        modal.window<TfrmTrocaNumerarios>([&](TfrmTrocaNumerarios* w) {
            handed = w->selectedTitles();
            w->hide();
        });
        PressKey(desk.get(), Qt::Key_F10, Qt::ShiftModifier);
        for (int i = 0; i < 6; ++i) PressMenuKey(Qt::Key_Down);  // "Troca Numerários"
        PressMenuKey(Qt::Key_Return);
        modal.expectDone();
        std::sort(handed.begin(), handed.end());
        return handed;
    }

    qint64 student = 0;
    QList<qint64> list;
    std::unique_ptr<TfrmRecebimentoCaixa> desk;
};

TEST_F(DeskLongList, TheCashierScrollsAWholeSchoolsListHoldingAFewPages) {
    fill(3000);
    open();
    EXPECT_EQ(desk->rowCount(DeskTab::Tuition), ui::PagedModel::kPageRows);

    // Ctrl+End: the list's last title at once, in one read of the list's reversed order.
    const qint64 before = db().statementCount();
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(db().statementCount() - before, 1) << "one read";
    EXPECT_EQ(codrecAt(grid()->currentIndex().row()), list.last());
    EXPECT_LE(held(), 2000);
    stretch();

    // Back to the start by PageUp: the current title moves back without a gap the list does not have,
    // and the rows held stay a few pages.
    qsizetype was = current();
    for (int i = 0; i < 400 && current() > 0; ++i) {
        QTest::keyClick(grid(), Qt::Key_PageUp);
        const qsizetype now = current();
        ASSERT_LT(now, was);
        ASSERT_GE(now, was - 40) << "a PageUp moves a screenful";
        was = now;
        stretch();
    }
    EXPECT_EQ(current(), 0);
    EXPECT_LE(held(), 2000);

    // And down to the end by PageDown.
    for (int i = 0; i < 400 && current() < list.size() - 1; ++i) {
        QTest::keyClick(grid(), Qt::Key_PageDown);
        const qsizetype now = current();
        ASSERT_GT(now, was);
        was = now;
        stretch();
    }
    EXPECT_EQ(current(), list.size() - 1);

    // Ctrl+Home: the first title at once.
    QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(stretch(), 0);
    EXPECT_LE(held(), 2000);
}

// Titles chosen for "Troca Numerários" stay chosen while pages come and go around them.
TEST_F(DeskLongList, TheSwapTakesTheTitlesChosenWhilePagesComeAndGo) {
    fill(1500);
    open();
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(grid(), Qt::Key_Up);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    const QList<qint64> chosen = list.mid(list.size() - 4, 3);
    ASSERT_EQ(chosenOnScreen(), chosen);
    // The scroll bar pulled up to the pages before them, again and again: they are read in at the top
    // and the chosen titles are let go of at the bottom, still chosen.
    for (int i = 0; i < 5; ++i) grid()->verticalScrollBar()->setValue(0);
    ASSERT_EQ(desk->rowCount(DeskTab::Tuition), ui::PagedModel::kPageRows * ui::PagedModel::kHeldPages);
    ASSERT_LT(list.indexOf(codrecAt(desk->rowCount(DeskTab::Tuition) - 1)), list.size() - 4)
        << "the chosen titles were let go of";
    EXPECT_TRUE(chosenOnScreen().isEmpty());
    // Scrolled back down to them, they are chosen again on the screen.
    for (int i = 0; i < 40 && desk->rowCount(DeskTab::Tuition) > 0 &&
                    list.indexOf(codrecAt(desk->rowCount(DeskTab::Tuition) - 1)) < list.size() - 1;
         ++i)
        grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
    EXPECT_EQ(chosenOnScreen(), chosen);
    // Up again, away from them: the swap takes them all.
    for (int i = 0; i < 5; ++i) grid()->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(chosenOnScreen().isEmpty());
    EXPECT_EQ(swapTakes(), chosen);
}

// The jumps to the list's ends keep the titles chosen, as a grid holding the whole list does: three
// chosen at the start, Ctrl+End, Ctrl+Home: there they are; three more chosen at the end with
// Ctrl+Space, Ctrl+Home, Ctrl+End, Ctrl+Home: the swap takes the six. A move without Ctrl chooses its
// row alone, as on any grid, also when the others lie out of sight.
TEST_F(DeskLongList, TheSwapTakesTheTitlesChosenAcrossJumpsToTheListsEnds) {
    fill(1500);
    open();
    ASSERT_EQ(current(), 0);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    const QList<qint64> first = list.mid(0, 3);
    ASSERT_EQ(chosenOnScreen(), first);
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(current(), list.size() - 1);
    EXPECT_TRUE(chosenOnScreen().isEmpty()) << "the last page holds none of them";
    QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(chosenOnScreen(), first);

    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    QList<qint64> six = first;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) QTest::keyClick(grid(), Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(grid(), Qt::Key_Space, Qt::ControlModifier);
        six << list.at(list.size() - 1 - i);
    }
    std::sort(six.begin(), six.end());
    EXPECT_EQ(chosenOnScreen(), six.mid(3));
    QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(chosenOnScreen(), first);
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(chosenOnScreen(), six.mid(3));
    QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(swapTakes(), six);

    // The swap read the list again: three chosen at the start, Ctrl+End, then a plain Up chooses the
    // row it moves to, alone.
    ASSERT_EQ(current(), 0);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_EQ(swapTakes(), QList<qint64>{list.at(list.size() - 2)});
}

// The connection is killed (a server restart, a network that dropped) while the desk is open; the
// cashier goes on by keys. Each step reads again on a new connection and answers.
TEST_F(DeskLongList, AKilledConnectionNeverClosesTheDeskAndTheListAnswers) {
    fill(600);
    addTitle(addStudent("BIA LIMA"), "77.00", today().addDays(2));
    list.clear();
    for (const db::Row& r : db().rows("select codrec from contasreceber order by dtvencimento, codrec"))
        list << r.value("codrec").toLongLong();
    open();
    auto kill = [&] {
        const qint64 id = db().scalar("select connection_id()").toLongLong();
        db::Database killer("desk_killer");
        ASSERT_TRUE(killer.open(TestServer(shared().name())));
        killer.exec("kill connection " + QString::number(id));
    };
    ui::ScriptedDialogs dialogs;

    SCOPED_TRACE("a letter typed in the search");
    kill();
    QLineEdit* search = desk->searchBox(DeskTab::Tuition);
    search->setFocus();
    QTest::keyClicks(search, "BIA");
    EXPECT_EQ(desk->rowCount(DeskTab::Tuition), 1);
    EXPECT_EQ(desk->rowAt(DeskTab::Tuition, 0).value("cliente").toString(), "BIA LIMA");
    search->selectAll();
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(desk->rowCount(DeskTab::Tuition), ui::PagedModel::kPageRows);

    SCOPED_TRACE("a date changed");
    kill();
    QDateEdit* to = desk->toDate(DeskTab::Tuition);
    to->setFocus();
    to->setCurrentSection(QDateTimeEdit::YearSection);
    for (int i = 0; i < 10; ++i) QTest::keyClick(to, Qt::Key_Down);
    EXPECT_EQ(to->date().year(), today().year());
    EXPECT_GT(desk->rowCount(DeskTab::Tuition), 0);

    SCOPED_TRACE("Ctrl+End and PageDown in the grid");
    to->setDate(today().addYears(10));
    grid()->setFocus();
    kill();
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(codrecAt(grid()->currentIndex().row()), list.last());
    QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 20; ++i) QTest::keyClick(grid(), Qt::Key_PageDown);
    kill();
    for (int i = 0; i < 20; ++i) QTest::keyClick(grid(), Qt::Key_PageDown);
    EXPECT_GT(desk->rowCount(DeskTab::Tuition), 2 * ui::PagedModel::kPageRows);
    stretch();

    QCoreApplication::processEvents();
    EXPECT_TRUE(desk->isVisible());
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();
}

// The database out of reach (the connection dropped and cannot be made again): scrolling on keeps the
// desk open with the rows it holds and says so in Portuguese.
TEST_F(DeskLongList, ADatabaseOutOfReachKeepsTheDeskAndItsRows) {
    fill(600);
    const QString user = "cx_" + shared().name().right(10);
    for (const char* host : {"127.0.0.1", "localhost"}) {
        db().exec(QStringLiteral("create user '%1'@'%2' identified by 'caixa'").arg(user, QLatin1String(host)));
        db().exec(QStringLiteral("grant all on `%1`.* to '%2'@'%3'").arg(shared().name(), user, QLatin1String(host)));
    }
    db::ConnectionSettings settings = TestServer(shared().name());
    settings.user = user;
    settings.password = "caixa";
    auto cashierConnection = std::make_unique<db::Database>("caixa_fora_do_ar");
    ASSERT_TRUE(cashierConnection->open(settings));
    db::Database::setMain(cashierConnection.get());
    open();
    for (int i = 0; i < 12; ++i) QTest::keyClick(grid(), Qt::Key_PageDown);
    const int rows = desk->rowCount(DeskTab::Tuition);
    ASSERT_GT(rows, ui::PagedModel::kPageRows);

    const qint64 id = cashierConnection->scalar("select connection_id()").toLongLong();
    for (const char* host : {"127.0.0.1", "localhost"})
        db().exec(QStringLiteral("alter user '%1'@'%2' account lock").arg(user, QLatin1String(host)));
    db().exec("kill connection " + QString::number(id));

    ui::ScriptedDialogs dialogs;
    for (int i = 0; i < 30; ++i) QTest::keyClick(grid(), Qt::Key_PageDown);
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(desk->isVisible());
    EXPECT_EQ(desk->rowCount(DeskTab::Tuition), rows);
    EXPECT_EQ(codrecAt(rows - 1), list.value(rows - 1));
    ASSERT_FALSE(dialogs.empty());
    for (const QString& text : dialogs.texts()) {
        EXPECT_TRUE(text.startsWith("Não foi possível ler o restante desta lista.")) << text.toStdString();
        EXPECT_FALSE(text.contains("Lost connection")) << text.toStdString();
    }

    desk.reset();
    db::Database::setMain(&db());
    cashierConnection.reset();
    for (const char* host : {"127.0.0.1", "localhost"})
        db().exec(QStringLiteral("drop user '%1'@'%2'").arg(user, QLatin1String(host)));
}

}  // namespace
}  // namespace tessaly::test
