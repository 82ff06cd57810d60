// A start that waits for tables other workstations hold: one deadline for all of them, and a wait its user
// may stop, opening the program without them or closing it.
#include "StartFiles.h"
#include "UpkeepWindowWatch.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/TablesWithoutTransactions.h"
#include "shell/Login.h"
#include "shell/ProgramStart.h"
#include "shell/UpkeepProgressWindow.h"
#include "support/TestDatabase.h"
#include "support/WindowSystemInput.h"
#include "support/Workstation.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using namespace tessaly;
using test::ScratchWorkFolder;

namespace {

// An older school's money tables without transactions, each held by another workstation until let go (or
// for `holdMs` at most): the cash withdrawals MyISAM, read by a transaction a window left open; the
// payables Aria, read by a long report; the titles Aria, under LOCK TABLES ... READ.
class ThreeHeldTables {
public:
    ThreeHeldTables(test::TestDatabase& t, int holdMs) : t_(t) {
        t.db().exec("insert into contasreceber (codrec, codcli, vlliq) values (1, 1, 100)");
        t.db().exec("insert into contaspagar (coddebito, valor) values (1, 50)");
        t.db().exec("alter table cadsangria engine=MyISAM");
        t.db().exec("alter table contaspagar engine=Aria");
        t.db().exec("alter table contasreceber engine=Aria");
        auto hold = [this, holdMs](const char* take, const char* leave) {
            return [this, holdMs, take, leave](db::Database& d) {
                for (const QString& sql : QString::fromLatin1(take).split(';')) d.exec(sql);
                ++holding_;
                QElapsedTimer held;
                held.start();
                while (!letGo_ && held.elapsed() < holdMs) QThread::msleep(10);
                d.exec(QString::fromLatin1(leave));
            };
        };
        stations_.push_back(std::make_unique<test::Workstation>(
            "janela_aberta", t.name(), hold("start transaction;select count(*) from cadsangria", "rollback")));
        stations_.push_back(std::make_unique<test::Workstation>(
            "relatorio", t.name(), [holdMs](db::Database& d) {
                d.scalar(QStringLiteral("select count(*) from contaspagar where sleep(%1) = 0").arg(holdMs / 1000));
            }));
        stations_.push_back(std::make_unique<test::Workstation>(
            "trava", t.name(), hold("lock tables contasreceber read", "unlock tables")));
        for (auto& s : stations_) s->start();
        QElapsedTimer waited;
        waited.start();
        while (holding_ < 2 && waited.elapsed() < 10000) QThread::msleep(5);
        EXPECT_EQ(holding_, 2);
        EXPECT_TRUE(test::WaitForStatement(t.db(), "%sleep(%"));
    }
    ~ThreeHeldTables() {
        letGo();
        for (auto& s : stations_) s->finished(30000);
    }
    ThreeHeldTables(const ThreeHeldTables&) = delete;
    ThreeHeldTables& operator=(const ThreeHeldTables&) = delete;

    // No workstation has let its table go yet.
    bool stillHeld() {
        for (auto& s : stations_)
            if (s->finished(0)) return false;
        return true;
    }
    void letGo() {
        letGo_ = true;
        for (const db::Row& r : t_.db().rows("select ID from information_schema.PROCESSLIST where DB = database() "
                                             "and INFO like '%sleep(%' and ID <> connection_id()"))
            t_.db().exec("kill query " + r.value("ID").toString());
        for (auto& s : stations_) s->finished(30000);
    }

private:
    test::TestDatabase& t_;
    std::vector<std::unique_ptr<test::Workstation>> stations_;
    std::atomic<int> holding_ = 0;
    std::atomic<bool> letGo_ = false;
};

std::string heldEngines(db::Database& db) {
    return db
        .scalar("select group_concat(concat(TABLE_NAME, ' ', ENGINE) order by TABLE_NAME) from "
                "information_schema.TABLES where TABLE_SCHEMA = database() and TABLE_NAME in ('cadsangria', "
                "'contaspagar', 'contasreceber')")
        .toString()
        .toStdString();
}

QWidget* waitingWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAtualizandoBanco") && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

// Three tables held for twice the start's deadline: the start waits for them once, within that deadline,
// its window saying for which table and how long at most, and leaves all three while they are still held.
TEST(StartWait, ThreeHeldTablesAreWaitedForWithinOneDeadline) {
    constexpr int kDeadline = 4;
    test::TestDatabase t;
    ThreeHeldTables held(t, 2 * kDeadline * 1000);
    db::Database database("start_probe");
    ASSERT_TRUE(database.open(test::TestServer(t.name())));
    QStringList waits;
    db::UpkeepReport report;
    {
        const test::UpkeepLinesPainted painted([&waits](const QString& line) {
            if (line.contains(QString::fromUtf8("aguardando"))) waits << line.section('\n', 1);
        });
        report = shell::RunUpkeepWithWindow(database, kDeadline);
    }
    EXPECT_TRUE(held.stillHeld()) << "the start waited past its deadline";
    held.letGo();
    EXPECT_EQ(report.withoutTransactions.join(',').toStdString(), "cadsangria,contaspagar,contasreceber");
    EXPECT_EQ(heldEngines(t.db()), "cadsangria MyISAM,contaspagar Aria,contasreceber Aria");
    ASSERT_FALSE(waits.isEmpty());
    for (const QString& line : waits)
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(
            "Tabela cadsangria (1 de 3): aguardando outra estação, que está usando a tabela (")) &&
                    line.endsWith(QString::fromUtf8(" s de no máximo 4 s)...")))
            << line.toStdString();
}

// Three tables held past the whole start: its user stops the wait from its window (Esc, the button, the
// window's close), and the program asks whether to open without them. Open: it says which tables are left
// and what that means, refuses money on them, and the login's connect, once they are let go, converts them.
// Closed: the start ends so, the tables as they were.
TEST(StartWait, AStoppedWaitOpensTheProgramWithoutTheTablesOrClosesItAsChosen) {
    enum class Way { Esc, Button, Close };
    const struct {
        Way way;
        bool open;
        const char* meaning;
    } cases[] = {
        {Way::Esc, true, "Esc, then open"},
        {Way::Button, false, "the button, then close"},
        {Way::Close, true, "the window's close, then open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        test::TestDatabase t;
        ScratchWorkFolder work;
        test::pointAtTestServer(work, t.name());
        ThreeHeldTables held(t, 60000);
        ui::ScriptedDialogs dialogs;
        c.open ? dialogs.answerYes() : dialogs.answerNo();
        db::Database database("start_probe");
        shell::InstallConnectSteps(database);
        bool stopped = false;
        shell::StartOutcome outcome;
        {
            const test::UpkeepLinesPainted painted([&](const QString& line) {
                QWidget* w = waitingWindow();
                if (stopped || !w || !line.contains(QString::fromUtf8("aguardando outra estação"))) return;
                stopped = true;
                switch (c.way) {
                    case Way::Esc:
                        test::QueueKey(w, Qt::Key_Escape);
                        break;
                    case Way::Button:
                        test::QueueClick(w->findChild<QPushButton*>(QStringLiteral("btnPararEspera")));
                        break;
                    case Way::Close:
                        test::QueueClose(w);
                        break;
                }
            });
            outcome = shell::ConnectAtStart(database);
        }
        EXPECT_TRUE(held.stillHeld()) << "the start ended only when the tables were let go";
        ASSERT_TRUE(stopped);
        ASSERT_EQ(dialogs.count(), 1) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Question);
        EXPECT_TRUE(dialogs.last().text.startsWith(
            QString::fromUtf8("A tabela cadsangria continua em uso em outra estação. Deseja abrir o programa sem "
                              "esperar por ela?")))
            << dialogs.last().text.toStdString();
        EXPECT_EQ(heldEngines(t.db()), "cadsangria MyISAM,contaspagar Aria,contasreceber Aria");
        if (!c.open) {
            EXPECT_EQ(outcome, shell::StartOutcome::ClosedByUser);
            EXPECT_FALSE(database.isOpen());
            continue;
        }
        ASSERT_EQ(outcome, shell::StartOutcome::Connected);
        const QString notice = shell::LastUpkeepNotice();
        EXPECT_TRUE(notice.startsWith(QString::fromUtf8(
            "A espera pelas outras estações foi interrompida: as tabelas cadsangria, contaspagar, contasreceber "
            "continuam sem transações, e o programa tentará convertê-las para InnoDB a cada nova conexão ao banco "
            "de dados.")))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains(QString::fromUtf8(
            "As tabelas cadsangria, contaspagar, contasreceber continuam sem transações, e nenhum valor financeiro "
            "será gravado nelas enquanto isso")))
            << notice.toStdString();
        try {
            database.exec("update contasreceber set vlliq = 90 where codrec = 1");
            ADD_FAILURE() << "money was written on a table without transactions";
        } catch (const db::DbError& e) {
            EXPECT_EQ(db::UserText(e), db::MoneyWithoutTransactionsText("contasreceber"));
        }

        held.letGo();
        database.close();
        ASSERT_TRUE(shell::EnsureConnected(database));  // the login's connect
        EXPECT_EQ(heldEngines(t.db()), "cadsangria InnoDB,contaspagar InnoDB,contasreceber InnoDB");
        EXPECT_EQ(database.execAffected("update contasreceber set vlliq = 90 where codrec = 1"), 1);
    }
}
