#pragma once

#include <functional>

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
//    or another window becoming the active one, is no leaving.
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
// the editing as it takes the focus, yet the box is not left, and the step does not run inside it.
// It runs when the user does leave the box afterwards. A command that needs the typed value runs the
// step (or its own check) itself; the box never runs it a second time over the command's message.
void OnEditingFinished(QLineEdit* box, QObject* context, std::function<void()> step);

}  // namespace tessaly::ui
