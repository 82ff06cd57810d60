#include "UtilitiesFixture.h"

#include "shell/TfrmExecutorComando.h"
#include "shell/UtilitiesUpdate.h"
#include "support/CuttingProxy.h"
#include "support/WindowSystemInput.h"
#include "support/Workstation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace tessaly;
using namespace utilitiestest;

// What the administrator reads of his transaction when a statement of his (a line of an update script, a
// statement of the SQL window) meets each way it can end, told against the rows another session reads, and
// what he then runs again, as he is told, stores each row once.
namespace {

// How his transaction ended, as he is told.
enum class Told {
    Recorded,   // the server recorded it before the statement: the rows are stored
    Undone,     // nothing of it stored
    Unknown,    // may have been recorded: he checks the rows before repeating
    StillOpen,  // the statement was refused and the transaction goes on (the window's lock wait)
    Nothing,    // the COMMIT answered: nothing to say
};

enum class Ending {
    RefusedAlter,           // ALTER of a table that does not exist (1146)
    AlterPastTheWait,       // ALTER of a table another desk holds, past the session's wait (1205)
    LockTables,             // LOCK TABLES, which runs
    Deadlock,               // another desk's transaction and this one wait for each other (1213)
    LockWaitGivenUp,        // a row another desk holds, past the session's wait (1205; the transaction stays)
    CutBeforeCommit,        // the connection is gone before the COMMIT is sent
    CutAfterCommitReached,  // the COMMIT reached the server, which recorded it; its answer is lost
    CutAfterCommitAnswer,   // the COMMIT's answer came, then the connection went
};

struct Case {
    const char* what;
    Ending ending;
    QString statement;  // the ending statement, after the transaction's three
    QStringList after;  // the lines after it
    Told script;        // what the script says
    Told window;        // what the window says
    int againFrom;      // as told, the script runs again from this line (0: nothing)
};

const QStringList kTransaction = {"START TRANSACTION", "update zz_titulo set valor = valor + 10 where id = 1",
                                  "insert into zz_linha values (1)"};
const QStringList kRest = {"insert into zz_linha values (2)", "COMMIT"};

const Case kCases[] = {
    {"a refused ALTER", Ending::RefusedAlter, "alter table zz_nao_existe add column c int", kRest, Told::Recorded,
     Told::Recorded, 4},
    {"an ALTER past the wait for a table in use", Ending::AlterPastTheWait, "alter table zz_lida add column c int",
     kRest, Told::Recorded, Told::Recorded, 4},
    {"LOCK TABLES", Ending::LockTables, "lock tables zz_lida read", QStringList{"unlock tables"} + kRest,
     Told::Recorded, Told::Recorded, 5},
    {"a deadlock", Ending::Deadlock, "update zz_titulo set outro = 1 where id = 2", kRest, Told::Undone, Told::Undone,
     1},
    {"a lock wait given up", Ending::LockWaitGivenUp, "update zz_titulo set outro = 1 where id = 2", kRest,
     Told::Undone, Told::StillOpen, 1},
    {"the connection cut before the COMMIT is sent",
     Ending::CutBeforeCommit,
     "COMMIT",
     {},
     Told::Undone,
     Told::Undone,
     1},
    {"the connection cut after the COMMIT reached the server",
     Ending::CutAfterCommitReached,
     "COMMIT",
     {},
     Told::Unknown,
     Told::Unknown,
     0},
    {"the connection cut after the COMMIT's answer",
     Ending::CutAfterCommitAnswer,
     "COMMIT",
     {},
     Told::Nothing,
     Told::Nothing,
     0},
};

}  // namespace

class TypedEndings : public UtilitiesSuite {
protected:
    void SetUp() override {
        UtilitiesSuite::SetUp();
        db().exec("create table zz_titulo (id int primary key, valor decimal(15,2), outro int) engine=InnoDB");
        db().exec("create table zz_linha (n int) engine=InnoDB");
        db().exec("create table zz_lida (a int) engine=InnoDB");
        db().exec("create table zz_peso (id int primary key, n int) engine=InnoDB");
        db().exec("insert into zz_peso select seq, 0 from seq_1_to_200");
        // His session waits 2 s for what another desk holds (under half its long read timeout).
        Settings::setValue("database/long_read_timeout", 5);
    }
    void TearDown() override {
        other_.reset();
        db().exec("drop table if exists zz_titulo, zz_linha, zz_lida, zz_peso, zz_nao_existe");
        UtilitiesSuite::TearDown();
    }

    void reset() {
        db().exec("delete from zz_titulo");
        db().exec("insert into zz_titulo values (1, 100, 0), (2, 100, 0)");
        db().exec("delete from zz_linha");
        db().exec("drop table if exists zz_nao_existe");
        db().exec("drop table if exists zz_lida");
        db().exec("create table zz_lida (a int) engine=InnoDB");
    }
    // The title's amount and the lines, as another session reads them.
    static QString stored() {
        return db().scalar("select valor from zz_titulo where id = 1").toString() + " | " +
               db().scalar("select coalesce(group_concat(n order by n), '') from zz_linha").toString();
    }

    // What stands in the way of the ending statement, before it runs; `proxy` carries his session.
    void arrange(const Case& c) {
        released_ = false;
        std::atomic<bool> holding{false};
        const auto holdUntilReleased = [this, &holding](std::function<void(db::Database&)> take) {
            other_ = std::make_unique<test::Workstation>(QStringLiteral("outra_mesa"), databaseName(),
                                                         [this, &holding, take](db::Database& d) {
                                                             take(d);
                                                             holding = true;
                                                             QElapsedTimer held;
                                                             held.start();
                                                             while (!released_ && held.elapsed() < 20000)
                                                                 QThread::msleep(10);
                                                         });
            other_->start();
        };
        switch (c.ending) {
            case Ending::AlterPastTheWait:
                holdUntilReleased([](db::Database& d) { d.exec("lock tables zz_lida read"); });
                break;
            case Ending::LockWaitGivenUp:
                holdUntilReleased([](db::Database& d) {
                    d.begin();
                    d.rows("select id from zz_titulo where id = 2 for update");
                });
                break;
            case Ending::Deadlock:
                // Holds row 2 and, once his statement waits for it, asks for his row 1. Its transaction has
                // written more, so the server undoes his.
                other_ = std::make_unique<test::Workstation>(QStringLiteral("outra_mesa"), databaseName(),
                                                             [&holding, statement = c.statement](db::Database& d) {
                                                                 db::Transaction transaction(d);
                                                                 d.exec("update zz_peso set n = n + 1");
                                                                 d.exec("update zz_titulo set outro = 2 where id = 2");
                                                                 holding = true;
                                                                 if (!test::WaitForStatement(d, statement + "%", 20000))
                                                                     return;
                                                                 d.exec("update zz_titulo set outro = 2 where id = 1");
                                                                 transaction.commit();
                                                             });
                other_->start();
                break;
            case Ending::CutAfterCommitReached:
                proxy_->cutAt("COMMIT", test::CuttingProxy::Cut::AfterReached);
                holding = true;
                break;
            case Ending::CutAfterCommitAnswer:
                proxy_->cutAt("COMMIT", test::CuttingProxy::Cut::AfterAnswer);
                holding = true;
                break;
            default:
                holding = true;
                break;
        }
        for (int tries = 0; tries < 1000 && !holding; ++tries) QThread::msleep(10);
        ASSERT_TRUE(holding.load());
    }
    // Right before the ending statement is sent.
    void atEnding(const Case& c) {
        if (c.ending == Ending::CutBeforeCommit) proxy_->cutLinksThatSent("zz_linha");
    }
    // What stood in the way goes: the other desk lets go, the missing table is made.
    void release(const Case& c) {
        released_ = true;
        if (other_) {
            EXPECT_TRUE(other_->finished(30000));
            other_.reset();
        }
        if (c.ending == Ending::RefusedAlter) db().exec("create table zz_nao_existe (a int) engine=InnoDB");
    }

    // The program's connection, through the link a test cuts.
    std::unique_ptr<db::Database> program() {
        proxy_ = std::make_unique<test::CuttingProxy>(test::TestServer(databaseName()));
        EXPECT_TRUE(proxy_->ok());
        auto program = std::make_unique<db::Database>(QStringLiteral("programa_cortado"));
        EXPECT_TRUE(program->open(db::ConnectionSettings::fromFiles(proxy_->settings())));
        EXPECT_EQ(db::TypedSession::LockWaitSeconds(program->settings()), 2);
        return program;
    }

    // The statement typed over the box's text, Tab onto "EXECUTAR" and Enter.
    static void typeAndRun(shell::TfrmExecutorComando& w, const QString& statement) {
        w.Memo1()->setFocus(Qt::OtherFocusReason);
        w.Memo1()->selectAll();
        QTest::keyClick(w.Memo1(), Qt::Key_Delete);
        QTest::keyClicks(w.Memo1(), statement);
        QTest::keyClick(w.Memo1(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w.btnExecutar());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    std::unique_ptr<test::CuttingProxy> proxy_;
    std::unique_ptr<test::Workstation> other_;
    std::atomic<bool> released_{false};
};

// The script: the transaction's three lines, the ending statement at line 4, the lines after it. The report
// names the lines of the transaction as the server left them, and the lines it did not run; run again from
// where it says, the script stores each row once.
TEST_F(TypedEndings, WhatTheScriptSaysOfItsTransactionIsWhatTheServerDid) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        reset();
        const std::unique_ptr<db::Database> through = program();
        const QStringList lines = kTransaction + QStringList{c.statement} + c.after;
        const QString path = writeFile("script.txt", lines.join('\n').toUtf8());
        arrange(c);
        if (HasFailure()) break;
        const shell::ScriptRun run = shell::RunScriptLines(*through, path, {}, [&](int line, int) {
            if (line == 4) atEnding(c);
        });
        const QString said = run.errors.join('|');
        const QString rows = stored();
        release(c);
        switch (c.script) {
            case Told::Recorded:
                EXPECT_TRUE(
                    said.contains(QString::fromUtf8("linhas 1 a 3: gravadas, pois o servidor gravou a transação "
                                                    "em que estavam antes de executar a linha 4")))
                    << said.toStdString();
                EXPECT_TRUE(
                    said.contains(QString::fromUtf8("linha 5 em diante: não executadas, pois a transação do "
                                                    "script terminou na linha 4, gravada pelo servidor")))
                    << said.toStdString();
                EXPECT_EQ(rows, "110.00 | 1");
                break;
            case Told::Undone:
                EXPECT_TRUE(said.contains("linhas 1 a 3: desfeitas")) << said.toStdString();
                EXPECT_EQ(rows, "100.00 | ");
                break;
            case Told::Unknown:
                EXPECT_TRUE(said.contains(QString::fromUtf8(
                    "linha 4: A sessão com o banco de dados terminou (erro 2013) antes que a resposta a este comando "
                    "chegasse: a transação que estava aberta pode ter sido gravada, ou não. Confira o que foi gravado "
                    "antes de repetir.")))
                    << said.toStdString();
                EXPECT_TRUE(said.contains(QString::fromUtf8("linhas 1 a 3: podem ter sido gravadas ou não")))
                    << said.toStdString();
                EXPECT_EQ(rows, "110.00 | 1");
                break;
            case Told::Nothing:
                EXPECT_TRUE(said.isEmpty()) << said.toStdString();
                EXPECT_EQ(run.failed, 0);
                EXPECT_EQ(rows, "110.00 | 1");
                break;
            case Told::StillOpen:
                ADD_FAILURE() << "a script never leaves its transaction to a failed line";
                break;
        }
        if (c.script != Told::Undone) {
            EXPECT_FALSE(said.contains("desfeit")) << said.toStdString();
        }
        EXPECT_FALSE(run.transactionUndone);
        // As told: the lines it did not record, or nothing where the rows are there.
        if (c.againFrom > 0) {
            const QString again = writeFile("again.txt", lines.mid(c.againFrom - 1).join('\n').toUtf8());
            const shell::ScriptRun second = shell::RunScriptLines(*through, again);
            EXPECT_EQ(second.failed, 0) << second.errors.join('|').toStdString();
        }
        EXPECT_EQ(stored().toStdString(), c.after.isEmpty() ? "110.00 | 1" : "110.00 | 1,2");
        if (HasFailure()) break;
    }
}

// The window: the transaction's three statements typed one by one, then the ending one. The box names the
// statements of the transaction as the server left them; a COMMIT typed after a recorded transaction says
// nothing; what he then types again, as told, stores each row once.
TEST_F(TypedEndings, WhatTheWindowSaysOfHisTransactionIsWhatTheServerDid) {
    const QString statements = QString::fromUtf8(
        "\r1. START TRANSACTION\r2. update zz_titulo set valor = valor + 10 where id = 1\r3. insert into zz_linha "
        "values (1)");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        reset();
        dialogs.clear();
        const std::unique_ptr<db::Database> through = program();
        shell::TfrmExecutorComando w(*through, nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (const QString& statement : kTransaction) typeAndRun(w, statement);
        ASSERT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        arrange(c);
        if (HasFailure()) break;
        atEnding(c);
        typeAndRun(w, c.statement);
        const QString said = dialogs.texts().join('|');
        const QString rows = stored();
        release(c);
        switch (c.window) {
            case Told::Recorded:
                EXPECT_TRUE(said.contains(QString::fromUtf8("Gravados com a transação:") + statements))
                    << said.toStdString();
                EXPECT_EQ(rows, "110.00 | 1");
                break;
            case Told::Undone:
                EXPECT_TRUE(
                    said.contains(QString::fromUtf8("Desfeitos com a transação, sem nada gravado:") + statements))
                    << said.toStdString();
                EXPECT_EQ(rows, "100.00 | ");
                break;
            case Told::Unknown:
                EXPECT_TRUE(said.contains(QString::fromUtf8(
                    "A sessão com o banco de dados terminou (erro 2013) antes que a resposta a este comando chegasse: "
                    "a transação que estava aberta pode ter sido gravada, ou não. Confira o que foi gravado antes de "
                    "repetir.")))
                    << said.toStdString();
                EXPECT_TRUE(said.contains(statements)) << said.toStdString();
                EXPECT_EQ(rows, "110.00 | 1");
                break;
            case Told::StillOpen:
                EXPECT_TRUE(said.contains(QString::fromUtf8("A transação aberta continua aberta, sem este comando.")))
                    << said.toStdString();
                EXPECT_EQ(rows, "100.00 | ");
                break;
            case Told::Nothing:
                EXPECT_TRUE(said.isEmpty()) << said.toStdString();
                EXPECT_EQ(rows, "110.00 | 1");
                break;
        }
        if (c.window != Told::Undone) {
            EXPECT_FALSE(said.contains("desfeit")) << said.toStdString();
        }
        dialogs.clear();
        // As told: all of it again after an undoing; the statement again and those after it where the
        // transaction goes on or the server recorded it; nothing where the rows are there, but a COMMIT, which
        // says nothing.
        QStringList again;
        if (c.window == Told::Undone) again = kTransaction + QStringList{c.statement} + c.after;
        if (c.window == Told::Recorded || c.window == Told::StillOpen) again = QStringList{c.statement} + c.after;
        if (c.window == Told::Unknown) again = QStringList{"COMMIT"};
        for (const QString& statement : again) typeAndRun(w, statement);
        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(stored().toStdString(), c.after.isEmpty() ? "110.00 | 1" : "110.00 | 1,2");
        // A connection lost after a COMMIT that answered: the next statement says the session ended, and
        // nothing of a transaction undone.
        if (c.ending == Ending::CutAfterCommitAnswer) {
            typeAndRun(w, "select 1");
            EXPECT_TRUE(
                dialogs.last().text.startsWith(QString::fromUtf8("A sessão com o banco de dados terminou (erro ")))
                << dialogs.last().text.toStdString();
            EXPECT_FALSE(dialogs.last().text.contains("desfeit")) << dialogs.last().text.toStdString();
        }
        dialogs.clear();
        QTest::mouseClick(w.btnFechar(), Qt::LeftButton);
        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        if (HasFailure()) break;
    }
}

namespace {

// Counts the paints of a widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

}  // namespace

// His statement waits for a row another desk holds, inside his transaction, at the session's full wait
// (the program's own: about half an hour). Meanwhile the window shows what it waits for and for how long,
// redraws it as the seconds pass, and takes his typing into the memo, by the window system's own input.
// Esc ends the wait at once, while the other desk still holds the row: he reads that the statement was
// interrupted and that his transaction goes on, with its statements. So does a click on "Interromper". His
// COMMIT then records what the transaction held.
TEST_F(TypedEndings, TheWindowDrawsAndTakesKeysWhileHisStatementWaitsAndEscEndsIt) {
    reset();
    ASSERT_GT(db::TypedSession::LockWaitSeconds(db().settings()), 60);
    shell::TfrmExecutorComando w(db(), nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    typeAndRun(w, "START TRANSACTION");
    typeAndRun(w, "insert into zz_linha values (5)");
    std::atomic<bool> holding{false};
    test::Workstation other(QStringLiteral("outra_mesa"), databaseName(), [&](db::Database& d) {
        d.begin();
        d.rows("select id from zz_titulo where id = 1 for update");
        holding = true;
        QElapsedTimer held;
        held.start();
        while (!released_ && held.elapsed() < 15000) QThread::msleep(10);
        d.rollback();
    });
    other.start();
    for (int tries = 0; tries < 1000 && !holding; ++tries) QThread::msleep(10);
    ASSERT_TRUE(holding.load());

    // What the window does while the statement waits, looked at every 100 ms from inside its wait.
    Paints paints(w.lblAguardando());
    QString firstShown, lastShown;
    bool typed = false, escaped = false, heldAtEsc = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!w.lblAguardando()->isVisible()) return;
        if (firstShown.isEmpty()) {
            firstShown = w.lblAguardando()->text();
            // His typing: a click on the memo, then keys, as the window system hands them over.
            test::QueueClick(w.Memo1());
            for (const char c : QByteArray("-- a seguir"))
                test::QueueKey(&w, c == ' ' ? Qt::Key_Space : (c == '-' ? Qt::Key_Minus : Qt::Key_A + (c - 'a')),
                               Qt::NoModifier, QString(QLatin1Char(c)));
            return;
        }
        typed = typed || w.Memo1()->toPlainText().endsWith(QStringLiteral("-- a seguir"));
        lastShown = w.lblAguardando()->text();
        if (typed && lastShown != firstShown && !escaped) {
            escaped = true;
            heldAtEsc = !other.finished(0);
            test::QueueKey(&w, Qt::Key_Escape);
        }
    });
    look.start(100);
    typeAndRun(w, "update zz_titulo set valor = valor + 1 where id = 1");
    look.stop();
    const bool stillHeld = !other.finished(0);
    // Once more, stopped by a click on "Interromper".
    QTimer click;
    QObject::connect(&click, &QTimer::timeout, [&] {
        if (w.btnInterromper()->isVisible()) test::QueueClick(w.btnInterromper());
    });
    click.start(100);
    typeAndRun(w, "update zz_titulo set valor = valor + 2 where id = 1");
    click.stop();
    const bool stillHeldAtClick = !other.finished(0);
    released_ = true;
    ASSERT_TRUE(other.finished(30000));

    EXPECT_TRUE(firstShown.startsWith(QString::fromUtf8("Aguardando o servidor há ")) &&
                firstShown.contains(QString::fromUtf8(" s: update zz_titulo set valor = valor + 1 where id = 1")))
        << firstShown.toStdString();
    EXPECT_NE(lastShown, firstShown) << "the time waited did not move";
    EXPECT_GE(paints.count, 2);
    EXPECT_TRUE(typed) << w.Memo1()->toPlainText().toStdString();
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(heldAtEsc && stillHeld) << "the wait ended by the other desk, not by Esc";
    EXPECT_FALSE(w.lblAguardando()->isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(stillHeldAtClick) << "the wait ended by the other desk, not by the button";
    const QString interrupted = QString::fromUtf8(
        "O comando foi interrompido no servidor antes de terminar, como pedido (erro 1317).\rA "
        "transação aberta continua aberta, com os comandos:\r1. START TRANSACTION\r2. insert into "
        "zz_linha values (5)");
    EXPECT_EQ(dialogs.texts().join('|').toStdString(), (interrupted + '|' + interrupted).toStdString());
    dialogs.clear();
    typeAndRun(w, "COMMIT");
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(stored(), "100.00 | 5");
}
