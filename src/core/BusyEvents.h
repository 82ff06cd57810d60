#pragma once

#include <QEvent>

#include <functional>

class QObject;

namespace tessaly {

// The events by which the user works the program: keys (and the shortcut look-up and shortcuts they
// bring), clicks, the pointer, the wheel, touches, tablets, context menus and typed text.
bool IsUserInput(QEvent::Type type);

// Lets the program's pending events run in the middle of a long piece of work that holds the event
// loop (a print job, a loop over a class): its windows repaint, progress bars advance, timers fire.
// What the user did meanwhile is dropped rather than kept: keys (and the shortcuts they would
// trigger), clicks, the wheel, touches, context menus, typed text, and a window's closing asked
// through the window system (Alt+F4, the title bar's button). The loop's own way of leaving input out,
// QEventLoop::ExcludeUserInputEvents, only holds it back: every key pressed during the work would
// reach the windows when the work ends and do then what it asks (an Esc closing the window whose job
// just finished). A window opened inside the work (a question, in an event loop of its own) takes its
// input as usual, and what the program itself sends (a close from code) goes through.
void RunEventsDroppingInput();
// The same, but the input (and a close asked through the window system) for which `letThrough` holds
// reaches its receiver as usual: a window that offers a way out of the work (a button, Esc) takes it.
void RunEventsDroppingInput(const std::function<bool(QObject* receiver, QEvent* event)>& letThrough);

// True while RunEventsDroppingInput() runs the events of the current event loop: what the user does
// now is dropped.
bool DroppingInputNow();

}  // namespace tessaly
