#pragma once

// Keys typed at a barcode reader's speed: each key pressed a fixed time after the one before by a
// thread that stands for the keyboard. Every key is queued to the window system as it is pressed, with
// the window system's stamp of that moment, and the program takes it whenever it next reads its input,
// however busy it is meanwhile (opening a window, reading rows), as a desktop hands keys over.
// A test that includes this links Qt6::GuiPrivate.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QWindow>
#include <QString>
#include <QThread>
#include <qpa/qwindowsysteminterface_p.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace tessaly::test {

class ScannerKeys {
public:
    // A key and the text it types (none for Tab, Return, F-keys).
    using Key = std::pair<int, QString>;

    // The keys of `text`: letters, digits, blanks; "\t" for Tab and "\r" for Enter.
    static QList<Key> keysOf(const QString& text) {
        QList<Key> keys;
        for (const QChar c : text) {
            if (c == QLatin1Char('\t'))
                keys << Key{Qt::Key_Tab, QString()};
            else if (c == QLatin1Char('\r'))
                keys << Key{Qt::Key_Return, QStringLiteral("\r")};
            else if (c == QLatin1Char(' '))
                keys << Key{Qt::Key_Space, QStringLiteral(" ")};
            else if (c.isDigit())
                keys << Key{Qt::Key_0 + (c.unicode() - '0'), QString(c)};
            else
                keys << Key{Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c)};
        }
        return keys;
    }

    ScannerKeys() = default;
    ~ScannerKeys() { waitTyped(); }
    ScannerKeys(const ScannerKeys&) = delete;
    ScannerKeys& operator=(const ScannerKeys&) = delete;

    // The window system hands the keys to `window` (the window they are typed in) until the program has
    // made a new window its active one (windowActivated()) and `afterActivated` keys more have been
    // pressed: a desktop may tell the program that the new window has the keyboard before it hands over
    // the last keys pressed in the window before. Without it, every key goes to the window that has the
    // keyboard when the program takes it.
    void aimAt(QWindow* window, int afterActivated) {
        aimedAt_ = window;
        afterActivated_ = afterActivated;
    }
    // The keys from the `n`th on are pressed once a new window has shown (the first ones open it).
    void startAsItShowsFrom(int n) { waitFrom_ = n; }
    // A new window has shown, has become the active one (called on the program's thread, as it happens).
    void windowShown() { shown_ = true; }
    void windowActivated() { activated_ = true; }

    // Starts typing `keys`, one every `gap` (a press and its release together).
    void type(const QList<Key>& keys, std::chrono::microseconds gap = std::chrono::milliseconds(1)) {
        waitTyped();
        // The events are made here, on the program's thread, each as it would go to the window typed in
        // and as it would go to the window that has the keyboard; the keyboard stamps and queues one.
        events_.clear();
        for (const Key& k : keys)
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                for (QWindow* window : {aimedAt_.data(), static_cast<QWindow*>(nullptr)})
                    events_ << new QWindowSystemInterfacePrivate::KeyEvent(window, 0, type, k.first, Qt::NoModifier,
                                                                           k.second);
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
        finished_ = false;
        shown_ = false;
        activated_ = false;
        keyboard_ = std::thread([this, gap, dispatcher, aimed = !aimedAt_.isNull(), late = afterActivated_,
                                 waitFrom = waitFrom_] {
            auto next = std::chrono::steady_clock::now();
            int pressedSinceActivated = 0;
            for (qsizetype i = 0; i < events_.size(); i += 4) {
                if (i / 4 == waitFrom) {
                    while (!shown_) std::this_thread::sleep_for(std::chrono::microseconds(100));
                    next = std::chrono::steady_clock::now();
                }
                std::this_thread::sleep_until(next);
                next += gap;
                const bool toTheWindowTypedIn = aimed && (!activated_ || pressedSinceActivated++ < late);
                const ulong at = ulong(QWindowSystemInterfacePrivate::eventTime.elapsed());
                for (const qsizetype j : {i, i + 2}) {
                    QWindowSystemInterfacePrivate::KeyEvent* event = events_.at(j + (toTheWindowTypedIn ? 0 : 1));
                    events_[j + (toTheWindowTypedIn ? 0 : 1)] = nullptr;  // queued: the program deletes it
                    event->timestamp = at;
                    QWindowSystemInterfacePrivate::windowSystemEventQueue.append(event);
                }
                if (dispatcher) dispatcher->wakeUp();
            }
            finished_ = true;
        });
    }

    // Until the last key has been pressed (not taken: the program takes them as it runs its events).
    void waitTyped() {
        if (keyboard_.joinable()) keyboard_.join();
        qDeleteAll(events_);  // the ones not queued
        events_.clear();
    }

    // Whether the last key has been pressed.
    bool finished() const { return finished_; }

private:
    std::thread keyboard_;
    std::atomic<bool> finished_{true};
    std::atomic<bool> shown_{false};
    std::atomic<bool> activated_{false};
    QPointer<QWindow> aimedAt_;
    int afterActivated_ = 0;
    int waitFrom_ = -1;
    QList<QWindowSystemInterfacePrivate::KeyEvent*> events_;
};

}  // namespace tessaly::test
