#pragma once

#include <QChar>
#include <QString>

namespace tessaly {

// The digits "0".."9" of the text in their order; "00000000000" when there is none.
QString DigitsOnly(const QString& text);

// The text without its "." characters ("1.234,56" -> "1234,56").
QString RemoveDots(const QString& text);

// Every "," becomes "." ("1234,56" -> "1234.56").
QString CommaToDot(const QString& text);

// Accented Latin-1 letters to their plain letter ("Conceição" -> "Conceicao"); "#", "'", "|", "ª"
// and "º" become blanks; every other character stays. The length never changes.
QString StripAccents(const QString& text);

// Every apostrophe becomes a blank.
QString QuoteToBlank(const QString& text);

// The text of a LIKE pattern that matches `text` literally: a "%", "_" or backslash typed by the user
// is escaped and so is no wildcard (50%_A becomes 50\%\_A). The value is still bound.
QString LikeLiteral(const QString& text);

// First character upper case, the rest lower case, accented letters included
// ("CONCEIÇÃO" -> "Conceição"); empty in, empty out.
QString CapitaliseFirst(const QString& text);

// Key filter of numeric edits: backspace and "0".."9" pass, any other key becomes QChar(0).
void DigitKeyFilter(QChar& key);

// 96 hyphens: the rule that ends the page header of the text printouts.
const QString& ReportSeparator();

}  // namespace tessaly
