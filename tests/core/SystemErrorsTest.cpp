/*
 * Checks that file and process failures become Portuguese clauses for the user, while the system's
 * English message goes to the log only. FileProblemText builds a clause from a problem kind, its
 * path and the use. FileErrorReason inspects the file system after a failed open or write to
 * choose that kind. ProcessErrorText and ProcessErrorReason do the same for QProcess errors. Every
 * shown text must contain no English words, and LogCapture lets the tests find the system's own
 * message in the log.
 */
#include "core/SystemErrors.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace tessaly;

namespace {

// Joins the English words found in a text; an empty string means the clause carries none.
std::string English(const QString& text) { return test::EnglishWords(text).join(", ").toStdString(); }

// Succeeds only if the open worked and every byte was written; it builds the fixtures that later
// block an open.
bool WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace

// Each problem a file can meet has its clause, naming the file or folder; for one the file system does
// not show, the error's number goes along for support.
TEST(SystemErrors, EachFileProblemReadsAsItsPortugueseClause) {
    // The problem and use choose the clause and where is the path it names. The error code appears
    // only in the Other clauses, as its number: WriteError shows 2 and ReadError shows 1. The use
    // changes the permission wording and the Other verb, but not the IsAFolder text.
    const struct {
        FileProblem problem;
        FileUse use;
        const char* where;
        QFileDevice::FileError error;
        const char* shown;
    } cases[] = {
        {FileProblem::FolderMissing, FileUse::Write, "/escola/site", QFileDevice::OpenError,
         "a pasta /escola/site não existe"},
        {FileProblem::NotAFolder, FileUse::Write, "/escola/site", QFileDevice::OpenError,
         "/escola/site é um arquivo, não uma pasta"},
        {FileProblem::IsAFolder, FileUse::Write, "/escola/Notas.txt", QFileDevice::OpenError,
         "/escola/Notas.txt é uma pasta, não um arquivo"},
        {FileProblem::IsAFolder, FileUse::Read, "/escola/Notas.txt", QFileDevice::OpenError,
         "/escola/Notas.txt é uma pasta, não um arquivo"},
        {FileProblem::Missing, FileUse::Read, "/escola/logo.bmp", QFileDevice::OpenError,
         "o arquivo /escola/logo.bmp não existe"},
        {FileProblem::NoPermission, FileUse::Write, "/escola/site", QFileDevice::OpenError,
         "este usuário do computador não tem permissão para gravar em /escola/site"},
        {FileProblem::NoPermission, FileUse::Read, "/escola/logo.bmp", QFileDevice::OpenError,
         "este usuário do computador não tem permissão para ler /escola/logo.bmp"},
        {FileProblem::ReadOnlyDisk, FileUse::Write, "/media/pendrive", QFileDevice::OpenError,
         "o disco da pasta /media/pendrive só permite leitura"},
        {FileProblem::DiskFull, FileUse::Write, "/escola/Notas.txt", QFileDevice::ResourceError,
         "não há espaço livre no disco para gravar /escola/Notas.txt"},
        {FileProblem::Other, FileUse::Write, "/escola/Notas.txt", QFileDevice::WriteError,
         "o sistema recusou a gravação de /escola/Notas.txt (erro de arquivo 2)"},
        {FileProblem::Other, FileUse::Read, "/escola/logo.bmp", QFileDevice::ReadError,
         "o sistema recusou a leitura de /escola/logo.bmp (erro de arquivo 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString shown = FileProblemText({c.problem, QString::fromUtf8(c.where)}, c.use, c.error);
        EXPECT_EQ(shown.toStdString(), std::string(c.shown));
        EXPECT_EQ(English(shown), "");
    }
}

// What the file system shows after a real failure picks the clause; the system's own words (English)
// reach the log only.
TEST(SystemErrors, RealFileFailuresAreToldByWhatStandsInTheWay) {
    // arquivo.txt is a plain file, so a path through it finds a file where a folder should be.
    // Notas.txt is made a folder, so writing to it finds a folder in the file's place.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(WriteFile(root + "/arquivo.txt", "x"));
    ASSERT_TRUE(QDir().mkpath(root + "/Notas.txt"));
    // The capture must exist before the failures to record their log lines, and it is cleared per
    // case so each check sees only its own.
    test::LogCapture log;

    // For a missing folder the clause names the file's own parent, root/sem/pasta, even though
    // root/sem is already missing.
    const struct {
        const char* name;
        QString path;
        FileUse use;
        QString shown;
    } cases[] = {
        {"missing folder", root + "/sem/pasta/Notas.txt", FileUse::Write,
         QStringLiteral("a pasta %1/sem/pasta não existe").arg(root)},
        {"a file in the folder's place", root + "/arquivo.txt/Notas.txt", FileUse::Write,
         QStringLiteral("%1/arquivo.txt é um arquivo, não uma pasta").arg(root)},
        {"a folder in the file's place", root + "/Notas.txt", FileUse::Write,
         QStringLiteral("%1/Notas.txt é uma pasta, não um arquivo").arg(root)},
        {"missing file", root + "/logo.bmp", FileUse::Read,
         QStringLiteral("o arquivo %1/logo.bmp não existe").arg(root)},
        {"missing folder to read from", root + "/sem/logo.bmp", FileUse::Read,
         QStringLiteral("a pasta %1/sem não existe").arg(root)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const bool write = c.use == FileUse::Write;
        // Written as the program writes (a save file), read as it reads.
        QSaveFile saved(c.path);
        // Both devices are built each time, but only the one matching the use is opened.
        QFile read(c.path);
        const bool opened = write ? saved.open(QIODevice::WriteOnly) : read.open(QIODevice::ReadOnly);
        ASSERT_FALSE(opened);
        const QString shown = write ? FileErrorReason(saved, c.use) : FileErrorReason(read, c.use);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(English(shown), "");
        // The system's own words went to the log for support.
        EXPECT_TRUE(log.text().contains(write ? saved.errorString() : read.errorString())) << log.text().toStdString();
    }

    // A device with no room left: the write fails, not the opening.
    QFile full(QStringLiteral("/dev/full"));
    // /dev/full opens normally and refuses every write for lack of space. Unbuffered sends the
    // write to the device at once instead of at a later flush.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_LT(full.write(QByteArray(4096, 'x')), 4096);
    EXPECT_EQ(FileErrorReason(full, FileUse::Write),
              QStringLiteral("não há espaço livre no disco para gravar /dev/full"));
}

// Each way another program can fail reads as its clause, naming the program; one that does not start
// is told by what stands at its path.
TEST(SystemErrors, EachProcessErrorReadsAsItsPortugueseClause) {
    // This file exists and can be read and written by its owner, but lacks execute permission, so
    // starting it fails for that reason alone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("sem-execucao");
    ASSERT_TRUE(WriteFile(plain, "#!/bin/sh\n"));
    QFile::setPermissions(plain, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A FailedToStart error is told by what stands at the path: nothing there (whether given as a
    // full path or a bare name), a folder, or a file without execute permission. Any other case
    // falls to the generic clause. UnknownError shows its number, 5.
    const struct {
        QProcess::ProcessError error;
        QString program;
        QString shown;
    } cases[] = {
        {QProcess::FailedToStart, "/nao/existe/mariadb-dump", "o programa /nao/existe/mariadb-dump não foi encontrado"},
        {QProcess::FailedToStart, "programa-que-nao-existe", "o programa programa-que-nao-existe não foi encontrado"},
        {QProcess::FailedToStart, dir.path(), dir.path() + " é uma pasta, não um programa"},
        {QProcess::FailedToStart, plain,
         "este usuário do computador não tem permissão para executar o programa " + plain},
        {QProcess::FailedToStart, "/bin/sh", "o programa /bin/sh não pôde ser iniciado"},
        {QProcess::Crashed, "/usr/bin/lp", "o programa /usr/bin/lp foi interrompido antes de terminar"},
        {QProcess::Timedout, "/usr/bin/lp", "o programa /usr/bin/lp não respondeu a tempo"},
        {QProcess::WriteError, "/usr/bin/lp", "não foi possível enviar os dados ao programa /usr/bin/lp"},
        {QProcess::ReadError, "/usr/bin/lp", "não foi possível ler a resposta do programa /usr/bin/lp"},
        {QProcess::UnknownError, "/usr/bin/lp", "o programa /usr/bin/lp falhou (erro de processo 5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const QString shown = ProcessErrorText(c.error, c.program);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(English(shown), "");
    }

    // A real process that does not start: the clause for the user, Qt's words for the log.
    test::LogCapture log;
    QProcess process;
    process.start(plain, {});
    // The five-second wait fails because the process never starts.
    ASSERT_FALSE(process.waitForStarted(5000));
    EXPECT_EQ(ProcessErrorReason(process),
              "este usuário do computador não tem permissão para executar o programa " + plain);
    // Qt's own message for the failure goes to the log, while the user sees only the clause.
    EXPECT_TRUE(log.text().contains(process.errorString())) << log.text().toStdString();
}
