#pragma once

// Input as the window system hands it to the program: queued, and taken when the program next reads
// its events, as a user's keys and clicks reach it while it is busy. QTest sends its keys and clicks
// at once instead, so they cannot show what becomes of the input a long piece of work leaves waiting.
// A test that includes this links Qt6::GuiPrivate.

#include <QCoreApplication>
#include <QEventLoop>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace tessaly::test {

// A key pressed and released on the top-level window of `widget` (to its focused control), typing `text`.
inline void QueueKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
    QWindow* window = widget->window()->windowHandle();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, key,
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

}  // namespace tessaly::test
