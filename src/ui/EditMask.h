#pragma once

#include <QList>
#include <QString>

namespace tessaly::ui {

// An edit mask in the notation the school's screens were designed with (the old edit-mask
// notation), e.g. "000.000.000-00;1;_", "!\(99\)00000-0000;1;_" or "99.999-999":
//
//   0 digit, required       9 digit, optional       # digit or sign, optional
//   L letter, required      l letter, optional      A letter or digit, required
//   a letter or digit, opt. C any character, req.   c any character, optional
//   > upper case from here  < lower case            <> no case conversion
//   \x the character x      _ a blank               ! (leading blanks; no effect here)
//   any other character is a literal. After ";": "1" stores the literals with the value (the
//   default), "0" stores the typed characters alone; after the second ";": the blank character.
//
// Qt's input masks read "0" and "9" the other way round; inputMask() is the Qt form to give to
// QLineEdit::setInputMask.
class EditMask {
public:
    explicit EditMask(const QString& mask = {});

    bool isEmpty() const { return positions_.isEmpty(); }
    QString inputMask() const { return inputMask_; }
    bool savesLiterals() const { return saveLiterals_; }
    QChar blank() const { return blank_; }

    // How much of the mask a box's text fills; `displayText` is QLineEdit::displayText() (blank
    // characters in the places not typed). Complete: every required place is filled, or, for a
    // mask of optional places only, every place.
    enum class Fill { Empty, Partial, Complete };
    Fill fill(const QString& displayText) const;

    // The value to store for a box's text: "" when empty; the text with its literals, or the typed
    // characters alone when the mask does not save literals.
    QString stored(const QString& displayText) const;

private:
    enum class Place { Literal, Required, Optional };
    QList<Place> positions_;
    QString inputMask_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

}  // namespace tessaly::ui
