#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace tessaly::test {

// Watches for the modal window of type W that a call of the test opens (with exec()), runs `look` on
// it once it is the active modal window, and hides it if `look` left it open, which ends its exec().
// The window is looked for every few milliseconds for up to `waitMs`. Check ran() after the call that
// opens the window, so that a window that never opened fails the test instead of skipping `look`.
//
//   test::ModalWatch watch = test::WhenModal<TfrmNotas>([&](TfrmNotas& w) { ... });
//   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // opens it
//   EXPECT_TRUE(watch.ran());
class ModalWatch {
public:
    struct State {
        bool ran = false;
        std::unique_ptr<QTimer> timer;
    };
    explicit ModalWatch(std::shared_ptr<State> state = {}) : state_(std::move(state)) {}
    ModalWatch(ModalWatch&&) = default;
    ModalWatch& operator=(ModalWatch&&) = default;
    ~ModalWatch() {
        if (state_ && state_->timer) state_->timer->stop();
    }
    bool ran() const { return state_ && state_->ran; }

private:
    std::shared_ptr<State> state_;
};

template <class W>
ModalWatch WhenModal(std::function<void(W&)> look, int waitMs = 20000) {
    auto shared = std::make_shared<ModalWatch::State>();
    shared->timer = std::make_unique<QTimer>();
    QTimer* timer = shared->timer.get();
    timer->setInterval(5);
    const QDeadlineTimer deadline(waitMs);
    std::weak_ptr<ModalWatch::State> state = shared;
    QObject::connect(timer, &QTimer::timeout, timer, [state, look, deadline, timer] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            if (deadline.hasExpired()) timer->stop();
            return;
        }
        timer->stop();
        const auto s = state.lock();
        if (!s) return;
        s->ran = true;
        QApplication::setActiveWindow(w);
        QTest::qWaitForWindowActive(w);
        look(*w);
        if (w->isVisible()) w->hide();
    });
    timer->start();
    return ModalWatch(shared);
}

}  // namespace tessaly::test
