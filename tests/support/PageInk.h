#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

namespace tessaly::test {

// What a line of a rendered page looks like: where its ink lies and how its words stand apart.
struct LineInk {
    QRectF ink;    // millimetres on the sheet; null when the line left no ink
    int gaps = 0;  // runs of ink-free columns between the first and the last inked column that are at
                   // least the given width: the gaps between the line's words
};

// The ink of the strip `area` (millimetres on the sheet) of a page rendered at `dpi`, and its gaps
// of at least `minGapMm`. Ink is a pixel darker than mid grey. Between two words the gap is a blank
// and the glyphs' side bearings; inside a word (also beside a "." or ",") it stays well under a blank,
// so most of a blank's width tells the words apart.
inline LineInk InkOfLine(const QImage& page, double dpi, const QRectF& area, double minGapMm) {
    const double k = dpi / 25.4;
    const QRect strip =
        QRect(int(area.left() * k), int(area.top() * k), int(area.width() * k) + 1, int(area.height() * k) + 1)
            .intersected(page.rect());
    LineInk out;
    int first = -1, last = -1;
    QList<bool> inked;
    for (int x = strip.left(); x <= strip.right(); ++x) {
        bool any = false;
        for (int y = strip.top(); y <= strip.bottom() && !any; ++y) any = qGray(page.pixel(x, y)) < 128;
        inked.append(any);
        if (any) {
            if (first < 0) first = x;
            last = x;
        }
    }
    if (first < 0) return out;
    int top = strip.bottom(), bottom = strip.top();
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = first; x <= last; ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
                break;
            }
    out.ink = QRectF(first / k, top / k, (last + 1 - first) / k, (bottom + 1 - top) / k);
    const int minGap = qMax(1, int(minGapMm * k));
    int run = 0;
    for (int x = first; x <= last; ++x) {
        if (!inked.at(x - strip.left())) {
            ++run;
            continue;
        }
        if (run >= minGap) ++out.gaps;
        run = 0;
    }
    return out;
}

}  // namespace tessaly::test
