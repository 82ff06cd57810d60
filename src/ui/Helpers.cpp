/*
 * Small helpers for windows: validators that convert a line edit's letter case or cap its
 * code-point count, libcurl probes and downloads written through a QSaveFile, SHA-256 checks, a
 * starter for outside programs with a replaceable hook, the remote-support flow that chains these,
 * and grid formatting with MoneyDelegate. The two validators stack: each keeps the box's previous
 * validator as its rule and defers to it. curl's global init runs once, before the first handle.
 */
#include "ui/Helpers.h"

#include "core/Paths.h"
#include "core/Dates.h"
#include "core/Memory.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTranslator>
#include <QUrl>
#include <QValidator>

#include <curl/curl.h>


#include <mutex>
#include <optional>

namespace tessaly::ui {

namespace {

// std::call_once runs the global init a single time even if several threads reach it together.
void curlInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning anything but the offered byte count (0 here) makes curl abort with a write error, so a
// short disk write fails the whole download.
size_t curlWriteToSaveFile(char* data, size_t size, size_t count, void* target) {
    auto* file = static_cast<QSaveFile*>(target);
    const qint64 bytes = qint64(size * count);
    return file->write(data, bytes) == bytes ? size * count : 0;
}

size_t curlDiscard(char*, size_t size, size_t count, void*) { return size * count; }

FileOpener& fileOpenerHook() {
    static FileOpener opener;
    return opener;
}

}  // namespace

// ---------------------------------------------------------------- edit boxes

namespace {
// The box checks every change of its text with its validator before it takes it: a validator that
// converts the text makes the change arrive converted, where setting the text again after the change
// would change it twice (and run twice whatever follows a change: a search, its messages).
class LetterCaseValidator : public QValidator {
public:
    // Captures the box's current validator as its rule before the caller installs this one; the
    // QPointer goes null if that rule is deleted.
    LetterCaseValidator(LetterCase letterCase, QLineEdit* edit)
        : QValidator(edit), case_(letterCase), rule_(const_cast<QValidator*>(edit->validator())) {}
    void setLetterCase(LetterCase letterCase) { case_ = letterCase; }

    // The text is converted in place before the rule sees it, so the box receives it already
    // converted; pos is clamped in case conversion changed the length.
    State validate(QString& input, int& pos) const override {
        input = converted(input);
        pos = qMin(pos, int(input.size()));
        return rule_ ? rule_->validate(input, pos) : Acceptable;
    }
    void fixup(QString& input) const override {
        if (rule_) rule_->fixup(input);
        input = converted(input);
    }
    QString converted(const QString& text) const {
        return case_ == LetterCase::Upper ? text.toUpper() : case_ == LetterCase::Lower ? text.toLower() : text;
    }

private:
    LetterCase case_;
    QPointer<QValidator> rule_;  // the box's own rule, when it had one
};

// A limit on the characters of the box (LimitCharacters) over the box's own rule, when it had one.
class CharacterLimitValidator : public QValidator {
public:
    CharacterLimitValidator(int characters, QLineEdit* edit)
        : QValidator(edit), limit_(characters), rule_(const_cast<QValidator*>(edit->validator())) {}
    void setLimit(int characters) { limit_ = characters; }
    const QValidator* rule() const { return rule_; }

    // Only a text the rule does not reject is counted. Example: limit 3, "ab" plus one emoji (size
    // 4) counts 3 and keeps the rule's state; "abc" plus one emoji counts 4 and is Invalid.
    State validate(QString& input, int& pos) const override {
        const State state = rule_ ? rule_->validate(input, pos) : Acceptable;
        if (state != Invalid && CharacterCount(input) > limit_) return Invalid;
        return state;
    }
    void fixup(QString& input) const override {
        if (rule_) rule_->fixup(input);
    }

private:
    int limit_;
    QPointer<QValidator> rule_;
};

// Looks at the box's validator and, when that is a character limit, at the rule directly under it;
// one level only.
const LetterCaseValidator* letterCaseOf(const QLineEdit* edit) {
    const QValidator* v = edit->validator();
    if (const auto* limit = dynamic_cast<const CharacterLimitValidator*>(v)) v = limit->rule();
    return dynamic_cast<const LetterCaseValidator*>(v);
}
}  // namespace

// A high surrogate followed by a low one counts once; a lone surrogate counts by itself. Example:
// "a" plus an emoji has size 3, count 2.
int CharacterCount(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++count;
    }
    return count;
}

// Only the top validator is checked: a limit there just takes the new number; otherwise a new
// limit wraps whatever is there, a case converter included.
void LimitCharacters(QLineEdit* edit, int characters) {
    if (auto* limit = const_cast<CharacterLimitValidator*>(dynamic_cast<const CharacterLimitValidator*>(edit->validator()))) {
        limit->setLimit(characters);
        return;
    }
    edit->setValidator(new CharacterLimitValidator(characters, edit));
}

// An existing converter, on top or under a limit, just switches case; a new one is made only for
// Upper or Lower, so AsTyped on a plain box does nothing.
void SetLetterCase(QLineEdit* edit, LetterCase letterCase) {
    auto* converting = const_cast<LetterCaseValidator*>(letterCaseOf(edit));
    if (converting) {
        converting->setLetterCase(letterCase);
    } else if (letterCase != LetterCase::AsTyped) {
        converting = new LetterCaseValidator(letterCase, edit);
        edit->setValidator(converting);
    } else {
        return;
    }
    // What the box holds already takes the case too, as everything that comes later will.
    if (converting->converted(edit->text()) != edit->text()) edit->setText(edit->text());
}

void TypeInUpperCase(QLineEdit* edit) { SetLetterCase(edit, LetterCase::Upper); }

void TypeInLowerCase(QLineEdit* edit) { SetLetterCase(edit, LetterCase::Lower); }

QLabel* NewBoldLabel(QWidget* parent, const QString& objectName, int pointsMore) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    QFont f = label->font();
    f.setBold(true);
    if (pointsMore != 0) f.setPointSize(f.pointSize() + pointsMore);
    label->setFont(f);
    return label;
}

QLineEdit* NewDateBox(QWidget* parent, const QString& objectName, const QDate& date) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setInputMask(EditMask(QStringLiteral("99/99/9999;1;_")).inputMask());
    e->setText(BrDate(date));
    e->setMaximumWidth(100);
    return e;
}

// ---------------------------------------------------------------- downloads

bool IsInternetConnected(const QString& probeUrl) {
    const QString url =
        probeUrl.isEmpty() ? Settings::text("internet/url_teste", QStringLiteral("https://www.google.com")) : probeUrl;
    curlInitOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    // A HEAD request fetches no body; the 3-second connect and 5-second total timeouts bound how
    // long the caller waits.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, curlDiscard);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Any answer of the server counts as a connection, whatever its status.
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK;
}

bool DownloadFile(const QString& url, const QString& path) {
    try {
        if (url.trimmed().isEmpty() || path.isEmpty()) return false;
        // The folder is made first because QSaveFile writes a temporary file beside the target and
        // cannot open in a missing folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return false;
        curlInitOnce();
        CURL* curl = curl_easy_init();
        if (!curl) {
            file.cancelWriting();
            return false;
        }
        const QByteArray address = url.trimmed().toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, address.constData());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Redirects stop after five hops and may go only to http or https, never on to a local
        // file.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // FAILONERROR turns an HTTP status of 400 or more into a failed transfer, so an error page
        // is never saved as the file.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
        // A transfer that stalls for a minute is given up.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, curlWriteToSaveFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (rc != CURLE_OK) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    } catch (...) {
        return false;
    }
}

// The whole file is read through the hash; an unopenable or unreadable file gives an empty string,
// which never matches.
QString FileSha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

// Trims, lower-cases and drops inner spaces, so "AB CD" compares as "abcd" against FileSha256's
// hex.
bool FileMatchesSha256(const QString& path, const QString& expectedHex) {
    QString expected = expectedHex.trimmed().toLower();
    expected.remove(QLatin1Char(' '));
    if (expected.isEmpty()) return false;
    const QString actual = FileSha256(path);
    return !actual.isEmpty() && actual == expected;
}

// ---------------------------------------------------------------- outside programs

FileOpener SetFileOpener(FileOpener opener) {
    // Moves the current hook out before installing the new one, so the caller gets back exactly
    // the previous hook to restore later.
    FileOpener previous = std::move(fileOpenerHook());
    fileOpenerHook() = std::move(opener);
    return previous;
}

void OpenFileMaximized(const QString& file, const QString& parameters) {
    const QString program = file.left(1024);
    const QString args = parameters.left(1024);
    if (fileOpenerHook()) {
        fileOpenerHook()(program, args);
        return;
    }
    // The window size is the started program's business here; the result is not reported.
    const QFileInfo info(program);
    // An executable file starts in its own folder; any other existing path goes to the desktop's
    // default handler, without the parameters; a path that does not exist is still tried as a
    // program name, which the system may find on its search path.
    if (info.isFile() && info.isExecutable()) {
        QProcess::startDetached(program, QProcess::splitCommand(args), info.absolutePath());
        return;
    }
    if (info.exists()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
        return;
    }
    QProcess::startDetached(program, QProcess::splitCommand(args));
}

QString RemoteSupportFolder() { return WorkFolder() + QStringLiteral("/ATUALIZACAO"); }
QString RemoteSupportFile() { return RemoteSupportFolder() + QStringLiteral("/AA_v3.exe"); }

// Order: checksum setting, existing file's hash, the user's consent, download address, a probe of
// that same address, download, hash of the new file; each failure returns before anything starts.
void RemoteSupport(QWidget* parent) {
    const QString folder = RemoteSupportFolder();
    const QString file = RemoteSupportFile();
    QDir().mkpath(folder);
    const QString checksum = Settings::text(QStringLiteral("suporte/sha256_ammy")).trimmed();
    if (checksum.isEmpty()) {
        Dialogs::warn(QStringLiteral("O programa de suporte remoto não pode ser executado: falta a soma de "
                                     "verificação (SHA-256) dele nas configurações (suporte/sha256_ammy)."),
                      Dialogs::attention(), parent);
        return;
    }
    if (!QFileInfo::exists(file) || !FileMatchesSha256(file, checksum)) {
        if (!Dialogs::ask(QStringLiteral("Deseja baixar o programa Ammy Admin?"), Dialogs::attention(), parent)) return;
        const QString url = Settings::text(QStringLiteral("suporte/url_ammy")).trimmed();
        if (url.isEmpty()) {
            Dialogs::warn(QStringLiteral("O endereço de download do programa de suporte remoto não está "
                                         "configurado (suporte/url_ammy)."),
                          Dialogs::attention(), parent);
            return;
        }
        if (!IsInternetConnected(url)) {
            Dialogs::info(QStringLiteral("Não há conectividade com a internet"), Dialogs::attention(), parent);
            return;
        }
        // DownloadFile reports nothing, so a failed download ends here without a message.
        if (!DownloadFile(url, file)) return;
        // A downloaded file that fails the hash is deleted at once, so the next call offers the
        // download again.
        if (!FileMatchesSha256(file, checksum)) {
            QFile::remove(file);
            Dialogs::warn(QStringLiteral("O arquivo baixado não confere com a soma de verificação configurada "
                                         "e foi descartado. O programa não será executado."),
                          Dialogs::attention(), parent);
            return;
        }
        Dialogs::info(QStringLiteral("Versão baixada com sucesso.\r\rNa pasta:\r") + QDir::toNativeSeparators(folder),
                      Dialogs::attention(), parent);
    }
    // Hashed once more just before starting, whether the file was already there or just
    // downloaded.
    if (FileMatchesSha256(file, checksum)) OpenFileMaximized(file);
}

// ---------------------------------------------------------------- upkeep

bool LoadQtTranslations() {
    // The installed translator is kept in a static, so later calls return true without loading
    // again; after a failed load it stays null and the next call retries.
    static QTranslator* loaded = nullptr;
    if (loaded) return true;
    auto* translator = new QTranslator(qApp);
    // "qt" is the catalogue that brings in qtbase, qtmultimedia and the others.
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = translator;
    return true;
}

void TrimWorkingSet() {
    ReturnFreedMemory();
    QCoreApplication::processEvents();
}

// findChildren searches the whole tree below the owner, so models of nested widgets are cleared
// too.
void CloseQueryModels(QObject* owner) {
    if (!owner) return;
    for (QSqlQueryModel* model : owner->findChildren<QSqlQueryModel*>()) model->clear();
}

// ---------------------------------------------------------------- grids

namespace {
// Follows proxies down to the first non-proxy model and returns it only when it is a
// QSqlQueryModel; null otherwise.
const QSqlQueryModel* sourceQueryModel(const QAbstractItemModel* model) {
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) model = proxy->sourceModel();
    return qobject_cast<const QSqlQueryModel*>(model);
}
}  // namespace

void ApplyMoneyDisplayFormat(QAbstractItemView* view) {
    if (!view || !view->model()) return;
    QAbstractItemModel* model = view->model();
    const QSqlQueryModel* sql = sourceQueryModel(model);
    for (int c = 0; c < model->columnCount(); ++c) {
        bool numeric = false;
        // A query model used directly is judged by its record's field types, even with no rows;
        // through a proxy, or for other models, the first row's value decides, so an empty one
        // gets no delegates. Only Double and Float count.
        if (sql && !qobject_cast<QAbstractProxyModel*>(model)) {
            const int id = sql->record().field(c).metaType().id();
            numeric = id == QMetaType::Double || id == QMetaType::Float;
        } else if (model->rowCount() > 0) {
            const int id = model->index(0, c).data().metaType().id();
            numeric = id == QMetaType::Double || id == QMetaType::Float;
        }
        // A column that already has a MoneyDelegate is skipped, so calling this after each reload
        // adds no second one; the view is the new delegate's parent.
        if (numeric && !qobject_cast<MoneyDelegate*>(view->itemDelegateForColumn(c)))
            view->setItemDelegateForColumn(c, new MoneyDelegate(view));
    }
}

void ApplyMoneyDisplayFormatAll(QWidget* window) {
    if (!window) return;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) ApplyMoneyDisplayFormat(view);
}

}  // namespace tessaly::ui
