#pragma once

class QEvent;
class QObject;

namespace tessaly::ui {

// What a box holds is offered to be typed over when the keyboard arrives at it, whatever brought it
// there: Tab, Enter, a window's own step (setFocus from code), a picker or a message that closed, a
// window that opens on it, keys typed into a window not yet active. Its text is selected, and the
// first key that types into it (a character, Backspace, Delete, a paste) replaces the whole of it,
// also when the program put a value into the box after the keyboard arrived (the box is selected
// again then). A click puts the cursor where it falls, as always; the arrows, Home and End start an
// edit of the text as it stands. Coming back to the box it left (the window lost the activation to a
// message or to another program, a pop-up closed) is no arrival: the typing goes on where it was,
// unless the program changed the box's text meanwhile.
//
// The boxes are the one-line edits, number boxes and editable drop-downs of the program's own windows
// (not Qt's file, print or input dialogs, which select what they offer themselves); a date box
// (QDateTimeEdit) keeps its own rule, its first part selected, typed over part by part.
class OfferedText {
public:
    // The program's event filter (ApplyApplicationLook()), for every event before its receiver sees it.
    static void see(QObject* watched, QEvent* event);
};

}  // namespace tessaly::ui
