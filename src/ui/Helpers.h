#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;
class QDate;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace tessaly::ui {

// ---- edit boxes

// What is typed turns upper (lower) case as the box takes it: one key changes the text once, already
// converted (one textEdited and one textChanged, both with the converted text), and the cursor stays
// where it was. Text the program puts in the box is shown converted too (ShownValue.h: how a window
// writes back a stored value it showed so). A validator the box already has keeps its rule; one set
// afterwards replaces the conversion. AsTyped stops converting.
enum class LetterCase { AsTyped, Upper, Lower };
void SetLetterCase(QLineEdit* edit, LetterCase letterCase);
void TypeInUpperCase(QLineEdit* edit);
void TypeInLowerCase(QLineEdit* edit);
// The box takes at most `characters` characters, counted as a text column of the database counts them:
// a character outside the 16-bit plane (an emoji, a rare ideograph) is one, where
// QLineEdit::setMaxLength counts it as two and cuts the text the box shows. A key or a paste that would
// pass the limit is not taken. A text the program puts in the box is shown whole, even a longer one. A
// validator the box already has keeps its rule; one set afterwards replaces the limit.
void LimitCharacters(QLineEdit* edit, int characters);
// The characters of `text` as a text column counts them (code points).
int CharacterCount(const QString& text);
// A date box "dd/mm/yyyy" (mask "99/99/9999") holding `date`.
QLineEdit* NewDateBox(QWidget* parent, const QString& objectName, const QDate& date);

// ---- labels

// An empty label in bold (and `pointsMore` points larger) that shows a value of the window.
QLabel* NewBoldLabel(QWidget* parent, const QString& objectName, int pointsMore = 0);

// ---- downloads and outside programs

// True when the network answers: a HEAD request to `probeUrl` (default: the setting
// "internet/url_teste", "https://www.google.com") gets any answer within a few seconds.
bool IsInternetConnected(const QString& probeUrl = {});

// Downloads `url` to `path` (http, https, or file for tests). The file is written beside the target
// and renamed over it only when the whole transfer succeeded, so a failed download leaves an
// existing copy as it was. False on any failure; never throws.
bool DownloadFile(const QString& url, const QString& path);

// SHA-256 of a file as lower-case hex; empty when the file cannot be read.
QString FileSha256(const QString& path);
// True when the file's SHA-256 equals `expectedHex` (case and blanks ignored); false when
// `expectedHex` is empty.
bool FileMatchesSha256(const QString& path, const QString& expectedHex);

// Starts a program or opens a document with its program; `parameters` split like a command line.
// File and parameters are cut to 1024 characters. The result is not reported.
void OpenFileMaximized(const QString& file, const QString& parameters = {});
// Tests replace the starter (nullptr: the real one). Returns the previous one.
using FileOpener = std::function<void(const QString& file, const QString& parameters)>;
FileOpener SetFileOpener(FileOpener opener);

// F12 of every window: the remote-support tool (work folder + "/ATUALIZACAO/AA_v3.exe").
// Its address comes from the setting "suporte/url_ammy" and its SHA-256 from "suporte/sha256_ammy";
// without a checksum nothing is downloaded or run. A missing (or not matching) file is offered for
// download; the file is started only when it matches the checksum.
void RemoteSupport(QWidget* parent = nullptr);
QString RemoteSupportFolder();  // work folder + "/ATUALIZACAO"
QString RemoteSupportFile();    // RemoteSupportFolder() + "/AA_v3.exe"

// ---- window upkeep

// Loads Qt's own Portuguese (Brazil) texts, so the file, print and standard dialogs and buttons
// speak Portuguese (Debian's qt6-translations-l10n). False when they are not installed.
bool LoadQtTranslations();

// Returns freed memory to the system and lets pending events run.
void TrimWorkingSet();

// Clears every query model (QSqlQueryModel) owned by `owner` and its children: the closing step
// of every window (closes its queries).
void CloseQueryModels(QObject* owner);
inline void CloseMySQLQueries(QObject* owner) { CloseQueryModels(owner); }
// Tables are query models here as well.
inline void CloseMySQLTables(QObject* owner) { CloseQueryModels(owner); }

// ---- grids

// Money display ",0.00;-,0.00" for every floating-point or decimal column of the view's model
// (other columns untouched); call it after the model is (re)loaded.
void ApplyMoneyDisplayFormat(QAbstractItemView* view);
// The same for every grid of a window.
void ApplyMoneyDisplayFormatAll(QWidget* window);

}  // namespace tessaly::ui
