#pragma once

#include <QList>
#include <QPointer>

#include <functional>
#include <utility>

class QEvent;
class QLineEdit;
class QObject;
class QWidget;

namespace tessaly::ui {

// Checks run when the user leaves a box (a code looked up, an empty or wrong value refused) follow two
// rules, so that two boxes that each take the focus back can never refuse each other:
//
// 1. Only the user leaves a box: Tab, Shift+Tab, Enter (which moves on as Tab does), a click, a
//    shortcut. A move the window makes itself (setFocus), a message box or a pop-up taking the focus,
//    another window becoming the active one, or the window closing (BaseWindow), is no leaving.
// 2. A refused box gets the focus back once the focus change in hand is over (TakeFocusBack), never
//    from inside its own focus-out: the box the user went to gives it up as a move of the window.
//
//   bool TfrmX::eventFilter(QObject* watched, QEvent* event) {
//       if (watched == edtValor_ && ui::LeftByUser(event) && !valueOk()) {
//           ui::Dialogs::info("Informe um valor", ui::Dialogs::attention(), this);
//           ui::TakeFocusBack(edtValor_);
//       }
//       return ui::BaseWindow::eventFilter(watched, event);
//   }
bool LeftByUser(const QEvent* event);

// Puts the focus back on `box` (and, when `selectText`, selects the text of a line edit) as soon as
// the events in hand are handled, as a move of the window. Nothing happens when the box has gone,
// is hidden or disabled by then.
void TakeFocusBack(QWidget* box, bool selectText = false);

// Runs `step` when the typing in `box` is finished (QLineEdit::editingFinished: the box left, or Enter,
// after a change), by rule 1: a message box or a window that opens over the box's window - one the
// step itself shows, or one of a command run by a key while the box has the focus (F3, F5) - ends
// the editing as it takes the focus, yet the box is not left, and the step does not run inside it;
// nor does it run when the program loses the activation (another program chosen) while the box is
// being typed in. It runs when the user does leave the box afterwards. A command that needs the typed value runs the
// step itself through RunEditingStep (or runs a check of its own).
void OnEditingFinished(QLineEdit* box, QObject* context, std::function<void()> step);

// The steps of `boxes` run by a command while it lives (RunEditingStep).
class EditingStepByCommand {
public:
    explicit EditingStepByCommand(const QList<QLineEdit*>& boxes);
    ~EditingStepByCommand();
    EditingStepByCommand(const EditingStepByCommand&) = delete;
    EditingStepByCommand& operator=(const EditingStepByCommand&) = delete;

private:
    QList<QPointer<QObject>> steps_;
    QList<bool> wereRunning_;
};

// A command that needs what is typed in a box with a step (a print or a save, by a key or a button)
// runs the step itself through this, and gets what the step returns:
//
//   if (!ui::RunEditingStep(edtValor_, [this] { return edtValorExit(); })) return;
//
// The step then runs once for the text it found. The editing of the box is over: neither a message the
// command shows, nor the editing's end that a window system delivers late (the focus change of a box
// answered by a user typing ahead, reaching the program once there is no window over the box), runs it
// again while the box holds the text the step found or left. What the user types afterwards is a new
// editing, which runs the step when it ends. `boxes`: every box whose step this is.
template <typename Step>
decltype(auto) RunEditingStep(const QList<QLineEdit*>& boxes, Step&& step) {
    const EditingStepByCommand byCommand(boxes);
    return step();
}
template <typename Step>
decltype(auto) RunEditingStep(QLineEdit* box, Step&& step) {
    return RunEditingStep(QList<QLineEdit*>{box}, std::forward<Step>(step));
}

}  // namespace tessaly::ui
