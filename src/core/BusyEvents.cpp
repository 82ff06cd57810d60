#include "core/BusyEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QThread>

namespace tessaly {

namespace {

class InputDrop : public QObject {
public:
    InputDrop(int loopLevel, const std::function<bool(QObject*, QEvent*)>& letThrough)
        : loopLevel_(loopLevel), letThrough_(letThrough) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window opened inside the work runs an event loop of its own, and takes its input there.
        if (QThread::currentThread()->loopLevel() != loopLevel_) return QObject::eventFilter(watched, event);
        if (letThrough_ && letThrough_(watched, event)) return QObject::eventFilter(watched, event);
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride) {
            // Taken, so that no shortcut is looked up for the key: the key itself comes next, and goes.
            event->accept();
            return true;
        }
        if (IsUserInput(type)) return true;
        if (type == QEvent::Close && event->spontaneous() && watched->isWidgetType()) {
            // Every close reaches a window's platform window from the window system's side, a close()
            // from code as well; the widget is told apart: only a close the window system asked for
            // reaches it spontaneous. Refused there, the window stays.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const int loopLevel_;
    const std::function<bool(QObject*, QEvent*)>& letThrough_;
};

// The event-loop levels at which the user's input is being dropped, innermost last.
QList<int>& droppingLevels() {
    static QList<int> levels;
    return levels;
}

}  // namespace

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

void RunEventsDroppingInput() { RunEventsDroppingInput({}); }

void RunEventsDroppingInput(const std::function<bool(QObject*, QEvent*)>& letThrough) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    const int level = QThread::currentThread()->loopLevel();
    InputDrop drop(level, letThrough);
    app->installEventFilter(&drop);
    droppingLevels().append(level);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    droppingLevels().removeLast();
    app->removeEventFilter(&drop);
}

bool DroppingInputNow() {
    return !droppingLevels().isEmpty() && droppingLevels().constLast() == QThread::currentThread()->loopLevel();
}

}  // namespace tessaly
