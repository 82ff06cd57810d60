#include "AdministratorSession.h"
#include "UtilitiesFixture.h"

#include "shell/UtilitiesUpdate.h"
#include "db/TypedSession.h"
#include "support/WindowSystemInput.h"
#include "support/Workstation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace tessaly;
using namespace utilitiestest;

namespace {

const QString kAsk = QString::fromUtf8("Deseja atualizar o banco de dados?");
const QString kSuccess =
    QString::fromUtf8("Banco atualizado com sucesso!!!\rPreferivelmente saia do sistema e o acesse logo em seguida.");
const QString kRecordOpen = QString::fromUtf8(
    "O script de atualização terminou com uma transação aberta, com alterações ainda não gravadas.\rDeseja gravá-la "
    "(COMMIT)? Respondendo Não, ela será desfeita (ROLLBACK).");

}  // namespace

class DatabaseUpdate : public UtilitiesSuite {
protected:
    void TearDown() override {
        for (const db::Row& r : db().rows("select table_name as t from information_schema.tables "
                                          "where table_schema = database() and table_name like 'zz%'"))
            db().exec("drop table " + db::Identifier(r.value("t").toString()));
        UtilitiesSuite::TearDown();
    }

    // Publishes a script where the settings look for it.
    void publish(const QByteArray& script) {
        Settings::setValue("atualizacao/url_script", fileUrl(writeFile("servidor/sistema/at2.txt", script)));
        Settings::setValue("atualizacao/sha256_script", sha256(script));
    }
    bool tableExists(const QString& table) {
        return db().scalar(
                       "select count(*) from information_schema.tables where table_schema = database() "
                       "and table_name = :t",
                       {{"t", table}})
                   .toInt() == 1;
    }
};

TEST_F(DatabaseUpdate, ConvertsEveryTableToInnoDBThenRunsTheVerifiedScriptInOrder) {
    db().exec("create table zz_antiga (a int) engine=MyISAM");
    const QByteArray script =
        "create table zz_ordem (n int auto_increment primary key, v varchar(10))\n"
        "insert into zz_ordem (v) values ('primeira');\r\n"
        "\n"
        "-- comentário\n"
        "insert into zz_ordem (v) values ('segunda')\n";
    publish(script);

    dialogs.answerNo();
    shell::AtualizaBancodeDados1Click(nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{kAsk});
    EXPECT_FALSE(tableExists("zz_ordem"));

    dialogs.clear();
    dialogs.answerYes();
    shell::AtualizaBancodeDados1Click(nullptr);
    EXPECT_EQ(dialogs.texts(), (QStringList{kAsk, kSuccess}));
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(db().scalar("select engine from information_schema.tables where table_schema = database() "
                          "and table_name = 'zz_antiga'")
                  .toString(),
              "InnoDB");
    EXPECT_EQ(db().scalar("select count(*) from information_schema.tables where table_schema = database() "
                          "and table_type = 'BASE TABLE' and engine <> 'InnoDB'")
                  .toInt(),
              0);
    QStringList rows;
    for (const db::Row& r : db().rows("select v from zz_ordem order by n")) rows << r.value("v").toString();
    EXPECT_EQ(rows, (QStringList{"primeira", "segunda"}));
    // The script stays in the work folder after use.
    EXPECT_EQ(readFile(shell::UpdateScriptPath()), script);
}

// The tables' conversion shows its progress box once it has run a while (here another workstation holds
// the first table for longer), and the box lets every pending event run as it advances. What arrives
// then from a timer, Esc on the box, a command of the window under it, a second "Atualiza Banco de
// Dados" and closing the window, starts nothing and closes nothing: the update runs once, its script once.
TEST_F(DatabaseUpdate, TheConversionStartsNothingElseAndKeepsTheWindowOpen) {
    for (const char* table : {"zz_a", "zz_b", "zz_c"})
        db().exec("create table " + db::Identifier(table) + " (a int) engine=MyISAM");
    publish(
        "create table zz_ordem (n int auto_increment primary key, v varchar(10))\n"
        "insert into zz_ordem (v) values ('uma')\n");
    QMainWindow window;
    auto* command = new QPushButton("Comando", &window);
    window.setCentralWidget(command);
    int commands = 0;
    QObject::connect(command, &QPushButton::clicked, [&] { ++commands; });
    window.show();

    std::atomic<bool> locked = false;
    std::thread other([&] {
        db::Database conn(QStringLiteral("atualiza_outra"));
        if (conn.open(test::TestServer(databaseName()))) {
            conn.exec("lock tables zz_a write");
            locked = true;
            QThread::msleep(700);  // longer than the box waits before it shows
            conn.exec("unlock tables");
            conn.close();
        }
        locked = true;
    });
    while (!locked) QThread::msleep(2);

    bool fired = false, stayed = false;
    QTimer::singleShot(0, &window, [&] {
        fired = true;
        if (auto* box = window.findChild<QProgressDialog*>()) QTest::keyClick(box, Qt::Key_Escape);
        QTest::mouseClick(command, Qt::LeftButton);
        dialogs.answerYes();
        shell::AtualizaBancodeDados1Click(&window);  // as its menu item does
        window.close();
        stayed = window.isVisible();
    });
    dialogs.answerYes();
    shell::AtualizaBancodeDados1Click(&window);
    other.join();
    ASSERT_TRUE(fired) << "the conversion let no timer run";
    EXPECT_EQ(commands, 0);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialogs.texts().join(" | ").toStdString(), (kAsk + " | " + kSuccess).toStdString());
    EXPECT_EQ(db().scalar("select count(*) from zz_ordem").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from information_schema.tables where table_schema = database() "
                          "and table_name like 'zz%' and engine <> 'InnoDB'")
                  .toInt(),
              0);
}

TEST_F(DatabaseUpdate, AFailingLineIsCountedAndTheFollowingLinesStillRun) {
    publish(
        "insert into zz_nao_existe values (1)\n"
        "create table zz_depois (a int)\n"
        "insert into zz_depois values (7)\n");
    const shell::ScriptRun run = shell::RunUpdateScript(db(), nullptr);
    EXPECT_EQ(run.statements, 3);
    EXPECT_EQ(run.failed, 1);
    EXPECT_EQ(db().scalar("select a from zz_depois").toInt(), 7);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_NE(dialogs.last().text, kSuccess);
    EXPECT_TRUE(
        dialogs.last().text.contains(QString::fromUtf8("1 de 3 comando(s) do script não puderam ser executados")))
        << dialogs.last().text.toStdString();
    // The server's number for support, not its English words: those are in the box's details.
    EXPECT_TRUE(dialogs.last().text.contains("linha 1: o servidor recusou o comando (erro 1146)"))
        << dialogs.last().text.toStdString();
    EXPECT_FALSE(dialogs.last().text.contains("doesn't exist")) << dialogs.last().text.toStdString();
    EXPECT_EQ(
        dialogs.last().details.toStdString(),
        QStringLiteral("linha 1: Erro 1146: Table '%1.zz_nao_existe' doesn't exist").arg(databaseName()).toStdString());
}

// The script's session ends under a line (the server ends its connection): what the earlier lines set went
// with it, so the lines after it are not run in another session; they are counted as not run, and said so.
TEST_F(DatabaseUpdate, ScriptLinesAfterItsSessionEndedAreNotRunInAnotherOne) {
    publish(
        "create table zz_antes (a int)\n"
        "set @@session.foreign_key_checks = 0\n"
        "select sleep(20)\n"
        "\n"
        "create table zz_depois (a int)\n"
        "insert into zz_antes values (1)\n");
    test::Workstation other(QStringLiteral("atualiza_encerra"), databaseName(), [](db::Database& w) {
        for (int tries = 0; tries < 500; ++tries) {
            const QVariant id = w.scalar(
                "select ID from information_schema.PROCESSLIST where DB = database() "
                "and INFO like 'select sleep(20)%'");
            if (id.isValid()) {
                w.exec(QStringLiteral("kill connection %1").arg(id.toLongLong()));
                return;
            }
            QThread::msleep(20);
        }
    });
    other.start();
    const shell::ScriptRun run = shell::RunUpdateScript(db(), nullptr);
    ASSERT_TRUE(other.finished(30000));
    EXPECT_EQ(run.statements, 5);
    EXPECT_EQ(run.failed, 3);
    EXPECT_TRUE(tableExists("zz_antes"));
    EXPECT_FALSE(tableExists("zz_depois"));
    EXPECT_EQ(db().scalar("select count(*) from zz_antes").toInt(), 0);
    EXPECT_TRUE(dialogs.last().text.contains(
        QString::fromUtf8("linha 5 em diante: não executadas, pois a conexão do script com o banco de dados terminou")))
        << dialogs.last().text.toStdString();
}

// A line that keeps the server busy longer than the program's read timeout (shortened in its settings
// file to 2 s) runs to its end under the long timeout, and the lines after it run.
TEST_F(DatabaseUpdate, AScriptLineLongerThanTheReadTimeoutRunsToItsEnd) {
    Settings::setValue("database/read_timeout", 2);
    db::Database program(QStringLiteral("atualiza_leitura_curta"));
    ASSERT_TRUE(program.open(db::ConnectionSettings::fromFiles(test::TestServer(databaseName()))));
    ASSERT_EQ(program.settings().readTimeoutSeconds, 2);
    publish(
        "create table zz_lenta (a int)\n"
        "insert into zz_lenta select sleep(3)\n"
        "insert into zz_lenta values (7)\n");
    const shell::ScriptRun run = shell::RunUpdateScript(program, nullptr);
    EXPECT_EQ(run.failed, 0) << run.errors.join('|').toStdString();
    EXPECT_EQ(dialogs.texts(), QStringList{kSuccess});
    EXPECT_EQ(db().scalar("select group_concat(a order by a) from zz_lenta").toString(), "0,7");
}

// A table whose conversion keeps the server busy longer than the program's read timeout (shortened in its
// settings file to 2 s, the least it takes) is converted to its end under the long timeout, not given up as
// lost.
TEST_F(DatabaseUpdate, ATableConversionLongerThanTheReadTimeoutRunsToItsEnd) {
    Settings::setValue("database/read_timeout", 2);
    db::Database program(QStringLiteral("converte_leitura_curta"));
    ASSERT_TRUE(program.open(db::ConnectionSettings::fromFiles(test::TestServer(databaseName()))));
    ASSERT_EQ(program.settings().readTimeoutSeconds, 2);
    db().exec("create table zz_grande (a int, b varchar(20)) engine=MyISAM");
    db().exec("insert into zz_grande select seq, 'abcdefghij' from seq_1_to_3000000");
    const shell::EngineConversion conversion = shell::ConvertTablesToInnoDB(program);
    EXPECT_TRUE(conversion.failed.isEmpty()) << conversion.failed.join('|').toStdString();
    EXPECT_EQ(db().scalar("select engine from information_schema.tables where table_schema = database() "
                          "and table_name = 'zz_grande'")
                  .toString(),
              "InnoDB");
    EXPECT_EQ(db().scalar("select count(*) from zz_grande").toInt(), 3000000);
}

// A line ends the script's session itself (KILL CONNECTION_ID(), which answers 1927) inside its
// transaction: that line says the session ended and its transaction was undone, the lines after it are
// named as not run, and nothing of the transaction is stored. A script that ends with its transaction
// open asks whether to record it: "Não" undoes it, and says so.
TEST_F(DatabaseUpdate, AScriptWhoseSessionEndsOrThatLeavesATransactionOpenLosesNothingUnsaid) {
    db().exec("create table zz_antes (a int) engine=InnoDB");
    publish(
        "START TRANSACTION\n"
        "insert into zz_antes values (90)\n"
        "kill connection_id()\n"
        "COMMIT\n"
        "create table zz_depois (a int)\n");
    shell::ScriptRun run = shell::RunUpdateScript(db(), nullptr);
    EXPECT_EQ(run.statements, 5);
    EXPECT_EQ(run.failed, 3);
    ASSERT_EQ(run.errors.size(), 3) << run.errors.join('|').toStdString();
    EXPECT_TRUE(run.errors.at(0).startsWith(
        QString::fromUtf8("linha 3: A sessão com o banco de dados terminou (erro 1927) durante este comando: a "
                          "transação que estava aberta nela foi desfeita pelo servidor")))
        << run.errors.at(0).toStdString();
    EXPECT_EQ(run.errors.at(1).toStdString(),
              "linhas 1 e 2: desfeitas, com a transação que estava aberta quando a sessão terminou");
    EXPECT_EQ(run.errors.at(2).toStdString(),
              "linha 4 em diante: não executadas, pois a conexão do script com o banco de dados terminou");
    EXPECT_EQ(db().scalar("select count(*) from zz_antes").toInt(), 0);
    EXPECT_FALSE(tableExists("zz_depois"));

    publish(
        "START TRANSACTION\n"
        "insert into zz_antes values (91)\n");
    dialogs.clear();
    dialogs.answerNo();
    run = shell::RunUpdateScript(db(), nullptr);
    EXPECT_EQ(run.failed, 0);
    EXPECT_TRUE(run.transactionUndone);
    EXPECT_EQ(
        dialogs.texts(),
        (QStringList{kRecordOpen, QString::fromUtf8("O script terminou com uma transação aberta, que foi desfeita "
                                                    "(ROLLBACK): as alterações feitas nela não foram gravadas.")}));
    EXPECT_EQ(db().scalar("select count(*) from zz_antes").toInt(), 0);
}

// A script written as one transaction meets another workstation in its middle: at line 5 the server
// undoes its transaction to end a deadlock. The script stops there: nothing of the transaction is stored
// and nothing runs outside it; the report names the line refused, the lines undone and those not run.
TEST_F(DatabaseUpdate, AScriptTransactionTheServerUndoesStopsThereAndNamesWhatItUndidAndDidNotRun) {
    db().exec("create table zz_conta (id int primary key, v int) engine=InnoDB");
    db().exec("insert into zz_conta values (1, 0), (2, 0)");
    db().exec("create table zz_log (n int) engine=InnoDB");
    db().exec("create table zz_outra (n int) engine=InnoDB");
    publish(
        "insert into zz_log values (1)\n"
        "START TRANSACTION\n"
        "insert into zz_log values (3)\n"
        "update zz_conta set v = v + 1 where id = 1\n"
        "update zz_conta set v = v + 1 where id = 2\n"
        "insert into zz_log values (6)\n"
        "insert into zz_log values (7)\n"
        "insert into zz_log values (8)\n"
        "insert into zz_log values (9)\n"
        "COMMIT\n");
    // The other workstation holds row 2 and, once the script waits for it, asks for the script's row 1. Its
    // transaction has written more, so the server undoes the script's.
    std::atomic<bool> holding{false};
    test::Workstation other(QStringLiteral("impasse"), databaseName(), [&holding](db::Database& w) {
        db::Transaction transaction(w);
        w.exec("insert into zz_outra select seq from seq_1_to_200");
        w.exec("update zz_conta set v = v + 10 where id = 2");
        holding = true;
        if (!test::WaitForStatement(w, "update zz_conta set v = v + 1 where id = 2%", 20000)) return;
        w.exec("update zz_conta set v = v + 10 where id = 1");
        transaction.commit();
    });
    other.start();
    for (int tries = 0; tries < 1000 && !holding; ++tries) QThread::msleep(10);
    ASSERT_TRUE(holding.load());
    const shell::ScriptRun run = shell::RunUpdateScript(db(), nullptr);
    ASSERT_TRUE(other.finished(30000));
    EXPECT_EQ(other.error(), QString());
    EXPECT_EQ(db().scalar("select group_concat(n order by n) from zz_log").toString(), "1");
    EXPECT_EQ(db().scalar("select group_concat(v order by id) from zz_conta").toString(), "10,10");
    EXPECT_EQ(run.statements, 10);
    EXPECT_EQ(run.failed, 6);
    ASSERT_EQ(run.errors.size(), 3) << run.errors.join('|').toStdString();
    EXPECT_TRUE(run.errors.at(0).startsWith(QString::fromUtf8(
        "linha 5: O servidor recusou o comando (erro 1213), pois outra estação de trabalho estava usando os mesmos "
        "registros, e com isso desfez a transação que estava aberta")))
        << run.errors.at(0).toStdString();
    EXPECT_EQ(run.errors.at(1).toStdString(),
              "linhas 2 a 4: desfeitas, pois o servidor desfez a transação em que estavam");
    EXPECT_EQ(run.errors.at(2).toStdString(),
              "linha 6 em diante: não executadas, pois a transação do script foi desfeita na linha 5");
    ASSERT_EQ(dialogs.count(), 1);
    for (const QString& error : run.errors) EXPECT_TRUE(dialogs.last().text.contains(error)) << error.toStdString();
    EXPECT_FALSE(dialogs.last().text.contains("Deadlock")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().details.contains("linha 5: Erro 1213: Deadlock found"))
        << dialogs.last().details.toStdString();
}

// A line that alters a table another workstation is reading (a report: the table's metadata lock) waits as
// long as the script's session allows, under its long read timeout, much longer than the program's own
// waits (shortened here to 2 s): it lands once the report ends, and the lines after it run. A report that
// outlasts that wait is said in Portuguese, as another workstation using the table, and the script stops
// there: the lines that may need the column do not run.
TEST_F(DatabaseUpdate, AScriptLineWaitsForATableInUseAsLongAsItsSessionAllowsOrStopsTheScriptThere) {
    Settings::setValue("database/read_timeout", 5);
    const struct {
        const char* what;
        int longReadTimeout;  // the session waits under half of it
        bool lands;
    } cases[] = {
        {"the session waits longer than the report reads", 3600, true},
        {"the report reads longer than the session waits", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::setValue("database/long_read_timeout", c.longReadTimeout);
        db::Database program(QStringLiteral("atualiza_espera"));
        ASSERT_TRUE(program.open(db::ConnectionSettings::fromFiles(test::TestServer(databaseName()))));
        ASSERT_EQ(program.settings().lockWaitSeconds(), 2);
        db().exec("create table zz_lida (a int) engine=InnoDB");
        db().exec("insert into zz_lida values (1)");
        publish(
            "alter table zz_lida add column b int\n"
            "insert into zz_lida (a, b) values (2, 3)\n"
            "create table zz_depois (a int)\n");
        test::Workstation report(QStringLiteral("relatorio"), databaseName(),
                                 [](db::Database& w) { w.read("select a, sleep(4) from zz_lida"); });
        report.start();
        ASSERT_TRUE(test::WaitForStatement(db(), "select a, sleep(4) from zz_lida%"));
        dialogs.clear();
        // Meanwhile the program keeps its window painted, showing the line that waits: what the box shows
        // while the report still reads (the lines after it may follow too quickly to be seen).
        QString shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&shown, &report] {
            if (report.finished(0)) return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) shown = box->labelText();
        });
        watch.start(100);
        const shell::ScriptRun run = shell::RunUpdateScript(program, nullptr);
        watch.stop();
        ASSERT_TRUE(report.finished(30000));
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Executando o script de atualização: linha 1 de 3")))
            << shown.toStdString();
        if (c.lands) {
            EXPECT_EQ(run.failed, 0) << run.errors.join('|').toStdString();
            EXPECT_EQ(dialogs.texts(), QStringList{kSuccess});
            EXPECT_EQ(db().scalar("select group_concat(concat(a, '/', coalesce(b, '-')) order by a) from zz_lida")
                          .toString(),
                      "1/-,2/3");
            EXPECT_TRUE(tableExists("zz_depois"));
        } else {
            EXPECT_EQ(run.failed, 3);
            ASSERT_EQ(run.errors.size(), 2) << run.errors.join('|').toStdString();
            EXPECT_TRUE(run.errors.at(0).startsWith(QString::fromUtf8(
                "linha 1: outra estação de trabalho está usando a tabela ou os registros deste comando")))
                << run.errors.at(0).toStdString();
            EXPECT_FALSE(run.errors.at(0).contains(db::LockConflictMessage()));
            EXPECT_EQ(run.errors.at(1).toStdString(),
                      "linha 2 em diante: não executadas, pois o script parou na linha 1");
            EXPECT_EQ(db().scalar("select count(*) from information_schema.columns where table_schema = database() "
                                  "and table_name = 'zz_lida' and column_name = 'b'")
                          .toInt(),
                      0);
            EXPECT_FALSE(tableExists("zz_depois"));
        }
        db().exec("drop table if exists zz_lida, zz_depois");
        if (HasFailure()) break;
    }
}

// A script that opens a transaction and holds statements before which the server would record it (an ALTER
// inside it; LOCK TABLES with autocommit off) says so before its first line, naming them: "Não" runs
// nothing. A temporary table, an ALTER after the COMMIT and autocommit put back on are none of them. "Sim"
// runs it, and it stops at the first of them: the lines before it recorded, those after it not run.
TEST_F(DatabaseUpdate, AScriptWhoseTransactionTheServerWouldRecordInItsMiddleIsSaidBeforeItsFirstLine) {
    db().exec("create table zz_conta (id int primary key, v int) engine=InnoDB");
    db().exec("insert into zz_conta values (1, 0)");
    publish(
        "START TRANSACTION\n"
        "update zz_conta set v = v + 10 where id = 1\n"
        "create temporary table zz_temporaria (a int)\n"
        "alter table zz_conta add column w int\n"
        "update zz_conta set w = 1 where id = 1\n"
        "COMMIT\n"
        "alter table zz_conta add column x int\n"
        "set autocommit = 0\n"
        "update zz_conta set v = v + 1 where id = 1\n"
        "lock tables zz_conta write\n"
        "set autocommit = 1\n");
    const QString question = QString::fromUtf8(
        "O script de atualização abre uma transação e, dentro dela, tem comando(s) que fazem o servidor gravá-la "
        "antes de executá-los, mesmo que falhem:\rlinha 4: alter table zz_conta add column w int\rlinha 10: lock "
        "tables zz_conta write\rAo chegar a um deles, o que o script fez antes na transação fica gravado, e o "
        "script para ali: as linhas seguintes não são executadas, pois ficariam fora da transação.\rDeseja executar "
        "o script assim mesmo?");
    const auto columns = [] {
        return db()
            .scalar("select group_concat(column_name order by ordinal_position) from information_schema.columns "
                    "where table_schema = database() and table_name = 'zz_conta'")
            .toString();
    };
    dialogs.answerNo();
    shell::ScriptRun run = shell::RunUpdateScript(db(), nullptr);
    EXPECT_EQ(run.outcome, shell::ScriptRun::Outcome::Declined);
    EXPECT_EQ(dialogs.texts().join('|').toStdString(), question.toStdString());
    EXPECT_EQ(db().scalar("select v from zz_conta").toInt(), 0);
    EXPECT_EQ(columns(), "id,v");

    dialogs.clear();
    dialogs.answerYes();
    run = shell::RunUpdateScript(db(), nullptr);
    EXPECT_EQ(run.statements, 11);
    EXPECT_EQ(run.failed, 7);
    EXPECT_EQ(run.errors.join('|').toStdString(),
              "linhas 1 a 3: gravadas, pois o servidor gravou a transação em que estavam antes de executar a linha "
              "4|linha 5 em diante: não executadas, pois a transação do script terminou na linha 4, gravada pelo "
              "servidor, e elas ficariam fora dela");
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.shown().at(0).text, question);
    EXPECT_EQ(db().scalar("select concat(v, '/', coalesce(w, '-')) from zz_conta").toString(), "10/-");
    EXPECT_EQ(columns(), "id,v,w");
}

// A line waits for a row another desk holds, at the script's full wait (the program's own: about half an
// hour). Its box shows the line and how long it has waited, and offers "Interromper [Esc]": Esc, as the
// window system hands it over, ends the line on the server at once, while the other desk still holds the
// row, and the script stops there: the lines after it are not run, and the report says so.
TEST_F(DatabaseUpdate, EscOnTheScriptsBoxStopsTheLineThatWaitsAndTheScriptThere) {
    db().exec("create table zz_conta (id int primary key, v int) engine=InnoDB");
    db().exec("insert into zz_conta values (1, 0)");
    db().exec("create table zz_log (n int) engine=InnoDB");
    ASSERT_GT(db::TypedSession::LockWaitSeconds(db().settings()), 60);
    publish(
        "insert into zz_log values (1)\n"
        "update zz_conta set v = v + 1 where id = 1\n"
        "insert into zz_log values (3)\n");
    std::atomic<bool> holding{false}, release{false};
    test::Workstation other(QStringLiteral("segura"), databaseName(), [&](db::Database& w) {
        w.begin();
        w.rows("select id from zz_conta where id = 1 for update");
        holding = true;
        QElapsedTimer held;
        held.start();
        while (!release && held.elapsed() < 15000) QThread::msleep(10);
        w.rollback();
    });
    other.start();
    for (int tries = 0; tries < 1000 && !holding; ++tries) QThread::msleep(10);
    ASSERT_TRUE(holding.load());
    QString shown;
    bool escaped = false, heldAtEsc = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QProgressDialog*>(w);
            if (!box || !box->isVisible() || escaped) continue;
            shown = box->labelText();
            if (!shown.contains("(h")) continue;  // once it says how long it has waited
            escaped = true;
            heldAtEsc = !other.finished(0);
            test::QueueKey(box, Qt::Key_Escape);
        }
    });
    watch.start(100);
    const shell::ScriptRun run = shell::RunUpdateScript(db(), nullptr);
    watch.stop();
    const bool stillHeld = !other.finished(0);
    release = true;
    ASSERT_TRUE(other.finished(30000));
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Executando o script de atualização: linha 2 de 3 (há ")))
        << shown.toStdString();
    EXPECT_TRUE(escaped && heldAtEsc && stillHeld) << "the wait ended by the other desk, not by Esc";
    EXPECT_EQ(run.failed, 2);
    EXPECT_EQ(run.errors.join('|').toStdString(),
              "linha 2: interrompida no servidor, como pedido (erro 1317)|linha 3 em diante: não executadas, pois o "
              "script foi interrompido na linha 2");
    EXPECT_EQ(db().scalar("select group_concat(n) from zz_log").toString(), "1");
    EXPECT_EQ(db().scalar("select v from zz_conta").toInt(), 0);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8("2 de 3 comando(s) do script não puderam ser executados")))
        << dialogs.last().text.toStdString();
}

// Each setting of the session a line of the script may make lasts for the script's next lines, and never
// reaches the program's session: afterwards the program writes and reads texts with accents, a 4-byte
// character, a quote and an empty text byte for byte, and its session is as it was.
TEST_F(DatabaseUpdate, WhatAScriptLineSetsLastsForItsNextLinesAndNeverReachesTheProgramsSession) {
    AdministratorSessionTables(db());
    const QString program = ProgramSession(db());
    for (const TypedSetting& setting : kTypedSettings) {
        SCOPED_TRACE(setting.what);
        publish((setting.typed.join('\n') + '\n' + Holds(setting.holds) + '\n').toUtf8());
        dialogs.clear();
        // A transaction the script leaves open is recorded when he says so.
        const bool leftOpen = QString::fromLatin1(setting.holds).contains(QLatin1String("@@in_transaction = 1"));
        if (leftOpen) dialogs.answerYes();
        const shell::ScriptRun run = shell::RunUpdateScript(db(), nullptr);
        EXPECT_EQ(run.failed, 0) << run.errors.join('|').toStdString();
        EXPECT_EQ(dialogs.texts(), (leftOpen ? QStringList{kRecordOpen, kSuccess} : QStringList{kSuccess}));
        ExpectTextsStoredAndReadAsTheyWent(db());
        EXPECT_EQ(ProgramSession(db()).toStdString(), program.toStdString());
        if (HasFailure()) break;
    }
    DropAdministratorSessionTables(db());
}

TEST_F(DatabaseUpdate, AScriptThatCannotBeVerifiedRunsNothingAndSaysSo) {
    const QByteArray script = "create table zz_nunca (a int)\n";
    const QString published = writeFile("servidor/sistema/at2.txt", script);
    struct Case {
        const char* name;
        QString url;
        QString sha256;
        QString message;  // start of the message shown
    };
    const QList<Case> cases = {
        {"wrong checksum", fileUrl(published), sha256("another script"),
         QString::fromUtf8("O script de atualização baixado não confere com a soma de verificação configurada. "
                           "Nenhum comando foi executado.")},
        {"no checksum", fileUrl(published), "",
         QString::fromUtf8("O script de atualização não pode ser executado: falta a soma de verificação")},
        {"plain http", "http://127.0.0.1:9/sistema/at2.txt", sha256(script),
         QString::fromUtf8("O script de atualização só pode ser baixado por HTTPS.")},
        {"download fails", fileUrl(scratch() + "/servidor/nada.txt"), sha256(script),
         QString::fromUtf8("Problemas com a Internet!")},
    };
    // The copy kept from an earlier update.
    QDir().mkpath(work());
    writeFile("work/at2.txt", "select 1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::setValue("atualizacao/url_script", c.url);
        Settings::setValue("atualizacao/sha256_script", c.sha256);
        dialogs.clear();
        dialogs.answerYes();
        shell::AtualizaBancodeDados1Click(nullptr);
        ASSERT_EQ(dialogs.count(), 2);
        EXPECT_TRUE(dialogs.last().text.startsWith(c.message)) << dialogs.last().text.toStdString();
        EXPECT_FALSE(dialogs.contains(kSuccess));
        EXPECT_FALSE(tableExists("zz_nunca"));
        EXPECT_EQ(readFile(shell::UpdateScriptPath()), "select 1\n");
        EXPECT_FALSE(QFileInfo::exists(shell::UpdateScriptPath() + ".download"));
    }
}
