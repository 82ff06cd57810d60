#include "ui/LeaveCheck.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace tessaly::ui {

bool LeftByUser(const QEvent* event) {
    if (!event || event->type() != QEvent::FocusOut) return false;
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            return true;
        default:
            return false;  // the window's own move (OtherFocusReason), a box, a pop-up, another window
    }
}

void TakeFocusBack(QWidget* box, bool selectText) {
    if (!box) return;
    QPointer<QWidget> target(box);
    QMetaObject::invokeMethod(
        box,
        [target, selectText] {
            if (!target || !target->isVisible() || !target->isEnabled()) return;
            target->setFocus(Qt::OtherFocusReason);
            if (selectText)
                if (auto* edit = qobject_cast<QLineEdit*>(target.data())) edit->selectAll();
        },
        Qt::QueuedConnection);
}

}  // namespace tessaly::ui
