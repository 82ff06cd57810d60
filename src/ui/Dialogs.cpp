#include "ui/Dialogs.h"

#include "db/Database.h"
#include "ui/TypeAhead.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace tessaly::ui {

namespace {
Dialogs::Answerer& dialogAnswerer() {
    static Dialogs::Answerer answerer;
    return answerer;
}

QWidget* dialogParent(QWidget* parent) {
    if (parent) return parent;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

// The keys a box takes. Only a key pressed once the box could be seen answers it: one pressed before it
// showed and took the keyboard (by the window system's stamp, even when the window system hands it over
// once the box has the keyboard), or held for a window that the box came instead of, was typed for
// something else and goes to nobody, its release too. And what is typed into a message or a question (a letter, a digit, a space)
// answers nothing: a name typed ahead for a window that a question came up in place of must not press
// its "Sim" with its blank. Such a box is answered with Enter, Esc, the arrows and Tab, as the user
// chooses once she has read it (a space still presses a button that answers nothing, "Mostrar
// detalhes..."). An input box takes what is typed into it once it shows (`answers` empty).
class BoxKeys : public QObject {
public:
    BoxKeys(QWidget* box, std::function<bool(QObject*)> answers)
        : QObject(box), box_(box), answers_(std::move(answers)), shownAt_(KeyTimes::now()) {
        box->installEventFilter(this);
        watchControls();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Shown, and then seen: a window system hands the box the keyboard once it is on the screen.
        if (watched == box_ && (type == QEvent::Show || (type == QEvent::WindowActivate && !activated_))) {
            activated_ = type == QEvent::WindowActivate;
            shownAt_ = KeyTimes::now();
            watchControls();  // a dialog of Qt's may make its controls as it shows
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (KeyTimes::pressedBefore(key, shownAt_)) {
            if (type == QEvent::KeyPress) refused_.insert(key->key());
            if (type == QEvent::KeyRelease) refused_.remove(key->key());
            event->accept();  // no shortcut either
            return true;
        }
        if (type == QEvent::KeyRelease && !key->isAutoRepeat() && refused_.remove(key->key())) return true;
        if (type == QEvent::ShortcutOverride || !answers_) return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
        return key->key() != Qt::Key_Space || answers_(watched);
    }

private:
    void watchControls() {
        for (QWidget* w : box_->findChildren<QWidget*>()) w->installEventFilter(this);
    }

    QWidget* box_;
    std::function<bool(QObject*)> answers_;
    quint64 shownAt_ = 0;  // set as it shows, and again as it first takes the keyboard
    bool activated_ = false;
    QSet<int> refused_;  // keys whose press was refused: their release goes too
};

// Once a box has closed, the window under it has the keyboard again. The window system gives it back in
// its own time, or to no window when the one it would give it to closes meanwhile (a picker that closes
// once the message its choice brought has been read): every key would be lost until a click. Looked at
// once the events in hand are handled, so that a window closing right after the box is gone by then: the
// program's top window (the modal one, else the one the box showed over) is made the active one, unless
// a window of the program has the keyboard already.
void giveKeyboardBack(QPointer<QWidget> under) {
    QMetaObject::invokeMethod(
        qApp,
        [under] {
            const QWidget* active = QApplication::activeWindow();
            if (active && active->isVisible()) return;
            QWidget* top = QApplication::activeModalWidget();
            if (!top || !top->isVisible()) top = under;
            if (top && top->isVisible()) top->activateWindow();
        },
        Qt::QueuedConnection);
}

QWidget* windowUnder(QWidget* box) { return box->parentWidget() ? box->parentWidget()->window() : nullptr; }

class KeyboardBack {
public:
    explicit KeyboardBack(QWidget* box) : under_(windowUnder(box)) {}
    ~KeyboardBack() { giveKeyboardBack(under_); }
    KeyboardBack(const KeyboardBack&) = delete;
    KeyboardBack& operator=(const KeyboardBack&) = delete;

private:
    QPointer<QWidget> under_;
};

// The same for a dialog of Qt's, whose end the program does not run itself: as it hides.
class KeyboardBackOnHide : public QObject {
public:
    explicit KeyboardBackOnHide(QWidget* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == parent())
            giveKeyboardBack(windowUnder(static_cast<QWidget*>(watched)));
        return false;
    }
};

// Marks a box of this road (Dialogs' own, and Qt's once taken on).
const char* const kOnTheRoad = "tessalyDialogRoad";

// The buttons of a message box that answer it (its "Sim", "Não", "OK"; not "Mostrar detalhes...", whose
// role is to act inside the box).
std::function<bool(QObject*)> answerButtonsOf(QMessageBox* box) {
    return [box](QObject* o) {
        auto* button = qobject_cast<QAbstractButton*>(o);
        return button && box->buttons().contains(button) && box->buttonRole(button) != QMessageBox::ActionRole;
    };
}

// Dark text on the light background of the box, whatever a parent's style sheet says: a style sheet
// of the window that opens the box (the login's white labels) would otherwise cascade into it.
const char* const kReadableBox =
    "QMessageBox, QInputDialog { background: palette(window); }"
    "QLabel { color: palette(window-text); background: transparent; }";

// The width a box needs for its whole caption on the window manager's title bar: title bars set it in
// bold, and about 130 pixels go to the window's icon, its buttons and the margins.
int captionWidth(const QString& caption) {
    QFont title = QApplication::font();
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(caption) + 130;
}

QMessageBox::Icon messageIcon(DialogKind kind) {
    switch (kind) {
        case DialogKind::Warning:
            return QMessageBox::Warning;
        case DialogKind::Error:
            return QMessageBox::Critical;
        case DialogKind::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::Information;
    }
}
}  // namespace

QString Dialogs::attention() { return QStringLiteral("Atenção"); }
QString Dialogs::information() { return QStringLiteral("Informação"); }
QString Dialogs::question() { return QStringLiteral("Pergunta"); }
QString Dialogs::deletedMeanwhile() { return QStringLiteral("O registro foi excluído por outro usuário."); }

QString Dialogs::displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void Dialogs::setAnswerer(Answerer answerer) { dialogAnswerer() = std::move(answerer); }
bool Dialogs::hasAnswerer() { return bool(dialogAnswerer()); }

void Dialogs::show(DialogKind kind, const QString& text, const QString& caption, QWidget* parent,
                   const QString& details) {
    if (kind == DialogKind::Question) {
        ask(text, caption, parent);
        return;
    }
    if (kind == DialogKind::Input || kind == DialogKind::Password) {
        input(caption, text, {}, kind == DialogKind::Password, parent);
        return;
    }
    // Where the program's start was kept, support finds the words there too.
    if (!details.isEmpty())
        qWarning("tessaly: %s | %s", qUtf8Printable(displayText(text).replace(QLatin1Char('\n'), QLatin1Char(' '))),
                 qUtf8Printable(details));
    if (dialogAnswerer()) {
        TypeAhead::messageAnswered();
        dialogAnswerer()(ShownDialog{kind, caption, text, {}, details});
        return;
    }
    QMessageBox box(messageIcon(kind), caption, displayText(text), QMessageBox::Ok, dialogParent(parent));
    box.setProperty(kOnTheRoad, true);
    box.setStyleSheet(QLatin1String(kReadableBox));
    // Behind Qt's own "Mostrar detalhes..." button (its Portuguese translation, LoadQtTranslations).
    if (!details.isEmpty()) box.setDetailedText(details);
    new BoxKeys(&box, answerButtonsOf(&box));
    const KeyboardBack back(&box);
    const MessageOpening opening(&box);
    box.exec();
}

void Dialogs::info(const QString& text, const QString& caption, QWidget* parent, const QString& details) {
    show(DialogKind::Information, text, caption, parent, details);
}

void Dialogs::warn(const QString& text, const QString& caption, QWidget* parent, const QString& details) {
    show(DialogKind::Warning, text, caption, parent, details);
}

void Dialogs::error(const QString& text, const QString& caption, QWidget* parent, const QString& details) {
    show(DialogKind::Error, text, caption, parent, details);
}

QString Dialogs::errorText(const db::DbError& e) { return db::UserText(e); }

void Dialogs::dbError(const db::DbError& e, QWidget* parent) {
    show(DialogKind::Error, errorText(e), attention(), parent, db::ServerWords(e));
}

void Dialogs::serverError(const db::DbError& e, QWidget* parent) {
    const QString words = db::ServerWords(e);
    if (!e.serverText() || e.connectionLost() || words.isEmpty()) {
        dbError(e, parent);
        return;
    }
    show(DialogKind::Error, words, attention(), parent);
}

bool Dialogs::ask(const QString& text, const QString& caption, QWidget* parent, bool defaultYes) {
    if (dialogAnswerer()) {
        TypeAhead::messageAnswered();
        return dialogAnswerer()(ShownDialog{DialogKind::Question, caption, text, {}, {}}).yes;
    }
    QMessageBox box(QMessageBox::Question, caption, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    dialogParent(parent));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setProperty(kOnTheRoad, true);
    box.setStyleSheet(QLatin1String(kReadableBox));
    new BoxKeys(&box, answerButtonsOf(&box));
    const KeyboardBack back(&box);
    const MessageOpening opening(&box);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> Dialogs::input(const QString& caption, const QString& prompt, const QString& value,
                                      bool password, QWidget* parent) {
    if (dialogAnswerer()) {
        TypeAhead::messageAnswered();
        const DialogAnswer a = dialogAnswerer()(
            ShownDialog{password ? DialogKind::Password : DialogKind::Input, caption, prompt, value, {}});
        if (!a.yes) return std::nullopt;
        return a.text;
    }
    QInputDialog dialog(dialogParent(parent));
    dialog.setProperty(kOnTheRoad, true);
    dialog.setStyleSheet(QLatin1String(kReadableBox));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(displayText(prompt));
    dialog.setTextValue(value);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Wide enough for its caption on the title bar, beside the window's icon and buttons. The box's
    // layout sets its size from its contents, so the text box is what is widened.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins(11, 11, 11, 11);
        edit->setMinimumWidth(captionWidth(caption) - margins.left() - margins.right());
    }
    new BoxKeys(&dialog, nullptr);
    const KeyboardBack back(&dialog);
    const MessageOpening opening(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

QString TableQuestion::plainText() const {
    QStringList lines{text, QString(), headers.join(QStringLiteral(" | "))};
    for (const QStringList& row : rows) lines << row.join(QStringLiteral(" | "));
    lines << QString() << footer << QString() << question;
    return lines.join(QLatin1Char('\r'));
}

bool Dialogs::ask(const TableQuestion& q, QWidget* parent) {
    const QString whole = q.plainText();
    if (dialogAnswerer()) {
        TypeAhead::messageAnswered();
        return dialogAnswerer()(ShownDialog{DialogKind::Question, q.caption, whole, {}, {}}).yes;
    }

    QDialog box(dialogParent(parent));
    box.setObjectName(QStringLiteral("tableQuestion"));
    box.setProperty(kOnTheRoad, true);
    box.setProperty("dialogText", displayText(whole));
    box.setWindowTitle(q.caption);
    box.setStyleSheet(QStringLiteral("QDialog { background: palette(window); }"
                                     "QLabel { color: palette(window-text); background: transparent; }"));
    auto* layout = new QVBoxLayout(&box);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &box).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* text = new QLabel(displayText(q.text));
    text->setWordWrap(true);
    top->addWidget(text, 1);
    layout->addLayout(top);

    auto* table = new QTableWidget(int(q.rows.size()), int(q.headers.size()));
    table->setObjectName(QStringLiteral("tableRows"));
    table->setHorizontalHeaderLabels(q.headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    for (int r = 0; r < q.rows.size(); ++r)
        for (int c = 0; c < q.headers.size() && c < q.rows.at(r).size(); ++c) {
            auto* item = new QTableWidgetItem(q.rows.at(r).at(c));
            if (q.amounts.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    // As large as its rows, up to most of the screen; beyond that it scrolls.
    const QRect screen = box.screen() ? box.screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    int width = table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth();
    for (int c = 0; c < table->columnCount(); ++c) width += table->columnWidth(c);
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int r = 0; r < table->rowCount(); ++r) height += table->rowHeight(r);
    table->setMinimumWidth(qMin(width, screen.width() * 9 / 10));
    table->setFixedHeight(qMin(height, screen.height() / 2));
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);

    auto* footer = new QLabel(displayText(q.footer));
    QFont bold = footer->font();
    bold.setBold(true);
    footer->setFont(bold);
    layout->addWidget(footer);
    layout->addWidget(new QLabel(displayText(q.question)));
    auto* buttons = new QDialogButtonBox;
    QPushButton* yes = buttons->addButton(QStringLiteral("Sim"), QDialogButtonBox::YesRole);
    QPushButton* no = buttons->addButton(QStringLiteral("Não"), QDialogButtonBox::NoRole);
    yes->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &box, &QDialog::reject);
    layout->addWidget(buttons);
    yes->setFocus();
    new BoxKeys(&box, [](QObject* o) { return qobject_cast<QAbstractButton*>(o) != nullptr; });
    const KeyboardBack back(&box);
    const MessageOpening opening(&box);
    return box.exec() == QDialog::Accepted;
}


namespace {

// Qt's file dialog as a box of this road: the files chosen, or nothing when cancelled.
std::optional<QStringList> fileDialog(QFileDialog::AcceptMode mode, QFileDialog::FileMode files, const QString& caption,
                                      const QString& start, const QString& filter, const QString& suffix,
                                      QWidget* parent) {
    QFileDialog dialog(dialogParent(parent), caption, start, filter);
    dialog.setProperty(kOnTheRoad, true);
    // Qt's own dialog, whose keys the program rules (a desktop's would take them as they come), and no
    // question of its own: a file that exists is asked about through this road.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(files);
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    new BoxKeys(&dialog, nullptr);
    const KeyboardBack back(&dialog);
    const MessageOpening opening(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedFiles();
}

// What a scripted answerer chooses in a file dialog (nothing when it cancels).
std::optional<QString> scriptedFile(DialogKind kind, const QString& caption, const QString& filter,
                                    const QString& proposed) {
    TypeAhead::messageAnswered();
    const DialogAnswer a = dialogAnswerer()(ShownDialog{kind, caption, filter, proposed, {}});
    if (!a.yes || a.text.isEmpty()) return std::nullopt;
    return a.text;
}

// The button of a message box that gives `yes` (Sim, OK) or not (Não, Cancelar); the box's default
// when it has no such button.
QAbstractButton* answeringButton(QMessageBox* box, bool yes) {
    for (QAbstractButton* b : box->buttons()) {
        const QMessageBox::ButtonRole role = box->buttonRole(b);
        if (yes && (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole)) return b;
        if (!yes && (role == QMessageBox::NoRole || role == QMessageBox::RejectRole)) return b;
    }
    if (box->defaultButton()) return box->defaultButton();
    return box->buttons().isEmpty() ? nullptr : box->buttons().constFirst();
}

DialogKind kindOf(const QMessageBox* box) {
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::NoRole || box->buttonRole(b) == QMessageBox::RejectRole)
            return DialogKind::Question;
    switch (box->icon()) {
        case QMessageBox::Warning:
            return DialogKind::Warning;
        case QMessageBox::Critical:
            return DialogKind::Error;
        case QMessageBox::Question:
            return DialogKind::Question;
        default:
            return DialogKind::Information;
    }
}

}  // namespace

std::optional<QString> Dialogs::openFile(const QString& caption, const QString& folder, const QString& filter,
                                         QWidget* parent) {
    if (dialogAnswerer()) return scriptedFile(DialogKind::OpenFile, caption, filter, folder);
    const auto files = fileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, caption, folder, filter, {}, parent);
    if (!files || files->isEmpty()) return std::nullopt;
    return files->constFirst();
}

QStringList Dialogs::openFiles(const QString& caption, const QString& folder, const QString& filter, QWidget* parent) {
    if (dialogAnswerer()) {
        const auto chosen = scriptedFile(DialogKind::OpenFile, caption, filter, folder);
        return chosen ? QStringList{*chosen} : QStringList();
    }
    return fileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, caption, folder, filter, {}, parent)
        .value_or(QStringList());
}

QString Dialogs::replaceQuestion(const QString& path) {
    return QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(QFileInfo(path).fileName());
}

std::optional<QString> Dialogs::saveFile(const QString& caption, const QString& proposed, const QString& filter,
                                         const QString& suffix, QWidget* parent) {
    QString offered = proposed;
    for (;;) {
        std::optional<QString> path;
        if (dialogAnswerer()) {
            path = scriptedFile(DialogKind::SaveFile, caption, filter, offered);
        } else {
            const auto files =
                fileDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, caption, offered, filter, suffix, parent);
            if (files && !files->isEmpty()) path = files->constFirst();
        }
        if (!path) return std::nullopt;
        if (!suffix.isEmpty() && QFileInfo(*path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
            *path += QLatin1Char('.') + suffix;
        if (!QFileInfo::exists(*path) || ask(replaceQuestion(*path), attention(), parent, false)) return path;
        offered = *path;  // No: the dialog again, on the same name
    }
}

bool Dialogs::choosePrinter(QPrinter& printer, int firstPage, int lastPage, QWidget* parent) {
    if (dialogAnswerer()) {
        TypeAhead::messageAnswered();
        // The dialog's own caption, in the language Qt speaks ("Imprimir").
        const QString caption = QCoreApplication::translate("QPrintDialog", "Print");
        const QString pages = QStringLiteral("%1-%2").arg(firstPage).arg(lastPage);
        return dialogAnswerer()(ShownDialog{DialogKind::Print, caption, pages, printer.printerName(), {}}).yes;
    }
    QPrintDialog dialog(&printer, dialogParent(parent));
    dialog.setMinMax(firstPage, lastPage);
    dialog.setProperty(kOnTheRoad, true);
    new BoxKeys(&dialog, nullptr);
    const KeyboardBack back(&dialog);
    const MessageOpening opening(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool Dialogs::takeQtDialog(QDialog* dialog) {
    if (!dialog || dialog->property(kOnTheRoad).toBool()) return false;
    auto* message = qobject_cast<QMessageBox*>(dialog);
    // A dialog that a box of this road opens over itself (the print dialog's printer properties, with
    // the page's paper and orientation) is one of Qt's too: the program's windows open over its own.
    bool overABox = false;
    for (const QWidget* w = dialog->parentWidget(); w && !overABox; w = w->parentWidget())
        overABox = w->property(kOnTheRoad).toBool();
    const bool ofQt = message || overABox || qobject_cast<QFileDialog*>(dialog) ||
                      qobject_cast<QInputDialog*>(dialog) || dialog->inherits("QAbstractPrintDialog") ||
                      dialog->inherits("QPageSetupDialog");
    if (!ofQt) return false;
    dialog->setProperty(kOnTheRoad, true);
    TypeAhead::opening(dialog, TypeAhead::Kind::Message);
    new BoxKeys(dialog, message ? answerButtonsOf(message) : nullptr);
    new KeyboardBackOnHide(dialog);
    if (message && dialogAnswerer()) {
        // Answered as every box is while a test answers them, once it runs its own loop.
        const QPointer<QMessageBox> box(message);
        QMetaObject::invokeMethod(
            message,
            [box] {
                if (!box || !dialogAnswerer()) return;
                const DialogKind kind = kindOf(box);
                const DialogAnswer a = dialogAnswerer()(ShownDialog{kind, box->windowTitle(), box->text(), {}, {}});
                if (QAbstractButton* b = answeringButton(box, kind != DialogKind::Question || a.yes)) b->click();
            },
            Qt::QueuedConnection);
    }
    return true;
}

}  // namespace tessaly::ui
