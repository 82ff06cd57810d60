/*
 * Tests the ui helpers: grid value formatting, file download with SHA-256 checks, the remote
 * support launcher and scripted dialogs. The helpers in the anonymous namespace write and read
 * files in temporary directories and build file URLs, so downloads and connectivity checks run
 * without a network. RemoteSupportTest points the work directory and the settings file at a
 * temporary directory and swaps the file opener for one that records each started file. TearDown
 * puts back all three. ScriptedDialogs records every dialog shown and answers from the replies
 * queued on it.
 */
#include "core/Paths.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/ScriptedDialogs.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::ui;

namespace {

// Parent folders are made first so nested paths can be written; a failed ASSERT here returns from
// this helper only, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// An unopenable file yields an empty array, so a missing file compares equal to empty contents.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Lowercase hex digest, used to configure the checksum the remote support tool must match.
QString sha(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A file URL lets DownloadFile and IsInternetConnected be exercised on local files.
QString fileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(); }

}  // namespace

TEST(GridFormats, MoneyDatesAndCodes) {
    struct Case {
        QVariant value;
        QString money;
    } money[] = {
        {QVariant(QStringLiteral("1234.56")), "1.234,56"},
        {QVariant(QStringLiteral("-1234.5")), "-1.234,50"},
        {QVariant(QStringLiteral("0")), "0,00"},
        {QVariant(QStringLiteral("1234567.89")), "1.234.567,89"},
        {QVariant(0.005), "0,01"},
        {QVariant(-0.5), "-0,50"},
        {QVariant(qlonglong(12)), "12,00"},
        {QVariant(), ""},
    };
    // The streamed value names the failing case.
    for (const Case& c : money) EXPECT_EQ(FormatMoney(c.value), c.money) << c.value.toString().toStdString();

    // Dates show as day/month/year whether given as a QDate, a QDateTime or an ISO string.
    EXPECT_EQ(FormatDate(QDate(2024, 2, 5)), "05/02/2024");
    EXPECT_EQ(FormatDate(QDateTime(QDate(2023, 12, 31), QTime(10, 30))), "31/12/2023");
    EXPECT_EQ(FormatDate(QStringLiteral("2024-02-29")), "29/02/2024");
    EXPECT_EQ(FormatDate(QVariant()), "");
    EXPECT_EQ(FormatDateTime(QDateTime(QDate(2024, 2, 5), QTime(8, 5, 9))), "05/02/2024 08:05:09");
    // As the driver hands a DATETIME stored in an hour the local clock skipped (America/Sao_Paulo).
    EXPECT_EQ(FormatDateTime(QDateTime::fromString("2017-10-15T00:30:00", Qt::ISODate)), "15/10/2017 00:30:00");
    // The same time as text must come out unchanged, with no shift for the skipped hour.
    EXPECT_EQ(FormatDateTime(QStringLiteral("2017-10-15 00:30:00")), "15/10/2017 00:30:00");
    // The picture's length sets the zero padding (7 becomes "0007"); a longer value such as
    // "123456" is not cut.
    EXPECT_EQ(FormatCode(7, "0000"), "0007");
    EXPECT_EQ(FormatCode(QStringLiteral("123456"), "0000"), "123456");
    EXPECT_EQ(FormatCode(QVariant(), "0000"), "");
}

// Decimals with a comma: by a display format, or in the general number format (15 significant digits,
// rounded half away from zero, no trailing zeros).
TEST(GridFormats, Decimals) {
    // An empty picture selects the general format: "75.438596491228070" keeps 15 significant
    // digits, 75,4385964912281, and "9.999999999999999999" rounds up to "10".
    const struct {
        QVariant value;
        const char* picture;
        const char* shown;
    } cases[] = {
        {QStringLiteral("2.0000"), "##,##0.0000", "2,0000"},
        {QStringLiteral("1234567.5"), "##,##0.00", "1.234.567,50"},
        {QStringLiteral("-0.125"), "0.00", "-0,13"},
        {QStringLiteral("1234.5"), "0", "1235"},
        {QStringLiteral("63.385800000000000"), "", "63,3858"},
        {QStringLiteral("75.438596491228070"), "", "75,4385964912281"},
        {QStringLiteral("12345.678901234567890"), "", "12345,6789012346"},
        {QStringLiteral("9.999999999999999999"), "", "10"},
        {QStringLiteral("-99.9999999999999999"), "", "-100"},
        {QStringLiteral("0.000012345678901234567"), "", "0,0000123456789012346"},
        {QStringLiteral("-100.000000000000000"), "", "-100"},
        {QStringLiteral("-0.0000"), "", "0"},
        {QStringLiteral("1234567.000000000000000"), "", "1234567"},
        {63.3858, "", "63,3858"},
        {QVariant(), "", ""},
        {QVariant(), "##,##0.00", ""},
        {QStringLiteral("abc"), "", "abc"},
    };
    // Each failure reports both the value and the picture.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDecimal(c.value, QString::fromLatin1(c.picture)), QString::fromLatin1(c.shown))
            << c.value.toString().toStdString() << " " << c.picture;
}

// Covers a successful download and several kinds of failure against the same target.
TEST(Download, WritesTheFileAndKeepsTheOldCopyOnFailure) {
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin");
    const QString target = dir.filePath("sub/target.bin");
    writeFile(source, QByteArray("new contents"));

    // The "sub" folder does not exist yet, so DownloadFile must create it.
    EXPECT_TRUE(DownloadFile(fileUrl(source), target));
    EXPECT_EQ(readFile(target), QByteArray("new contents"));

    // A failed transfer leaves the working copy as it was, and no stray file beside it.
    writeFile(target, QByteArray("working copy"));
    // Failing sources: a missing local file, a refused loopback port, an empty URL and an
    // unsupported scheme.
    EXPECT_FALSE(DownloadFile(fileUrl(dir.filePath("missing.bin")), target));
    EXPECT_FALSE(DownloadFile("http://127.0.0.1:1/AA_v3.exe", target));
    EXPECT_FALSE(DownloadFile("", target));
    EXPECT_FALSE(DownloadFile("gopher://example/x", target));
    EXPECT_EQ(readFile(target), QByteArray("working copy"));
    // Only the target is left in the folder, so no partial or temporary file remains after a
    // failure.
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::Files), QStringList{"target.bin"});
}

TEST(Download, ChecksumsAndConnectivity) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    writeFile(path, QByteArray("abc"));
    // Digest of the three bytes "abc" written above.
    const QString expected = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(FileSha256(path), expected);
    // Matching ignores letter case and surrounding spaces.
    EXPECT_TRUE(FileMatchesSha256(path, expected.toUpper()));
    EXPECT_TRUE(FileMatchesSha256(path, "  " + expected + " "));
    EXPECT_FALSE(FileMatchesSha256(path, ""));
    EXPECT_FALSE(FileMatchesSha256(path, QString(64, '0')));
    // A missing file never matches, and its digest is an empty string.
    EXPECT_FALSE(FileMatchesSha256(dir.filePath("none"), expected));
    EXPECT_EQ(FileSha256(dir.filePath("none")), "");

    // A reachable URL counts as connected; a refused loopback port does not.
    EXPECT_TRUE(IsInternetConnected(fileUrl(path)));
    EXPECT_FALSE(IsInternetConnected("http://127.0.0.1:1/"));
}

// The F12 tool: downloaded only on request, verified against the configured checksum, never run
// without one.
class RemoteSupportTest : public ::testing::Test {
protected:
    // The old work directory is read before it is overwritten so TearDown can restore it; the
    // opener records starts instead of launching anything.
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        oldWorkdir = qgetenv("TESSALY_WORKDIR");
        qputenv("TESSALY_WORKDIR", work.path().toUtf8());
        Settings::useFile(work.filePath("tessaly.ini"));
        // The served copy of the tool is the download source that configure points at.
        writeFile(work.filePath("server/AA_v3.exe"), tool);
        previous = SetFileOpener([this](const QString& file, const QString&) { started << file; });
    }
    void TearDown() override {
        SetFileOpener(previous);
        Settings::useFile({});
        qputenv("TESSALY_WORKDIR", oldWorkdir);
    }
    // The URL names the local served copy; the checksum decides whether a file may run.
    void configure(const QString& checksum) {
        Settings::setValue("suporte/url_ammy", fileUrl(work.filePath("server/AA_v3.exe")));
        Settings::setValue("suporte/sha256_ammy", checksum);
    }

    QTemporaryDir work;
    QByteArray oldWorkdir;
    // The same bytes are served, hashed and compared against the downloaded copy.
    QByteArray tool = "remote support tool";
    QStringList started;
    FileOpener previous;
};

// With no checksum configured, even a present copy is not started, and one warning naming SHA-256
// is shown.
TEST_F(RemoteSupportTest, WithoutChecksumNothingRuns) {
    configure("");
    writeFile(RemoteSupportFile(), tool);
    ScriptedDialogs dialogs;
    RemoteSupport();
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, DialogKind::Warning);
    EXPECT_TRUE(dialogs.last().text.contains("SHA-256"));
}

// A copy matching the checksum starts with no dialog at all.
TEST_F(RemoteSupportTest, AVerifiedCopyStartsAtOnce) {
    configure(sha(tool));
    writeFile(RemoteSupportFile(), tool);
    ScriptedDialogs dialogs;
    RemoteSupport();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(started, QStringList{RemoteSupportFile()});
}

// Declining downloads nothing but still leaves the folder created; accepting shows the question,
// then a success message with the native folder path, and starts the copy.
TEST_F(RemoteSupportTest, DownloadOnYesThenStart) {
    configure(sha(tool));
    {
        ScriptedDialogs dialogs;
        dialogs.answerNo();
        RemoteSupport();
        EXPECT_EQ(dialogs.texts(), QStringList{"Deseja baixar o programa Ammy Admin?"});
        EXPECT_EQ(dialogs.last().caption, "Atenção");
        EXPECT_FALSE(QFile::exists(RemoteSupportFile()));
        EXPECT_TRUE(started.isEmpty());
        EXPECT_TRUE(QDir(RemoteSupportFolder()).exists());
    }
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    RemoteSupport();
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.shown()[1].text,
              "Versão baixada com sucesso.\r\rNa pasta:\r" + QDir::toNativeSeparators(RemoteSupportFolder()));
    EXPECT_EQ(readFile(RemoteSupportFile()), tool);
    EXPECT_EQ(started, QStringList{RemoteSupportFile()});
}

// A mismatching copy is offered again; the download also mismatches, so it is deleted, not
// started, and a warning follows.
TEST_F(RemoteSupportTest, ATamperedFileIsNeverRun) {
    configure(sha("another build"));
    writeFile(RemoteSupportFile(), tool);  // present but not the configured one: offered again
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    RemoteSupport();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(QFile::exists(RemoteSupportFile()));  // the download did not match: discarded
    EXPECT_EQ(dialogs.last().kind, DialogKind::Warning);
}

TEST_F(RemoteSupportTest, NoConnection) {
    configure(sha(tool));
    // Overriding the URL after configure sends the download to a refused port.
    Settings::setValue("suporte/url_ammy", "http://127.0.0.1:1/sistema/AA_v3.exe");
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    RemoteSupport();
    EXPECT_EQ(dialogs.last().text, "Não há conectividade com a internet");
    EXPECT_EQ(dialogs.last().kind, DialogKind::Information);
    EXPECT_TRUE(started.isEmpty());
}

// Queued answers are used in order; info uses none.
TEST(Dialogs, ScriptedAnswersAreRecorded) {
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    dialogs.answerInput("segredo");
    Dialogs::info("Registro salvo com sucesso.", Dialogs::attention());
    EXPECT_TRUE(Dialogs::ask("Deseja realmente sair?"));
    EXPECT_EQ(Dialogs::input("Senha", "Digite a senha:", {}, true), std::optional<QString>("segredo"));
    // With the queue empty, ask returns false and counts as unanswered.
    EXPECT_FALSE(Dialogs::ask("Outra pergunta?"));  // nothing queued: No
    ASSERT_EQ(dialogs.count(), 4);
    EXPECT_EQ(dialogs.shown()[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.shown()[0].caption, "Atenção");
    EXPECT_EQ(dialogs.shown()[1].caption, "Pergunta");
    EXPECT_EQ(dialogs.shown()[2].kind, DialogKind::Password);
    EXPECT_EQ(dialogs.unanswered(), 1);
    // "\r" and "\r\n" both become "\n" for display.
    EXPECT_EQ(Dialogs::displayText("a\r\rb\r\nc"), "a\n\nb\nc");
}
