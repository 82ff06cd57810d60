#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tessaly::ui {

class EditMask;

// What a box showed of a stored value, so that a save writes back only what the user changed.
//
// A box rarely shows a stored value byte for byte: it turns it to its letter case, fits it into its
// mask, shows NULL as empty and CR LF as one line break, cuts it at its length, shows a date it cannot
// read as nothing. A window that writes back what the box holds would rewrite all of that although
// nobody touched it. So a window shows each stored value with ShowText (or marks what it put in the
// box with MarkShown) and, at save, writes a column only when EditedSinceShown says its box changed;
// a value left alone stays as it was stored, whatever the box made of it. RecordBinder follows the
// same rule; a window that fills its boxes by hand uses these functions.

// A stored value as a box shows it when it has no format of its own: its text, nothing for NULL (Qt's
// text of a NULL number is "0").
inline QString StoredText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// The box's present text is what the program showed (remembered until the next call).
void MarkShown(QLineEdit* edit);
void MarkShown(QPlainTextEdit* edit);

// Puts `text` in the box and marks it shown.
void ShowText(QLineEdit* edit, const QString& text);
void ShowText(QPlainTextEdit* edit, const QString& text);

// True when the box's text is no longer what was marked shown (the user typed, pasted, deleted),
// and for a box never marked. Typing a character and taking it back counts as left alone: the box
// shows what was stored.
bool EditedSinceShown(const QLineEdit* edit);
bool EditedSinceShown(const QPlainTextEdit* edit);

// A value typed in `box` was refused: the box shows `meanwhile` (the "0" a refused note becomes) and
// gets the focus back (TakeFocusBack) for the user to type the value again, which runs the box's own
// step as any typing does. Left by the user (LeftByUser) with nothing typed since, it shows again the
// text marked shown, the stored value: what a refusal put in a box never stays on the screen as if it
// were stored.
void ShowRefused(QLineEdit* box, const QString& meanwhile);

// A box with an edit mask shows a stored text: with its mask when the text fits it (the mask's places
// give the text back as it was stored), otherwise as stored, without the mask, until the user empties
// the box (the mask comes back) or the program shows another value. Either way the box is marked
// shown. `mask` is the box's mask; an empty one just shows the text.
void ShowMaskedText(QLineEdit* edit, const EditMask& mask, const QString& text);

// What a masked box gives to store once the user has typed in it: "" when empty, the value with the
// mask's punctuation when complete, nothing (std::nullopt) when only partly filled, which a save
// refuses. A box that shows a stored text without its mask (see ShowMaskedText) and was edited is read
// through the mask as if typed into it.
std::optional<QString> MaskedTypedText(const QLineEdit* edit, const EditMask& mask);

}  // namespace tessaly::ui
