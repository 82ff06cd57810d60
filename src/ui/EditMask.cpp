/*
 * Translates a mask written in the screens' notation into a Qt input mask. Along the way it
 * records, for each character the box displays, whether that character is a literal, a required
 * place or an optional place. fill() and stored() then read a QLineEdit's display text against
 * that list, position by position. Each case that emits a place or literal appends exactly one
 * entry to positions_, while the case switches and '!' append none, so the list lines up with the
 * display text.
 */
#include "ui/EditMask.h"

#include <QRegularExpression>

namespace tessaly::ui {

namespace {
// Characters that mean something in Qt's input masks: a literal one is escaped there.
bool isQtMaskSymbol(QChar c) { return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c); }
}  // namespace

EditMask::EditMask(const QString& mask) {
    QString body = mask;
    static const QRegularExpression withBlank(QStringLiteral("^(.*);([01]?);(.)$"));
    static const QRegularExpression withFlag(QStringLiteral("^(.*);([01])$"));
    // The form with a blank character is tried first. A body ending in a backslash means the ";"
    // is escaped, so it stays part of the mask. E.g. "000.000.000-00;1;_" gives the body
    // "000.000.000-00", literals saved and blank '_'. An empty flag is not "0", so literals are
    // saved.
    if (const auto m = withBlank.match(mask); m.hasMatch() && !m.captured(1).endsWith(QLatin1Char('\\'))) {
        body = m.captured(1);
        saveLiterals_ = m.captured(2) != QLatin1String("0");
        blank_ = m.captured(3).at(0);
    } else if (const auto f = withFlag.match(mask); f.hasMatch() && !f.captured(1).endsWith(QLatin1Char('\\'))) {
        body = f.captured(1);
        saveLiterals_ = f.captured(2) != QLatin1String("0");
    }

    QString qt;
    auto literal = [&](QChar c) {
        if (isQtMaskSymbol(c)) qt += QLatin1Char('\\');
        qt += c;
        positions_ << Place::Literal;
    };
    auto place = [&](QChar qtSymbol, Place kind) {
        qt += qtSymbol;
        positions_ << kind;
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
            case '!':
                break;  // leading blanks for the optional places: Qt keeps the places as typed
            case '>':
                qt += QLatin1Char('>');
                break;
            case '<':
                // "<>" becomes Qt's '!', which turns case conversion off; a lone '<' lowers the
                // case.
                if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
                    qt += QLatin1Char('!');
                    ++i;
                } else {
                    qt += QLatin1Char('<');
                }
                break;
            case '\\':
                // A trailing backslash with nothing after it is dropped.
                if (i + 1 < body.size()) literal(body.at(++i));
                break;
            case '0':
                // The old notation's required digit is Qt's '9' and its optional digit is Qt's
                // '0', hence the swap.
                place(QLatin1Char('9'), Place::Required);
                break;
            case '9':
                place(QLatin1Char('0'), Place::Optional);
                break;
            case '#':
                place(QLatin1Char('#'), Place::Optional);
                break;
            case 'L':
                place(QLatin1Char('A'), Place::Required);
                break;
            case 'l':
                place(QLatin1Char('a'), Place::Optional);
                break;
            case 'A':
                place(QLatin1Char('N'), Place::Required);
                break;
            case 'a':
                place(QLatin1Char('n'), Place::Optional);
                break;
            case 'C':
                place(QLatin1Char('X'), Place::Required);
                break;
            case 'c':
                place(QLatin1Char('x'), Place::Optional);
                break;
            case '_':
                literal(QLatin1Char(' '));
                break;
            default:
                literal(c);
                break;
        }
    }
    // A mask with no positions leaves inputMask_ empty, so the box gets no Qt mask at all.
    if (!positions_.isEmpty()) inputMask_ = qt + QLatin1Char(';') + blank_;
}

EditMask::Fill EditMask::fill(const QString& displayText) const {
    int places = 0;
    int filled = 0;
    int required = 0;
    int requiredFilled = 0;
    for (qsizetype i = 0; i < positions_.size(); ++i) {
        if (positions_.at(i) == Place::Literal) continue;
        // A place counts as typed when its character is neither the blank nor whitespace;
        // positions beyond the end of the text count as untyped.
        const bool typed = i < displayText.size() && displayText.at(i) != blank_ && !displayText.at(i).isSpace();
        ++places;
        filled += typed;
        if (positions_.at(i) == Place::Required) {
            ++required;
            requiredFilled += typed;
        }
    }
    if (filled == 0) return Fill::Empty;
    // With any required place, the optional ones do not matter. E.g. "99.999-999" has only
    // optional places, so it is complete only when all eight are typed.
    const bool complete = required > 0 ? requiredFilled == required : filled == places;
    return complete ? Fill::Complete : Fill::Partial;
}

QString EditMask::stored(const QString& displayText) const {
    // An empty box yields "" rather than its bare literals.
    if (fill(displayText) == Fill::Empty) return QStringLiteral("");
    QString out;
    for (qsizetype i = 0; i < positions_.size() && i < displayText.size(); ++i) {
        const QChar c = displayText.at(i);
        if (positions_.at(i) == Place::Literal) {
            if (saveLiterals_) out += c;
        } else if (c != blank_) {
            out += c;
        }
    }
    return out;
}

}  // namespace tessaly::ui
