/*
 * Checks how database failures become the Portuguese sentence a user reads and the separate
 * "details" text kept for support. Errors are either built directly with `db::DbError::fromServer`
 * or provoked on a real test server, then passed through `ui::Dialogs::errorText` (the shown
 * sentence) and `db::ServerWords` (the details). Failed connections go through
 * `db::Database::open`, whose reason and details are compared with what the raw QMYSQL driver says
 * for the same settings, as read by `driverText`. A last test runs throwing handlers through
 * `GuardedApplication::guarded` while `ScriptedDialogs` records the boxes they raise.
 */
#include "db/Database.h"
#include "support/TestDatabase.h"
#include "ui/Dialogs.h"
#include "ui/GuardedApplication.h"
#include "ui/ScriptedDialogs.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace tessaly;

namespace {

// Words of the server's and the driver's texts that no Portuguese sentence of the program holds.
bool hasEnglish(const QString& text) {
    // `QString::contains` is case sensitive here, so both "error" and "Error" are listed; the
    // Portuguese "erro" holds neither.
    for (const char* word : {"error", "Error", "column", "table", "Duplicate", "entry", "syntax", "foreign", "Unknown",
                             "denied", "Can't", "connect to", "too long", "Cannot", "server host", "using password"})
        if (text.contains(QLatin1String(word))) return true;
    // Reached only when no listed word occurs in the text.
    return false;
}

// The driver's own words for a connection with these settings.
QString driverText(const db::ConnectionSettings& s) {
    // Stays empty when the connection opens; callers assert it is not empty, since each case is
    // meant to fail.
    QString text;
    {
        // Opened in an inner scope so the `QSqlDatabase` handle is destroyed before
        // `removeDatabase` below, which Qt requires of a connection it removes. The name is freed
        // on every call, so the next call can add it again.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("driver_words"));
        raw.setHostName(s.host);
        raw.setPort(s.port);
        raw.setDatabaseName(s.database);
        raw.setUserName(s.user);
        raw.setPassword(s.password);
        // Matches the probe's `connectTimeoutSeconds = 5`, so an unreachable server fails within
        // seconds on both paths.
        raw.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
        // `databaseText` is the server's or client library's own words, which the program must
        // keep out of the sentence it shows.
        if (!raw.open()) text = raw.lastError().databaseText();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("driver_words"));
    return text;
}

}  // namespace

// What a failed statement tells the user: two workstations meeting on the same rows, or a connection
// that dropped, never show the server's (English) text, whatever path the error took to the window;
// the words, with their number, are kept for the box's details.
TEST(DialogsText, LockConflictsAndLostConnectionsReadAsPortugueseSentences) {
    // Cases with no fourth field take `state = ""`.
    const struct {
        const char* code;
        const char* server;
        const char* shown;
        const char* state = "";  // the SQLSTATE the client library gives beside the number
    } cases[] = {
        {"1213", "Deadlock found when trying to get lock; try restarting transaction",
         "Outro usuário está alterando estes registros. Tente novamente.", "40001"},
        {"3101", "Plugin instructed the server to rollback the current transaction.",
         "Outro usuário está alterando estes registros. Tente novamente.", "40000"},
        {"1205", "Lock wait timeout exceeded; try restarting transaction",
         "Outro usuário está alterando estes registros. Tente novamente.", "HY000"},
        {"2013", "Lost connection to server during query",
         "A conexão com o banco de dados foi interrompida e esta operação pode ter sido gravada ou não. Confira se ela "
         "foi gravada antes de tentar novamente."},
        {"2006", "MySQL server has gone away",
         "A conexão com o banco de dados foi interrompida e esta operação pode ter sido gravada ou não. Confira se ela "
         "foi gravada antes de tentar novamente."},
        {"2003", "Can't connect to MySQL server on '127.0.0.1' (111)",
         "A conexão com o banco de dados foi interrompida e esta operação pode ter sido gravada ou não. Confira se ela "
         "foi gravada antes de tentar novamente."},
        {"1406", "Data too long for column 'nome' at row 1",
         "O texto digitado é maior do que o campo permite (erro 1406)."},
        {"1142", "INSERT command denied to user 'x'@'localhost' for table 'cadbanco'",
         "O usuário do banco de dados não tem permissão para esta operação (erro 1142). Informe o responsável pelo "
         "sistema."},
        {"1054", "Unknown column 'x' in 'field list'",
         "O banco de dados ainda não tem uma coluna que esta versão do programa usa (erro 1054). Saia do sistema e o "
         "acesse de novo para que o banco seja atualizado; se o erro continuar, informe o suporte."},
        {"1146", "Table 'quivra.x' doesn't exist",
         "O banco de dados ainda não tem uma tabela que esta versão do programa usa (erro 1146). Saia do sistema e o "
         "acesse de novo para que o banco seja atualizado; se o erro continuar, informe o suporte."},
        {"4025", "CONSTRAINT `x` failed for `quivra`.`y`",
         "O servidor do banco de dados recusou esta operação (erro 4025). Se o erro continuar, informe o suporte."},
        {"", "Unable to fetch row",
         "O servidor do banco de dados recusou esta operação. Se o erro continuar, informe o suporte."},
    };
    // Each case uses the same statement text; only the server's words, the number and the SQLSTATE
    // vary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const db::DbError e = db::DbError::fromServer(QString::fromUtf8(c.server), QStringLiteral("update x set y = 1"),
                                                      QString::fromLatin1(c.code), QString::fromLatin1(c.state));
        EXPECT_EQ(ui::Dialogs::errorText(e).toStdString(), std::string(c.shown));
        const QString number = QString::fromLatin1(c.code);
        // With a number the details read, e.g., "Erro 1213: Deadlock found…"; the last case has no
        // number and its details are the server's words alone.
        EXPECT_EQ(db::ServerWords(e), (number.isEmpty() ? QString() : "Erro " + number + ": ") + c.server);
    }
}

// Real refusals of the server and real failed connections: the user reads a Portuguese sentence with
// the error's number, never the server's or the driver's words, which are kept with the number for
// the box's details (never with the password); the program's own Portuguese texts are shown as they
// stand, with no details.
TEST(DialogsText, RealServerAndConnectionErrorsReadInPortugueseWithTheirNumber) {
    // Every statement below needs the two tables and rows created here.
    test::TestDatabase t(false);
    db::Database& db = t.db();
    // InnoDB so the foreign key is enforced, which the 1451 and 1452 cases rely on. `nome` holds 5
    // characters, fewer than the 7 of "MARIANA" that the data-too-long case writes.
    db.exec("create table pai (id int primary key) engine=InnoDB");
    db.exec(
        "create table filho (id int primary key, pai int, nome varchar(5), "
        "foreign key (pai) references pai (id)) engine=InnoDB");
    // Row 1 in each table makes the duplicate-key insert of id 1 fail, and the `filho` row
    // referring to it keeps `delete from pai` from going through; `pai` 9 does not exist.
    db.exec("insert into pai values (1)");
    db.exec("insert into filho values (1, 1, 'ANA')");

    const struct {
        const char* what;
        const char* sql;
        db::Params params;
        const char* code;
        const char* shown;
    } statements[] = {
        {"syntax",
         "selec id from pai",
         {},
         "1064",
         "O servidor do banco de dados recusou esta operação (erro 1064). Se o erro continuar, informe o suporte."},
        {"unknown column",
         "select sobrenome from filho",
         {},
         "1054",
         "O banco de dados ainda não tem uma coluna que esta versão do programa usa (erro 1054). Saia do sistema e o "
         "acesse de novo para que o banco seja atualizado; se o erro continuar, informe o suporte."},
        {"unknown table",
         "select id from avo where id = :id",
         {{"id", 1}},
         "1146",
         "O banco de dados ainda não tem uma tabela que esta versão do programa usa (erro 1146). Saia do sistema e o "
         "acesse de novo para que o banco seja atualizado; se o erro continuar, informe o suporte."},
        {"data too long",
         "update filho set nome = :nome",
         {{"nome", "MARIANA"}},
         "1406",
         "O texto digitado é maior do que o campo permite (erro 1406)."},
        {"duplicate key",
         "insert into filho (id, pai, nome) values (:id, 1, 'BIA')",
         {{"id", 1}},
         "1062",
         "Já existe um registro com este código (erro 1062)."},
        {"foreign key of a child",
         "insert into filho (id, pai, nome) values (2, :pai, 'BIA')",
         {{"pai", 9}},
         "1452",
         "O código informado não existe no cadastro de origem (erro 1452)."},
        {"foreign key of a parent",
         "delete from pai",
         {},
         "1451",
         "Este registro não pode ser excluído: outros registros dependem dele (erro 1451)."},
    };
    for (const auto& c : statements) {
        SCOPED_TRACE(c.what);
        // Every statement is expected to throw; one the server accepts is recorded as a failure
        // and the loop moves on.
        try {
            db.exec(QString::fromUtf8(c.sql), c.params);
            ADD_FAILURE() << "the server took it";
            continue;
        } catch (const db::DbError& e) {
            // A wrong number stops the whole test, printing the server's message to show what was
            // refused instead.
            ASSERT_EQ(e.nativeCode(), QString::fromLatin1(c.code)) << e.message().toStdString();
            const QString shown = ui::Dialogs::errorText(e);
            EXPECT_EQ(shown.toStdString(), std::string(c.shown));
            // The server's words must exist for the details to keep them and for the next check to
            // compare against.
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_FALSE(shown.contains(e.message())) << shown.toStdString();
            EXPECT_FALSE(hasEnglish(shown)) << shown.toStdString();
            // The details are the number and the server's message joined as "Erro N: message".
            EXPECT_EQ(db::ServerWords(e), "Erro " + e.nativeCode() + ": " + e.message());
        }
    }

    // A user of its own that may log in but not use the test database.
    const QString stranger = "sem" + QUuid::createUuid().toString(QUuid::Id128).left(10);
    const QString password = QStringLiteral("Se-nha-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    db.exec(QStringLiteral("create user '%1'@'127.0.0.1' identified by '%2'").arg(stranger, password));
    // `change` alters the test server's settings; `shown` builds the expected sentence from the
    // settings as changed, so host, user and database names match what `open` saw.
    struct Connect {
        const char* what;
        std::function<void(db::ConnectionSettings&)> change;
        const char* code;
        std::function<QString(const db::ConnectionSettings&)> shown;
    };
    const QList<Connect> connects = {
        {"wrong port", [](db::ConnectionSettings& s) { s.port = 1; }, "2002",
         [](const db::ConnectionSettings& s) {
             // Port 1 is the one the `change` sets, which is why the sentence names it literally
             // while the host comes from the settings.
             return QStringLiteral(
                        "O servidor do banco de dados %1 (porta 1) não respondeu (erro 2002). Confira se ele "
                        "está ligado e se a rede deste computador está funcionando.")
                 .arg(s.host);
         }},
        {"unknown host", [](db::ConnectionSettings& s) { s.host = "servidor-que-nao-existe.invalid"; }, "2005",
         [](const db::ConnectionSettings&) {
             // The `.invalid` top-level name is reserved and never resolves, so the lookup fails
             // with 2005 on any network.
             return QStringLiteral(
                 "O servidor do banco de dados \"servidor-que-nao-existe.invalid\" não foi encontrado "
                 "na rede (erro 2005). Confira o nome do servidor e a rede deste computador.");
         }},
        {"wrong password", [](db::ConnectionSettings& s) { s.password = "senha-errada-7391"; }, "1045",
         [](const db::ConnectionSettings& s) {
             return QStringLiteral(
                        "O servidor do banco de dados %1 recusou o usuário \"%2\" ou a sua senha (erro 1045). "
                        "Confira o usuário e a senha configurados para esta conexão.")
                 .arg(s.host, s.user);
         }},
        {"unknown database", [](db::ConnectionSettings& s) { s.database += "_nenhum"; }, "1049",
         [](const db::ConnectionSettings& s) {
             return QStringLiteral(
                        "O banco de dados \"%1\" não existe no servidor %2 (erro 1049). Confira o nome do "
                        "banco de dados configurado para esta conexão.")
                 .arg(s.database, s.host);
         }},
        // A password that the driver's words quote (it is part of the database's name): blotted out.
        {"password in the database's name", [&](db::ConnectionSettings& s) { s.database = "escola_" + s.password; },
         "1049",
         [](const db::ConnectionSettings& s) {
             // The database name now ends in the password, so the driver's words quote it; the
             // expected sentence still names the whole database.
             return QStringLiteral(
                        "O banco de dados \"%1\" não existe no servidor %2 (erro 1049). Confira o nome do "
                        "banco de dados configurado para esta conexão.")
                 .arg(s.database, s.host);
         }},
        {"database closed to the user",
         [&](db::ConnectionSettings& s) {
             // Both fields change together so the login succeeds and only the database is refused.
             s.user = stranger;
             s.password = password;
         },
         "1044",
         [](const db::ConnectionSettings& s) {
             return QStringLiteral(
                        "O usuário \"%1\" não tem acesso ao banco de dados \"%2\" do servidor %3 (erro 1044). "
                        "Peça ao responsável pelo servidor que libere o acesso.")
                 .arg(s.user, s.database, s.host);
         }},
    };
    for (const Connect& c : connects) {
        SCOPED_TRACE(c.what);
        // Fresh settings for each case, so one case's change never carries into the next.
        db::ConnectionSettings s = test::TestServer(t.name());
        s.connectTimeoutSeconds = 5;
        c.change(s);
        // Read with exactly the settings `open` gets, so `details` can be compared with these
        // words.
        const QString driver = driverText(s);
        ASSERT_FALSE(driver.isEmpty());
        // Every case connects with a password, so the blotting below is exercised and checked for
        // each.
        ASSERT_FALSE(s.password.isEmpty());
        db::Database probe(QStringLiteral("failing_probe"));
        QString reason;
        QString details;
        // `open` must fail and fill both the user's sentence and the details.
        EXPECT_FALSE(probe.open(s, &reason, &details));
        EXPECT_EQ(reason.toStdString(), c.shown(s).toStdString());
        EXPECT_TRUE(reason.contains(QStringLiteral("(erro %1)").arg(QLatin1String(c.code)))) << reason.toStdString();
        EXPECT_FALSE(reason.contains(driver)) << reason.toStdString();
        EXPECT_FALSE(hasEnglish(reason)) << reason.toStdString();
        // The driver's words are for support, with their number; never a password.
        const QString words = QString(driver).replace(s.password, QStringLiteral("******"));
        // Expected as "Erro 1049: " followed by the blotted driver words.
        EXPECT_EQ(details.toStdString(), QStringLiteral("Erro %1: %2").arg(QLatin1String(c.code), words).toStdString());
        EXPECT_FALSE(details.contains(s.password)) << details.toStdString();
    }
    db.exec(QStringLiteral("drop user '%1'@'127.0.0.1'").arg(stranger));

    // The program's own refusals are Portuguese already: shown as they stand.
    try {
        // The temporary exists only to make `Identifier` refuse a name holding a semicolon and
        // spaces.
        db::Identifier(QStringLiteral("nome; drop table pai"));
        ADD_FAILURE() << "a bad name was taken";
    } catch (const db::DbError& e) {
        EXPECT_EQ(ui::Dialogs::errorText(e), QStringLiteral("Nome inválido: nome; drop table pai"));
        // An error the program raised itself has no server words, so its box offers no details.
        EXPECT_TRUE(db::ServerWords(e).isEmpty());
    }
    // Built with only a message; `errorText` returns it unchanged.
    const db::DbError own(QStringLiteral("O aluno 7 não está cadastrado."), QString(), QString());
    EXPECT_EQ(ui::Dialogs::errorText(own), QStringLiteral("O aluno 7 não está cadastrado."));
}

// An exception a handler lets out reaches the program's event loop: it is shown in Portuguese and the
// event counts as not handled, instead of ending the program.
TEST(DialogsText, AnExceptionOutOfAHandlerIsShownNotCarriedOn) {
    // Records each box the handlers raise instead of showing it, which `texts()` reads below.
    ui::ScriptedDialogs dialogs;
    // A throwing handler makes `guarded` return false, for the program's `DbError`s and for a
    // standard exception alike.
    EXPECT_FALSE(ui::GuardedApplication::guarded(
        []() -> bool { throw db::DbError::fromServer("Lost connection to server during query", "select 1", "2013"); }));
    EXPECT_FALSE(ui::GuardedApplication::guarded(
        []() -> bool { throw db::DbError::fromServer("You have an error in your SQL syntax", "selec 1", "1064"); }));
    EXPECT_FALSE(ui::GuardedApplication::guarded([]() -> bool { throw std::out_of_range("vector::_M_range_check"); }));
    // Without a throw `guarded` returns the handler's own result and shows nothing.
    EXPECT_TRUE(ui::GuardedApplication::guarded([] { return true; }));
    // Three boxes, one for each throwing handler; the handler that returned shows none.
    ASSERT_EQ(dialogs.texts().size(), 3);
    for (const QString& text : dialogs.texts()) {
        // Neither the server's words nor the standard exception's text reach the user.
        EXPECT_FALSE(text.contains("Lost connection") || text.contains("SQL syntax") || text.contains("range_check"))
            << text.toStdString();
        EXPECT_FALSE(text.isEmpty());
    }
}
