#include "core/Clock.h"
#include "core/Paths.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "shell/ProgramStart.h"
#include "support/TestDatabase.h"
#include "StartFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace tessaly;
using test::pointAtTestServer;
using test::ScratchWorkFolder;
using test::writeLine;

namespace {

int freePort() {
    // A port nobody listens on: bind, read, release.
    QProcess p;
    p.start("python3", {"-c", "import socket;s=socket.socket();s.bind(('127.0.0.1',0));print(s.getsockname()[1])"});
    p.waitForFinished();
    return p.readAllStandardOutput().trimmed().toInt();
}

}  // namespace

TEST(ProgramStart, ConnectionFilesAreReadBesideTheProgramFirst) {
    ScratchWorkFolder work;
    writeLine(work.path("sys.txt"), "servidor-da-pasta-de-trabalho");
    writeLine(work.path("porta.txt"), "33 07");
    EXPECT_EQ(db::ConnectionSettings::fromFiles().host, "servidor-da-pasta-de-trabalho");
    EXPECT_EQ(db::ConnectionSettings::fromFiles().port, 3307);
    EXPECT_EQ(db::ConnectionSettings::fromFiles().database, "quivra");  // no banco.txt: the built-in name

    writeLine(ProgramFolder() + "/sys.txt", "servidor-ao-lado-do-programa");
    writeLine(work.path("banco.txt"), "escola");
    EXPECT_EQ(db::ConnectionSettings::fromFiles().host, "servidor-ao-lado-do-programa");
    EXPECT_EQ(db::ConnectionSettings::fromFiles().database, "escola");

    // A port without digits is refused, not read as port 0; the port in force stays.
    writeLine(work.path("porta.txt"), "porta sem digitos");
    QList<db::SettingsProblem> problems;
    EXPECT_EQ(db::ConnectionSettings::fromFiles(db::ConnectionSettings{}, &problems).port, 3306);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().fatal);
}

TEST(ProgramStart, CredentialsComeFromTheSettingsFile) {
    ScratchWorkFolder work;
    EXPECT_EQ(db::ConnectionSettings::fromFiles().user, "root");
    Settings::setValue("database/user", "secretaria");
    Settings::setValue("database/password", "s3nh@");
    EXPECT_EQ(db::ConnectionSettings::fromFiles().user, "secretaria");
    EXPECT_EQ(db::ConnectionSettings::fromFiles().password, "s3nh@");
}

TEST(ProgramStart, MissingConfigurationAndUnreachableServerStopTheStart) {
    ScratchWorkFolder work;
    db::Database database("start_probe");
    EXPECT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::MissingConfig);
    EXPECT_EQ(shell::MissingConfigMessage(),
              "Está faltando o arquivo de configuração do sistema procure o responsável pelo sistema");

    writeLine(work.path("sys.txt"), "127.0.0.1");
    writeLine(work.path("porta.txt"), QString::number(freePort()));
    QString reason;
    EXPECT_EQ(shell::ConnectAtStart(database, &reason), shell::StartOutcome::ConnectFailed);
    // Why, in Portuguese with the client's number; the driver's English stays in the log.
    EXPECT_TRUE(reason.startsWith("O servidor do banco de dados 127.0.0.1 (porta ")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("(erro 2002)")) << reason.toStdString();
    EXPECT_FALSE(reason.contains("Can't connect")) << reason.toStdString();
    EXPECT_EQ(shell::ConnectFailedMessage(), "Não foi possível conectar ao banco de dados.");
}

// What the upkeep could not do reaches the person starting the program as one Portuguese sentence per
// refusal, naming the table and what was being done to it, with the server's number; neither the statement
// nor the server's English words are shown, both kept, the whole statement over the words, for the box's
// details.
TEST(ProgramStart, TheUpkeepNoticeSaysEachRefusalInOneSentenceWithTheServersNumber) {
    test::TestDatabase t(false);
    QString columns;
    for (int i = 1; i <= 12; ++i) columns += QStringLiteral("  `coluna_numero_%1` int(11) DEFAULT NULL,\n").arg(i);
    const QList<db::TableDef> schema = db::ParseSchema(
        "CREATE TABLE `boa` (\n  `a` int(11) DEFAULT NULL\n) ENGINE=InnoDB;\n"
        "CREATE TABLE `ruim` (\n" +
        columns + "  `z` tipo_que_nao_existe\n) ENGINE=InnoDB;\n");
    const db::UpkeepReport report = db::RunSchemaUpkeep(t.db(), schema);
    ASSERT_FALSE(report.failures.isEmpty());
    const QString failure = report.failures.front();
    EXPECT_TRUE(failure.startsWith("CREATE TABLE `ruim`")) << failure.toStdString();
    const QRegularExpression number(" \\(erro ([0-9]{4})\\)$");
    const QString code = number.match(failure).captured(1);
    ASSERT_FALSE(code.isEmpty()) << failure.toStdString();

    const QString notice = shell::UpkeepNotice(report);
    EXPECT_TRUE(notice.startsWith(
        QStringLiteral("A alteração da tabela ruim (criando a tabela) não foi feita: o servidor a recusou (erro %1).\n")
            .arg(code)))
        << notice.toStdString();
    for (const char* english : {"CREATE", "TABLE", "error", "Unknown", "syntax", "data type", "doesn't"})
        EXPECT_FALSE(notice.contains(QLatin1String(english))) << notice.toStdString();
    const QString details = shell::UpkeepNoticeDetails(report);
    EXPECT_TRUE(details.startsWith(failure + "\nErro " + code + ": ")) << details.toStdString();
    EXPECT_TRUE(details.contains("tipo_que_nao_existe")) << details.toStdString();
}

TEST(ProgramStart, PhotoPathsStayInsideThePhotoFolder) {
    const QString folder = "/srv/escola/fotos/";
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"logo.bmp", "/srv/escola/fotos/logo.bmp"},
        {"sub/logo.bmp", "/srv/escola/fotos/sub/logo.bmp"},
        {"../../etc/passwd", ""},
        {"/etc/passwd", "/srv/escola/fotos/etc/passwd"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::PhotoFilePath(folder, c.name), QString(c.expected)) << c.name;
    // A folder of another system keeps the photos in the work folder.
    EXPECT_EQ(shell::PhotoFolderFrom("C:\\bkp\\"), QDir::cleanPath(WorkFolder() + "/fotos") + "/");
    EXPECT_EQ(shell::PhotoFolderFrom("/srv/escola/fotos"), "/srv/escola/fotos/");
}

// A server that goes away in mid-session: two silent reconnects, then the question;
// the failed statement reports its own error and nothing hangs.
TEST(ProgramStart, LostConnectionAsksOnceThenGivesUp) {
    QTemporaryDir scratch;
    const QString localdb = QStringLiteral(TESSALY_SOURCE_DIR) + "/scripts/localdb";
    ASSERT_EQ(QProcess::execute(localdb, {"start", scratch.path()}), 0);
    QFile portFile(scratch.path() + "/port");
    ASSERT_TRUE(portFile.open(QIODevice::ReadOnly));
    db::ConnectionSettings s;
    s.host = "127.0.0.1";
    s.port = portFile.readAll().trimmed().toInt();
    s.user = "tessaly";
    QFile passwordFile(scratch.path() + "/password");
    ASSERT_TRUE(passwordFile.open(QIODevice::ReadOnly));
    s.password = QString::fromUtf8(passwordFile.readAll().trimmed());
    s.database = "";
    s.connectTimeoutSeconds = 2;
    s.readTimeoutSeconds = 5;

    for (bool answer : {false, true}) {
        if (answer) {
            ASSERT_EQ(QProcess::execute(localdb, {"start", scratch.path()}), 0);
        }
        // the restarted server may listen on another port
        QFile pf(scratch.path() + "/port");
        ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
        s.port = pf.readAll().trimmed().toInt();
        db::Database database("lost_probe");
        ASSERT_TRUE(database.open(s));
        int asked = 0;
        QStringList gaveUp;
        database.setConnectionLostHandlers(
            [&] {
                ++asked;
                return answer;
            },
            [&](const QString& m) { gaveUp << m; });
        ASSERT_EQ(QProcess::execute(localdb, {"stop", scratch.path()}), 0);
        EXPECT_THROW(database.exec("select 1"), db::DbError);
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(gaveUp.size(), 1);
        EXPECT_EQ(gaveUp.front(), answer ? "Não é possível conectar o banco de dados" : "");
    }
}

// A bad value of the connection files or of tessaly.ini is named with its file: a file value stops
// the start before it connects, a timeout falls back to its default and says so.
TEST(ProgramStart, BadSettingsAreNamedAndStopTheStartOrFallBack) {
    test::TestDatabase t(false);
    using shell::StartOutcome;
    struct Case {
        const char* where;  // a file name, or a key of [database] in tessaly.ini
        const char* value;
        StartOutcome outcome;
        const char* says;
    };
    const Case cases[] = {
        {"porta.txt", "abc", StartOutcome::BadSettings, "porta.txt"},
        {"porta.txt", "", StartOutcome::BadSettings, "porta.txt"},
        {"porta.txt", "0", StartOutcome::BadSettings, "de 1 a 65535"},
        {"porta.txt", "70000", StartOutcome::BadSettings, "\"70000\""},
        {"porta.txt", "3306 3306 3306 3306", StartOutcome::BadSettings, "porta.txt"},
        {"banco.txt", "", StartOutcome::BadSettings, "banco.txt"},
        {"banco.txt", "   ", StartOutcome::BadSettings, "está vazio"},
        {"sys.txt", "", StartOutcome::BadSettings, "sys.txt"},
        {"sys.txt", "servidor da escola", StartOutcome::BadSettings, "\"servidor da escola\""},
        {"connect_timeout", "abc", StartOutcome::Connected, "\"abc\" de connect_timeout"},
        {"connect_timeout", "0", StartOutcome::Connected, "padrão de 10 segundos"},
        {"read_timeout", "abc", StartOutcome::Connected, "padrão de 30 segundos"},
        {"read_timeout", "-5", StartOutcome::Connected, "read_timeout"},
        {"long_read_timeout", "1.5", StartOutcome::Connected, "long_read_timeout"},
        // No whole second of lock wait fits under a read timeout of one second.
        {"read_timeout", "1", StartOutcome::Connected, "entre 2 e 86400"},
        {"long_read_timeout", "1", StartOutcome::Connected, "long_read_timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " = " + c.value);
        ScratchWorkFolder work;
        pointAtTestServer(work, t.name());
        const QString where = QString::fromUtf8(c.where);
        if (where.endsWith(".txt"))
            writeLine(work.path(where), QString::fromUtf8(c.value));
        else
            Settings::setValue("database/" + where, QString::fromUtf8(c.value));

        db::Database database("settings_probe");
        QString text;
        QStringList warnings;
        EXPECT_EQ(shell::ConnectAtStart(database, &text, &warnings), c.outcome);
        const QString message = c.outcome == StartOutcome::Connected ? warnings.join('\n') : text;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        const db::ConnectionSettings defaults;
        if (c.outcome == StartOutcome::Connected) {
            EXPECT_EQ(warnings.size(), 1);
            // The connection runs with the default of the value refused, never with that value.
            const db::ConnectionSettings& used = database.settings();
            if (where == "connect_timeout") EXPECT_EQ(used.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
            if (where == "read_timeout") EXPECT_EQ(used.readTimeoutSeconds, defaults.readTimeoutSeconds);
            if (where == "long_read_timeout") EXPECT_EQ(used.longReadTimeoutSeconds, defaults.longReadTimeoutSeconds);
        } else {
            EXPECT_TRUE(message.contains(QString::fromUtf8("o programa não pode continuar"))) << message.toStdString();
            EXPECT_FALSE(database.isOpen());
            // Stopped before any connection was tried (none waits for a server that is not there).
            EXPECT_EQ(database.settings().host, defaults.host);
            EXPECT_EQ(database.settings().database, defaults.database);
        }
    }
}

// Whatever read timeouts tessaly.ini gives, a connection waits for a row or a table another workstation
// holds a whole number of seconds, never 0 and shorter than either read timeout: a wait ends as a lock
// conflict, never cut as a lost connection.
TEST(ProgramStart, TheLockWaitIsNeverZeroAndShorterThanTheReadTimeouts) {
    test::TestDatabase t(false);
    const struct {
        int read, longRead, wait;
    } cases[] = {{2, 3600, 1}, {3, 3600, 1}, {4, 3600, 1}, {5, 3600, 2}, {30, 3600, 10}, {30, 4, 1}, {86400, 86400, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE("read_timeout " + std::to_string(c.read) + ", long_read_timeout " + std::to_string(c.longRead));
        ScratchWorkFolder work;
        pointAtTestServer(work, t.name());
        Settings::setValue("database/read_timeout", c.read);
        Settings::setValue("database/long_read_timeout", c.longRead);
        db::Database database("lock_wait_probe");
        QStringList warnings;
        ASSERT_EQ(shell::ConnectAtStart(database, nullptr, &warnings), shell::StartOutcome::Connected);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        for (const char* wait : {"select @@session.lock_wait_timeout", "select @@session.innodb_lock_wait_timeout"}) {
            const int seconds = database.scalar(QString::fromLatin1(wait)).toInt();
            EXPECT_EQ(seconds, c.wait) << wait;
            EXPECT_LT(seconds, std::min(c.read, c.longRead)) << wait;
        }
    }
}

// One workstation with its clock a year ahead: the school-year dates still go by the server's year.
TEST(ProgramStart, TheProgramFollowsTheServersClock) {
    test::TestDatabase t;
    ScratchWorkFolder work;
    pointAtTestServer(work, t.name());
    const QDate serverToday = t.db().scalar("select current_date").toDate();
    const int year = serverToday.year();
    t.db().exec("update cadparametos set b4_fim = :b4, b1_inicio = :b1",
                {{"b4", QDate(year - 1, 11, 30)}, {"b1", QDate(year - 1, 2, 3)}});

    Clock::setWorkstationSkew(qint64(366) * 24 * 3600 * 1000);
    db::Database database("clock_probe");
    shell::InstallConnectSteps(database);
    for (int start = 0; start < 2; ++start) {
        ASSERT_EQ(shell::ConnectAtStart(database), shell::StartOutcome::Connected);
        database.close();
    }
    const QDate today = Clock::today();
    Clock::reset();
    EXPECT_EQ(today, serverToday);
    const auto row = t.db().first("select b4_fim, b1_inicio from cadparametos");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("b4_fim").toDate(), QDate(year, 11, 30));
    EXPECT_EQ(row->value("b1_inicio").toDate(), QDate(year, 2, 3));
}
