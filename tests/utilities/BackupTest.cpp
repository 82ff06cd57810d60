#include "UtilitiesFixture.h"

#include "cashdesk/CashSession.h"
#include "communication/SiteExport.h"
#include "print/PrintSink.h"
#include "print/Spreadsheet.h"
#include "shell/ProgramStart.h"
#include "shell/TfrmBackup.h"
#include "shell/UtilitiesBackup.h"
#include "students/lists/ListWindowHelpers.h"
#include "support/WindowSystemInput.h"
#include "support/Workstation.h"
#include "ui/ActionRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <atomic>

#include <sys/stat.h>

using namespace tessaly;
using utilitiestest::UtilitiesSuite;

namespace {

const QString kRefusal = QString::fromUtf8("Não posso fazer o backup de seu banco de dados somente na máquina de IP ");

QString sqlText(QString text) { return "'" + text.replace("\\", "\\\\").replace("'", "''") + "'"; }

// True when no other account may read, write or enter `path`.
bool OwnerOnly(const QString& path) {
    const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo::exists(path) && (QFile::permissions(path) & others) == 0;
}

}  // namespace

class Backup : public UtilitiesSuite {
protected:
    void TearDown() override {
        local_.reset();
        UtilitiesSuite::TearDown();
    }

    // The test database as the program sees a server on this machine: host "localhost", reached
    // through the server's socket.
    db::Database& localhost() {
        if (!local_) {
            local_ = std::make_unique<db::Database>("utilities_localhost");
            db::ConnectionSettings s = test::TestServer(databaseName());
            s.host = "localhost";
            QString error;
            if (!local_->open(s, &error))
                ADD_FAILURE() << "cannot reach the test server through localhost: " << error.toStdString();
        }
        return *local_;
    }

    // Runs a dump file into a database with the mariadb client.
    static QString restore(const QString& dump, const QString& database) {
        QTemporaryFile options;
        options.open();
        options.write(shell::ClientOptionFile(test::TestServer(database)).toUtf8());
        options.close();
        QProcess client;
        client.setProgram("mariadb");
        client.setArguments({"--defaults-file=" + options.fileName(), database});
        client.setStandardInputFile(dump);
        client.start();
        client.waitForFinished(300000);
        return client.exitCode() == 0 ? QString() : QString::fromLocal8Bit(client.readAllStandardError());
    }

    // Every table of a database with the checksum of its rows.
    QMap<QString, QString> contents(const QString& database) {
        QMap<QString, QString> out;
        for (const db::Row& r : db().rows("select table_name as t from information_schema.tables "
                                          "where table_schema = :s and table_type = 'BASE TABLE'",
                                          {{"s", database}})) {
            const QString table = r.value("t").toString();
            const auto sum = db().first("checksum table " + db::Identifier(database) + "." + db::Identifier(table));
            out.insert(table.toLower(), sum ? sum->value("Checksum").toString() : QString());
        }
        return out;
    }

    std::unique_ptr<db::Database> local_;
};

TEST_F(Backup, IsRefusedUnlessTheServerIsThisMachine) {
    // The test connection names the server by its address.
    const QString host = db().settings().host;
    ASSERT_NE(host, "localhost");
    shell::TfrmBackup w(db(), nullptr);
    w.Button2Click();
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(dialogs.last().text, kRefusal + host);
    EXPECT_TRUE(QDir(work()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    // The menu item refuses before any window opens.
    dialogs.clear();
    EXPECT_FALSE(ui::ActionRegistry::trigger("Backup1", nullptr));
    EXPECT_EQ(dialogs.texts(), QStringList{kRefusal + host});
    EXPECT_TRUE(QDir(work()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(Backup, DumpAndPicturesRestoreIntoAnEmptyDatabase) {
    // Rows worth keeping exactly: accents, quotes, binary data.
    QByteArray blob;
    for (int i = 0; i < 256; ++i) blob.append(char(i));
    db().exec("update cadempresa set fantasia = :f, FotoEmpresa = :b",
              {{"f", QString::fromUtf8("Escola D'Ávila \"Ç\" \\ ;")}, {"b", blob}});
    db().exec(
        "insert into biblia (TESTAMENTO_ID, Testamento, livro_id, LIVRO, CAPITULO, VERSICULO, TEXTO) "
        "values (1, 'Antigo Testamento', 1, :l, 1, 1, :t)",
        {{"l", QString::fromUtf8("Gênesis")}, {"t", QString::fromUtf8("No princípio, criou Deus os céus e a terra.")}});
    const QString photos = scratch() + "/fotos";
    db().exec("update cadparametos set fotos = :f", {{"f", photos}});
    writeFile("fotos/aluno1.jpg", "jpeg");
    writeFile("fotos/CONTRATO.PDF", "pdf");
    writeFile("fotos/logo.Bmp", "bmp");
    writeFile("fotos/notas.txt", "not a picture");

    // A work folder made open to every account, as older installations made it.
    ASSERT_TRUE(QDir().mkpath(work()));
    QFile::setPermissions(work(), QFile::permissions(work()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    Clock::setFixed(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
    dialogs.answerYes();  // "Não existe o diretório deseja criar?"
    shell::TfrmBackup w(localhost(), nullptr);
    EXPECT_EQ(w.windowTitle(), "Backup do Sistema");
    EXPECT_EQ(w.lblFotos()->text(), photos + "/");
    w.Button2Click();

    EXPECT_EQ(dialogs.texts(), (QStringList{QString::fromUtf8("Não existe o diretório deseja criar?"),
                                            QString::fromUtf8("Processo concluído com sucesso!")}));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Information);
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("Informação"));
    const QString folder = work() + "/05_03_2012_140709";
    EXPECT_EQ(w.lastFolder(), folder);
    EXPECT_EQ(QDir(folder + "/FotosDocumentos").entryList(QDir::Files, QDir::Name),
              (QStringList{"CONTRATO.PDF", "aluno1.jpg", "logo.Bmp"}));
    EXPECT_EQ(readFile(folder + "/FotosDocumentos/aluno1.jpg"), "jpeg");
    const QString dump = folder + "/" + databaseName() + ".sql";
    ASSERT_TRUE(QFileInfo::exists(dump));
    // Nothing of it is open to another account of the machine.
    for (const QString& path :
         {work(), folder, folder + "/FotosDocumentos", dump, folder + "/FotosDocumentos/aluno1.jpg"})
        EXPECT_TRUE(OwnerOnly(path)) << path.toStdString();

    const QString copy = "r_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
    test::RecreateDatabase(copy);
    const QString error = restore(dump, copy);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const auto original = contents(databaseName());
    EXPECT_GT(original.size(), 10);
    EXPECT_EQ(contents(copy), original);
    EXPECT_EQ(db().scalar("select FotoEmpresa from " + db::Identifier(copy) + ".cadempresa").toByteArray(), blob);
    test::DropDatabase(copy);
    db().exec("delete from biblia");
}

// Under a desktop's usual mask and with no work folder yet, what the program makes in a day's work
// (the start, a cash conference copy, site files, a spreadsheet, a backup) is its owner's alone.
TEST_F(Backup, EverythingTheProgramMakesIsItsOwnersAlone) {
    const struct Mask {
        mode_t before = ::umask(022);
        ~Mask() { ::umask(before); }
    } mask;
    ASSERT_FALSE(QFileInfo::exists(work()));
    const db::Row company = *db().first("select codempresa, logotipo, FotoEmpresa from cadempresa order by codempresa limit 1");
    const QVariant photos = db().scalar("select fotos from cadparametos limit 1");
    struct Restore {
        db::Database& db;
        const db::Row& company;
        const QVariant& photos;
        ~Restore() {
            db.exec("update cadempresa set logotipo = :l, FotoEmpresa = :f where codempresa = :c",
                    {{"l", company.value("logotipo")}, {"f", company.value("FotoEmpresa")}, {"c", company.value("codempresa")}});
            db.exec("update cadparametos set fotos = :f", {{"f", photos}});
        }
    } restore{db(), company, photos};
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    db().exec("update cadempresa set logotipo = 'logo.bmp', FotoEmpresa = :b where codempresa = :c",
              {{"b", png}, {"c", company.value("codempresa")}});
    db().exec("update cadparametos set fotos = ''");  // the photos live in the work folder

    // The start: main()'s first step, then the first connection with its steps (the logo file cache).
    shell::KeepFilesPrivate();
    {
        db::Database program("rights_start");
        shell::InstallConnectSteps(program);
        ASSERT_TRUE(program.open(test::TestServer(databaseName())));
    }
    Clock::setFixed(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
    const QDateTime now = Clock::now();
    // The cash conference's PDF copy, as the cash hub saves it before its preview.
    EXPECT_FALSE(cashdesk::SaveStatementCopy(*cashdesk::CashStatementPage(cashdesk::LoadOpenCashStatement(db(), 0, 0),
                                                                          "ADMIN", now),
                                             now)
                     .isEmpty());
    // Site files: the site logins into the work folder, the grades into a folder of the settings.
    communication::WriteSiteFile(db(), communication::SiteFile::Acessos, communication::SiteExportFolder(), {},
                                 now.date());
    Settings::setValue("site/pasta_exportacao", scratch() + "/exportacao/site");
    communication::WriteSiteFile(db(), communication::SiteFile::Notas, communication::SiteExportFolder(), "2012",
                                 now.date());
    // A student list's spreadsheet.
    print::CapturePrintSink capture;
    print::Spreadsheet book;
    book.addSheet("Alunos").writeRow(1, {"CODIGO", "ALUNO(A)"});
    EXPECT_FALSE(students::SaveAndOpenSheet(book, "Turma 1", nullptr).isEmpty());
    // A backup.
    dialogs.answerYes();
    shell::TfrmBackup w(localhost(), nullptr);
    w.Button2Click();
    EXPECT_TRUE(dialogs.contains(QString::fromUtf8("Processo concluído com sucesso!"))) << dialogs.texts().join("\n").toStdString();

    const QString backup = "work/05_03_2012_140709";
    QStringList expected{"work",
                         "work/fotos",
                         "work/fotos/logo.bmp",
                         "work/CAIXA",
                         QString::fromUtf8("work/CAIXA/Relatório para Conferência do Caixa_05032012_140709.pdf"),
                         "work/Acessos.txt",
                         "exportacao",
                         "exportacao/site",
                         "exportacao/site/Notas.txt",
                         "work/planilhas",
                         "work/planilhas/Turma 1 2012-03-05 140709.xlsx",
                         backup,
                         backup + "/" + databaseName() + ".sql",
                         backup + "/FotosDocumentos",
                         backup + "/FotosDocumentos/logo.bmp"};
    QStringList made;
    for (const QString top : {"work", "exportacao"}) {
        made << top;
        QDirIterator it(scratch() + "/" + top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) made << QDir(scratch()).relativeFilePath(it.next());
    }
    made.sort();
    expected.sort();
    EXPECT_EQ(made, expected);
    for (const QString& path : made) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(scratch() + "/" + path).constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 0700u : 0600u)
            << path.toStdString() << " is " << std::oct << (st.st_mode & 07777);
    }
}

// A work folder that an older version or a wider mask left open is closed at the start.
TEST_F(Backup, AnOpenWorkFolderIsClosedAtTheStart) {
    const struct Mask {
        mode_t before = ::umask(022);
        ~Mask() { ::umask(before); }
    } mask;
    ASSERT_TRUE(QDir().mkpath(work()));
    ASSERT_EQ(QFileInfo(work()).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
    shell::KeepFilesPrivate();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(work()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(::umask(022), mode_t(077));
}

TEST_F(Backup, ATableWithoutTransactionsIsNamedInsteadOfSuccess) {
    db().exec("create table copia_solta (id int primary key) engine=MyISAM");
    struct Drop {
        db::Database& db;
        ~Drop() { db.exec("drop table if exists copia_solta"); }
    } drop{db()};
    Clock::setFixed(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
    dialogs.answerYes();
    shell::TfrmBackup w(localhost(), nullptr);
    w.Button2Click();
    EXPECT_FALSE(dialogs.contains(QString::fromUtf8("Processo concluído com sucesso!")));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8("não são transacionais")))
        << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.endsWith("copia_solta")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(w.lastFolder() + "/" + databaseName() + ".sql"));
}

// Another workstation holds a table under LOCK TABLES ... WRITE through the whole backup: the dump waits for
// it no longer than the program's own statements wait for a table (1 s at a read timeout of 3 s), then the
// backup says which table held it, nothing of the dump is kept, and no session of the dump stays waiting.
TEST_F(Backup, ADumpWaitsForAHeldTableNoLongerThanTheProgramAndNamesIt) {
    std::atomic<bool> held = false, letGo = false;
    test::Workstation holder("trava", databaseName(), [&](db::Database& d) {
        d.exec("lock tables cadbanco write");
        held = true;
        QElapsedTimer holding;
        holding.start();
        while (!letGo && holding.elapsed() < 120000) QThread::msleep(10);
        d.exec("unlock tables");
    });
    holder.start();
    while (!held) QThread::msleep(5);

    db::Database impatient("backup_impatient");
    db::ConnectionSettings s = test::TestServer(databaseName());
    s.host = "localhost";
    s.readTimeoutSeconds = 3;
    ASSERT_TRUE(impatient.open(s));
    ASSERT_EQ(s.lockWaitSeconds(), 1);
    Clock::setFixed(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
    dialogs.answerYes();  // "Não existe o diretório deseja criar?"
    shell::TfrmBackup w(impatient, nullptr);
    w.Button2Click();
    const bool stillHeld = !holder.finished(0);
    const int waiting = db().scalar("select count(*) from information_schema.PROCESSLIST where DB = database() and "
                                    "INFO like 'SELECT %SQL\\_NO\\_CACHE%'")
                            .toInt();
    letGo = true;
    ASSERT_TRUE(holder.finished(30000));

    EXPECT_TRUE(stillHeld) << "the dump waited until the table was let go";
    EXPECT_EQ(waiting, 0) << "a session of the dump still waits for the table";
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_EQ(dialogs.last().text.toStdString(),
              "Não foi possível fazer o backup do banco de dados.\r\rA tabela cadbanco está em uso em outra estação "
              "de trabalho, e a cópia não espera por ela mais que 1 segundo. Tente novamente quando a outra estação "
              "terminar o que está fazendo.");
    EXPECT_TRUE(QDir(w.lastFolder()).entryList({"*.sql", "*.part"}, QDir::Files).isEmpty());
}

namespace {

// A read of cadbanco's rows as the dump makes it, as an administrator could type it too; and every such read.
const QString kDumpRead = "SELECT /*!40001 SQL_NO_CACHE */ * FROM `cadbanco`";
const QString kDumpReads = "SELECT /*!40001 SQL\\_NO\\_CACHE */ % FROM `cadbanco`";

// How another workstation holds cadbanco from the dump: the table locked for writing, or a change of the table
// queued behind a long read of it (every new read then queues behind the change).
enum class Hold { LockTables, ChangeBehindARead };

// Another workstation holding cadbanco until `letGo`, for a minute at most.
class TableHeld {
public:
    TableHeld(Hold how, const QString& database, const std::atomic<bool>& letGo) {
        const auto until = [&letGo] {
            QElapsedTimer holding;
            holding.start();
            while (!letGo && holding.elapsed() < 60000) QThread::msleep(10);
        };
        holder_ = std::make_unique<test::Workstation>("trava", database, [this, how, until](db::Database& d) {
            d.exec(how == Hold::LockTables ? "lock tables cadbanco write" : "start transaction");
            if (how == Hold::ChangeBehindARead) d.exec("select count(*) from cadbanco");
            held_ = true;
            until();
            d.exec(how == Hold::LockTables ? "unlock tables" : "commit");
        });
        holder_->start();
        while (!held_ && !holder_->finished(0)) QThread::msleep(5);
        if (how != Hold::ChangeBehindARead) return;
        change_ = std::make_unique<test::Workstation>("alteracao", database, [](db::Database& d) {
            d.setLockWait(30);
            d.exec("alter table cadbanco force");
        });
        change_->start();
    }
    bool stillHeld() { return !holder_->finished(0); }
    // Both ended, once let go.
    bool ended() { return holder_->finished(30000) && (!change_ || change_->finished(30000)); }

private:
    std::atomic<bool> held_ = false;
    std::unique_ptr<test::Workstation> holder_, change_;
};

// The statements like `pattern` (SQL LIKE) the database's sessions run now.
int Running(db::Database& db, const QString& pattern) {
    return db
        .scalar("select count(*) from information_schema.PROCESSLIST where DB = database() and INFO like :p",
                {{"p", pattern}})
        .toInt();
}

// Waits until `count` sessions run statements like `pattern` (waiting for the table held); false after 10 s.
bool WaitForRunning(db::Database& db, const QString& pattern, int count) {
    QElapsedTimer waited;
    waited.start();
    while (Running(db, pattern) < count)
        if (waited.elapsed() > 10000) return false;
    return true;
}

}  // namespace

// An administrator at another desk, on the same account, reads the held table as the dump does, and waits for
// it too, his session opened after the program's own and before the dump's, or after the dump's. Whatever holds
// the table, the backup ends its own dump alone, within the program's wait (1 s at a read timeout of 3 s),
// naming the table; the administrator's statement waits on, and runs once the table is let go.
TEST_F(Backup, OnlyItsOwnDumpIsEndedAndAlwaysWithinTheWait) {
    // The dump program connects only once the test lets it.
    const QString go = scratch() + "/pode_conectar";
    const QString program = writeFile("mariadb-dump-espera", "#!/bin/sh\nwhile [ ! -e '" + go.toUtf8() +
                                                                 "' ]; do sleep 0.02; done\nexec '" +
                                                                 shell::DumpProgram().toUtf8() + "' \"$@\"\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Settings::setValue("programas/mariadb_dump", program);
    db::ConnectionSettings s = test::TestServer(databaseName());
    s.host = "localhost";
    s.readTimeoutSeconds = 3;
    ASSERT_EQ(s.lockWaitSeconds(), 1);
    const QString named = QString::fromUtf8(
        "A tabela cadbanco está em uso em outra estação de trabalho, e a cópia não espera por ela mais que 1 "
        "segundo. Tente novamente quando a outra estação terminar o que está fazendo.");

    // The administrator's session opens after the program's own and before the dump's, or after the dump's;
    // or the program's own is lost and made again after the dump's opened.
    enum class Order { AdministratorFirst, DumpFirst, DumpBeforeTheWatch };
    for (const Hold how : {Hold::LockTables, Hold::ChangeBehindARead}) {
        for (const Order order : {Order::AdministratorFirst, Order::DumpFirst, Order::DumpBeforeTheWatch}) {
            SCOPED_TRACE(std::string(how == Hold::LockTables ? "lock tables" : "a change behind a read") +
                         (order == Order::AdministratorFirst ? ", the administrator first"
                          : order == Order::DumpFirst        ? ", the dump first"
                                                             : ", the dump before the program's own session"));
            QFile::remove(go);
            std::atomic<bool> letGo = false;
            TableHeld held(how, databaseName(), letGo);
            if (how == Hold::ChangeBehindARead) ASSERT_TRUE(WaitForRunning(db(), "alter table cadbanco force", 1));
            // Every session opened from here on is the backup's or the administrator's.
            const qint64 before = db().scalar("select max(ID) from information_schema.PROCESSLIST").toLongLong();
            std::unique_ptr<test::Workstation> admin;
            const auto startAdmin = [&] {
                admin = std::make_unique<test::Workstation>("administrador", databaseName(), [](db::Database& d) {
                    d.setLockWait(20);
                    d.exec(kDumpRead);
                });
                admin->start();
            };
            bool adminWaited = false, watchLost = order != Order::DumpBeforeTheWatch;
            const shell::DumpResult r =
                shell::DumpDatabase(s, scratch() + "/dump/escola.sql", [&](const shell::DumpState& state) {
                    if (QFileInfo::exists(go)) {
                        if (order != Order::AdministratorFirst && state.waiting && !admin) {
                            startAdmin();
                            adminWaited = WaitForRunning(db(), kDumpReads, 2);
                        }
                        return false;
                    }
                    if (order == Order::AdministratorFirst) {
                        startAdmin();
                        adminWaited = WaitForRunning(db(), kDumpReads, 1);
                    }
                    const QString newer = "select min(ID) from information_schema.PROCESSLIST where ID > :n";
                    const qint64 watch = db().scalar(newer, {{"n", before}}).toLongLong();
                    if (order == Order::DumpBeforeTheWatch && watch > 0) {
                        db().exec("kill connection " + QString::number(watch));
                        watchLost = test::WaitForConnectionEnd(db(), watch);
                    }
                    QFile(go).open(QIODevice::WriteOnly);
                    // The dump's session opens before the program's own is made again.
                    if (order == Order::DumpBeforeTheWatch) {
                        QElapsedTimer waited;
                        waited.start();
                        while (db().scalar(newer, {{"n", watch}}).isNull() && waited.elapsed() < 10000)
                            QThread::msleep(5);
                    }
                    return false;
                });
            const bool stillHeld = held.stillHeld();
            const int reading = Running(db(), kDumpReads);
            letGo = true;
            ASSERT_TRUE(held.ended());
            ASSERT_TRUE(admin && admin->finished(30000));

            EXPECT_TRUE(adminWaited);
            EXPECT_TRUE(watchLost);
            EXPECT_TRUE(stillHeld) << "the dump waited until the table was let go";
            EXPECT_EQ(reading, 1) << "only the administrator's statement waits on";
            EXPECT_TRUE(admin->error().isEmpty()) << admin->error().toStdString();
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error.toStdString(), named.toStdString());
            EXPECT_FALSE(QFileInfo::exists(scratch() + "/dump/escola.sql"));
        }
    }
}

// While the dump waits for a table another workstation holds, the progress box says which and for how long,
// and its stop (Esc, its button) ends the dump at once, long before the program's wait: the dump's session is
// gone from the server, nothing of it is kept, and the backup says it was stopped.
TEST_F(Backup, TheDumpIsStoppedFromTheProgressBoxWhileItWaits) {
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "its button" : "Esc");
        std::atomic<bool> letGo = false;
        TableHeld held(Hold::LockTables, databaseName(), letGo);
        Clock::setFixed(QDateTime(QDate(2012, 3, 5), QTime(14, 7, byButton ? 10 : 9)));
        dialogs.clear();
        dialogs.answerYes();  // "Não existe o diretório deseja criar?"
        shell::TfrmBackup w(localhost(), nullptr);
        ASSERT_GT(localhost().settings().lockWaitSeconds(), 1);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QString shown;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &w, [&] {
            auto* progress = w.findChild<QProgressDialog*>("frmBackupProgresso");
            if (!progress || !progress->isVisible() || !progress->labelText().contains("cadbanco")) return;
            shown = progress->labelText();
            look.stop();
            if (byButton)
                test::QueueClick(progress->findChild<QPushButton*>());
            else
                test::QueueKey(progress, Qt::Key_Escape);
        });
        look.start(20);
        QTest::mouseClick(w.findChild<QPushButton*>("Button2"), Qt::LeftButton);
        const bool stillHeld = held.stillHeld();
        const int reading = Running(db(), kDumpReads);
        letGo = true;
        ASSERT_TRUE(held.ended());

        EXPECT_TRUE(
            shown.startsWith(QString::fromUtf8("Aguardando a tabela cadbanco, em uso em outra estação de trabalho (")))
            << shown.toStdString();
        EXPECT_TRUE(stillHeld);
        EXPECT_EQ(reading, 0) << "the dump's session waits on";
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
        EXPECT_EQ(dialogs.last().text.toStdString(),
                  "Backup interrompido: a cópia do banco de dados foi parada, e nada dela foi gravado.");
        EXPECT_TRUE(QDir(w.lastFolder()).entryList({"*.sql", "*.part"}, QDir::Files).isEmpty());
    }
}

TEST_F(Backup, ThePrivateServerKeepsItsPasswordToItsOwner) {
    // The scratch server of the tests is made as the program's private server is.
    const QString folder = QFileInfo(qEnvironmentVariable("TESSALY_TEST_SOCKET")).absolutePath();
    if (!QFileInfo::exists(folder + "/password")) GTEST_SKIP() << "the test server is not a private server";
    EXPECT_TRUE(OwnerOnly(folder + "/password"));
    EXPECT_TRUE(OwnerOnly(folder));
    // The constant password of the first versions no longer opens it.
    db::ConnectionSettings s = test::TestServer(databaseName());
    s.password = "tessaly";
    db::Database guess("utilities_guess");
    EXPECT_FALSE(guess.open(s));
}

TEST_F(Backup, CancelAndFailuresAreReportedNeverAsSuccess) {
    Clock::setFixed(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
    const QString folder = work() + "/05_03_2012_140709";
    shell::TfrmBackup w(localhost(), nullptr);

    dialogs.answerNo();
    w.Button2Click();
    EXPECT_EQ(dialogs.texts(), (QStringList{QString::fromUtf8("Não existe o diretório deseja criar?"),
                                            QString::fromUtf8("Processo de cópia cancelada.")}));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A dump program that is missing, cannot run or fails: why, in Portuguese (the system's words go
    // to the log).
    const QString notRunnable = scratch() + "/mariadb-dump-sem-execucao";
    {
        QFile f(notRunnable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    QFile::setPermissions(notRunnable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString lead = QString::fromUtf8("Não foi possível fazer o backup do banco de dados.\r\r");
    const struct {
        QString program;
        QString shown;
    } programs[] = {
        {"/nonexistent/mariadb-dump",
         lead + QString::fromUtf8("Não foi possível iniciar o programa de cópia (/nonexistent/mariadb-dump): o "
                                  "programa /nonexistent/mariadb-dump não foi encontrado.")},
        {notRunnable, lead + QString::fromUtf8("Não foi possível iniciar o programa de cópia (%1): este usuário do "
                                               "computador não tem permissão para executar o programa %1.")
                                 .arg(notRunnable)},
        {"/bin/false", lead + QString::fromUtf8("O programa de cópia terminou com o código 1.")},
    };
    for (const auto& c : programs) {
        SCOPED_TRACE(c.program.toStdString());
        Settings::setValue("programas/mariadb_dump", c.program);
        dialogs.clear();
        dialogs.answerYes();
        w.Button2Click();
        EXPECT_FALSE(dialogs.contains(QString::fromUtf8("Processo concluído com sucesso!")));
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
        EXPECT_EQ(dialogs.last().text, c.shown);
        EXPECT_TRUE(QDir(folder).entryList({"*.sql", "*.part"}, QDir::Files).isEmpty());
    }
}

// While the dump runs, Esc, "Sair", a close and reject() arrive from a timer that the wait for the dump
// lets run (the dump program here waits for a file the timer makes): the window stays open, and the
// backup ends as one backup.
TEST_F(Backup, TheWindowStaysOpenWhileTheDumpRuns) {
    const QString go = scratch() + "/pode_terminar";
    const QString program =
        writeFile("mariadb-dump-lento",
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do case \"$a\" in --result-file=*) out=\"${a#--result-file=}\";; esac; done\n"
                  "while [ ! -e '" +
                      go.toUtf8() +
                      "' ]; do sleep 0.02; done\n"
                      "printf -- '-- Dump completed\\n' > \"$out\"\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Settings::setValue("programas/mariadb_dump", program);
    Clock::setFixed(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
    dialogs.answerYes();  // "Não existe o diretório deseja criar?"
    shell::TfrmBackup w(localhost(), nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    bool fired = false, stayed = false;
    QTimer::singleShot(0, &w, [&] {
        fired = true;
        QTest::keyClick(&w, Qt::Key_Escape);
        QTest::mouseClick(w.findChild<QPushButton*>("btnSair"), Qt::LeftButton);
        w.close();
        w.reject();
        stayed = w.isVisible();
        QFile(go).open(QIODevice::WriteOnly);
    });
    QTest::mouseClick(w.findChild<QPushButton*>("Button2"), Qt::LeftButton);
    ASSERT_TRUE(fired) << "the wait for the dump let no timer run";
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(dialogs.count(), 2) << dialogs.texts().join(" | ").toStdString();
    EXPECT_NE(dialogs.last().kind, ui::DialogKind::Error) << dialogs.last().text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work() + "/05_03_2012_140709/" + databaseName() + ".sql"));
}

// The option file with the credentials is made in the work folder, this user's alone: a temporary
// folder that cannot take files (a file stands in its place) changes nothing, and a work folder that
// cannot be made is named and nothing is dumped.
TEST_F(Backup, TheCredentialsFileStaysInTheWorkFolder) {
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray before = qgetenv("TMPDIR");
    const QString blocked = scratch() + "/temporarios";
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    qputenv("TMPDIR", blocked.toLocal8Bit());
    const shell::DumpResult r = shell::DumpDatabase(test::TestServer(databaseName()), scratch() + "/dump/escola.sql");
    if (wasSet)
        qputenv("TMPDIR", before);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(scratch() + "/dump/escola.sql"));

    const QByteArray work = qgetenv("TESSALY_WORKDIR");
    qputenv("TESSALY_WORKDIR", blocked.toLocal8Bit());
    const shell::DumpResult refused =
        shell::DumpDatabase(test::TestServer(databaseName()), scratch() + "/dump2/escola.sql");
    qputenv("TESSALY_WORKDIR", work);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QString::fromUtf8("Não foi possível criar a pasta %1").arg(blocked));
    EXPECT_FALSE(QFileInfo::exists(scratch() + "/dump2/escola.sql"));
}

TEST_F(Backup, CredentialsTravelThroughAPrivateOptionFile) {
    // A password made of the characters an option file treats specially.
    const QString password = QString::fromUtf8(R"(p"a\ss#w;o'rd ç)");
    const QString user = "bk" + QUuid::createUuid().toString(QUuid::Id128).left(10);
    db().exec("create user " + sqlText(user) + "@'127.0.0.1' identified by " + sqlText(password));
    db().exec("grant all privileges on " + db::Identifier(databaseName()) + ".* to " + sqlText(user) + "@'127.0.0.1'");

    db::ConnectionSettings s = test::TestServer(databaseName());
    s.user = user;
    s.password = password;
    const QString target = scratch() + "/dump/escola.sql";
    const shell::DumpResult good = shell::DumpDatabase(s, target);
    EXPECT_TRUE(good.ok) << good.error.toStdString();
    EXPECT_TRUE(readFile(target).contains("CREATE TABLE `cadempresa`"));

    s.password = "wrong-secret";
    const QString other = scratch() + "/dump/outra.sql";
    const shell::DumpResult bad = shell::DumpDatabase(s, other);
    EXPECT_FALSE(bad.ok);
    // Said in Portuguese, as every refused connection is; the dump program's English is kept, with
    // the number, for the box's details, never with the password.
    EXPECT_EQ(bad.error, db::ConnectFailureText("1045", s)) << bad.error.toStdString();
    EXPECT_FALSE(bad.error.contains("Access denied")) << bad.error.toStdString();
    EXPECT_FALSE(bad.error.contains("wrong-secret"));
    EXPECT_TRUE(bad.details.startsWith("Erro 1045: ")) << bad.details.toStdString();
    EXPECT_TRUE(bad.details.contains(QStringLiteral("Access denied for user '%1'").arg(user)))
        << bad.details.toStdString();
    EXPECT_FALSE(bad.details.contains("wrong-secret")) << bad.details.toStdString();
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_FALSE(QFileInfo::exists(other + ".part"));
    // No option file is left behind in the temporary folder.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"tessaly-backup-*"}, QDir::Files).isEmpty());
    db().exec("drop user " + sqlText(user) + "@'127.0.0.1'");
}
