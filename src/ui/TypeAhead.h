#pragma once

#include <QtGlobal>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace tessaly::ui {

// Keys typed ahead of a window. A window the program opens takes the keyboard some time after the
// command that opens it: its rows are read, then the window system shows it and hands it the focus.
// Until then the keys the user presses reach the window she typed the command in, which the new
// window blocks, and would be lost. They are held instead, from the moment the window starts to show
// until it takes the keyboard, and then given, in their order, to the box that has its focus, as if
// typed there; each key once.
//
// - Every window shown modally (a window of the program: a registry, a picker, any window a key, a
//   button or a box's leaving step opens; a preview, the login) goes through here as it is shown (the
//   program's event filter, ApplyApplicationLook()).
// - A message, question or input box (Dialogs, and Qt's own boxes and file and print dialogs) goes
//   through here too, but the keys typed before it took the keyboard are given to nobody: what was
//   typed for a window that did not open (a refusal, a message in its place) does not answer the box,
//   nor reach the window behind it.
// - A window closed before it took the keyboard gives its held keys to nobody.
// - Keys are never held during a long work (LongWork, RunEventsDroppingInput): dropped there as
//   always, not kept for when the work ends; and held keys whose window is at its long work when it
//   takes the keyboard are given to nobody.
// - A window has taken the keyboard when the program has made it its active window (its box has the
//   focus), not when the window system first says so.
// - The held keys are given one at a time, each once the events the one before set going are handled (a
//   box's step, a focus moved on, a picker opened or closed), so that each lands where it was meant at
//   any typing speed. Keys arriving meanwhile wait behind them. A key that closes the window leaves the
//   next ones for the window that takes the keyboard after it.
// - A run of characters for a box whose typing sets nothing going but a search that follows its text
//   (FollowedSearch) is given in one go: a burst typed into a picker's search shows whole at once.
// - While the window that took the keyboard has it, a key the window system still aims at a window it
//   blocks (pressed before the keyboard moved, handed over after) is given to it, in its turn.
//
// The keys are taken where they enter the program: from the window system (where a key aimed at a
// blocked window would otherwise end) and at their delivery to a control (the program's event filter,
// ApplyApplicationLook()). A key the window system reports on a window the program has just closed (a
// menu closed by the key before it) is aimed at the window that has the keyboard, before anything drops it.
class TypeAhead {
public:
    enum class Kind {
        Window,   // its keys are given to it
        Message,  // its keys are given to nobody
    };

    // Takes the keys the window system reports on a window the program has closed (the program's event
    // filter, ApplyApplicationLook()).
    static void listen();
    // `window` (a top-level window) is about to be shown modally.
    static void opening(QWidget* window, Kind kind);
    // A message answered without a box (a test's scripted answer): the keys held so far go to nobody.
    static void messageAnswered();
    // The program's event filter: true when the event is held (it goes no further for now).
    static bool filter(QObject* watched, QEvent* event);
    // Whether keys typed are still to reach a control: held here, or queued by the window system.
    static bool keysWaiting();
};

// The window a control takes its keys and clicks for: its own, or for a pop-up (a menu, a drop-down list,
// a submenu) the window of the control that opened it. Null for what is no widget.
QWidget* InputWindowOf(QObject* control);

// When a key was pressed. The window system stamps every key it hands the program with its own clock
// as the key is pressed (QKeyEvent::timestamp()): the X server's time on a desktop, Qt's event clock on
// a platform that stamps nothing itself (offscreen). A box compares the stamp of each key that reaches
// it with the time it showed: a key pressed before it could be seen was typed for something else, even
// when the window system hands it over once the box has the keyboard.
class KeyTimes {
public:
    // The window system's clock now (on a desktop, one round trip to the X server).
    static quint64 now();
    // Whether `key` was pressed before `shownAt` (now() when the box showed), or is a key that was held
    // for a window and is being given to it now (held keys never answer a box). A key without a stamp
    // (sent by the program itself, not by the window system) is neither.
    static bool pressedBefore(const QKeyEvent* key, quint64 shownAt);
};

// A box shown by Dialogs: held keys go to nobody from its opening until its end.
class MessageOpening {
public:
    explicit MessageOpening(QWidget* box);
    ~MessageOpening();
    MessageOpening(const MessageOpening&) = delete;
    MessageOpening& operator=(const MessageOpening&) = delete;

private:
    QWidget* box_;
};

}  // namespace tessaly::ui
