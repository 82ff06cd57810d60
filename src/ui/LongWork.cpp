#include "ui/LongWork.h"

#include "core/BusyEvents.h"
#include "ui/BaseWindow.h"

#include <QVariant>

namespace tessaly::ui {

namespace {

const char* const kBusy = "tessalyLongWork";

}  // namespace

LongWork::LongWork(QWidget* window) {
    if (!window) {
        started_ = true;
        return;
    }
    QWidget* top = window->window();
    if (holds(top)) return;
    ApplyApplicationLook();  // the program's event filter drops what reaches a busy window
    top->setProperty(kBusy, true);
    window_ = top;
    started_ = true;
}

LongWork::~LongWork() {
    if (window_) window_->setProperty(kBusy, QVariant());
}

void LongWork::step() const { RunEventsDroppingInput(); }

bool LongWork::holds(const QWidget* window) { return window && window->property(kBusy).toBool(); }

}  // namespace tessaly::ui
