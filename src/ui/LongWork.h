#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QEvent;
class QObject;

namespace tessaly::ui {

// The long work of a window's command: a loop over a class, a file or a database, with a progress bar.
//
//   ui::LongWork work(this);
//   if (!work.started()) return;  // the window's long work is running: nothing starts
//   for (...) {
//       ...
//       bar->setValue(i);
//       work.step();
//   }
//
// While it lives the window (the top-level window of the widget given) is busy: the keys, clicks and
// menus sent to it are dropped, it does not close (Esc, its exit button, a close event; a BaseWindow
// refuses reject() and done() as well), and a second LongWork on it is refused. So no command of the
// window runs inside the work, however its keys arrive, even where something else lets every pending
// event run. The questions and messages the command shows are windows of their own and take their
// keys. A null window guards nothing: the work starts.
class LongWork {
public:
    explicit LongWork(QWidget* window);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // False when the window was busy already: the command does nothing.
    bool started() const { return started_; }

    // Lets the window repaint (its progress bars advance) and timers run; the keys and clicks the user
    // gave the program's windows meanwhile are dropped, not kept for when the work ends
    // (RunEventsDroppingInput), but the stop offered.
    void step() const;

    // Offers the user a way out of the work: `stop` (a "Parar [Esc]" button of the window) is shown while
    // the work lives, and Esc on the window, a click on that button, or the window's closing asked through
    // the window system, while step() lets the events run, call `stopping` once (the work is asked to end;
    // the window stays open, and says how it ended). The same road as every wait of the program that can
    // be stopped: the rest of the input is dropped.
    void offerStop(QAbstractButton* stop, std::function<void()> stopping);
    // Whether the user asked to stop.
    bool stopAsked() const;

    // True while a long work holds `window`, a top-level window.
    static bool holds(const QWidget* window);

private:
    struct Stop;
    // Whether `event` to `receiver` asks to stop the work.
    bool asksToStop(QObject* receiver, QEvent* event) const;
    QPointer<QWidget> window_;
    bool started_ = false;
    std::unique_ptr<Stop> stop_;
};

}  // namespace tessaly::ui
