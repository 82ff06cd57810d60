/*
 * Runs outside programs (a calculator and a text editor), downloads and starts support tools,
 * opens web radios and URLs, and registers all of these with ui::ActionRegistry. A menu item
 * reaches a handler here through the registry. For a downloaded tool, the handler first runs
 * prepareTool (its folder and its checksum) and asks the user. A Yes goes to downloadAnnounced and
 * then fetchVerified, and startVerified checks the local file against the SHA-256 checksum again
 * before opening it. Every URL opened goes through a hook that tests can replace.
 */
#include "shell/Utilities.h"

#include "core/Paths.h"
#include "shell/TfrmBackup.h"
#include "shell/TfrmBiblia.h"
#include "shell/TfrmExecutorComando.h"
#include "shell/TfrmInformes.h"
#include "shell/UtilitiesUpdate.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/Session.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessaly::shell {

namespace {

// Function-local static, built on first use and empty by default, so OpenUrl falls back to
// QDesktopServices until SetUrlOpener installs an opener.
UrlOpener& urlOpenerHook() {
    static UrlOpener opener;
    return opener;
}

// ---------------------------------------------------------------- outside programs

QString commandFromSettings(const QString& key, const QStringList& candidates) {
    // A configured command wins even if it is not on the PATH; otherwise the first candidate that
    // findExecutable finds, in list order, is used. An empty result makes the click handlers warn
    // instead of running anything.
    const QString configured = Settings::text(key).trimmed();
    if (!configured.isEmpty()) return configured;
    for (const QString& candidate : candidates)
        if (!QStandardPaths::findExecutable(candidate).isEmpty()) return candidate;
    return {};
}

// Starts a command line ("program parameters"; the program may be double-quoted); the result of the
// start is not reported.
void runCommandLine(const QString& commandLine) {
    // Example: `"/opt/my calc" -x` gives program "/opt/my calc" and parameters "-x", and `kcalc
    // --x` gives "kcalc" and "--x". A quote with no closing one gives the whole rest as the
    // program and no parameters.
    const QString command = commandLine.trimmed();
    QString program;
    QString parameters;
    if (command.startsWith(QLatin1Char('"'))) {
        const int end = command.indexOf(QLatin1Char('"'), 1);
        program = end > 0 ? command.mid(1, end - 1) : command.mid(1);
        parameters = end > 0 ? command.mid(end + 1).trimmed() : QString();
    } else {
        int end = 0;
        while (end < command.size() && !command.at(end).isSpace()) ++end;
        program = command.left(end);
        parameters = command.mid(end).trimmed();
    }
    ui::OpenFileMaximized(program, parameters);
}

// ---------------------------------------------------------------- downloaded tools

QString toolSettingKey(const char* key) { return QString::fromLatin1(key); }

QString shownFolder(const QString& folder) {
    // cleanPath drops any trailing slashes before exactly one is appended, so "/a/b//" is shown as
    // "/a/b/" in native separators.
    return QDir::toNativeSeparators(QDir::cleanPath(folder) + QLatin1Char('/'));
}

// The checksum of the tool; without one, the tool can be neither downloaded nor started.
bool toolChecksum(const SupportTool& tool, QWidget* owner, QString* checksum) {
    *checksum = Settings::text(tool.sha256Key).trimmed();
    // An empty checksum setting stops the tool here, with a warning that names the setting key.
    if (!checksum->isEmpty()) return true;
    ui::Dialogs::warn(QStringLiteral("O programa %1 não pode ser baixado nem executado: falta a soma de verificação "
                                     "(SHA-256) dele nas configurações (%2).")
                          .arg(tool.name, tool.sha256Key),
                      ui::Dialogs::attention(), owner);
    return false;
}

// Callers in this file only compare the result with Done; the other values tell apart the failures
// that have already warned (NoAddress, Mismatch) from Failed, which has not.
enum class Fetch { Done, Failed, Mismatch, NoAddress };

// Downloads the tool beside its working copy and puts it in the copy's place only when it matches
// the checksum; a failed or wrong download leaves the working copy as it was.
Fetch fetchVerified(const SupportTool& tool, const QString& checksum, bool executable, QWidget* owner) {
    const QString url = tool.url();
    if (url.isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("O endereço de download do programa %1 não está configurado (%2).")
                              .arg(tool.name, tool.urlKey),
                          ui::Dialogs::attention(), owner);
        return Fetch::NoAddress;
    }
    const QString file = tool.localFile();
    // The download goes to a side file so that the working copy stays untouched until the new file
    // is verified; a leftover from an earlier attempt is removed first.
    const QString download = file + QStringLiteral(".download");
    QFile::remove(download);
    if (!ui::DownloadFile(url, download)) {
        QFile::remove(download);
        return Fetch::Failed;
    }
    if (!ui::FileMatchesSha256(download, checksum)) {
        QFile::remove(download);
        ui::Dialogs::warn(QStringLiteral("O arquivo baixado não confere com a soma de verificação configurada e foi "
                                         "descartado; nada foi executado."),
                          ui::Dialogs::attention(), owner);
        return Fetch::Mismatch;
    }
    // The working copy steps aside until the new one is in its place, and comes back if it cannot be.
    const QString previous = file + QStringLiteral(".anterior");
    // A stale ".anterior" file is removed first, because QFile::rename returns false when the
    // target already exists.
    QFile::remove(previous);
    const bool hadCopy = QFileInfo::exists(file);
    // If the working copy cannot step aside, the verified download is dropped and the old copy
    // keeps its place.
    if (hadCopy && !QFile::rename(file, previous)) {
        QFile::remove(download);
        return Fetch::Failed;
    }
    if (!QFile::rename(download, file)) {
        QFile::remove(download);
        // The new file could not take the place, so the old copy is renamed back.
        if (hadCopy) QFile::rename(previous, file);
        return Fetch::Failed;
    }
    QFile::remove(previous);
    // Only the executable tools get the owner execute bit; the database tool archive passes false.
    if (executable)
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return Fetch::Done;
}

// The steps every tool shares before its question: its folder, then its checksum (false without one).
bool prepareTool(const SupportTool& tool, QWidget* owner, QString* checksum) {
    // The folder is created even when the checksum then turns out to be missing.
    QDir().mkpath(tool.folder);
    return toolChecksum(tool, owner, checksum);
}

// After Yes: downloads the tool when the internet is there and announces the new copy; without a
// connection says `offline`. True when a verified new copy is in place.
bool downloadAnnounced(const SupportTool& tool, const QString& checksum, bool executable, const QString& offline,
                       QWidget* owner) {
    const QString url = tool.url();
    // The connectivity check runs only with a known URL; an empty one goes on to fetchVerified,
    // which warns that the address is not configured.
    if (!url.isEmpty() && !ui::IsInternetConnected(url)) {
        ui::Dialogs::info(offline, ui::Dialogs::attention(), owner);
        return false;
    }
    if (fetchVerified(tool, checksum, executable, owner) != Fetch::Done) return false;
    ui::Dialogs::info(QStringLiteral("Versão baixada com sucesso.\r\rNa pasta:\r") + shownFolder(tool.folder),
                      ui::Dialogs::attention(), owner);
    return true;
}

// Starts (opens) the tool's file when it is there and matches the checksum. True when started.
bool startVerified(const SupportTool& tool, const QString& checksum, QWidget* owner) {
    const QString file = tool.localFile();
    // A missing file returns false with no message, so a declined or failed download with no
    // earlier copy ends quietly.
    if (!QFileInfo::exists(file)) return false;
    // The checksum is checked again at every start, not only after a download, so a copy changed
    // on disk is refused.
    if (!ui::FileMatchesSha256(file, checksum)) {
        ui::Dialogs::warn(QStringLiteral("O arquivo %1 não confere com a soma de verificação configurada e não será "
                                         "executado.")
                              .arg(QDir::toNativeSeparators(file)),
                          ui::Dialogs::attention(), owner);
        return false;
    }
    ui::OpenFileMaximized(file);
    return true;
}

// ---------------------------------------------------------------- radios

struct Radio {
    const char* item;
    const char* address;
};

// Stations of each kind in the directory of web radios (a setting per item replaces the address).
const Radio kRadios[] = {
    {"Msicasanos70e801", "https://tunein.com/search/?query=anos%2070%2080"},
    {"MPB1", "https://tunein.com/search/?query=MPB"},
    {"FlashBack1", "https://tunein.com/search/?query=flashback"},
    {"MsicasAnos801", "https://tunein.com/search/?query=anos%2080"},
    {"Romnticas1", "https://tunein.com/search/?query=rom%C3%A2nticas"},
    {"Romnticas21", "https://tunein.com/search/?query=love%20songs"},
    {"rilhaSonoradeFilmes1", "https://tunein.com/search/?query=soundtracks"},
    {"Beatles1", "https://tunein.com/search/?query=beatles"},
    {"Relaxante1", "https://tunein.com/search/?query=relax"},
    {"MsicaSertaneja1", "https://tunein.com/search/?query=sertanejo"},
    {"opHits1", "https://tunein.com/search/?query=top%20hits"},
    {"IURDTV1", "https://www.youtube.com/results?search_query=IURD+TV"},
};

}  // namespace

// ---------------------------------------------------------------- outside programs

QString CalculatorCommand() {
    return commandFromSettings(
        QStringLiteral("programas/calculadora"),
        {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
         QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")});
}

QString TextEditorCommand() {
    return commandFromSettings(QStringLiteral("programas/editor_texto"),
                               {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kwrite"),
                                QStringLiteral("kate"), QStringLiteral("mousepad"), QStringLiteral("pluma"),
                                QStringLiteral("xed"), QStringLiteral("featherpad"), QStringLiteral("leafpad")});
}

void Calculadora1Click(QWidget* owner) {
    const QString command = CalculatorCommand();
    if (command.isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("Nenhuma calculadora foi encontrada neste computador. Informe o programa nas "
                                         "configurações (programas/calculadora)."),
                          ui::Dialogs::attention(), owner);
        return;
    }
    runCommandLine(command);
}

void Word1Click(QWidget* owner) {
    const QString command = TextEditorCommand();
    if (command.isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("Nenhum editor de texto foi encontrado neste computador. Informe o programa "
                                         "nas configurações (programas/editor_texto)."),
                          ui::Dialogs::attention(), owner);
        return;
    }
    runCommandLine(command);
}

// ---------------------------------------------------------------- downloaded tools

QString DownloadServer() {
    QString server = Settings::text(QStringLiteral("suporte/servidor_download")).trimmed();
    while (server.endsWith(QLatin1Char('/'))) server.chop(1);
    return server;
}

QString SupportTool::url() const {
    const QString configured = Settings::text(urlKey).trimmed();
    // An explicit URL setting takes precedence; otherwise server plus path; an empty result when
    // neither is configured.
    if (!configured.isEmpty()) return configured;
    const QString server = DownloadServer();
    return server.isEmpty() ? QString() : server + serverPath;
}

QString SupportTool::localFile() const {
    QString name = QUrl(url()).fileName();
    if (name.isEmpty()) name = QFileInfo(serverPath).fileName();
    return folder + QLatin1Char('/') + name;
}

SupportTool AnyDeskTool() {
    return {QStringLiteral("AnyDesk"), toolSettingKey("suporte/url_anydesk"), toolSettingKey("suporte/sha256_anydesk"),
            QStringLiteral("/sistema/AnyDesk.exe"), ui::RemoteSupportFolder()};
}

SupportTool LumoraTool() {
    return {QStringLiteral("Acesso Lumora"), toolSettingKey("suporte/url_lumora"),
            toolSettingKey("suporte/sha256_lumora"), QStringLiteral("/sistema/Ostravin.exe"),
            WorkFolder() + QStringLiteral("/Lumora")};
}

SupportTool DatabaseToolArchive() {
    return {QStringLiteral("de Conexão com o Banco de Dados"), toolSettingKey("suporte/url_conexao_banco"),
            toolSettingKey("suporte/sha256_conexao_banco"),
            QStringLiteral("/sistema/ToadforMySQL_Freeware_6.0.1.1723.zip"), ui::RemoteSupportFolder()};
}

void DownloadAmmyAdmin1Click(QWidget* owner) {
    const SupportTool tool = AnyDeskTool();
    QString checksum;
    if (!prepareTool(tool, owner, &checksum)) return;
    if (ui::Dialogs::ask(QStringLiteral("Deseja baixar o programa AnyDesk?"), ui::Dialogs::attention(), owner))
        downloadAnnounced(tool, checksum, true, QStringLiteral("Não conectividade com a internet"), owner);
    // The start is tried whether the user answered No or the download failed, so an earlier
    // verified copy still opens.
    startVerified(tool, checksum, owner);
}

void DownloadAcessoLumora1Click(QWidget* owner) {
    const SupportTool tool = LumoraTool();
    QString checksum;
    if (!prepareTool(tool, owner, &checksum)) return;
    const QString file = tool.localFile();
    // The question comes only when there is no usable copy; a copy that matches the checksum is
    // started without asking.
    if (!QFileInfo::exists(file) || !ui::FileMatchesSha256(file, checksum)) {
        if (!ui::Dialogs::ask(QStringLiteral("Deseja baixar o Acesso Lumora?"), ui::Dialogs::attention(), owner))
            return;
        if (downloadAnnounced(tool, checksum, true, QStringLiteral("Não há conectividade com a internet"), owner)) {
            // The alert sound is a companion file; its download may fail without consequence.
            QString sound = Settings::text(QStringLiteral("suporte/url_alerta")).trimmed();
            // The alert sound's URL is its own setting, else the download server's path. Its
            // download result is ignored and it is not verified.
            if (sound.isEmpty() && !DownloadServer().isEmpty())
                sound = DownloadServer() + QStringLiteral("/sistema/Alerta.wav");
            if (!sound.isEmpty()) ui::DownloadFile(sound, tool.folder + QStringLiteral("/Alerta.wav"));
            // The tool's folder is opened after a verified download, before startVerified runs the
            // tool.
            ui::OpenFileMaximized(tool.folder);
        }
    }
    startVerified(tool, checksum, owner);
}

void ConexocomoBancodeDados1Click(QWidget* owner) {
    const SupportTool tool = DatabaseToolArchive();
    QString checksum;
    if (!prepareTool(tool, owner, &checksum)) return;
    // No starts whatever copy is already there. Yes only downloads the archive, with no execute
    // bit, and starts nothing.
    if (!ui::Dialogs::ask(QStringLiteral("Deseja baixar o programa de Conexão com o Banco de Dados?"),
                          ui::Dialogs::attention(), owner)) {
        startVerified(tool, checksum, owner);
        return;
    }
    // The archive is opened by the user afterwards, not here.
    downloadAnnounced(tool, checksum, false, QStringLiteral("Não conectividade com a internet"), owner);
}

// ---------------------------------------------------------------- radios

QStringList RadioItems() {
    QStringList items;
    for (const Radio& radio : kRadios) items << QString::fromLatin1(radio.item);
    return items;
}

// Linear search of the table. The setting "radios/<item>" replaces the table's address, and an
// unknown item returns empty, which OpenRadio then ignores.
QString RadioAddress(const QString& item) {
    for (const Radio& radio : kRadios)
        if (item == QLatin1String(radio.item))
            return Settings::text(QStringLiteral("radios/") + item, QString::fromLatin1(radio.address)).trimmed();
    return {};
}

void OpenRadio(const QString& item) {
    const QString address = RadioAddress(item);
    // fromEncoded is used because the addresses are already percent-encoded, as in
    // "anos%2070%2080".
    if (!address.isEmpty()) OpenUrl(QUrl::fromEncoded(address.toUtf8()));
}

// ---------------------------------------------------------------- browser

UrlOpener SetUrlOpener(UrlOpener opener) {
    // The previous opener is returned so a caller can put it back; installing an empty opener
    // restores the desktop behaviour.
    UrlOpener previous = std::move(urlOpenerHook());
    urlOpenerHook() = std::move(opener);
    return previous;
}

void OpenUrl(const QUrl& url) {
    if (urlOpenerHook()) {
        urlOpenerHook()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

// ---------------------------------------------------------------- registration

void RegisterUtilities() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow(QStringLiteral("TfrmBackup"), [](QWidget* owner) { return new TfrmBackup(owner); });
    // The executor exists for the administrator alone; for anybody else there is no window to open.
    ActionRegistry::registerWindow(QStringLiteral("TfrmExecutorComando"), [](QWidget* owner) -> QDialog* {
        // For any user code other than "1" the factory returns nullptr instead of a window.
        if (ui::Session::CurrentUserCode() != QLatin1String("1")) return nullptr;
        return new TfrmExecutorComando(owner);
    });
    ActionRegistry::registerWindow(QStringLiteral("TfrmBiblia"), [](QWidget* owner) { return new TfrmBiblia(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmInformes"),
                                   [](QWidget* owner) { return new TfrmInformes(owner); });

    ActionRegistry::registerHandler(QStringLiteral("Calculadora1"), &Calculadora1Click);
    ActionRegistry::registerHandler(QStringLiteral("Word1"), &Word1Click);
    ActionRegistry::registerHandler(QStringLiteral("AtualizaBancodeDados1"), &AtualizaBancodeDados1Click);
    ActionRegistry::registerHandler(QStringLiteral("DownloadAmmyAdmin1"), &DownloadAmmyAdmin1Click);
    ActionRegistry::registerHandler(QStringLiteral("DownloadAcessoLumora1"), &DownloadAcessoLumora1Click);
    ActionRegistry::registerHandler(QStringLiteral("ConexocomoBancodeDados1"), &ConexocomoBancodeDados1Click);
    // Each radio item is registered under its own name, capturing the item by value so each
    // handler opens its own station.
    for (const QString& item : RadioItems())
        ActionRegistry::registerHandler(item, [item](QWidget*) { OpenRadio(item); });
}

}  // namespace tessaly::shell
