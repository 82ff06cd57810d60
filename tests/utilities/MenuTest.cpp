/*
 * Tests the utilities menu against a fixture that records dialog texts, opened programs or paths,
 * and browser URLs instead of showing or starting anything. Tools are published as files in a
 * scratch "server" folder, with a file URL and a SHA-256 in Settings. The handlers download them
 * into work()/ATUALIZACAO or work()/Lumora, check them against that checksum and start them. Each
 * test sets settings and the canned yes/no answer, triggers an action by name or calls its click
 * handler, then compares the recorded lists.
 */
#include "UtilitiesFixture.h"

#include "ui/ActionRegistry.h"

#include <QSet>

using namespace tessaly;
using utilitiestest::UtilitiesSuite;

namespace {
// Start of the dialog that announces a finished download; the tests append the target folder in
// native separators with a trailing separator.
const QString kDownloaded = QString::fromUtf8("Versão baixada com sucesso.\r\rNa pasta:\r");
}

class UtilitiesMenu : public UtilitiesSuite {
protected:
    // Publishes a tool on the "server" (a local folder) and configures its address and checksum.
    QString publish(const QString& urlKey, const QString& shaKey, const QString& name, const QByteArray& bytes,
                    const QByteArray& expected = {}) {
        const QString path = writeFile("servidor/sistema/" + name, bytes);
        Settings::setValue(urlKey, fileUrl(path));
        // When `expected` is given, the checksum is of those bytes rather than the file written,
        // so a download of `bytes` will not match.
        Settings::setValue(shaKey, sha256(expected.isEmpty() ? bytes : expected));
        return path;
    }
    // Folder where the downloaded support tools land.
    QString atualizacao() const { return work() + "/ATUALIZACAO"; }
};

TEST_F(UtilitiesMenu, EveryEntryOfTheMenuRunsSomething) {
    for (const char* item :
         {"Backup1", "Calculadora1", "Word1", "AtualizaBancodeDados1", "DownloadAmmyAdmin1", "DownloadAcessoLumora1",
          "ConexocomoBancodeDados1", "ExecutordeComando1", "Sistema1", "OpBiblia", "Msicasanos70e801", "IURDTV1"}) {
        const ui::ActionDef* def = ui::ActionRegistry::find(item);
        // ASSERT stops the test at the first unknown name, so isBuilt is never given a null
        // definition.
        ASSERT_NE(def, nullptr) << item;
        EXPECT_TRUE(ui::ActionRegistry::isBuilt(*def)) << item;
    }
}

TEST_F(UtilitiesMenu, RadiosOpenTheirStationsInTheBrowser) {
    const QStringList items = shell::RadioItems();
    ASSERT_EQ(items.size(), 12);
    // Overrides one station's address; the other eleven keep theirs.
    Settings::setValue("radios/Beatles1", "https://radio.example/beatles");
    for (const QString& item : items) EXPECT_TRUE(ui::ActionRegistry::trigger(item, nullptr)) << item.toStdString();
    // One URL per triggered item, in trigger order, which is why the index of "Beatles1" in
    // `items` finds its URL.
    ASSERT_EQ(urls.size(), 12);
    QSet<QString> distinct;
    for (const QUrl& url : urls) {
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), "https");
        distinct.insert(url.toString());
    }
    EXPECT_EQ(distinct.size(), 12);
    EXPECT_EQ(urls.at(items.indexOf("Beatles1")).toString(), "https://radio.example/beatles");
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(UtilitiesMenu, CalculatorAndTextEditorAreCommandsOfTheSettings) {
    // The quoted program path contains a space; the recorded command shows the quotes removed and
    // the argument kept.
    Settings::setValue("programas/calculadora", "\"/opt/calc dir/calc\" --simples");
    Settings::setValue("programas/editor_texto", "mousepad");
    EXPECT_TRUE(ui::ActionRegistry::trigger("Calculadora1", nullptr));
    EXPECT_TRUE(ui::ActionRegistry::trigger("Word1", nullptr));
    EXPECT_EQ(opened, (QStringList{"/opt/calc dir/calc --simples", "mousepad"}));

    // Nothing configured and nothing installed: said, not silently ignored.
    Settings::setValue("programas/calculadora", "");
    const QByteArray path = qgetenv("PATH");
    // PATH points at the scratch folder so no calculator can be found; it is restored right after
    // the call, before any check.
    qputenv("PATH", scratch().toUtf8());
    opened.clear();
    shell::Calculadora1Click(nullptr);
    qputenv("PATH", path);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dialogs.last().text.startsWith(QString::fromUtf8("Nenhuma calculadora foi encontrada")));
}

TEST_F(UtilitiesMenu, AnyDeskIsStartedOnlyWhenItMatchesItsChecksum) {
    const QString tool = atualizacao() + "/AnyDesk.exe";

    // Without a checksum nothing is downloaded or started.
    Settings::setValue("suporte/url_anydesk", fileUrl(scratch() + "/x/AnyDesk.exe"));
    // URL configured but no checksum: the dialog names the missing setting and nothing starts.
    shell::DownloadAmmyAdmin1Click(nullptr);
    EXPECT_TRUE(dialogs.last().text.contains("suporte/sha256_anydesk"));
    EXPECT_TRUE(opened.isEmpty());

    // Yes: downloaded, verified, announced, started.
    publish("suporte/url_anydesk", "suporte/sha256_anydesk", "AnyDesk.exe", "anydesk v1");
    dialogs.clear();
    // The next question is answered yes.
    dialogs.answerYes();
    EXPECT_TRUE(ui::ActionRegistry::trigger("DownloadAmmyAdmin1", nullptr));
    EXPECT_EQ(dialogs.texts(), (QStringList{"Deseja baixar o programa AnyDesk?",
                                            kDownloaded + QDir::toNativeSeparators(atualizacao() + "/")}));
    EXPECT_EQ(readFile(tool), "anydesk v1");
    EXPECT_EQ(opened, QStringList{tool});

    // No: the copy there is started without a download.
    dialogs.clear();
    opened.clear();
    dialogs.answerNo();
    shell::DownloadAmmyAdmin1Click(nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{"Deseja baixar o programa AnyDesk?"});
    EXPECT_EQ(opened, QStringList{tool});

    // A download that is not the expected file is discarded; the working copy stays and is the one started.
    publish("suporte/url_anydesk", "suporte/sha256_anydesk", "AnyDesk.exe", "tampered", "anydesk v1");
    dialogs.clear();
    opened.clear();
    dialogs.answerYes();
    shell::DownloadAmmyAdmin1Click(nullptr);
    EXPECT_TRUE(
        dialogs.contains(QString::fromUtf8("O arquivo baixado não confere com a soma de verificação "
                                           "configurada e foi descartado; nada foi executado.")));
    EXPECT_FALSE(dialogs.texts().join("|").contains(kDownloaded));
    EXPECT_EQ(readFile(tool), "anydesk v1");
    EXPECT_EQ(opened, QStringList{tool});

    // A copy changed on disk is not started.
    writeFile("work/ATUALIZACAO/AnyDesk.exe", "changed");
    dialogs.clear();
    opened.clear();
    dialogs.answerNo();
    shell::DownloadAmmyAdmin1Click(nullptr);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8("não confere com a soma de verificação")));
}

TEST_F(UtilitiesMenu, TheVendorsClientPresentStartsWithoutAQuestion) {
    const QString folder = work() + "/Lumora";
    publish("suporte/url_lumora", "suporte/sha256_lumora", "Ostravin.exe", "cliente");
    // The alert sound has a URL but no checksum of its own.
    Settings::setValue("suporte/url_alerta", fileUrl(writeFile("servidor/sistema/Alerta.wav", "som")));

    // Missing: asked, downloaded with its sound, the folder shown, then started.
    dialogs.answerYes();
    shell::DownloadAcessoLumora1Click(nullptr);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"Deseja baixar o Acesso Lumora?", kDownloaded + QDir::toNativeSeparators(folder + "/")}));
    EXPECT_EQ(readFile(folder + "/Alerta.wav"), "som");
    // The folder is opened before the client is started.
    EXPECT_EQ(opened, (QStringList{folder, folder + "/Ostravin.exe"}));

    // Present: started, nothing asked.
    dialogs.clear();
    opened.clear();
    shell::DownloadAcessoLumora1Click(nullptr);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(opened, QStringList{folder + "/Ostravin.exe"});
}

TEST_F(UtilitiesMenu, TheDatabaseToolArchiveIsDownloadedButNotOpened) {
    const QString archive = atualizacao() + "/ToadforMySQL_Freeware_6.0.1.1723.zip";
    // Base address the handler builds the archive URL from; the archive is written under the
    // server's sistema folder.
    Settings::setValue("suporte/servidor_download", fileUrl(scratch() + "/servidor") + "/");
    writeFile("servidor/sistema/ToadforMySQL_Freeware_6.0.1.1723.zip", "zip");
    Settings::setValue("suporte/sha256_conexao_banco", sha256("zip"));
    dialogs.answerYes();
    shell::ConexocomoBancodeDados1Click(nullptr);
    EXPECT_EQ(dialogs.last().text, kDownloaded + QDir::toNativeSeparators(atualizacao() + "/"));
    EXPECT_EQ(readFile(archive), "zip");
    // The archive is only saved, never opened, after a download.
    EXPECT_TRUE(opened.isEmpty());

    // No: the archive there is opened.
    dialogs.answerNo();
    shell::ConexocomoBancodeDados1Click(nullptr);
    EXPECT_EQ(opened, QStringList{archive});
}
