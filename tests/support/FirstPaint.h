#pragma once
// What a window shows the first time it is painted: the moment a user first reads its boxes, before any
// event the window system hands over later (a queued step, a timer, the activation) could put them right.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <functional>

namespace tessaly::test {

// While it lives, runs `look` once, on the window of the first widget about to be painted whose window
// `matches` (at that paint event, before the widget paints). Arm it again (rearm()) for the next paint
// after a step of the test (a row chosen, a key): the paint that follows shows what that step left.
class AtFirstPaint : public QObject {
public:
    AtFirstPaint(std::function<bool(QWidget* window)> matches, std::function<void(QWidget* window)> look)
        : matches_(std::move(matches)), look_(std::move(look)) {
        qApp->installEventFilter(this);
    }
    ~AtFirstPaint() override { qApp->removeEventFilter(this); }
    AtFirstPaint(const AtFirstPaint&) = delete;
    AtFirstPaint& operator=(const AtFirstPaint&) = delete;

    void rearm() { armed_ = true; }
    // How many paints it has looked at.
    int looked() const { return looked_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!armed_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!matches_(window)) return false;
        armed_ = false;
        ++looked_;
        look_(window);
        return false;
    }

private:
    std::function<bool(QWidget*)> matches_;
    std::function<void(QWidget*)> look_;
    bool armed_ = true;
    int looked_ = 0;
};

}  // namespace tessaly::test
