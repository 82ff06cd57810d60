#include "ui/LeaveCheck.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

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

namespace {

const char* const kStepName = "tessalyEditingStep";

// The step of one box, owned by the box.
class EditingFinishedStep : public QObject {
public:
    EditingFinishedStep(QLineEdit* box, QObject* context, std::function<void()> step)
        : QObject(box), box_(box), step_(std::move(step)) {
        setObjectName(QString::fromLatin1(kStepName));
        QObject::connect(box, &QLineEdit::editingFinished, context, [this] { finished(); });
        // What the user types starts a new editing, whatever a command did with the one before.
        QObject::connect(box, &QLineEdit::textEdited, this, [this] { byCommand_.clear(); });
        box->installEventFilter(this);
    }

    static EditingFinishedStep* of(QLineEdit* box) {
        for (QObject* child : box->children())
            if (child->objectName() == QLatin1String(kStepName))
                if (auto* step = dynamic_cast<EditingFinishedStep*>(child)) return step;
        return nullptr;
    }

    // A command runs the step itself (RunEditingStep): nothing runs it meanwhile, nor owes it, and
    // the text it finds and the one it leaves are done with.
    bool commandBegins() {
        const bool wasRunning = running_;
        running_ = true;
        owed_ = false;
        foundByCommand_ = box_->text();
        return wasRunning;
    }
    void commandEnds(bool wasRunning) {
        running_ = wasRunning;
        byCommand_ = {foundByCommand_, box_->text()};
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            leavingReason_ = static_cast<QFocusEvent*>(event)->reason();
        else if (event->type() == QEvent::FocusIn)
            leavingReason_.reset();
        // Qt ends a box's editing once per change: a step that a window over this one kept from running
        // runs when the user leaves the box, once the focus has moved (a change typed meanwhile has the
        // editing's own end run it first).
        if (owed_ && LeftByUser(event)) {
            QPointer<EditingFinishedStep> self(this);
            QMetaObject::invokeMethod(
                this, [self] { if (self && self->owed_) self->run(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void finished() {
        if (running_) return;  // its own message took the focus: it is already dealing with the text
        if (!byCommand_.isEmpty()) {
            // The end of the editing a command ran the step for, delivered late by the window system.
            const bool done = byCommand_.contains(box_->text());
            byCommand_.clear();
            if (done) return;
        }
        if (openedOver() || windowDeactivated()) {
            owed_ = true;
            return;
        }
        run();
    }
    // Whether the focus has just gone to a modal window opened over the box's window (a window that
    // closes gives it back to its opener instead, which is a leaving as before).
    bool openedOver() const {
        QWidget* focus = QApplication::focusWidget();
        QWidget* to = focus ? focus->window() : QApplication::activeWindow();
        QWidget* own = box_->window();
        if (!to || to == own || !to->isModal()) return false;
        for (QWidget* opener = own->parentWidget(); opener; opener = opener->parentWidget())
            if (opener->window() == to) return false;
        return true;
    }
    // Whether the program has just lost the activation (another program chosen) with the box still its
    // window's focus: the box gets the keys again when the window is active once more.
    bool windowDeactivated() const {
        return leavingReason_ == Qt::ActiveWindowFocusReason && !QApplication::activeWindow() &&
               box_->window()->focusWidget() == box_;
    }
    void run() {
        owed_ = false;
        running_ = true;
        QPointer<EditingFinishedStep> self(this);
        step_();
        if (self) running_ = false;  // the step may have closed the window, and the box with it
    }

    QLineEdit* box_;
    std::function<void()> step_;
    bool running_ = false;
    bool owed_ = false;
    std::optional<Qt::FocusReason> leavingReason_;  // of the focus the box last lost, until it has it again
    QString foundByCommand_;
    QStringList byCommand_;  // the texts a command ran the step over, while the editing has not ended
};

}  // namespace

void OnEditingFinished(QLineEdit* box, QObject* context, std::function<void()> step) {
    new EditingFinishedStep(box, context, std::move(step));
}

EditingStepByCommand::EditingStepByCommand(const QList<QLineEdit*>& boxes) {
    for (QLineEdit* box : boxes) {
        EditingFinishedStep* step = box ? EditingFinishedStep::of(box) : nullptr;
        if (!step || steps_.contains(step)) continue;
        wereRunning_ << step->commandBegins();
        steps_ << step;
    }
}

EditingStepByCommand::~EditingStepByCommand() {
    // A step may have closed the window, and its boxes with it.
    for (qsizetype i = 0; i < steps_.size(); ++i)
        if (auto* step = static_cast<EditingFinishedStep*>(steps_.at(i).data())) step->commandEnds(wereRunning_.at(i));
}

}  // namespace tessaly::ui
