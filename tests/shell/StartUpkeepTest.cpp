// The upkeep as the program's start runs it: once per run, beside the school's work, with its window.
#include "StartFiles.h"
#include "UpkeepWindowWatch.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/TablesWithoutTransactions.h"
#include "shell/Login.h"
#include "shell/ProgramStart.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <vector>

using namespace tessaly;
using test::ScratchWorkFolder;

namespace {

const char kHeldNotice[] =
    "Outra estação estava usando a tabela %1; as alterações dela ficaram para a próxima vez que o programa for "
    "aberto.";

bool hasColumn(db::Database& db, const QString& table, const QString& column) {
    return db.scalar(
                 "select count(*) from information_schema.COLUMNS where TABLE_SCHEMA = database() and "
                 "TABLE_NAME = :t and COLUMN_NAME = :c",
                 {{"t", table}, {"c", column}})
               .toInt() > 0;
}

// An account of the school without the PROCESS privilege (it sees no other account's statements) that may
// do everything on the test database `database` but what `without` names ("create temporary tables",
// "alter"); dropped with the object.
class RestrictedAccount {
public:
    RestrictedAccount(db::Database& admin, const QString& database, const QString& name, const char* without = nullptr)
        : admin_(admin), name_(name) {
        for (const char* host : {"127.0.0.1", "localhost"}) {
            admin_.exec(
                QStringLiteral("create user '%1'@'%2' identified by 'secretaria'").arg(name_, QLatin1String(host)));
            admin_.exec(QStringLiteral("grant all privileges on `%1`.* to '%2'@'%3'")
                            .arg(database, name_, QLatin1String(host)));
            if (without)
                admin_.exec(QStringLiteral("revoke %1 on `%2`.* from '%3'@'%4'")
                                .arg(QLatin1String(without), database, name_, QLatin1String(host)));
        }
        settings_ = test::TestServer(database);
        settings_.user = name_;
        settings_.password = QStringLiteral("secretaria");
    }
    ~RestrictedAccount() {
        for (const char* host : {"127.0.0.1", "localhost"}) {
            try {
                admin_.exec(QStringLiteral("drop user '%1'@'%2'").arg(name_, QLatin1String(host)));
            } catch (const db::DbError&) {
            }
        }
    }
    RestrictedAccount(const RestrictedAccount&) = delete;
    RestrictedAccount& operator=(const RestrictedAccount&) = delete;
    const db::ConnectionSettings& settings() const { return settings_; }

private:
    db::Database& admin_;
    QString name_;
    db::ConnectionSettings settings_;
};

// Counts the times the upkeep's window is shown while it lives.
class WindowShows : public QObject {
public:
    WindowShows() { qApp->installEventFilter(this); }
    ~WindowShows() override { qApp->removeEventFilter(this); }
    int count() const { return shows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmAtualizandoBanco")) ++shows_;
        return false;
    }

private:
    int shows_ = 0;
};

}  // namespace

// A report at another workstation reads a table the upkeep must change, for a long while. A start goes
// on after the short wait for the table and names it; the login's connect and a reconnect after a
// dropped connection find the upkeep done at the start and wait for nobody. The same for an account of
// the school without the PROCESS privilege, whose report the start cannot see.
TEST(StartUpkeep, AStartALoginAndAReconnectBesideALongReportGoOnAfterTheShortWait) {
    enum class Connect { Start, Login, Reconnect };
    const struct {
        Connect connect;
        const char* meaning;
    } connects[] = {
        {Connect::Start, "a start"}, {Connect::Login, "the login's connect"}, {Connect::Reconnect, "a reconnect"}};
    for (const bool restricted : {false, true}) {
        for (const auto& c : connects) {
            SCOPED_TRACE(std::string(c.meaning) + (restricted ? ", an account without PROCESS" : ""));
            test::TestDatabase t;
            std::optional<RestrictedAccount> account;
            if (restricted) account.emplace(t.db(), t.name(), "sec_" + t.name().right(10));
            const db::ConnectionSettings settings = account ? account->settings() : test::TestServer(t.name());
            ScratchWorkFolder work;
            test::pointAtServer(work, settings);
            db::Database database("start_probe");
            shell::InstallConnectSteps(database);
            if (c.connect != Connect::Start) {
                ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
                EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), "");
                if (c.connect == Connect::Login) database.close();
            }
            // The table now lacks a column; the report of a workstation of the same account reads it.
            t.db().exec("alter table cadbanco drop column numbancoCob");
            test::Workstation report("relatorio", settings, [](db::Database& r) {
                r.scalar("select count(*) from cadbanco where sleep(40) = 0");
            });
            report.start();
            ASSERT_TRUE(test::WaitForStatement(t.db(), "%sleep(40)%"));

            // The login's connect and the reconnect run no upkeep: no window, no notice of the table held.
            WindowShows shows;
            switch (c.connect) {
                case Connect::Start:
                    ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
                    EXPECT_EQ(shell::LastUpkeepNotice(), QString::fromUtf8(kHeldNotice).arg("cadbanco"));
                    break;
                case Connect::Login:
                    ASSERT_TRUE(shell::EnsureConnected(database));
                    break;
                case Connect::Reconnect: {
                    const qint64 id = database.scalar("select connection_id()").toLongLong();
                    t.db().exec("kill connection " + QString::number(id));
                    ASSERT_TRUE(test::WaitForConnectionEnd(t.db(), id));
                    EXPECT_EQ(database.scalar("select count(*) from cadbanco").toInt(), 1);
                    EXPECT_NE(database.scalar("select connection_id()").toLongLong(), id);
                    break;
                }
            }
            EXPECT_FALSE(report.finished(0)) << "the connect waited for the report to end";
            if (c.connect != Connect::Start) {
                EXPECT_EQ(shows.count(), 0) << "the upkeep ran again";
                EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), "") << "the upkeep ran again";
            }
            EXPECT_FALSE(hasColumn(t.db(), "cadbanco", "numbancoCob"));
            // The report is ended here: the test does not wait for it either.
            for (const db::Row& r : t.db().rows("select ID from information_schema.PROCESSLIST where INFO like "
                                                "'%sleep(40)%' and ID <> connection_id()"))
                t.db().exec("kill query " + r.value("ID").toString());
            EXPECT_TRUE(report.finished(20000));
            // The next start brings the table up.
            if (c.connect != Connect::Start) continue;
            EXPECT_TRUE(db::RunSchemaUpkeep(t.db()).postponed.isEmpty());
            EXPECT_TRUE(hasColumn(t.db(), "cadbanco", "numbancoCob"));
        }
    }
}

// The tables are brought up at the first connect of the run; the login's connect and a reconnect only
// roll the school year forward: a row two years behind moves once at each of the two connects of a
// start, and the third finds it in the current year.
TEST(StartUpkeep, TheFirstConnectBringsTheTablesUpAndEveryConnectRollsTheYearForward) {
    test::TestDatabase t;
    ScratchWorkFolder work;
    test::pointAtTestServer(work, t.name());
    struct ClockBack {
        ~ClockBack() { Clock::reset(); }
    } clockBack;
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    t.db().exec("alter table cadbanco drop column numbancoCob");
    t.db().exec("update cadparametos set b4_fim = '2023-11-30', b1_inicio = '2023-02-06'");
    db::Database database("start_probe");
    shell::InstallConnectSteps(database);
    ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
    EXPECT_TRUE(hasColumn(t.db(), "cadbanco", "numbancoCob"));
    EXPECT_EQ(t.db().scalar("select b4_fim from cadparametos").toDate(), QDate(2024, 11, 30));

    t.db().exec("alter table cadbanco drop column numbancoCob");
    database.close();
    ASSERT_TRUE(shell::EnsureConnected(database));  // the login's connect
    EXPECT_FALSE(hasColumn(t.db(), "cadbanco", "numbancoCob"));
    EXPECT_EQ(t.db().scalar("select b4_fim from cadparametos").toDate(), QDate(2025, 11, 30));
    EXPECT_EQ(t.db().scalar("select b1_inicio from cadparametos").toDate(), QDate(2025, 2, 6));
    database.close();
    ASSERT_TRUE(shell::EnsureConnected(database));
    EXPECT_EQ(t.db().scalar("select b4_fim from cadparametos").toDate(), QDate(2025, 11, 30));
}

// A start that changes the database shows it: the heading, the table, its place among the tables to
// change and the step, painted before the step goes to the server; it is gone when the start ends. A
// start on a database that is up to date shows nothing.
TEST(StartUpkeep, AStartThatChangesTheDatabaseShowsWhereItStands) {
    test::TestDatabase t;
    ScratchWorkFolder work;
    test::pointAtTestServer(work, t.name());
    t.db().exec("alter table cadbanco drop column numbancoCob, engine=MyISAM");
    t.db().exec("alter table cadsangria engine=MyISAM");
    db::Database database("start_probe");
    shell::InstallConnectSteps(database);
    QStringList shown;  // the window's text as each step was painted
    {
        const test::UpkeepLinesPainted painted([&shown](const QString& text) { shown << text; });
        WindowShows shows;
        ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
        EXPECT_EQ(shows.count(), 1);
    }
    EXPECT_EQ(shown.join('\n').toStdString(),
              "Atualizando o banco de dados...\nTabela cadbanco (1 de 2): acrescentando colunas e convertendo a "
              "tabela para InnoDB...\n"
              "Atualizando o banco de dados...\nTabela cadsangria (2 de 2): convertendo a tabela para InnoDB...");
    EXPECT_EQ(test::UpkeepWindowText(), "");
    EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), "");
    EXPECT_TRUE(hasColumn(t.db(), "cadbanco", "numbancoCob"));
    database.close();

    test::TestDatabase upToDate;
    ScratchWorkFolder other;
    test::pointAtTestServer(other, upToDate.name());
    db::Database second("start_probe_2");
    shell::InstallConnectSteps(second);
    WindowShows shows;
    ASSERT_EQ(shell::ConnectAtStart(second), shell::StartOutcome::Connected);
    EXPECT_EQ(shows.count(), 0);
}

// Another workstation's start is changing the database: this start says that it waits for it, then
// finds the work done and gives no notice.
TEST(StartUpkeep, AStartWaitsForAnotherStartsUpkeepAndSaysSo) {
    test::TestDatabase t;
    ScratchWorkFolder work;
    test::pointAtTestServer(work, t.name());
    t.db().exec("alter table cadbanco drop column numbancoCob");
    std::atomic<bool> holding = false, goOn = false;
    db::UpkeepReport others;
    test::Workstation other("outra_estacao", t.name(), [&](db::Database& ws) {
        db::UpkeepOptions options;
        // Its first change waits until this start has said that it waits (for a minute at most).
        options.runner = [&](db::Database& d, const QString& sql, const db::Params& params) {
            holding = true;
            QElapsedTimer waited;
            waited.start();
            while (!goOn && waited.elapsed() < 60000) QThread::msleep(10);
            d.exec(sql, params);
        };
        others = db::RunSchemaUpkeep(ws, db::ProgramSchema(), options);
    });
    other.start();
    QElapsedTimer clock;
    clock.start();
    while (!holding && clock.elapsed() < 30000) QThread::msleep(10);
    ASSERT_TRUE(holding);

    db::Database database("start_probe");
    shell::InstallConnectSteps(database);
    QString waiting;
    {
        const test::UpkeepLinesPainted painted([&](const QString& text) {
            if (waiting.isEmpty() && text.contains(QLatin1String("Aguardando"))) {
                waiting = text;
                goOn = true;
            }
        });
        ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
    }
    goOn = true;
    ASSERT_TRUE(other.finished(60000));
    EXPECT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    EXPECT_TRUE(
        waiting.startsWith(QString::fromUtf8("Atualizando o banco de dados...\nAguardando a atualização que "
                                             "outra estação está fazendo no banco de dados (")))
        << waiting.toStdString();
    EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), "");
    EXPECT_FALSE(others.changes.isEmpty());
    EXPECT_TRUE(hasColumn(t.db(), "cadbanco", "numbancoCob"));
}

// An older database whose titles are a large MyISAM table. Held by a transaction a window left open past
// the start's wait for it, the table is left for the next start, and the start says so. Two and three workstations
// starting at once (the three each with an account of its own without the PROCESS privilege): one converts it (it takes
// longer than the wait for a lock), the others wait for it and then find nothing to do, and no start gives a notice.
TEST(StartUpkeep, TwoAndThreeStartsAtOnceOnALargeMyIsamTableGiveNoNotice) {
    test::TestDatabase t;
    auto& db = t.db();
    db.exec(
        "insert into contasreceber (codcli, codfunc, numped, codmatricula, parcela, vltotal, vlliq, dtfaturamento, "
        "dtvencimento, dtquitacao, moeda, codusur, historico, CodUni) "
        "select seq mod 900, seq mod 7, seq div 12, seq mod 900, concat(seq mod 12 + 1, '/12'), 420, 420, "
        "'2024-01-10' + interval (seq mod 365) day, '2024-02-10' + interval (seq mod 365) day, "
        "if(seq mod 3 = 0, null, '2024-02-09' + interval (seq mod 365) day), 1 + seq mod 2, 1, "
        "concat('MENSALIDADE ', seq), seq div 12 from seq_1_to_200000");
    auto engine = [&db]() {
        return db
            .scalar(
                "select ENGINE from information_schema.TABLES where TABLE_SCHEMA = database() and "
                "TABLE_NAME = 'contasreceber'")
            .toString()
            .toStdString();
    };
    db.exec("alter table contasreceber engine=MyISAM");
    {
        db::Database window("open_window");
        ASSERT_TRUE(window.open(test::TestServer(t.name())));
        db::Transaction open(window);
        window.exec("select count(*) from contasreceber where codcli = 7");
        // Held past the whole wait for it (here a short one): left, and no money is written there meanwhile.
        db::UpkeepOptions options;
        options.lockWaitSeconds = 1;
        options.tableWaitSeconds = 2;
        const db::UpkeepReport held = db::RunSchemaUpkeep(db, db::ProgramSchema(), options);
        EXPECT_EQ(shell::UpkeepNotice(held),
                  QString::fromUtf8(kHeldNotice).arg("contasreceber") + "\n\n" +
                      QString::fromUtf8("A tabela contasreceber continua sem transações, e nenhum valor financeiro "
                                        "será gravado nela enquanto isso: feche o programa nas outras estações de "
                                        "trabalho e abra-o novamente."));
        EXPECT_EQ(engine(), "MyISAM");
    }

    for (const int starts : {2, 3}) {
        SCOPED_TRACE(std::to_string(starts) + " starts");
        db.exec("alter table contasreceber engine=MyISAM");
        std::vector<std::unique_ptr<RestrictedAccount>> accounts;
        if (starts == 3)
            for (int i = 0; i < starts; ++i)
                accounts.push_back(std::make_unique<RestrictedAccount>(
                    db, t.name(), QStringLiteral("sec%1_").arg(i) + t.name().right(8)));
        std::latch together(starts);
        std::vector<db::UpkeepReport> reports(starts);
        std::vector<int> waits(starts, 0);
        std::vector<std::unique_ptr<test::Workstation>> stations;
        for (int i = 0; i < starts; ++i) {
            const db::ConnectionSettings settings =
                accounts.empty() ? test::TestServer(t.name()) : accounts[i]->settings();
            stations.push_back(std::make_unique<test::Workstation>(
                QStringLiteral("start_%1").arg(i), settings, [&together, &reports, &waits, i](db::Database& ws) {
                    together.arrive_and_wait();  // all connected: released together
                    db::UpkeepOptions options;
                    // A short wait for locks, so that the conversion of another start outlasts it.
                    options.lockWaitSeconds = 1;
                    options.progress = [&waits, i](const db::UpkeepProgress& p) {
                        if (p.waiting) ++waits[i];
                    };
                    reports[i] = db::RunSchemaUpkeep(ws, db::ProgramSchema(), options);
                }));
            stations.back()->start();
        }
        int converted = 0;
        for (int i = 0; i < starts; ++i) {
            ASSERT_TRUE(stations[i]->finished(180000));
            EXPECT_TRUE(stations[i]->error().isEmpty()) << stations[i]->error().toStdString();
            EXPECT_EQ(shell::UpkeepNotice(reports[i]).toStdString(), "") << "workstation " << i;
            if (!reports[i].changes.isEmpty()) {
                ++converted;
                continue;
            }
            EXPECT_GT(waits[i], 0) << "workstation " << i << " did not wait for the one converting";
        }
        EXPECT_EQ(converted, 1);
        EXPECT_EQ(engine(), "InnoDB");
        EXPECT_EQ(db.scalar("select count(*) from contasreceber").toInt(), 200000);
        EXPECT_TRUE(db::RunSchemaUpkeep(db).changes.isEmpty());
    }
}

// An older school's database whose dates are texts (a birth date kept as dd/mm/yyyy, the last backup's
// date as a short text that refuses NULL, with its default, and a student's day of attendance twice before
// its table had a key), started by an account of the school. One that may do everything the changes
// need, but not create temporary tables: the dates become dates and the day one row in one start, and
// the start says nothing. One that may not change the tables: the start says so in one
// sentence, and every column and text stays as it was.
TEST(StartUpkeep, AnAccountWithoutARightTheChangesNeedNotGetsOneSentenceAndLosesNothing) {
    const struct {
        const char* without;
        const char* notice;
    } accounts[] = {
        {"create temporary tables", ""},
        {"alter",
         "A conta com que o programa se conecta ao banco de dados não tem a permissão que as alterações das tabelas "
         "frequencia, cadparametos, cadcliente pedem; elas ficaram para quando o administrador do banco der essa permissão."},
    };
    for (const auto& a : accounts) {
        SCOPED_TRACE(std::string("without ") + a.without);
        test::TestDatabase t;
        auto& db = t.db();
        db.exec("alter table cadparametos modify UltBackup varchar(20)");
        db.exec("update cadparametos set UltBackup = '15/10/2017 00:30'");
        db.exec("alter table cadparametos modify UltBackup varchar(16) not null default ''");
        db.exec("alter table cadcliente modify dtnascimento varchar(10)");
        db.exec(
            "insert into cadcliente (cliente, dtnascimento) values ('ANA', '04/11/2018'), ('BIA', "
            "'15/10/2017'), ('CAIO', 'não sei'), ('DUDA', '1999-12-31')");
        // A student's day of attendance twice, before the table had its key.
        db.exec("delete from frequencia");
        db.exec("alter table frequencia drop primary key");
        db.exec(
            "insert into frequencia (codcli, data, tipo) values (1, '2025-06-02', 'FALTOU'), (1, '2025-06-02', "
            "'PRESENTE')");
        auto shape = [&db]() {
            return db
                .scalar(
                    "select group_concat(concat(TABLE_NAME, '.', COLUMN_NAME, ' ', COLUMN_TYPE, ' ', "
                    "IS_NULLABLE, ' ', coalesce(COLUMN_DEFAULT, '-')) order by TABLE_NAME separator '; ') "
                    "from information_schema.COLUMNS where TABLE_SCHEMA = database() and COLUMN_NAME in "
                    "('UltBackup', 'dtnascimento') and TABLE_NAME in ('cadparametos', 'cadcliente')")
                .toString()
                .toStdString();
        };
        auto stored = [&db]() {
            return db
                .scalar(
                    "select concat((select group_concat(coalesce(cast(dtnascimento as char), '-') order "
                    "by codcli) from cadcliente), ' | ', (select cast(UltBackup as char) from "
                    "cadparametos))")
                .toString()
                .toStdString();
        };
        const std::string shapeBefore = shape(), storedBefore = stored();
        const RestrictedAccount account(db, t.name(), "sec_" + t.name().right(10), a.without);
        ScratchWorkFolder work;
        test::pointAtServer(work, account.settings());
        db::Database database("start_probe");
        shell::InstallConnectSteps(database);
        ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
        EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), a.notice);
        if (*a.notice) {
            EXPECT_EQ(shape(), shapeBefore);
            EXPECT_EQ(stored(), storedBefore);
            continue;
        }
        EXPECT_EQ(shape(), "cadcliente.dtnascimento date YES NULL; cadparametos.UltBackup datetime YES NULL");
        EXPECT_EQ(stored(), "2018-11-04,2017-10-15,-,1999-12-31 | 2017-10-15 00:30:00");
        EXPECT_EQ(db.scalar("select group_concat(tipo) from frequencia").toString(), "PRESENTE");
        EXPECT_THROW(db.exec("insert into frequencia (codcli, data, tipo) values (1, '2025-06-02', 'FALTOU')"),
                     db::DbError);
    }
}

// An account the server allows one connection at a time: the upkeep cannot have a connection of its
// own, and runs on the start's, which brings the tables up all the same, with its window.
TEST(StartUpkeep, AnAccountOfOneConnectionBringsTheTablesUpOnTheStartsOwn) {
    test::TestDatabase t;
    t.db().exec("alter table cadbanco drop column numbancoCob");
    const RestrictedAccount account(t.db(), t.name(), "uma_" + t.name().right(10));
    for (const char* host : {"127.0.0.1", "localhost"})
        t.db().exec(QStringLiteral("alter user '%1'@'%2' with max_user_connections 1")
                        .arg(account.settings().user, QLatin1String(host)));
    ScratchWorkFolder work;
    test::pointAtServer(work, account.settings());
    // The long statements keep the connection's timeout: the connection is never opened again meanwhile,
    // which the server might refuse for a moment while it lets the old one go.
    Settings::setValue("database/long_read_timeout", 30);
    db::Database database("start_probe");
    shell::InstallConnectSteps(database);
    WindowShows shows;
    ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
    EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), "");
    EXPECT_EQ(shows.count(), 1);
    EXPECT_TRUE(hasColumn(t.db(), "cadbanco", "numbancoCob"));
}

// An older school's titles in Aria, held at a start by another workstation: a LOCK TABLES … READ or a long
// report. The start does not leave them without transactions after the short wait: its window says that it
// waits for the table another workstation is using, and once it is let go the table is InnoDB and the start
// gives no notice.
TEST(StartUpkeep, AStartWaitsForTitlesAnotherWorkstationHoldsAndGivesThemTransactions) {
    enum class Hold { LockTables, LongReport };
    const struct {
        Hold hold;
        const char* meaning;
    } holds[] = {{Hold::LockTables, "LOCK TABLES ... READ"}, {Hold::LongReport, "a long report"}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.meaning);
        test::TestDatabase t;
        ScratchWorkFolder work;
        test::pointAtTestServer(work, t.name());
        t.db().exec("insert into contasreceber (codrec, codcli, vlliq) values (1, 1, 100)");
        t.db().exec("alter table contasreceber engine=Aria");
        std::atomic<bool> held = false, letGo = false;
        test::Workstation other("relatorio", t.name(), [&](db::Database& r) {
            // Let go when the start has said that it waits, or after half a minute whatever it said.
            if (h.hold == Hold::LockTables) {
                r.exec("lock tables contasreceber read");
                held = true;
                QElapsedTimer holding;
                holding.start();
                while (!letGo && holding.elapsed() < 30000) QThread::msleep(10);
                r.exec("unlock tables");
            } else {
                held = true;
                r.scalar("select count(*) from contasreceber where sleep(30) = 0");
            }
        });
        other.start();
        while (!held) QThread::msleep(5);
        if (h.hold == Hold::LongReport) ASSERT_TRUE(test::WaitForStatement(t.db(), "%sleep(30)%"));

        db::Database database("start_probe");
        shell::InstallConnectSteps(database);
        QString waiting;
        {
            const test::UpkeepLinesPainted painted([&](const QString& text) {
                if (!waiting.isEmpty() || !text.contains(QString::fromUtf8("aguardando outra estação"))) return;
                waiting = text;
                letGo = true;
                for (const db::Row& r : t.db().rows("select ID from information_schema.PROCESSLIST where INFO like "
                                                    "'%sleep(30)%' and ID <> connection_id()"))
                    t.db().exec("kill query " + r.value("ID").toString());
            });
            ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
        }
        letGo = true;
        ASSERT_TRUE(other.finished(30000));
        EXPECT_TRUE(waiting.startsWith(QString::fromUtf8(
            "Atualizando o banco de dados...\nTabela contasreceber (1 de 1): aguardando outra estação, que está "
            "usando a tabela (")))
            << waiting.toStdString();
        EXPECT_EQ(shell::LastUpkeepNotice().toStdString(), "");
        EXPECT_EQ(t.db()
                      .scalar("select ENGINE from information_schema.TABLES where TABLE_SCHEMA = database() and "
                              "TABLE_NAME = 'contasreceber'")
                      .toString(),
                  "InnoDB");
        EXPECT_EQ(database.execAffected("update contasreceber set vlliq = 90 where codrec = 1"), 1);
    }
}

// A start whose server refuses to make the titles InnoDB (a row too large for InnoDB: 1118): the start names
// the table and says that no money is written there, and nothing is, at this workstation or another one.
// The login's connect tries again: once the table can be converted (its school-made columns gone), it is,
// and money is written again.
TEST(StartUpkeep, TitlesTheServerWillNotConvertTakeNoMoneyUntilAConnectConvertsThem) {
    test::TestDatabase t;
    ScratchWorkFolder work;
    test::pointAtTestServer(work, t.name());
    t.db().exec("insert into contasreceber (codrec, codcli, vlliq) values (1, 1, 100)");
    QStringList wide, dropWide;
    for (int i = 1; i <= 40; ++i) {
        wide << QStringLiteral("add column zz_obs%1 char(255) character set latin1").arg(i);
        dropWide << QStringLiteral("drop column zz_obs%1").arg(i);
    }
    t.db().exec("alter table contasreceber engine=Aria, " + wide.join(", "));

    db::Database database("start_probe");
    shell::InstallConnectSteps(database);
    ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
    const QString notice = shell::LastUpkeepNotice();
    EXPECT_TRUE(notice.contains(QString::fromUtf8(
        "A tabela contasreceber continua sem transações, e nenhum valor financeiro será gravado nela enquanto isso: "
        "feche o programa nas outras estações de trabalho e abra-o novamente.")))
        << notice.toStdString();
    EXPECT_TRUE(
        notice.contains(QString::fromUtf8("A tabela contasreceber não pôde ser convertida para InnoDB e "
                                          "continua sem transações: o servidor a recusou (erro 1118).")))
        << notice.toStdString();
    const auto refused = [](db::Database& d) -> std::string {
        try {
            d.exec("update contasreceber set vlliq = 90 where codrec = 1");
        } catch (const db::DbError& e) {
            return db::UserText(e).toStdString();
        }
        return "written";
    };
    const std::string sentence = db::MoneyWithoutTransactionsText("contasreceber").toStdString();
    EXPECT_EQ(refused(database), sentence);
    db::Database other("other_workstation");
    ASSERT_TRUE(other.open(test::TestServer(t.name())));
    EXPECT_EQ(refused(other), sentence);
    EXPECT_EQ(t.db().scalar("select vlliq from contasreceber").toString(), "100.00");

    t.db().exec("alter table contasreceber " + dropWide.join(", "));
    database.close();
    ASSERT_TRUE(shell::EnsureConnected(database));
    EXPECT_EQ(t.db()
                  .scalar("select ENGINE from information_schema.TABLES where TABLE_SCHEMA = database() and "
                          "TABLE_NAME = 'contasreceber'")
                  .toString(),
              "InnoDB");
    EXPECT_EQ(refused(database), "written");
    EXPECT_EQ(refused(other), "written");
}
