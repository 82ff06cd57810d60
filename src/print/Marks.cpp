#include "print/Marks.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace tessaly::print {

const QPaintDevice& MeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

// --- FontInk

FontInk::FontInk(const QFont& font) : font_(font), metrics_(font, &MeasureDevice()) {}

const FontInk& FontInk::of(const QFont& font) {
    static QHash<QFont, std::shared_ptr<FontInk>> kept;
    auto it = kept.constFind(font);
    if (it == kept.constEnd()) it = kept.insert(font, std::make_shared<FontInk>(font));
    return **it;
}

const FontInk::Glyph& FontInk::glyph(QChar c) const {
    Glyph* g = c.unicode() < latin_.size() ? &latin_[c.unicode()] : &others_[c.unicode()];
    if (!g->known) {
        g->advance = metrics_.horizontalAdvance(c);
        // A blank has an outline box of no size where it stands: it inks nothing.
        const QRectF box = metrics_.boundingRect(c);
        g->box = box.width() > 0 && box.height() > 0 ? box : QRectF();
        g->known = true;
    }
    return *g;
}

bool FontInk::plain(const QString& text) const {
    QChar previous;
    for (QChar c : text) {
        if (c.isSurrogate() || c.isMark() || c.unicode() < 0x20 || c.category() == QChar::Other_Format) return false;
        // The letters a font joins into one ("fi", "fl", "ff").
        if (previous == QLatin1Char('f') && (c == QLatin1Char('f') || c == QLatin1Char('i') || c == QLatin1Char('l')))
            return false;
        previous = c;
    }
    return true;
}

namespace {

// The underline of a text `advance` long in a font of `metrics`: Qt draws it from the whole device pixel
// left of the text's start, its middle up to one and a half device pixels below the underline position;
// on a device of 300 dpi or more that is within kUnderlineSlack measuring pixels.
constexpr double kUnderlineSlack = 1.5 * kMeasureDpi / 300;

QRectF UnderlineInk(const QFontMetricsF& metrics, double advance) {
    const double half = metrics.lineWidth() / 2;
    return QRectF(QPointF(-kUnderlineSlack, metrics.underlinePos() - half),
                  QPointF(advance, metrics.underlinePos() + half + kUnderlineSlack));
}

}  // namespace

QRectF FontInk::underline(double advance) const {
    if (!font_.underline() || advance <= 0) return {};
    return UnderlineInk(metrics_, advance);
}

double FontInk::advance(const QString& text) const {
    if (!plain(text)) return metrics_.horizontalAdvance(text);
    double x = 0;
    for (QChar c : text) x += glyph(c).advance;
    return x;
}

QRectF FontInk::ink(const QString& text) const {
    if (!plain(text)) return laidOutInk(font_, text);
    double x = 0;
    QRectF box;
    for (QChar c : text) {
        const Glyph& g = glyph(c);
        if (!g.box.isNull()) Widen(box, g.box.translated(x, 0));
        x += g.advance;
    }
    Widen(box, underline(x));
    return box;
}

QRectF FontInk::laidOutInk(const QFont& font, const QString& text, double* advance) {
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(&MeasureDevice()));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        if (advance) *advance = 0;
        return {};
    }
    line.setLeadingIncluded(false);
    layout.endLayout();
    const double baseline = line.ascent();
    QRectF box;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF outline = raw.boundingRect(glyphs.at(i));
            if (outline.width() > 0 && outline.height() > 0)
                Widen(box, outline.translated(positions.at(i).x(), positions.at(i).y() - baseline));
        }
    }
    const double width = line.horizontalAdvance();
    if (advance) *advance = width;
    if (font.underline() && width > 0) Widen(box, UnderlineInk(QFontMetricsF(font, &MeasureDevice()), width));
    return box;
}

// --- Colours, pictures, lines

bool Inks(const QColor& colour) {
    return colour.isValid() && colour.alpha() > 0 && colour.rgb() != qRgb(255, 255, 255);
}

namespace {

QRectF ScanInkedPart(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int left = argb.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) == 0 || (p & 0x00ffffffu) == 0x00ffffffu) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (top < 0) top = y;
        bottom = y;
        left = qMin(left, first);
        right = qMax(right, last);
    }
    if (right < 0) return {};
    return QRectF(QPointF(double(left) / argb.width(), double(top) / argb.height()),
                  QPointF(double(right + 1) / argb.width(), double(bottom + 1) / argb.height()));
}

}  // namespace

QRectF InkedPart(const QImage& image) {
    if (image.isNull()) return {};
    // A few pictures at a time: a school's logo, a signature, a photo.
    static std::array<std::pair<qint64, QRectF>, 8> seen{};
    static size_t next = 0;
    const qint64 key = image.cacheKey();
    for (const auto& [k, part] : seen)
        if (k == key) return part;
    const QRectF part = ScanInkedPart(image);
    seen[next] = {key, part};
    next = (next + 1) % seen.size();
    return part;
}

QRectF PictureMarks(const QImage& image, const QRectF& target) {
    QRectF part = InkedPart(image);
    if (part.isNull()) return {};
    // A picture drawn larger or smaller is smoothed: its ink spreads up to half a pixel of the picture
    // past its edge.
    const double dx = 0.5 / image.width(), dy = 0.5 / image.height();
    part = QRectF(QPointF(qMax(0.0, part.left() - dx), qMax(0.0, part.top() - dy)),
                  QPointF(qMin(1.0, part.right() + dx), qMin(1.0, part.bottom() + dy)));
    return QRectF(target.left() + part.left() * target.width(), target.top() + part.top() * target.height(),
                  part.width() * target.width(), part.height() * target.height());
}

QRectF LineMarks(const QLineF& line, double width) {
    const double half = width / 2;
    if (line.length() <= 0) return {};
    // The ends are cut square across the line: its corners lie half the width either side of each end.
    const QPointF across = QPointF(-line.dy(), line.dx()) / line.length() * half;
    const double xs[] = {line.p1().x() + across.x(), line.p1().x() - across.x(), line.p2().x() + across.x(),
                         line.p2().x() - across.x()};
    const double ys[] = {line.p1().y() + across.y(), line.p1().y() - across.y(), line.p2().y() + across.y(),
                         line.p2().y() - across.y()};
    return QRectF(QPointF(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4)),
                  QPointF(*std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)));
}

}  // namespace tessaly::print
