#pragma once

// What a page leaves on the paper, found from what it draws rather than from a picture of it: the
// outlines of its letters, its lines with their pen, the inked part of its pictures. The document
// kinds measure their pages with these.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <array>

class QPaintDevice;

namespace tessaly::print {

// The resolution at which layouts and marks are measured, so that they scale to every device alike.
inline constexpr double kMeasureDpi = 1200;
// A 1 × 1 picture of kMeasureDpi, for font metrics.
const QPaintDevice& MeasureDevice();

// The ink of text in one font, in pixels of the measuring device, the start of the baseline at the
// origin. A text of plain characters is measured character by character from the advance and the
// outline box of each, read from the font once (the way the font lays them out when no pair of them
// is joined or moved); any other text (joined letters such as "fi", combining accents, characters
// outside the basic planes) through a laid-out line.
class FontInk {
public:
    explicit FontInk(const QFont& font);
    // The one kept for `font` (made at its first use; fonts are few).
    static const FontInk& of(const QFont& font);

    const QFont& font() const { return font_; }
    const QFontMetricsF& metrics() const { return metrics_; }
    // How far the text moves the pen.
    double advance(const QString& text) const;
    // The box of its letters' outlines and of its underline; a null box when nothing is inked.
    QRectF ink(const QString& text) const;
    // The same for a text of any font, laid out (nothing kept).
    static QRectF laidOutInk(const QFont& font, const QString& text, double* advance = nullptr);

private:
    struct Glyph {
        double advance = 0;
        QRectF box;
        bool known = false;
    };
    const Glyph& glyph(QChar c) const;
    bool plain(const QString& text) const;
    QRectF underline(double advance) const;

    QFont font_;
    QFontMetricsF metrics_;
    mutable std::array<Glyph, 0x250> latin_;  // the Latin blocks, where nearly every letter of a school's text lies
    mutable QHash<char16_t, Glyph> others_;
};

// Whether a colour leaves a mark on white paper.
bool Inks(const QColor& colour);

// The inked part of `image` (not white, not transparent) as fractions of its width and height; a null
// box for a blank picture. Kept for the pictures seen last (a logo repeats on every page).
QRectF InkedPart(const QImage& image);
// The inked part of `image` drawn filling `target`.
QRectF PictureMarks(const QImage& image, const QRectF& target);

// The box of a straight line of `width` with flat ends.
QRectF LineMarks(const QLineF& line, double width);

// Whether `inner` lies wholly inside `outer` (edges may touch).
inline bool Inside(const QRectF& inner, const QRectF& outer) {
    return !outer.isNull() && inner.left() >= outer.left() && inner.right() <= outer.right() &&
           inner.top() >= outer.top() && inner.bottom() <= outer.bottom();
}

// `box` widened to hold `more` (a null `more` adds nothing, a null `box` takes `more` whole).
inline void Widen(QRectF& box, const QRectF& more) {
    if (more.isNull()) return;
    box = box.isNull() ? more : box.united(more);
}

}  // namespace tessaly::print
