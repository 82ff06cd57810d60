#include "ui/TypeAhead.h"

#include "core/BusyEvents.h"
#include "ui/FollowedSearch.h"
#include "ui/LongWork.h"

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace tessaly::ui {

namespace {

struct HeldKey {
    quint64 timestamp;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat;
    ushort count;
    quint32 nativeScanCode;
    quint32 nativeVirtualKey;
    quint32 nativeModifiers;
};

struct WindowOpening {
    QPointer<QWidget> window;
    TypeAhead::Kind kind;
    bool taken = false;  // it has taken the keyboard: its keys are due
};

// Keys as the window system hands them to the program, before they are sent to their window: a key
// aimed at a window that the one being opened blocks would end here, unseen by any control.
class WindowSystemKeys : public QWindowSystemEventHandler {
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override;
};

struct TypeAheadState {
    QList<WindowOpening> openings;  // the window being opened now last
    QList<HeldKey> held;            // in the order typed
    // The window of the program that last took the keyboard as it opened: while it has it, a key the
    // window system still aims at a window it blocks (pressed before the window system moved the
    // keyboard, handed over after) was typed for it.
    QPointer<QWidget> keyboardWindow;
    bool givingScheduled = false;
    QElapsedTimer waiting;  // held keys waiting for a window to take the keyboard, since
    WindowSystemKeys windowSystemKeys;
    bool listening = false;  // windowSystemKeys is the window system's handler
};

TypeAheadState& typeAhead() {
    static TypeAheadState state;
    return state;
}

void dropClosedOpenings() {
    QList<WindowOpening>& openings = typeAhead().openings;
    for (qsizetype i = openings.size() - 1; i >= 0; --i)
        if (!openings.at(i).window) openings.removeAt(i);
}

// Whether `window` has the keyboard: the program has made it its active window, and so given the focus
// to its box. The window system may say so a moment earlier (QWidget::isActiveWindow() asks it), while
// the program's focus is still in the window before.
bool hasKeyboard(const QWidget* window) {
    return window && window->isVisible() && QApplication::activeWindow() == window;
}

// The window that took the keyboard as it opened, while it has it (the modal window of the moment).
QWidget* keyboardWindowNow() {
    QWidget* window = typeAhead().keyboardWindow;
    if (!window || !window->isVisible() || QApplication::activeModalWidget() != window) return nullptr;
    return window;
}

// Listens to the window system only while it matters (a window being opened, keys held, a window that
// took the keyboard as it opened): another handler installed (a test's) keeps its place, and only the
// controls' keys are held meanwhile.
void listenWhenNeeded() {
    TypeAheadState& s = typeAhead();
    const bool wanted = !s.openings.isEmpty() || !s.held.isEmpty() || keyboardWindowNow();
    if (wanted && !s.listening && !QWindowSystemInterfacePrivate::eventHandler) {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&s.windowSystemKeys);
        s.listening = true;
    } else if (!wanted && s.listening) {
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&s.windowSystemKeys);
        s.listening = false;
    }
}

// The held key being given now (KeyTimes::pressedBefore()).
const QEvent*& givingNow() {
    static const QEvent* event = nullptr;
    return event;
}

void deliver(const HeldKey& k, QWidget* receiver) {
    QKeyEvent event(k.type, k.key, k.modifiers, k.nativeScanCode, k.nativeVirtualKey, k.nativeModifiers, k.text,
                    k.autoRepeat, k.count);
    event.setTimestamp(k.timestamp);  // when it was pressed, as typed
    const QEvent* outer = givingNow();
    givingNow() = &event;
    QCoreApplication::sendEvent(receiver, &event);
    givingNow() = outer;
}

// The control a held key goes to now: the focused control of the window that has the keyboard (of the
// pop-up open over it); none while no window of the program has the keyboard (one has closed, the next
// is not active yet) or while a modal window has not taken it yet.
QWidget* receiverNow() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible()) return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != active) return nullptr;
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->isVisible() && focus->window() == active ? focus : active;
}

// The windows being opened that have taken the keyboard are done with: the keys held for a message go to
// nobody (so do those of a window at its long work); a window keeps the keyboard's keys.
void settleOpenings() {
    TypeAheadState& s = typeAhead();
    dropClosedOpenings();
    while (!s.openings.isEmpty()) {
        WindowOpening& last = s.openings.last();
        if (!last.taken && hasKeyboard(last.window)) last.taken = true;
        if (!last.taken) break;
        const WindowOpening opening = s.openings.takeLast();
        if (opening.kind == TypeAhead::Kind::Message || LongWork::holds(opening.window) || DroppingInputNow())
            s.held.clear();
        else
            s.keyboardWindow = opening.window;
    }
}

void giveNextKey();

// Whether `k` types a character into `receiver`, a box whose list follows its text (or lets a key go
// there: a line edit does nothing on a release).
bool typesInto(const HeldKey& k, const QWidget* receiver) {
    if (!FollowedSearch::follows(receiver)) return false;
    if (k.type == QEvent::KeyRelease) return k.text.isEmpty() || TypesText(k.modifiers, k.text);
    return k.type == QEvent::KeyPress && TypesText(k.modifiers, k.text);
}

// The next held key is given once the events in hand are handled: what the key before it set going (a
// box's step, the focus moved on, a window opening or closing) is done first, so that each key lands
// where the user meant it.
void scheduleGiving() {
    TypeAheadState& s = typeAhead();
    if (s.givingScheduled) return;
    s.givingScheduled = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            typeAhead().givingScheduled = false;
            giveNextKey();
        },
        Qt::QueuedConnection);
}

void giveNextKey() {
    TypeAheadState& s = typeAhead();
    settleOpenings();
    if (!s.openings.isEmpty() || s.held.isEmpty()) {
        listenWhenNeeded();
        return;  // a window being opened gives its keys once it has the keyboard
    }
    QWidget* receiver = DroppingInputNow() ? nullptr : receiverNow();
    if (DroppingInputNow() || (receiver && LongWork::holds(InputWindowOf(receiver)))) {
        s.held.clear();  // a long work drops what is typed meanwhile
    } else if (!receiver) {
        // Between two windows: the keys wait for the next one to take the keyboard (its activation gives
        // them), a short while; then they were typed for nothing the program shows.
        if (!s.waiting.isValid()) s.waiting.start();
        if (s.waiting.elapsed() > 2000) {
            s.held.clear();
            s.waiting.invalidate();
        } else {
            QTimer::singleShot(20, qApp, [] { scheduleGiving(); });
        }
    } else {
        s.waiting.invalidate();
        const HeldKey first = s.held.takeFirst();
        deliver(first, receiver);
        // Characters typed into a box that only follows its text set nothing going: the rest of their
        // run is given with them, as long as the box keeps the keyboard.
        if (typesInto(first, receiver))
            while (!s.held.isEmpty() && typesInto(s.held.constFirst(), receiver) && s.openings.isEmpty() &&
                   !DroppingInputNow() && receiverNow() == receiver)
                deliver(s.held.takeFirst(), receiver);
        if (!s.held.isEmpty()) scheduleGiving();
    }
    listenWhenNeeded();
}

void hold(quint64 timestamp, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text,
          bool autoRepeat, ushort count, quint32 scanCode, quint32 virtualKey, quint32 nativeModifiers) {
    typeAhead().held.append(
        HeldKey{timestamp, type, key, modifiers, text, autoRepeat, count, scanCode, virtualKey, nativeModifiers});
    scheduleGiving();
}

// What becomes of a key that arrives now, aimed at `target` (a top-level window, or none): true when
// it is held, to be given in its turn.
bool holdsKeyFor(QWidget* target) {
    TypeAheadState& s = typeAhead();
    settleOpenings();
    if (DroppingInputNow()) return false;
    if (!s.openings.isEmpty()) {
        // A window is being opened. A key aimed at it goes there, unless keys typed before it wait to be
        // given to it; so does one while a window it opened in turn has the keyboard. A key aimed
        // elsewhere was typed for it.
        const WindowOpening& opening = s.openings.constLast();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != opening.window && modal->isVisible()) return false;
        if (target == opening.window) return opening.kind == TypeAhead::Kind::Window && !s.held.isEmpty();
        return true;
    }
    // Behind the keys held, in the order typed.
    if (!s.held.isEmpty()) return true;
    // Aimed at a window that the window having the keyboard blocks: typed for that window.
    QWidget* keyboard = keyboardWindowNow();
    return keyboard && target != keyboard;
}

bool WindowSystemKeys::sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) {
    if (event->type == QWindowSystemInterfacePrivate::Key) {
        auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
        QWindow* window = key->nullWindow() ? QGuiApplication::focusWindow() : key->window.data();
        QWidget* target = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (window && top->windowHandle() == window) target = InputWindowOf(top);
        if (key->keyType != QEvent::ShortcutOverride && holdsKeyFor(target)) {
            hold(key->timestamp, key->keyType, key->key, key->modifiers, key->unicode, key->repeat, key->repeatCount,
                 key->nativeScanCode, key->nativeVirtualKey, key->nativeModifiers);
            return true;
        }
    }
    return QWindowSystemEventHandler::sendEvent(event);
}

// Keys an X server reports on a window the program has closed. A pop-up (a menu, a drop-down list) holds
// the keyboard while it is open; closed by a key, its window is gone at once, but until the X server has
// taken the hold back it still reports the next keys pressed on that window, and Qt, which no longer
// knows the window, drops them before any control or the window system's handler sees them: the first
// keys typed after a menu's Return (the "Novo" of the window it opens, a supplier's code) would be lost.
// They belong where the X server sends the keys that follow: the program's window that has the keyboard
// now. Aimed at it, they are held or given in their order like every other key.
class ClosedWindowKeys : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !message) return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & ~0x80;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // A release is laid out as a press.
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (isOpen(key->event)) return false;
        if (const QWindow* keyboard = keyboardWindow()) key->event = xcb_window_t(keyboard->handle()->winId());
        return false;
    }

private:
    // Whether `id` is a window of the program that the window system still has.
    static bool isOpen(xcb_window_t id) {
        for (const QWindow* window : QGuiApplication::allWindows())
            if (window->handle() && xcb_window_t(window->handle()->winId()) == id) return true;
        return false;
    }
    // The program's window that has the keyboard: the focused window, or once it has closed, the active one.
    static const QWindow* keyboardWindow() {
        if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->handle() && focus->isVisible())
            return focus;
        const QWidget* active = QApplication::activeWindow();
        const QWindow* window = active ? active->windowHandle() : nullptr;
        return window && window->handle() && window->isVisible() ? window : nullptr;
    }
};

}  // namespace

void TypeAhead::listen() {
    static ClosedWindowKeys* closedWindowKeys = nullptr;
    if (closedWindowKeys || !qApp) return;
    closedWindowKeys = new ClosedWindowKeys;
    qApp->installNativeEventFilter(closedWindowKeys);
}

void TypeAhead::opening(QWidget* window, Kind kind) {
    if (!window) return;
    TypeAheadState& s = typeAhead();
    dropClosedOpenings();
    for (const WindowOpening& o : s.openings)
        if (o.window == window) return;
    // What was typed before a box came up answers nothing.
    if (kind == Kind::Message) s.held.clear();
    s.openings.append(WindowOpening{window, kind, false});
    listenWhenNeeded();
}

bool TypeAhead::keysWaiting() {
    if (!typeAhead().held.isEmpty()) return true;
    return QWindowSystemInterfacePrivate::windowSystemEventQueue.peekAtFirstOfType(QWindowSystemInterfacePrivate::Key) !=
           nullptr;
}

void TypeAhead::messageAnswered() {
    if (!typeAhead().openings.isEmpty()) typeAhead().held.clear();
}

bool TypeAhead::filter(QObject* watched, QEvent* event) {
    TypeAheadState& s = typeAhead();
    if (event->type() == QEvent::Hide && watched == s.keyboardWindow) {
        // The window that took the keyboard has closed: the window system is listened to no more for it.
        s.keyboardWindow = nullptr;
        listenWhenNeeded();
    }
    if (s.openings.isEmpty() && s.held.isEmpty()) return false;
    switch (event->type()) {
        case QEvent::WindowActivate:
            // A window has the keyboard: the keys due are given once the events in hand are handled, so
            // that the window's own first steps (a focus it puts on a box once shown) come first.
            scheduleGiving();
            return false;
        case QEvent::Hide: {
            // Closed before it took the keyboard: what was typed for it goes to nobody.
            for (qsizetype i = 0; i < s.openings.size(); ++i) {
                if (s.openings.at(i).window != watched) continue;
                if (i == s.openings.size() - 1 && !s.openings.at(i).taken) s.held.clear();
                s.openings.removeAt(i);
                listenWhenNeeded();
                break;
            }
            return false;
        }
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // A held key being given goes its way; any other is held at its first delivery, to a control
            // (a window's own keys reach its focused control next).
            if (event == givingNow()) return false;
            if (!watched->isWidgetType() || !holdsKeyFor(InputWindowOf(watched))) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            // No shortcut runs for a key held: it is a key typed into the window being opened.
            if (event->type() != QEvent::ShortcutOverride)
                hold(key->timestamp(), key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                     key->count(), key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers());
            event->accept();
            return true;
        }
        default:
            return false;
    }
}

namespace {
// Whether the keys come from an X server, which stamps them with its own time (the platform the
// program runs on at a desktop). Other platforms stamp them with Qt's event clock.
bool stampedByX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
}  // namespace

quint64 KeyTimes::now() {
    if (stampedByX()) {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        QScreen* screen = QGuiApplication::primaryScreen();
        if (native && screen) return quintptr(native->nativeResourceForScreen(QByteArrayLiteral("gettimestamp"), screen));
    }
    return quint64(QWindowSystemInterfacePrivate::eventTime.elapsed());
}

bool KeyTimes::pressedBefore(const QKeyEvent* key, quint64 shownAt) {
    if (!key) return false;
    if (key == givingNow()) return true;
    const quint64 stamp = key->timestamp();
    if (stamp == 0) return false;
    // A platform that stamps its keys with a clock of its own, ahead of Qt's, says nothing here: the box
    // then takes its keys as they come rather than refuse them all.
    if (!stampedByX() && stamp > quint64(QWindowSystemInterfacePrivate::eventTime.elapsed())) return false;
    // The X server's time is 32 bits wide and wraps around (every 49 days): the difference tells.
    return qint32(quint32(stamp) - quint32(shownAt)) < 0;
}

QWidget* InputWindowOf(QObject* control) {
    auto* w = qobject_cast<QWidget*>(control);
    if (!w) return nullptr;
    QWidget* top = w->window();
    while (top->windowType() == Qt::Popup && top->parentWidget()) top = top->parentWidget()->window();
    return top;
}

MessageOpening::MessageOpening(QWidget* box) : box_(box) { TypeAhead::opening(box, TypeAhead::Kind::Message); }

MessageOpening::~MessageOpening() {
    TypeAheadState& s = typeAhead();
    for (qsizetype i = 0; i < s.openings.size(); ++i) {
        if (s.openings.at(i).window != box_) continue;
        if (i == s.openings.size() - 1) s.held.clear();
        s.openings.removeAt(i);
        break;
    }
    listenWhenNeeded();
}

}  // namespace tessaly::ui
