#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace tessaly::shell {

// The Utilities menu of the main window ("Utilitários", "Sobre" > "Sistema" and the "AnyDesk" tool
// button): the outside programs, the downloaded support tools, the web radios, the database update
// and the windows of the menu.
//
// The program calls RegisterUtilities() once at start, before the main window is built; the main
// window then runs each entry through ui::ActionRegistry::trigger (which applies the backup host
// guard and the administrator rule of "Executor de Comando").
void RegisterUtilities();

// ---- outside programs
// "Calculadora" and "Bloco de Notas": the command of the setting "programas/calculadora"
// ("programas/editor_texto"), or the first calculator (text editor) installed on this machine.
// Empty when there is none.
QString CalculatorCommand();
QString TextEditorCommand();
void Calculadora1Click(QWidget* owner);
void Word1Click(QWidget* owner);

// ---- downloaded support tools
// Each tool is downloaded from the address of its setting and started (or opened) only when the
// file matches the SHA-256 of its setting; a download is written beside the working copy and
// replaces it only once it has been verified, so a failed or wrong download never costs the copy
// that was there. Without a checksum in the settings nothing is downloaded or started.
struct SupportTool {
    QString name;               // "AnyDesk"
    QString urlKey;             // setting with the download address ("suporte/url_anydesk")
    QString sha256Key;          // setting with the file's SHA-256 ("suporte/sha256_anydesk")
    QString serverPath;         // path on the vendor's server when the address is not set ("/sistema/AnyDesk.exe")
    QString folder;             // local folder
    QString url() const;        // the address to download from; empty when none is configured
    QString localFile() const;  // folder + the file name of the address
};
SupportTool AnyDeskTool();          // work folder + "/ATUALIZACAO"
SupportTool LumoraTool();           // work folder + "/Lumora"
SupportTool DatabaseToolArchive();  // work folder + "/ATUALIZACAO", a zip archive
// The vendor's download server (setting "suporte/servidor_download"), without a closing "/".
QString DownloadServer();

void DownloadAmmyAdmin1Click(QWidget* owner);  // also the "AnyDesk" tool button
void DownloadAcessoLumora1Click(QWidget* owner);
void ConexocomoBancodeDados1Click(QWidget* owner);

// ---- web radios
// The menu items of "Rádios", in menu order, and the address each opens (setting "radios/" + item).
QStringList RadioItems();
QString RadioAddress(const QString& item);
void OpenRadio(const QString& item);

// ---- the default web browser (radios and the address map); tests capture the addresses.
using UrlOpener = std::function<void(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);  // nullptr: the real browser. Returns the previous one.
void OpenUrl(const QUrl& url);

}  // namespace tessaly::shell
