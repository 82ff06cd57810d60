#include "ui/TypeAhead.h"

#include "core/BusyEvents.h"
#include "ui/LongWork.h"

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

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

// Listens to the window system only while a window is being opened: another handler installed (a
// test's) keeps its place, and only the controls' keys are held meanwhile.
void listenWhileOpening() {
    TypeAheadState& s = typeAhead();
    const bool wanted = !s.openings.isEmpty();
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

void deliver(const HeldKey& k) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target || !target->isVisible()) return;
    QWidget* window = InputWindowOf(target);
    QWidget* modal = QApplication::activeModalWidget();
    if (LongWork::holds(window) || (modal && modal != window)) return;
    QKeyEvent event(k.type, k.key, k.modifiers, k.nativeScanCode, k.nativeVirtualKey, k.nativeModifiers, k.text,
                    k.autoRepeat, k.count);
    event.setTimestamp(k.timestamp);  // when it was pressed, as typed
    const QEvent* outer = givingNow();
    givingNow() = &event;
    QCoreApplication::sendEvent(target, &event);
    givingNow() = outer;
}

// The window being opened has taken the keyboard: its held keys are given to its focused box, one by
// one, each where the focus is when it comes (a key may move it on). A key that opens another window
// leaves the keys after it held for that one.
void giveHeldKeys() {
    TypeAheadState& s = typeAhead();
    dropClosedOpenings();
    if (s.openings.isEmpty() || !s.openings.constLast().taken) return;
    const WindowOpening opening = s.openings.takeLast();
    const bool toNobody =
        opening.kind == TypeAhead::Kind::Message || LongWork::holds(opening.window) || DroppingInputNow();
    if (toNobody) s.held.clear();
    while (!s.held.isEmpty() && s.openings.isEmpty()) deliver(s.held.takeFirst());
    listenWhileOpening();
}

// The keyboard is taken once the window is the active one (its activation, or a key that finds it so).
bool takenNow(WindowOpening& opening) {
    if (!opening.taken && opening.window && opening.window->isVisible() && opening.window->isActiveWindow())
        opening.taken = true;
    return opening.taken;
}

void hold(quint64 timestamp, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text,
          bool autoRepeat, ushort count, quint32 scanCode, quint32 virtualKey, quint32 nativeModifiers) {
    typeAhead().held.append(
        HeldKey{timestamp, type, key, modifiers, text, autoRepeat, count, scanCode, virtualKey, nativeModifiers});
}

// What becomes of a key that arrives now, aimed at `target` (a top-level window, or none): true when
// it is held. Keys due to a window that has taken the keyboard are given first, so they stay in order.
bool holdsKeyFor(QWidget* target) {
    TypeAheadState& s = typeAhead();
    dropClosedOpenings();
    if (s.openings.isEmpty() || DroppingInputNow()) return false;
    if (takenNow(s.openings.last())) {
        giveHeldKeys();
        return false;
    }
    // A key aimed at the window being opened itself goes there; so does one while a window it opened
    // in turn has the keyboard.
    QWidget* opening = s.openings.constLast().window;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != opening && modal->isVisible()) return false;
    return target != opening;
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

}  // namespace

void TypeAhead::opening(QWidget* window, Kind kind) {
    if (!window) return;
    TypeAheadState& s = typeAhead();
    dropClosedOpenings();
    for (const WindowOpening& o : s.openings)
        if (o.window == window) return;
    // What was typed before a box came up answers nothing.
    if (kind == Kind::Message) s.held.clear();
    s.openings.append(WindowOpening{window, kind, false});
    listenWhileOpening();
}

void TypeAhead::messageAnswered() {
    if (!typeAhead().openings.isEmpty()) typeAhead().held.clear();
}

bool TypeAhead::filter(QObject* watched, QEvent* event) {
    TypeAheadState& s = typeAhead();
    if (s.openings.isEmpty()) return false;
    switch (event->type()) {
        case QEvent::WindowActivate: {
            // Given once the events in hand are handled: the window's own first steps (a focus it puts
            // on a box once shown) come first, and a key arriving meanwhile gives them before itself.
            WindowOpening& last = s.openings.last();
            if (watched == last.window && !last.taken && takenNow(last)) {
                QPointer<QWidget> window = last.window;
                QMetaObject::invokeMethod(
                    qApp,
                    [window] {
                        const QList<WindowOpening>& openings = typeAhead().openings;
                        if (window && !openings.isEmpty() && openings.constLast().window == window) giveHeldKeys();
                    },
                    Qt::QueuedConnection);
            }
            return false;
        }
        case QEvent::Hide: {
            // Closed before it took the keyboard: what was typed for it goes to nobody.
            for (qsizetype i = 0; i < s.openings.size(); ++i) {
                if (s.openings.at(i).window != watched) continue;
                if (i == s.openings.size() - 1) s.held.clear();
                s.openings.removeAt(i);
                listenWhileOpening();
                break;
            }
            return false;
        }
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Held at its first delivery, to a control (a window's own keys reach its focused control next).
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
    listenWhileOpening();
}

}  // namespace tessaly::ui
