/*
 * Marks a top-level window busy through a dynamic property for as long as a LongWork lives, and
 * lets the work run pending events through step() while watching for a request to stop. The
 * constructor sets the property only when no other work holds the window; the destructor clears it
 * and hides the stop button. Once offerStop() has been called, step() passes
 * RunEventsDroppingInput a callback that records a stop request, then runs `stopping` the first
 * time one is seen.
 */
#include "ui/LongWork.h"

#include "core/BusyEvents.h"
#include "ui/BaseWindow.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWindow>

namespace tessaly::ui {

namespace {

const char* const kBusy = "tessalyLongWork";

}  // namespace

struct LongWork::Stop {
    QPointer<QAbstractButton> button;
    std::function<void()> stopping;
    bool asked = false;
    bool told = false;
};

LongWork::LongWork(QWidget* window) {
    if (!window) {
        // With a null window the work counts as started, but window_ stays null: nothing is
        // marked, and the destructor clears nothing.
        started_ = true;
        return;
    }
    QWidget* top = window->window();
    // A window that is already busy leaves started_ false and window_ null, so this object's
    // destructor never clears the other work's mark.
    if (holds(top)) return;
    ApplyApplicationLook();  // the program's event filter drops what reaches a busy window
    top->setProperty(kBusy, true);
    window_ = top;
    started_ = true;
}

LongWork::~LongWork() {
    if (stop_ && stop_->button) stop_->button->hide();
    if (window_) window_->setProperty(kBusy, QVariant());
}

void LongWork::offerStop(QAbstractButton* stop, std::function<void()> stopping) {
    // A second call replaces the earlier offer, resetting its asked and told flags.
    stop_ = std::make_unique<Stop>();
    stop_->button = stop;
    stop_->stopping = std::move(stopping);
    if (stop) {
        stop->setEnabled(true);
        stop->show();
    }
}

bool LongWork::stopAsked() const { return stop_ && stop_->asked; }

bool LongWork::asksToStop(QObject* receiver, QEvent* event) const {
    if (!window_) return false;
    // Keys and clicks reach the window system's window of this one first, and are dropped there: they are
    // read there.
    if (receiver == window_->windowHandle()) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only step() calls this, and only once offerStop() has set stop_.
            const QAbstractButton* button = stop_->button;
            if (mouse->button() != Qt::LeftButton || !button || !button->isVisible() || !button->isEnabled())
                return false;
            const QWidget* at = window_->childAt(mouse->position().toPoint());
            return at && (at == button || button->isAncestorOf(at));
        }
        return false;
    }
    // Only a close from the window system counts, not a close() made in code.
    return receiver == window_ && event->type() == QEvent::Close && event->spontaneous();
}

void LongWork::step() const {
    if (!stop_) {
        RunEventsDroppingInput();
        return;
    }
    RunEventsDroppingInput([this](QObject* receiver, QEvent* event) {
        if (asksToStop(receiver, event)) stop_->asked = true;
        return false;
    });
    // told makes `stopping` run once, however many requests arrive; the button is disabled so it
    // cannot be pressed again.
    if (stop_->asked && !stop_->told) {
        stop_->told = true;
        if (stop_->button) stop_->button->setEnabled(false);
        if (stop_->stopping) stop_->stopping();
    }
}

bool LongWork::holds(const QWidget* window) { return window && window->property(kBusy).toBool(); }

}  // namespace tessaly::ui
