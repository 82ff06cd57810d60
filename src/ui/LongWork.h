#pragma once

#include <QPointer>

namespace tessaly::ui {

class BaseWindow;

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
// While it lives the window is busy (BaseWindow::busy()): the keys, clicks and menus sent to it are
// dropped, it does not close (Esc, its exit button, reject() or done(), a close event), and a second
// LongWork on it is refused. So no command of the window runs inside the work, however its keys
// arrive. The questions and messages the command shows are windows of their own and take their keys.
class LongWork {
public:
    explicit LongWork(BaseWindow* window);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // False when the window was busy already: the command does nothing.
    bool started() const { return started_; }

    // Lets the window repaint (its progress bars advance) and timers run, without taking the user's
    // keys and clicks: they wait until the work is over.
    void step() const;

private:
    QPointer<BaseWindow> window_;
    bool started_ = false;
};

}  // namespace tessaly::ui
