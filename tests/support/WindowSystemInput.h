#pragma once

// Input as the window system hands it to the program: queued, and taken when the program next reads
// its events, as a user's keys and clicks reach it while it is busy. QTest sends its keys and clicks
// at once instead, so they cannot show what becomes of the input a long piece of work leaves waiting.
// A test that includes this links Qt6::GuiPrivate.

#include "support/ModalKeys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace tessaly::test {

// A key pressed and released on the top-level window of `widget` (to its focused control), typing `text`.
inline void QueueKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
    QWindow* window = widget->window()->windowHandle();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, key,
                                                                                             modifiers, text);
}

// A key pressed at `pressedAt` (the window system's clock, ui::KeyTimes::now()) that the window system
// hands over only now, to the top-level window of `widget`: a desktop stamps every key as it is pressed,
// and may hand a key typed before a box showed to the box, once the box has taken the keyboard.
inline void QueueKeyPressedAt(QWidget* widget, ulong pressedAt, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                              const QString& text = QString()) {
    QWindow* window = widget->window()->windowHandle();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, pressedAt, type,
                                                                                             key, modifiers, text);
}

// A key pressed on the keyboard: the window system hands it to the window that has the keyboard focus
// when the program takes it (the active window), as a desktop does; while no window has it, the key
// reaches none.
inline void QueueTypedKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(nullptr, type, key,
                                                                                             modifiers, text);
}

// A click of the left button in the middle of `widget`.
inline void QueueClick(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// The window system asks the top-level window of `widget` to close, as Alt+F4 or the close button of
// its title bar do.
inline void QueueClose(QWidget* widget) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        widget->window()->windowHandle());
}

// The program takes what the window system queued for it, as its event loop does once it is free again.
// (A test's own waits may leave window-system input waiting where a desktop's next event would wake it.)
inline void TakeQueuedInput() {
    QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents();
}

// Boxes answered by a user typing ahead, under a window system that hands the program its focus
// changes late (a desktop without a window manager): while this lives, a window the program opens is
// not made the active one, so the focus stays where it was, in the box being typed in. Each modal box
// is answered by Enter as soon as it shows, and only then does the window system report that the window
// under it lost the focus. On offscreen a box takes the focus at once instead, before it is answered.
// Afterwards the window system gives the window its focus back: QWidget::activateWindow().
class TypedAheadAnswers : public QWindowSystemEventHandler {
public:
    TypedAheadAnswers() {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { answerTheBoxShown(); });
        poll_.start();
    }
    ~TypedAheadAnswers() override { QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this); }
    TypedAheadAnswers(const TypedAheadAnswers&) = delete;
    TypedAheadAnswers& operator=(const TypedAheadAnswers&) = delete;

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::ActivatedWindow &&
            static_cast<QWindowSystemInterfacePrivate::ActivatedWindowEvent*>(event)->activated)
            return true;  // not yet
        return QWindowSystemEventHandler::sendEvent(event);
    }

    // The texts of the boxes answered, in order.
    const QStringList& answered() const { return answered_; }

private:
    void answerTheBoxShown() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || taken_.contains(box)) return;
        taken_ << box;
        answered_ << BoxText(box);
        // In a timer of its own: a box the late focus change brings blocks in it, and is answered too.
        QPointer<QWidget> target(box);
        QTimer::singleShot(0, &poll_, [target] {
            if (!target) return;
            QueueKey(target, Qt::Key_Return);
            QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
                nullptr, Qt::ActiveWindowFocusReason);
        });
    }

    QTimer poll_;
    QList<QPointer<QWidget>> taken_;
    QStringList answered_;
};

// Where a window is on the screen, as the window system placed it: what the user sees, which the
// program's own idea of it (QWidget::geometry()) may not be.
inline QRect PlacedAt(const QWidget* widget) {
    const QWindow* window = widget->window()->windowHandle();
    return window && window->handle() ? window->handle()->geometry() : QRect();
}

// A window manager that places a window shown without a place of its own (one the program did not
// move, and not a box over a window of the program) at the top left of the screen, and does not tell
// the program where it went, as one may do with a window without a frame. A window the program placed,
// and a box, stay where the program put them.
class SilentWindowManager : public QWindowSystemEventHandler {
public:
    SilentWindowManager() { QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this); }
    ~SilentWindowManager() override { QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this); }
    SilentWindowManager(const SilentWindowManager&) = delete;
    SilentWindowManager& operator=(const SilentWindowManager&) = delete;

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::GeometryChange) {
            QWindow* window = static_cast<QWindowSystemInterfacePrivate::GeometryChangeEvent*>(event)->window;
            if (window && placed_.contains(window)) return true;  // the program is not told
            const QWidget* widget = widgetOf(window);
            if (widget && !widget->testAttribute(Qt::WA_Moved) && !window->transientParent() && window->handle() &&
                window->screen()) {
                placed_ << window;
                window->handle()->setGeometry(
                    QRect(window->screen()->availableGeometry().topLeft(), window->handle()->geometry().size()));
                return true;
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    static const QWidget* widgetOf(const QWindow* window) {
        if (!window) return nullptr;
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) return top;
        return nullptr;
    }

    QList<QPointer<QWindow>> placed_;
};

}  // namespace tessaly::test
