#include "ui/LongWork.h"

#include "ui/BaseWindow.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tessaly::ui {

LongWork::LongWork(BaseWindow* window) : window_(window) {
    if (!window || window->busy_) return;
    window->busy_ = true;
    started_ = true;
}

LongWork::~LongWork() {
    if (started_ && window_) window_->busy_ = false;
}

void LongWork::step() const { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace tessaly::ui
