#include "AdministratorSession.h"
#include "UtilitiesFixture.h"

#include "shell/TfrmBiblia.h"
#include "shell/TfrmExecutorComando.h"
#include "shell/TfrmInformes.h"
#include "support/OwnServer.h"
#include "support/Workstation.h"
#include "ui/ActionRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace tessaly;
using namespace utilitiestest;

class Executor : public UtilitiesSuite {
protected:
    QString fotos() { return db().scalar("select fotos from cadparametos limit 1").toString(); }
    // The statement typed over the box's text, Tab onto "EXECUTAR" and Enter.
    static void typeAndRun(shell::TfrmExecutorComando& w, const QString& statement) {
        w.Memo1()->setFocus(Qt::OtherFocusReason);
        w.Memo1()->selectAll();
        QTest::keyClick(w.Memo1(), Qt::Key_Delete);
        QTest::keyClicks(w.Memo1(), statement);
        QTest::keyClick(w.Memo1(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.btnExecutar());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

TEST_F(Executor, RunsTheAdministratorsStatementAndIsUnreachableForAnyoneElse) {
    db().exec("update cadparametos set fotos = 'antes'");
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<shell::TfrmExecutorComando*>(ui::ActionRegistry::currentInstance("TfrmExecutorComando"));
        ASSERT_NE(w, nullptr);
        opened = true;
        EXPECT_EQ(w->windowTitle(), "EXECUTOR DE COMANDOS");
        w->Memo1()->setPlainText("update cadparametos\n   set fotos = '/srv/fotos';\n");
        QTest::mouseClick(w->btnExecutar(), Qt::LeftButton);
        QTest::mouseClick(w->btnFechar(), Qt::LeftButton);
    });
    EXPECT_TRUE(ui::ActionRegistry::trigger("ExecutordeComando1", nullptr));
    EXPECT_TRUE(opened);
    // Effective at once, and nothing is shown.
    EXPECT_EQ(fotos(), "/srv/fotos");
    EXPECT_TRUE(dialogs.empty());

    // Any other user: nothing opens and nothing is shown.
    ui::Session::write().CurrentUserCode = "10";
    EXPECT_FALSE(ui::ActionRegistry::trigger("ExecutordeComando1", nullptr));
    EXPECT_EQ(ui::ActionRegistry::currentInstance("TfrmExecutorComando"), nullptr);
    EXPECT_TRUE(dialogs.empty());
    // Nor does a window of the executor run anything for him.
    shell::TfrmExecutorComando w(db(), nullptr);
    w.Memo1()->setPlainText("update cadparametos set fotos = 'depois'");
    EXPECT_FALSE(w.Button1Click());
    EXPECT_EQ(fotos(), "/srv/fotos");
    EXPECT_TRUE(dialogs.empty());
}

// The administrator typed the statement: a refusal reads in the server's own words with its number,
// exactly as the server gave them, since they are what he needs to mend it; the window stays as it
// was. A statement the server runs shows nothing. All by keys: typed, Tab onto "EXECUTAR", Enter.
TEST_F(Executor, ARejectedStatementShowsTheServersNumber) {
    db().exec("update cadparametos set fotos = 'antes'");
    shell::TfrmExecutorComando w(db(), nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto run = [&](const QString& statement) { typeAndRun(w, statement); };
    // The server's own words for a statement, as the server gives them to any client.
    auto serverSays = [&](const QString& statement) -> QString {
        try {
            db().exec(statement);
        } catch (const db::DbError& e) {
            return "Erro " + e.nativeCode() + ": " + e.message();
        }
        return {};
    };
    const struct {
        const char* what;
        const char* statement;
        const char* code;
    } refused[] = {
        {"syntax", "updat cadparametos set fotos = 'x'", "1064"},
        {"missing table", "update tabela_que_nao_existe set a = 1", "1146"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        const QString words = serverSays(QString::fromLatin1(c.statement));
        ASSERT_TRUE(words.startsWith(QStringLiteral("Erro %1: ").arg(QLatin1String(c.code)))) << words.toStdString();
        run(QString::fromLatin1(c.statement));
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
        EXPECT_EQ(dialogs.last().caption, "Atenção");
        EXPECT_EQ(dialogs.last().text.toStdString(), words.toStdString());
        EXPECT_EQ(w.Memo1()->toPlainText(), QString::fromLatin1(c.statement));
        EXPECT_TRUE(w.isVisible());
    }
    dialogs.clear();
    run("update cadparametos set fotos = '/srv/fotos'");
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(fotos(), "/srv/fotos");
}

// Each setting of the session the administrator may type in the window (by keys, as he types it) lasts for
// his next statement there, and never reaches the program's session: afterwards the program writes and
// reads texts with accents, a 4-byte character, a quote and an empty text byte for byte, and its session is
// as it was. "FECHAR" ends his session with the window.
TEST_F(Executor, WhatTheAdministratorSetsLastsInHisSessionAndNeverReachesTheProgramsOwn) {
    AdministratorSessionTables(db());
    const QString program = ProgramSession(db());
    const auto sessions = [] {
        return db().scalar("select count(*) from information_schema.PROCESSLIST where DB = database()").toInt();
    };
    for (const TypedSetting& setting : kTypedSettings) {
        SCOPED_TRACE(setting.what);
        const int before = sessions();
        shell::TfrmExecutorComando w(db(), nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (const QString& statement : setting.typed) typeAndRun(w, statement);
        typeAndRun(w, Holds(setting.holds));
        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        ExpectTextsStoredAndReadAsTheyWent(db());
        EXPECT_EQ(ProgramSession(db()).toStdString(), program.toStdString());
        EXPECT_EQ(sessions(), before + 1);
        QTest::mouseClick(w.btnFechar(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sessions() == before; }, 5000)) << "his session outlived the window";
        dialogs.clear();
        if (HasFailure()) break;
    }
    DropAdministratorSessionTables(db());
}

// On a server whose packet is 1 MiB, a statement larger than that, put in the box and run by "EXECUTAR", is
// refused in one sentence naming both sizes, never sent: his session stays (what he set there still holds
// for his next statement), and the box keeps his text.
TEST_F(Executor, AStatementPastTheServersPacketIsRefusedAndHisSessionStays) {
    test::OwnServer server;
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(server.exec("set global max_allowed_packet = 1048576").toStdString(), "");
    ASSERT_EQ(server.exec("create database escola character set utf8mb4").toStdString(), "");
    db::Database program(QStringLiteral("executor_pacote"));
    ASSERT_TRUE(program.open(server.settings(QStringLiteral("escola"))));
    program.exec("create table textos (id int primary key, texto mediumtext)");
    shell::TfrmExecutorComando w(program, nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    typeAndRun(w, "set @dele = 'ainda aqui'");
    // Lines of a text, as a statement pasted from a file has them.
    const QString large =
        "insert into textos values (1, '" + (QString(99, QLatin1Char('x')) + '\n').repeated(12585) + "')";
    w.Memo1()->setPlainText(large);
    QTest::mouseClick(w.btnExecutar(), Qt::LeftButton);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith(
        QString::fromUtf8("Os dados deste comando somam 1,2 MB, mais do que os 1,0 MB que o servidor do banco de "
                          "dados aceita de uma vez (max_allowed_packet), e o comando não foi enviado.")))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(w.Memo1()->toPlainText(), large);
    dialogs.clear();
    typeAndRun(w, Holds("@dele = 'ainda aqui'"));
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(program.scalar("select count(*) from textos").toInt(), 0);
}

// The program's read timeout, shortened in its settings file to 2 s: a statement of the administrator that
// keeps the server busy for 3 s (an ALTER of a big table, say) runs to its end under the long timeout, and
// nothing is said of it.
TEST_F(Executor, AStatementLongerThanTheReadTimeoutRunsToItsEnd) {
    db().exec("update cadparametos set fotos = 'antes'");
    Settings::setValue("database/read_timeout", 2);
    db::Database program(QStringLiteral("executor_leitura_curta"));
    ASSERT_TRUE(program.open(db::ConnectionSettings::fromFiles(tessaly::test::TestServer(databaseName()))));
    ASSERT_EQ(program.settings().readTimeoutSeconds, 2);
    shell::TfrmExecutorComando w(program, nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    typeAndRun(w, "update cadparametos set fotos = if(sleep(3) = 0, 'depois', fotos)");
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(fotos(), "depois");
}

// His session ends inside his transaction: killed from another connection, ended by the server after he
// stayed idle past his wait_timeout, or by his own KILL CONNECTION_ID() (1927). The statement that meets
// the end says that the session ended, that its transaction was undone, with its statements named, and what
// he set is gone, and that the next statement opens a new session: a COMMIT then is not sent, and never
// passes for recorded. Row 90 is not stored, and the next statement runs, in a new session.
TEST_F(Executor, AnEndedSessionIsSaidAndNothingPassesForRecorded) {
    AdministratorSessionTables(db());
    enum class End { KilledElsewhere, IdlePastWaitTimeout, OwnKill };
    const struct {
        End end;
        const char* meaning;
    } ends[] = {{End::KilledElsewhere, "killed from another connection"},
                {End::IdlePastWaitTimeout, "idle past wait_timeout"},
                {End::OwnKill, "KILL CONNECTION_ID()"}};
    const auto sessionIds = [] {
        QSet<qint64> ids;
        for (const db::Row& r : db().rows("select ID from information_schema.PROCESSLIST where DB = database()"))
            ids.insert(r.value("ID").toLongLong());
        return ids;
    };
    for (const auto& c : ends) {
        SCOPED_TRACE(c.meaning);
        dialogs.clear();
        const QSet<qint64> before = sessionIds();
        shell::TfrmExecutorComando w(db(), nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        typeAndRun(w, c.end == End::IdlePastWaitTimeout ? "set session wait_timeout = 1" : "set @dele = 1");
        const QSet<qint64> his = sessionIds() - before;
        ASSERT_EQ(his.size(), 1);
        typeAndRun(w, "START TRANSACTION");
        typeAndRun(w, "insert into zz_rascunho values (90)");
        ASSERT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        switch (c.end) {
            case End::KilledElsewhere:
                db().exec("kill connection " + QString::number(*his.begin()));
                break;
            case End::IdlePastWaitTimeout:
                break;
            case End::OwnKill:
                typeAndRun(w, "kill connection_id()");
                break;
        }
        ASSERT_TRUE(tessaly::test::WaitForConnectionEnd(db(), *his.begin()));
        if (c.end != End::OwnKill) typeAndRun(w, "COMMIT");
        ASSERT_EQ(dialogs.count(), 1) << dialogs.texts().join('|').toStdString();
        const QString said = dialogs.last().text;
        // The COMMIT finds the session ended before it goes; his own KILL ends it under itself.
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.end == End::OwnKill
                                                          ? "A sessão com o banco de dados terminou (erro 1927) "
                                                            "durante este comando: "
                                                          : "A sessão com o banco de dados tinha terminado (erro ")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(
            "a transação que estava aberta nela foi desfeita pelo servidor, e nada do que foi feito nela foi gravado. "
            "O que foi definido na sessão (SET, variáveis, fuso horário) se perdeu.\rDesfeitos com a transação, sem "
            "nada gravado:\r1. START TRANSACTION\r2. insert into zz_rascunho values (90)\r")))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(QString::fromUtf8("\rO próximo comando será executado em uma nova sessão.")))
            << said.toStdString();
        EXPECT_EQ(db().scalar("select count(*) from zz_rascunho").toInt(), 0);

        dialogs.clear();
        typeAndRun(w, Holds("@@in_transaction = 0 and @dele is null"));
        typeAndRun(w, "insert into zz_rascunho values (91)");
        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(db().scalar("select group_concat(a) from zz_rascunho").toString(), "91");
        db().exec("delete from zz_rascunho");
        QTest::mouseClick(w.btnFechar(), Qt::LeftButton);
        if (HasFailure()) break;
    }
    DropAdministratorSessionTables(db());
}

// Another workstation deadlocks with his transaction, and the server undoes it. The window says so in
// Portuguese, with the statements it undid (the server's words in the box's details); nothing of the
// transaction is stored, a COMMIT he sends then says that it recorded nothing, and his next statement runs
// on its own. All by keys.
TEST_F(Executor, ATransactionTheServerUndoesIsSaidWithWhatItUndidAndACommitAfterItRecordsNothing) {
    db().exec("create table zz_conta (id int primary key, v int) engine=InnoDB");
    db().exec("insert into zz_conta values (1, 0), (2, 0)");
    db().exec("create table zz_outra (n int) engine=InnoDB");
    shell::TfrmExecutorComando w(db(), nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    typeAndRun(w, "START TRANSACTION");
    typeAndRun(w, "update zz_conta set v = 5 where id = 1");
    // Row 2 held elsewhere by a transaction that has written more: once he waits for it, it asks for his row 1.
    std::atomic<bool> holding{false};
    tessaly::test::Workstation other(QStringLiteral("impasse"), databaseName(), [&holding](db::Database& o) {
        db::Transaction transaction(o);
        o.exec("insert into zz_outra select seq from seq_1_to_200");
        o.exec("update zz_conta set v = v + 10 where id = 2");
        holding = true;
        if (!tessaly::test::WaitForStatement(o, "update zz_conta set v = 5 where id = 2%", 20000)) return;
        o.exec("update zz_conta set v = v + 10 where id = 1");
        transaction.commit();
    });
    other.start();
    for (int tries = 0; tries < 1000 && !holding; ++tries) QThread::msleep(10);
    ASSERT_TRUE(holding.load());
    typeAndRun(w, "update zz_conta set v = 5 where id = 2");
    ASSERT_TRUE(other.finished(30000));
    EXPECT_EQ(other.error(), QString());
    ASSERT_EQ(dialogs.count(), 1) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.last().caption, "Atenção");
    EXPECT_EQ(dialogs.last().text.toStdString(),
              "O servidor recusou o comando (erro 1213), pois outra estação de trabalho estava usando os mesmos "
              "registros, e com isso desfez a transação que estava aberta: nada do que foi feito nela foi gravado, e "
              "os comandos seguintes já não estão dentro de uma transação.\rDesfeitos com a transação, sem nada "
              "gravado:\r1. START TRANSACTION\r2. update zz_conta set v = 5 where id = 1");
    EXPECT_TRUE(dialogs.last().details.contains("Erro 1213: Deadlock found")) << dialogs.last().details.toStdString();
    EXPECT_EQ(db().scalar("select group_concat(v order by id) from zz_conta").toString(), "10,10");

    dialogs.clear();
    typeAndRun(w, "COMMIT");
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, db::TypedSession::CommitWithoutTransactionText());
    EXPECT_EQ(db().scalar("select group_concat(v order by id) from zz_conta").toString(), "10,10");

    dialogs.clear();
    typeAndRun(w, "update zz_conta set v = 7 where id = 1");
    typeAndRun(w, "COMMIT");
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(db().scalar("select group_concat(v order by id) from zz_conta").toString(), "7,10");
    QTest::mouseClick(w.btnFechar(), Qt::LeftButton);
    db().exec("drop table zz_conta, zz_outra");
}

// Closing the window while his session holds a transaction with work in it (BEGIN, or autocommit off)
// asks whether to record it: "Sim" commits it, "Não" undoes it. The server says whether one is open:
// autocommit turned off with nothing done yet, or a transaction committed already, asks nothing.
TEST_F(Executor, ClosingWithATransactionOpenAsksWhetherToRecordIt) {
    AdministratorSessionTables(db());
    const QString ask = QString::fromUtf8(
        "Há uma transação aberta nesta janela, com alterações ainda não gravadas.\rDeseja gravá-la (COMMIT)? "
        "Respondendo Não, ela será desfeita (ROLLBACK).");
    const struct {
        const char* meaning;
        QStringList typed;
        bool asked;
        bool record;
    } cases[] = {
        {"BEGIN, recorded", {"BEGIN", "insert into zz_rascunho values (1)"}, true, true},
        {"BEGIN, undone", {"BEGIN", "insert into zz_rascunho values (1)"}, true, false},
        {"autocommit off, recorded", {"set autocommit = 0", "insert into zz_rascunho values (1)"}, true, true},
        {"autocommit off, undone", {"set autocommit = 0", "insert into zz_rascunho values (1)"}, true, false},
        {"autocommit off, nothing done", {"set autocommit = 0", "select 1"}, false, false},
        {"committed already", {"BEGIN", "insert into zz_rascunho values (1)", "COMMIT"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        db().exec("delete from zz_rascunho");
        dialogs.clear();
        shell::TfrmExecutorComando w(db(), nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (const QString& statement : c.typed) typeAndRun(w, statement);
        ASSERT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        if (c.asked && c.record) dialogs.answerYes();
        if (c.asked && !c.record) dialogs.answerNo();
        QTest::mouseClick(w.btnFechar(), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(dialogs.texts(), c.asked ? QStringList{ask} : QStringList{});
        EXPECT_EQ(db().scalar("select count(*) from zz_rascunho").toInt(), c.record ? 1 : 0);
        if (HasFailure()) break;
    }
    DropAdministratorSessionTables(db());
}

class Bible : public UtilitiesSuite {
protected:
    void SetUp() override {
        UtilitiesSuite::SetUp();
        db().exec("delete from biblia");
        // Verses stored out of order; the books' grouping queries must work under ONLY_FULL_GROUP_BY.
        struct V {
            int t;
            const char* testament;
            int book;
            const char* name;
            int chapter;
            int verse;
        };
        const V verses[] = {
            {1, "Antigo Testamento", 1, "Gênesis", 2, 1}, {1, "Antigo Testamento", 1, "Gênesis", 1, 2},
            {1, "Antigo Testamento", 1, "Gênesis", 1, 1}, {1, "Antigo Testamento", 19, "Salmos", 23, 1},
            {2, "Novo Testamento", 43, "João", 1, 3},     {2, "Novo Testamento", 43, "João", 1, 1},
            {2, "Novo Testamento", 43, "João", 3, 17},    {2, "Novo Testamento", 43, "João", 1, 2},
            {2, "Novo Testamento", 43, "João", 3, 16},    {2, "Novo Testamento", 40, "Mateus", 1, 1},
        };
        for (const V& v : verses)
            db().exec(
                "insert into biblia (TESTAMENTO_ID, Testamento, livro_id, LIVRO, CAPITULO, VERSICULO, TEXTO) "
                "values (:t, :tn, :l, :ln, :c, :v, :x)",
                {{"t", v.t},
                 {"tn", v.testament},
                 {"l", v.book},
                 {"ln", QString::fromUtf8(v.name)},
                 {"c", v.chapter},
                 {"v", v.verse},
                 {"x", QString::fromUtf8("%1 %2:%3").arg(QString::fromUtf8(v.name)).arg(v.chapter).arg(v.verse)}});
        oldMode_ = db().scalar("select @@session.sql_mode").toString();
        db().exec("set session sql_mode = concat(@@session.sql_mode, ',ONLY_FULL_GROUP_BY')");
    }
    void TearDown() override {
        db().exec("set session sql_mode = :m", {{"m", oldMode_}});
        db().exec("delete from biblia");
        UtilitiesSuite::TearDown();
    }
    static QStringList items(const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
    static QString shown(const shell::TfrmBiblia& w) { return w.TEXTO()->toPlainText(); }

    QString oldMode_;
};

TEST_F(Bible, WalksTheVersesOfTheChosenChapter) {
    shell::TfrmBiblia w(db(), nullptr);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Bíblia Sagrada"));
    EXPECT_EQ(items(w.DBLookupComboBox1()), (QStringList{"Antigo Testamento", "Novo Testamento"}));
    EXPECT_EQ(items(w.DBLookupComboBox2()),
              (QStringList{QString::fromUtf8("Gênesis"), "Salmos", "Mateus", QString::fromUtf8("João")}));
    EXPECT_EQ(w.verseIndex(), -1);
    EXPECT_TRUE(shown(w).isEmpty());
    EXPECT_TRUE(dialogs.empty()) << dialogs.last().text.toStdString();

    // The second testament, then its second book: chapter 1, verse 1.
    ASSERT_TRUE(w.chooseTestament(2));
    EXPECT_EQ(items(w.DBLookupComboBox2()), (QStringList{"Mateus", QString::fromUtf8("João")}));
    EXPECT_EQ(shown(w), "Mateus 1:1");
    ASSERT_TRUE(w.chooseBook(43));
    EXPECT_EQ(items(w.DBLookupComboBox3()), (QStringList{"1", "3"}));
    EXPECT_EQ(shown(w), QString::fromUtf8("João 1:1"));
    EXPECT_EQ(w.lblTestamento()->text(), "Novo Testamento");
    EXPECT_EQ(w.lblLivro()->text(), QString::fromUtf8("João"));
    EXPECT_EQ(w.lblCapitulo()->text(), "1");
    EXPECT_EQ(w.lblVersiculo()->text(), "1");

    QTest::mouseClick(w.button(QString::fromUtf8("Próximo")), Qt::LeftButton);
    EXPECT_EQ(w.lblVersiculo()->text(), "2");
    // "Último": the last verse of the chapter, not of the book.
    QTest::mouseClick(w.button(QString::fromUtf8("Último")), Qt::LeftButton);
    EXPECT_EQ(shown(w), QString::fromUtf8("João 1:3"));
    w.btnProximoClick();
    EXPECT_EQ(w.lblVersiculo()->text(), "3");
    w.btnAnteriorClick();
    EXPECT_EQ(w.lblVersiculo()->text(), "2");
    w.btnPrimeiroClick();
    EXPECT_EQ(w.lblVersiculo()->text(), "1");
    w.btnAnteriorClick();
    EXPECT_EQ(w.lblVersiculo()->text(), "1");

    ASSERT_TRUE(w.chooseChapter(3));
    EXPECT_EQ(shown(w), QString::fromUtf8("João 3:16"));
    w.btnUltimoClick();
    EXPECT_EQ(shown(w), QString::fromUtf8("João 3:17"));
    EXPECT_TRUE(dialogs.empty()) << dialogs.last().text.toStdString();
}

TEST_F(Bible, ABookChosenBeforeATestamentShowsItsOwnVerses) {
    shell::TfrmBiblia w(db(), nullptr);
    // A book of the second testament straight from the full list.
    ASSERT_TRUE(w.chooseBook(43));
    EXPECT_EQ(shown(w), QString::fromUtf8("João 1:1"));
    EXPECT_EQ(w.DBLookupComboBox1()->currentText(), "Novo Testamento");
    // A book whose text begins later than chapter 1 opens where it begins.
    ASSERT_TRUE(w.chooseBook(19));
    EXPECT_EQ(shown(w), "Salmos 23:1");
    EXPECT_EQ(w.DBLookupComboBox1()->currentText(), "Antigo Testamento");

    // Opening a list reads it anew and keeps the entry chosen.
    db().exec(
        "insert into biblia (TESTAMENTO_ID, Testamento, livro_id, LIVRO, CAPITULO, VERSICULO, TEXTO) "
        "values (1, 'Antigo Testamento', 20, :l, 1, 1, 'x')",
        {{"l", QString::fromUtf8("Provérbios")}});
    w.reloadBooks();
    EXPECT_EQ(w.DBLookupComboBox2()->count(), 5);
    EXPECT_EQ(w.DBLookupComboBox2()->currentText(), "Salmos");
    EXPECT_TRUE(dialogs.empty()) << dialogs.last().text.toStdString();
}

TEST(About, ShowsTheSystemsInformation) {
    shell::TfrmInformes w;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Informações sobre o sistema"));
    EXPECT_TRUE(w.Memo1()->isReadOnly());
    EXPECT_TRUE(w.Memo1()->font().bold());
    EXPECT_TRUE(w.Memo1()->toPlainText().startsWith(QString::fromUtf8("Tessaly - Sistema de Gestão Escolar")));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
}
