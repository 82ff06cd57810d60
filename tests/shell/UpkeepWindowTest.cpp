// The upkeep's window as a start paints it while a long statement runs, and a start whose upkeep loses
// its connection at each of its steps.
#include "StartFiles.h"
#include "UpkeepWindowWatch.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "shell/Login.h"
#include "shell/ProgramStart.h"
#include "support/TestDatabase.h"
#include "support/WindowSystemInput.h"
#include "support/Workstation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

using namespace tessaly;
using test::ScratchWorkFolder;

namespace {

// The upkeep's window when it is on the screen.
QWidget* upkeepWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAtualizandoBanco") && w->isVisible()) return w;
    return nullptr;
}

// The connection that holds the upkeep's named lock of the database of `db` (0: none holds it).
qint64 upkeepConnection(db::Database& db) {
    return db.scalar("select coalesce(IS_USED_LOCK(concat('tessaly_upkeep_', md5(database()))), 0)").toLongLong();
}

// The connection running a statement like `pattern` on the database of `db` (0: none).
qint64 runningStatement(db::Database& db, const QString& pattern) {
    return db
        .scalar(
            "select coalesce(max(ID), 0) from information_schema.PROCESSLIST where DB = database() and "
            "ID <> connection_id() and INFO like :p",
            {{"p", pattern}})
        .toLongLong();
}

// An older school's database as a start meets it: a MyISAM table that lacks a column, a table missing,
// the last backup's date in a short text that refuses NULL, birth dates kept as texts, an index under
// the name an older upkeep gave it and one missing, a MyISAM table otherwise up to date, and a MyISAM
// attendance table without its key where 3,000 student-days are held twice.
void makeOlder(db::Database& db) {
    db.exec("delete from frequencia");
    db.exec("alter table frequencia drop primary key, engine=MyISAM");
    db.exec(
        "insert into frequencia (codcli, data, dia, hora, tipo) select seq, '2025-06-02', 'Segunda-feira', null, "
        "'FALTOU' from seq_1_to_3000 union all select seq, '2025-06-02', 'Segunda-feira', '07:30', 'PRESENTE' "
        "from seq_1_to_3000 union all select seq, '2025-06-03', 'Terça-feira', '07:40', 'PRESENTE' from "
        "seq_1_to_3000");
    db.exec("alter table cadbanco drop column numbancoCob, engine=MyISAM");
    db.exec("drop table cadsangria");
    db.exec("alter table cadparametos modify UltBackup varchar(20)");
    db.exec("update cadparametos set UltBackup = '15/10/2017 00:30'");
    db.exec("alter table cadparametos modify UltBackup varchar(16) not null default ''");
    db.exec("alter table cadcliente modify dtnascimento varchar(10)");
    db.exec(
        "insert into cadcliente (cliente, dtnascimento) values ('ANA', '04/11/2018'), ('BIA', '15/10/2017'), "
        "('CAIO', 'não sei')");
    db.exec("alter table extratoitens rename index ix_extratoitens_numped to numped");
    db.exec("alter table credcli drop index ix_credcli_codcli");
    db.exec("alter table cadturmas engine=MyISAM");
}

// Every table of the database by its name: its definition and a checksum of its rows.
std::map<std::string, std::string> everyTable(db::Database& db) {
    static const QRegularExpression counter(QStringLiteral(" AUTO_INCREMENT=[0-9]+"));
    std::map<std::string, std::string> out;
    for (const db::Row& r : db.rows("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = "
                                    "database() order by TABLE_NAME")) {
        const QString table = db::Identifier(r.value("TABLE_NAME").toString());
        const QString shown = db.first("show create table " + table)->value("Create Table").toString();
        // The administrator's password of a new database is hashed with a salt of its own.
        const QString sum = table == QLatin1String("`cadusuario`")
                                ? db.scalar("select count(*) from cadusuario").toString() + " rows"
                                : db.first("checksum table " + table)->value("Checksum").toString();
        out[table.toStdString()] = (QString(shown).remove(counter) + "\nchecksum " + sum).toStdString();
    }
    return out;
}

// The tables of `db` that differ from `alone`, and those either lacks.
void expectTheSameTables(db::Database& db, const std::map<std::string, std::string>& alone) {
    const std::map<std::string, std::string> now = everyTable(db);
    for (const auto& [table, shape] : alone) {
        const auto it = now.find(table);
        if (it == now.end())
            ADD_FAILURE() << table << " is missing";
        else
            EXPECT_EQ(it->second, shape) << table;
    }
    for (const auto& [table, shape] : now)
        if (!alone.count(table)) ADD_FAILURE() << table << " is one too many";
}

}  // namespace

// A start whose change to a table waits for a report that holds it (the short wait for a table in use,
// a long statement to a start): the window is on the screen with the table and the step while the
// change is in the server's hands, and what it paints keeps changing meanwhile. The Esc and the close
// the user asks for meanwhile are dropped: the window stays until the upkeep ends.
TEST(UpkeepWindow, IsPaintedWithItsStepAndKeepsMovingWhileAChangeWaits) {
    test::TestDatabase t;
    ScratchWorkFolder work;
    test::pointAtTestServer(work, t.name());
    t.db().exec("alter table cadbanco drop column numbancoCob");
    test::Workstation report("relatorio", t.name(),
                             [](db::Database& r) { r.scalar("select count(*) from cadbanco where sleep(30) = 0"); });
    report.start();
    ASSERT_TRUE(test::WaitForStatement(t.db(), "%sleep(30)%"));

    struct Look {
        bool changing;   // the change to the table was in the server's hands
        qint64 at;       // ms since the start began
        QString step;    // the window's step line
        QImage painted;  // the window as the screen holds it
        QImage line;     // the step line as it paints itself
        QRect lineAt;
    };
    std::vector<Look> looks;
    QElapsedTimer clock;
    QTimer looking;
    looking.setInterval(40);
    QObject::connect(&looking, &QTimer::timeout, [&] {
        QWidget* w = upkeepWindow();
        if (!w) return;
        auto* step = w->findChild<QLabel*>(QStringLiteral("lblEtapa"));
        ASSERT_NE(step, nullptr);
        looks.push_back({runningStatement(t.db(), "ALTER TABLE `cadbanco`%") != 0, clock.elapsed(), step->text(),
                         w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32),
                         step->grab().toImage().convertToFormat(QImage::Format_RGB32), step->geometry()});
        test::QueueKey(w, Qt::Key_Escape);
        test::QueueClose(w);
    });
    db::Database database("start_probe");
    shell::InstallConnectSteps(database);
    looking.start();
    clock.start();
    ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
    looking.stop();
    for (const db::Row& r : t.db().rows("select ID from information_schema.PROCESSLIST where INFO like "
                                        "'%sleep(30)%' and ID <> connection_id()"))
        t.db().exec("kill query " + r.value("ID").toString());
    EXPECT_TRUE(report.finished(20000));
    test::TakeQueuedInput();

    EXPECT_EQ(shell::LastUpkeepNotice().toStdString(),
              "Outra estação estava usando a tabela cadbanco; as alterações dela ficaram para a próxima vez que o "
              "programa for aberto.");
    std::vector<const Look*> during;
    for (const Look& l : looks)
        if (l.changing) during.push_back(&l);
    ASSERT_GE(during.size(), 3u) << "the window was not painted while the change waited";
    int changes = 0;
    for (size_t i = 0; i < during.size(); ++i) {
        const Look& l = *during[i];
        EXPECT_EQ(l.step.toStdString(), "Tabela cadbanco (1 de 1): acrescentando colunas...");
        EXPECT_TRUE(l.painted.copy(l.lineAt) == l.line) << "the step line is not on the screen at " << l.at << " ms";
        if (i > 0 && l.painted != during[i - 1]->painted) ++changes;
    }
    EXPECT_GE(changes, 1) << "the window stood still while the change waited";
    std::cout << "[ painted  ] the step line on the screen " << during.front()->at << " ms after the start began\n";
}

// A start whose upkeep loses its connection at each of its steps (the server ends it as the step goes
// out, or while a change waits for a table a report holds): the start says so in one sentence, the run is
// not taken for brought up, the login's connect does the rest, and every table ends as a start alone
// leaves it.
TEST(UpkeepWindow, AConnectionLostAtEachStepIsSaidAndTheLoginsConnectFinishesTheWork) {
    // A start alone: the steps it paints, and the tables it leaves.
    QStringList steps;
    std::map<std::string, std::string> alone;
    {
        test::TestDatabase t;
        makeOlder(t.db());
        ScratchWorkFolder work;
        test::pointAtTestServer(work, t.name());
        db::Database database("start_alone");
        shell::InstallConnectSteps(database);
        const test::UpkeepLinesPainted painted([&steps](const QString& line) { steps << line.section('\n', 1); });
        ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
        EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), "");
        alone = everyTable(t.db());
    }
    ASSERT_GE(steps.size(), 6) << steps.join('\n').toStdString();

    // -2: while the merge of the repeated student-days writes the first row of a day back (a trigger of the
    // school holds that row a while); -1: while the change of cadbanco waits for a report; 0...: as each
    // step is painted.
    for (int cutAt = -2; cutAt < int(steps.size()); ++cutAt) {
        SCOPED_TRACE(cutAt == -2   ? std::string("while a day is written back")
                     : cutAt == -1 ? std::string("while a change waits")
                                   : steps[cutAt].toStdString());
        test::TestDatabase t;
        makeOlder(t.db());
        ScratchWorkFolder work;
        test::pointAtTestServer(work, t.name());
        std::optional<test::Workstation> report;
        QTimer watching;
        bool cut = false;
        auto end = [&](qint64 connection) {
            if (connection == 0) return;
            t.db().exec("kill connection " + QString::number(connection));
            cut = test::WaitForConnectionEnd(t.db(), connection);
        };
        if (cutAt == -2) {
            t.db().exec(
                "create trigger devagar before insert on frequencia for each row begin if new.codcli = 1 then "
                "do sleep(30); end if; end");
            // The connection shows the trigger's statement while the row waits.
            QObject::connect(&watching, &QTimer::timeout, [&] {
                if (!cut) end(runningStatement(t.db(), "do sleep(30)%"));
            });
            watching.start(20);
        }
        if (cutAt == -1) {
            report.emplace("relatorio", t.name(),
                           [](db::Database& r) { r.scalar("select count(*) from cadbanco where sleep(30) = 0"); });
            report->start();
            ASSERT_TRUE(test::WaitForStatement(t.db(), "%sleep(30)%"));
            // The change of the MyISAM table asks for it without waiting in the server: the start waits
            // between its tries, its window saying so.
            QObject::connect(&watching, &QTimer::timeout, [&] {
                if (!cut && test::UpkeepWindowText().contains(QString::fromUtf8("aguardando outra estação")))
                    end(upkeepConnection(t.db()));
            });
            watching.start(20);
        }
        int painted = 0;
        const test::UpkeepLinesPainted atEachStep([&](const QString&) {
            if (painted++ == cutAt) end(upkeepConnection(t.db()));
        });
        db::Database database("start_cut");
        shell::InstallConnectSteps(database);
        ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
        watching.stop();
        if (cutAt == -2) t.db().exec("drop trigger devagar");
        EXPECT_TRUE(cut);
        EXPECT_EQ(shell::LastUpkeepNotice(), shell::UpkeepLostConnectionMessage());
        EXPECT_TRUE(shell::LastUpkeepDetails().startsWith(QLatin1String("Erro 20")))
            << shell::LastUpkeepDetails().toStdString();
        if (report) {
            for (const db::Row& r : t.db().rows("select ID from information_schema.PROCESSLIST where INFO like "
                                                "'%sleep(30)%' and ID <> connection_id()"))
                t.db().exec("kill query " + r.value("ID").toString());
            EXPECT_TRUE(report->finished(20000));
        }

        database.close();
        ASSERT_TRUE(shell::EnsureConnected(database));  // the login's connect
        EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), "");
        expectTheSameTables(t.db(), alone);
        if (HasFailure()) break;
    }
}
