#pragma once

// Keys typed ahead of a window, as a secretary types them without waiting: given with the key that opens
// the window, before the program has run a single event, so that they arrive while it opens.
// A test that includes this links Qt6::GuiPrivate and tessaly_ui.

#include "support/WindowSystemInput.h"
#include "ui/BaseWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace tessaly::test {

// How the keys reach the program: posted to the control the user typed in, or queued by the window
// system to the window that has the keyboard.
enum class Arrival { Posted, WindowSystem };
struct ArrivalCase {
    Arrival arrival;
    const char* name;
};
inline constexpr ArrivalCase kArrivals[] = {{Arrival::Posted, "posted to the focused control"},
                                            {Arrival::WindowSystem, "queued by the window system"}};

// `key` (none when 0), then the characters of `typed` (letters, blanks, "\r" for Enter), given to `box`
// (posted) or to its window (queued by the window system). The program takes them when it next runs
// its events (TakeQueuedInput()).
inline void GiveKeys(QWidget* box, Arrival arrival, int key, const QString& typed) {
    QList<std::pair<int, QString>> keys;
    if (key) keys << std::pair<int, QString>{key, QString()};
    for (const QChar c : typed) {
        int k = Qt::Key_A + (c.toUpper().unicode() - 'A');
        if (c == QLatin1Char(' ')) k = Qt::Key_Space;
        if (c == QLatin1Char('\r')) k = Qt::Key_Return;
        keys << std::pair<int, QString>{k, QString(c)};
    }
    for (const auto& [k, text] : keys) {
        if (arrival == Arrival::Posted) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(box, new QKeyEvent(type, k, Qt::NoModifier, text));
        } else {
            QueueKey(box, k, Qt::NoModifier, text);
        }
    }
}

// Runs `look` on the modal window of type W that opens while it lives, once it has had the keyboard
// for a few event passes (the keys typed ahead given), then closes it. Boxes over it are rejected. A
// window that never gets that far (it never opens, never takes the keyboard, or a window stays open
// over it) is closed after five seconds without being looked at: the test fails on what it did not
// see rather than wait for ever.
template <class W>
class WhenSettled {
public:
    explicit WhenSettled(std::function<void(W*)> look) : look_(std::move(look)) {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    bool ran() const { return ran_; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* w = qobject_cast<W*>(modal);
        if (clock_.elapsed() > 5000) {
            // Given up: whatever is open is closed, the window last.
            if (auto* open = qobject_cast<QDialog*>(modal); open && open->isVisible())
                open->QDialog::done(QDialog::Rejected);
            else if (!modal)
                timer_.stop();
            return;
        }
        if (!w) {
            if (auto* box = qobject_cast<QDialog*>(modal); box && box->isVisible() && !seen_) box->reject();
            return;
        }
        seen_ = w;
        if (!w->isActiveWindow() || ++active_ < 10) return;
        timer_.stop();
        ran_ = true;
        look_(w);
        if (w->isVisible()) w->QDialog::done(QDialog::Rejected);
    }
    std::function<void(W*)> look_;
    QTimer timer_;
    QElapsedTimer clock_;
    QPointer<QWidget> seen_;
    int active_ = 0;
    bool ran_ = false;
};

// A window of the program with a box the user types in; F3 runs `command` (opens a window, shows a
// message...).
class F3Opener : public ui::BaseWindow {
public:
    F3Opener() {
        auto* layout = new QVBoxLayout(workArea());
        box = new QLineEdit(workArea());
        layout->addWidget(box);
    }
    QLineEdit* box;
    std::function<void()> command;

protected:
    bool handleKey(QKeyEvent* event) override {
        if (event->key() != Qt::Key_F3) return false;
        if (command) command();
        return true;
    }
};

}  // namespace tessaly::test
