#include "ui/FollowedSearch.h"

#include "ui/TypeAhead.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>

namespace tessaly::ui {

namespace {

// The box's mark: its list follows its text.
constexpr char kFollowedMark[] = "tessalyFollowedSearch";
// The longest a read waits for the keys after it: past it the list shows the text as it stands.
constexpr int kFollowWaitMs = 1000;
// How often a read waiting for keys looks again.
constexpr int kFollowLookMs = 10;

// The events by which the user acts on a window (a key, a click, the wheel, a menu), as opposed to those
// that only accompany an act (a release, the pointer moving).
bool actsOnWindow(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
    }
}

}  // namespace

FollowedSearch::FollowedSearch(QLineEdit* box, std::function<void()> read, Changes changes)
    : QObject(box), box_(box), read_(std::move(read)) {
    box->setProperty(kFollowedMark, true);
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { check(); });
    if (changes == Changes::All)
        connect(box, &QLineEdit::textChanged, this, [this] { changed(); });
    else
        connect(box, &QLineEdit::textEdited, this, [this] { changed(); });
}

FollowedSearch::~FollowedSearch() { disarm(); }

bool FollowedSearch::follows(const QWidget* box) { return box && box->property(kFollowedMark).toBool(); }

void FollowedSearch::changed() {
    if (running_) {
        again_ = true;  // read once more after the read running, for the text as it stands then
        return;
    }
    if (!TypeAhead::keysWaiting()) {
        run();
        return;
    }
    if (!due_) {
        due_ = true;
        waiting_.start();
        arm();
    }
    // Looked at again once the events in hand (the keys given with this one) are handled.
    settle_.start(0);
}

void FollowedSearch::check() {
    if (!due_) return;
    if (TypeAhead::keysWaiting() && waiting_.elapsed() < kFollowWaitMs) {
        settle_.start(kFollowLookMs);
        return;
    }
    run();
}

void FollowedSearch::bringUpToDate() {
    if (due_) run();
}

void FollowedSearch::run() {
    due_ = false;
    settle_.stop();
    disarm();
    if (!box_ || !read_) return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);
    do {
        again_ = false;
        read_();
    } while (again_ && box_);
}

// Listens to the program's input only while a read waits: installed after the program's own filter, it
// sees each event before the window's keys act on it.
void FollowedSearch::arm() {
    if (filtering_ || !qApp) return;
    qApp->installEventFilter(this);
    filtering_ = true;
}

void FollowedSearch::disarm() {
    if (!filtering_) return;
    if (qApp) qApp->removeEventFilter(this);
    filtering_ = false;
}

bool FollowedSearch::typesIntoBox(QObject* watched, QEvent* event) const {
    if (watched != box_.data()) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    return TypesText(static_cast<const QKeyEvent*>(event));
}

bool FollowedSearch::eventFilter(QObject* watched, QEvent* event) {
    if (!due_ || !box_) return QObject::eventFilter(watched, event);
    QWidget* window = box_->window();
    if (event->type() == QEvent::Hide && watched == window) {
        // Closed: nobody looks at the list any more.
        due_ = false;
        settle_.stop();
        disarm();
        return QObject::eventFilter(watched, event);
    }
    if (actsOnWindow(event->type()) && InputWindowOf(watched) == window && !typesIntoBox(watched, event)) run();
    return QObject::eventFilter(watched, event);
}

bool TypesText(Qt::KeyboardModifiers modifiers, const QString& text) {
    if (text.isEmpty() || (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier) return false;
    for (const QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}

bool TypesText(const QKeyEvent* key) { return key && TypesText(key->modifiers(), key->text()); }

FollowedSearch* FollowText(QLineEdit* box, std::function<void()> read, FollowedSearch::Changes changes) {
    return new FollowedSearch(box, std::move(read), changes);
}

}  // namespace tessaly::ui
