/*
 * Builds a paginated report out of bands and reads it back or paints it. Callers ask for bands of
 * a height; a cursor runs down the body between the page header and footer, and a new page starts
 * (running the header and footer callbacks) when a band does not fit. Items (text, line, box,
 * picture) are kept per page in millimetres on the sheet. The first page is started on demand,
 * also by the reading methods. Painting, inkBox and markBox place text alike through FrameOf,
 * LineOrigin and LayJustified, so the marks found match what is drawn. ReportTable writes its rows
 * through bands and repeats its header on each page once header() was called.
 */
#include "print/PageReport.h"

#include "print/Marks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>

#include <algorithm>

namespace tessaly::print {

namespace {

// Tolerance in millimetres when comparing the cursor with the body's edges, so that rounding in
// summed heights does not push a band that fits exactly onto a new page.
constexpr double kReportEpsilon = 1e-6;

// A size of zero or less falls back to 10 points. Hinting and kerning are off, so advances
// measured on the measuring device scale linearly to every device and match FontInk's
// character-by-character sums.
QFont ReportQFont(const ReportFont& f) {
    QFont font(f.family);
    font.setPointSizeF(f.size > 0 ? f.size : 10);
    font.setBold(f.flags & Bold);
    font.setItalic(f.flags & Italic);
    font.setUnderline(f.flags & Underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// Layout measures on the measuring device, so that they scale to every device alike.
QFontMetricsF ReportMetrics(const ReportFont& font) { return QFontMetricsF(ReportQFont(font), &MeasureDevice()); }

// Millimetres per measuring pixel: a text 1200 pixels wide is 25.4 mm.
constexpr double kReportPxToMm = kMmPerInch / kMeasureDpi;

// A text item is one line, measured and drawn alike: its line breaks and tabs (pasted or imported
// text) are blanks; a tab would otherwise run to a tab stop, far wider than the layout meant.
QString OneLine(const QString& text) {
    // The characters that would break the line or jump to a tab stop.
    const auto breaks = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator;
    };
    // Most texts have none of these and are returned unchanged.
    if (std::none_of(text.cbegin(), text.cend(), breaks)) return text;
    QString line = text;
    for (QChar& c : line)
        if (breaks(c)) c = QLatin1Char(' ');
    return line;
}

// One decimal, right-justified to six characters so the columns of dumpText line up: 7 gives "
// 7.0". A wider value is not cut.
QString ReportNumber(double value) { return QString::number(value, 'f', 1).rightJustified(6, QLatin1Char(' ')); }

}  // namespace

// --- Band

ReportItem& Band::text(double x, double y, double w, double h, const QString& text, const ReportFont& font,
                       Qt::Alignment align, int rotation) {
    // x and y are relative to the band's area. The rotation is brought into 0..359, so -90 becomes
    // 270 and 450 becomes 90; FrameOf turns the text only for 90, 180 and 270.
    ReportItem item;
    item.kind = ReportItem::Text;
    item.rect = QRectF(area_.left() + x, area_.top() + y, w, h);
    item.text = text;
    item.font = font;
    item.align = align;
    item.rotation = ((rotation % 360) + 360) % 360;
    // The reference is to the item stored on the page; callers set fields such as clip or colour
    // on it at once, before another item is added.
    return report_->add(item);
}

ReportItem& Band::line(double x1, double y1, double x2, double y2, double width) {
    ReportItem item;
    item.kind = ReportItem::Line;
    // The line is kept as a rectangle from its first to its second end, not normalized, so topLeft
    // and bottomRight give back the ends; inkBox normalizes it before use.
    item.rect = QRectF(QPointF(area_.left() + x1, area_.top() + y1), QPointF(area_.left() + x2, area_.top() + y2));
    item.penWidth = width;
    return report_->add(item);
}

ReportItem& Band::box(double x, double y, double w, double h, double penWidth, const QColor& fill) {
    ReportItem item;
    item.kind = ReportItem::Box;
    item.rect = QRectF(area_.left() + x, area_.top() + y, w, h);
    item.penWidth = penWidth;
    item.fill = fill;
    return report_->add(item);
}

// A null picture or an empty box adds nothing, hence a pointer that may be null, unlike the other
// item makers.
ReportItem* Band::picture(double x, double y, double w, double h, const QImage& image, Qt::Alignment align) {
    if (image.isNull() || w <= 0 || h <= 0) return nullptr;
    ReportItem item;
    item.kind = ReportItem::Picture;
    item.rect = QRectF(area_.left() + x, area_.top() + y, w, h);
    item.image = image;
    item.align = align;
    return &report_->add(item);
}

// The format keeps its %1 and %2 until it is read back: printedText fills in the page number and
// the page count, which are not known while the report is built.
ReportItem& Band::pageCounter(double x, double y, double w, double h, const ReportFont& font, Qt::Alignment align,
                              const QString& format) {
    ReportItem& item = text(x, y, w, h, format, font, align);
    item.pageCounter = true;
    return item;
}

// --- PageReport

PageReport::PageReport(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
    : paper_(paper), orientation_(orientation) {}

void PageReport::setMargins(double millimetres) {
    setMargins(QMarginsF(millimetres, millimetres, millimetres, millimetres));
}

// The cursor is reset only before the first page; pages already laid out keep the margins they
// were made with.
void PageReport::setMargins(const QMarginsF& millimetres) {
    margins_ = millimetres;
    if (pages_.isEmpty()) cursor_ = bodyTop();
}

QSizeF PageReport::paperSize() const {
    // Millimetres as the paper lies: A4 in landscape gives 297 × 210.
    return QPageLayout(QPageSize(paper_), orientation_, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
}

// The header and footer bands lie inside this rectangle too, at its top and bottom.
QRectF PageReport::contentRect() const {
    const QSizeF size = paperSize();
    return QRectF(margins_.left(), margins_.top(), size.width() - margins_.left() - margins_.right(),
                  size.height() - margins_.top() - margins_.bottom());
}

void PageReport::setParameter(const QString& name, const QString& value) {
    // Names are case-folded, so "Title" and "TITLE" set the same parameter.
    parameters_.insert(name.toCaseFolded(), value);
}

QString PageReport::parameter(const QString& name) const { return parameters_.value(name.toCaseFolded()); }

// A negative height counts as zero. Before the first page the cursor moves below the new header.
void PageReport::setPageHeader(double height, std::function<void(Band&)> header) {
    headerHeight_ = qMax(0.0, height);
    header_ = std::move(header);
    if (pages_.isEmpty()) cursor_ = bodyTop();
}

// The footer does not move the cursor; bodyBottom reads footerHeight_ each time it is called.
void PageReport::setPageFooter(double height, std::function<void(Band&)> footer) {
    footerHeight_ = qMax(0.0, height);
    footer_ = std::move(footer);
}

double PageReport::bodyTop() const { return margins_.top() + headerHeight_; }

double PageReport::bodyBottom() const { return paperSize().height() - margins_.bottom() - footerHeight_; }

// The page is appended before the callbacks run, so the items they add through their bands land on
// it. Their bands are placed explicitly, so the cursor stays at the body's top.
void PageReport::newPage() {
    pages_.append(QList<ReportItem>());
    cursor_ = bodyTop();
    const QRectF content = contentRect();
    if (header_) {
        Band band(*this, QRectF(content.left(), margins_.top(), content.width(), headerHeight_));
        header_(band);
    }
    if (footer_) {
        Band band(*this, QRectF(content.left(), bodyBottom(), content.width(), footerHeight_));
        footer_(band);
    }
}

// A new page unless nothing has been placed in the body yet, so a group starts at the top of a
// page without leaving an empty page behind.
void PageReport::beginGroup() {
    if (pages_.isEmpty() || cursor_ > bodyTop() + kReportEpsilon) newPage();
}

// False before the first page.
bool PageReport::fits(double height) const {
    return !pages_.isEmpty() && cursor_ + height <= bodyBottom() + kReportEpsilon;
}

// A band that does not fit moves to a new page only when the page already holds body content. On a
// fresh page a band taller than the body stays and runs past the body's bottom instead of starting
// page after page.
void PageReport::ensureSpace(double height) {
    if (pages_.isEmpty())
        newPage();
    else if (!fits(height) && cursor_ > bodyTop() + kReportEpsilon)
        newPage();
}

// Reserves `height` at the cursor and moves the cursor down. With the body's top at 30 mm, band(8)
// covers 30..38 and leaves the cursor at 38.
Band PageReport::band(double height) {
    height = qMax(0.0, height);
    ensureSpace(height);
    Band band(*this, QRectF(contentRect().left(), cursor_, contentWidth(), height));
    cursor_ += height;
    return band;
}

void PageReport::skip(double height) {
    if (pages_.isEmpty()) newPage();
    // Clamped at the body's bottom, so a skip never starts a page itself; the next band that does
    // not fit does.
    cursor_ = qMin(cursor_ + qMax(0.0, height), bodyBottom());
}

ReportItem& PageReport::add(const ReportItem& item) {
    if (pages_.isEmpty()) newPage();
    pages_.last().append(item);
    return pages_.last().last();
}

// Measured through OneLine, like a text item is drawn.
double PageReport::textWidth(const QString& text, const ReportFont& font) {
    return ReportMetrics(font).horizontalAdvance(OneLine(text)) * kReportPxToMm;
}

double PageReport::lineHeight(const ReportFont& font) { return ReportMetrics(font).height() * kReportPxToMm; }

// A width of zero or less runs from x to the content's right edge. Returns the height used on the
// page it ends on: `used` restarts at each page break. The line spacing is at least 0.5.
double PageReport::memo(const QString& text, const ReportFont& font, Qt::Alignment align, double x, double width,
                        double lineSpacing) {
    if (width <= 0) width = contentWidth() - x;
    const QFontMetricsF metrics = ReportMetrics(font);
    const double lineH = metrics.height() * kReportPxToMm * qMax(0.5, lineSpacing);
    // A justified memo stores left-aligned lines flagged to be spread. Only full lines of more
    // than one word without a run of blanks are spread; the last line of a paragraph never is.
    const bool justify = (align & Qt::AlignHorizontal_Mask) == Qt::AlignJustify;
    const Qt::Alignment lineAlign =
        justify ? Qt::AlignLeft | Qt::AlignVCenter : (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;

    double used = 0;
    auto putLine = [&](const QString& line, bool spread) {
        // A line that does not fit goes to a new page, unless the cursor is already at the body's
        // top.
        if (pages_.isEmpty() || !fits(lineH)) {
            if (!pages_.isEmpty() && cursor_ <= bodyTop() + kReportEpsilon) {
                // a line taller than the body: print it where we are
            } else {
                newPage();
                used = 0;
            }
        }
        ReportItem item;
        item.kind = ReportItem::Text;
        item.rect = QRectF(contentRect().left() + x, cursor_, width, lineH);
        item.text = line;
        item.font = font;
        item.align = lineAlign;
        item.justify = spread;
        add(item);
        cursor_ += lineH;
        used += lineH;
    };

    // Blanks are kept as written (a "(   )" tick box, an indent); a line breaks at a run of blanks,
    // which is then dropped. A line holding a run of blanks is printed as written, not spread.
    static const QRegularExpression pieces(QStringLiteral(" +|[^ ]+"));
    // CR LF and lone CR become LF, and tabs become blanks. Every paragraph gives at least one
    // line, so an empty paragraph leaves one blank line height.
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QLatin1Char('\t'), QLatin1Char(' '));
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        QString line, gap;
        double lineWidth = 0;
        int words = 0;
        bool runs = false;  // the line holds a run of blanks (or starts with blanks)
        // Pieces are either runs of blanks or words. Blanks wait in `gap` until the next word
        // decides whether they stay on its line; blanks after the last word of a paragraph are
        // never added.
        for (auto it = pieces.globalMatch(paragraph); it.hasNext();) {
            const QString piece = it.next().captured();
            if (piece.at(0) == QLatin1Char(' ')) {
                gap += piece;
                continue;
            }
            const double w = metrics.horizontalAdvance(piece) * kReportPxToMm;
            const double gapWidth = gap.isEmpty() ? 0 : metrics.horizontalAdvance(gap) * kReportPxToMm;
            // Breaks before a word that, with the blanks before it, would pass the width, but only
            // once the line holds a word, so a single word wider than the line stands alone on it.
            // The blanks at the break are dropped.
            if (words > 0 && lineWidth + gapWidth + w > width + kReportEpsilon) {
                putLine(line, justify && words > 1 && !runs);
                line.clear();
                lineWidth = 0;
                words = 0;
                runs = false;
                gap.clear();
            }
            if (!gap.isEmpty()) {
                // Leading blanks, or any gap other than one blank, keep the line from being
                // spread.
                runs = runs || words == 0 || gap != QLatin1String(" ");
                line += gap;
                lineWidth += words == 0 ? metrics.horizontalAdvance(gap) * kReportPxToMm : gapWidth;
                gap.clear();
            }
            line += piece;
            lineWidth += w;
            ++words;
        }
        // The paragraph's last line, even an empty one, is never spread.
        putLine(line, false);
    }
    return used;
}

// An empty path gives a null picture, as does a file Qt cannot read; Band::picture then adds
// nothing.
QImage PageReport::loadPicture(const QString& path) {
    if (path.isEmpty()) return QImage();
    return QImage(path);
}

QImage PageReport::pictureFromBlob(const QByteArray& bytes) {
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

// --- Reading back

void PageReport::ensureStarted() const {
    // Reading a report with no page starts one, so an empty report has one blank page.
    if (pages_.isEmpty()) const_cast<PageReport*>(this)->newPage();
}

int PageReport::pageCount() const {
    ensureStarted();
    return int(pages_.size());
}

const QList<ReportItem>& PageReport::items(int index) const {
    ensureStarted();
    // An index out of range reads the first or last page.
    return pages_.at(qBound(0, index, int(pages_.size()) - 1));
}

// The first item with that name in page order. The pointer points into the pages and is meant to
// be used before more items are added.
const ReportItem* PageReport::find(const QString& name) const {
    ensureStarted();
    for (const QList<ReportItem>& page : pages_)
        for (const ReportItem& item : page)
            if (item.name == name) return &item;
    return nullptr;
}

QString PageReport::printedText(int index, const ReportItem& item) const {
    if (!item.pageCounter) return item.text;
    // With "%1 / %2", page index 1 of 5 reads "2 / 5".
    return item.text.arg(QString::number(index + 1), QString::number(pageCount()));
}

// Only texts and pictures, sorted by top, then left, rounded to tenths of a millimetre, so items
// 0.04 mm apart count as one row. The stable sort keeps the order they were added in for ties.
QList<const ReportItem*> PageReport::readingOrder(int index) const {
    QList<const ReportItem*> order;
    for (const ReportItem& item : items(index))
        if (item.kind == ReportItem::Text || item.kind == ReportItem::Picture) order.append(&item);
    std::stable_sort(order.begin(), order.end(), [](const ReportItem* a, const ReportItem* b) {
        const qint64 ya = qRound64(a->rect.top() * 10), yb = qRound64(b->rect.top() * 10);
        if (ya != yb) return ya < yb;
        return qRound64(a->rect.left() * 10) < qRound64(b->rect.left() * 10);
    });
    return order;
}

QStringList PageReport::pageTexts(int index) const {
    QStringList out;
    for (const ReportItem* item : readingOrder(index))
        if (item->kind == ReportItem::Text) out.append(printedText(index, *item));
    return out;
}

// Per page, a heading, then one line per item in reading order: top and left in millimetres, the
// text (with its angle when turned) or a picture's size, and its name in braces.
QString PageReport::dumpText() const {
    QString out;
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        out.append(QStringLiteral("=== página %1 de %2 ===\n").arg(i + 1).arg(pages));
        for (const ReportItem* item : readingOrder(i)) {
            out.append(ReportNumber(item->rect.top()));
            out.append(QLatin1Char(' '));
            out.append(ReportNumber(item->rect.left()));
            out.append(QLatin1Char(' '));
            if (item->kind == ReportItem::Picture) {
                out.append(QStringLiteral("[figura %1 x %2]")
                               .arg(QString::number(item->rect.width(), 'f', 1),
                                    QString::number(item->rect.height(), 'f', 1)));
            } else {
                out.append(printedText(i, *item));
                if (item->rotation != 0) out.append(QStringLiteral(" [%1°]").arg(item->rotation));
            }
            if (!item->name.isEmpty()) out.append(QStringLiteral(" {%1}").arg(item->name));
            out.append(QLatin1Char('\n'));
        }
    }
    return out;
}

// The report is started before copying, so the copy has pages. The header and footer callbacks are
// dropped, so the copy holds only the finished pages.
std::unique_ptr<Document> PageReport::clone() const {
    ensureStarted();
    auto copy = std::make_unique<PageReport>(*this);
    copy->header_ = nullptr;
    copy->footer_ = nullptr;
    return copy;
}

// --- Graphic output

QPageLayout PageReport::pageLayout(int) const { return QPageLayout(QPageSize(paper_), orientation_, QMarginsF()); }

namespace {

// A text item's own frame: its box turned with the text, which runs along x from the frame's left with
// its line across y. `toSheet` maps millimetres of the frame to millimetres of the sheet, as paintPage
// turns the painter.
struct TextFrame {
    QSizeF size;
    QTransform toSheet;
};

// Turns the item's box to the text's direction. A box at (10, 20), 5 wide and 30 tall, at 90°
// gives a frame 30 × 5 whose origin lies at (10, 50); frame x runs up the sheet, and frame y runs
// right from 10 to 15.
TextFrame FrameOf(const ReportItem& item) {
    const QRectF& r = item.rect;
    QTransform t;
    switch (item.rotation) {
        case 90:  // reads upwards from the bottom left
            t.translate(r.left(), r.bottom());
            t.rotate(-90);
            return {r.size().transposed(), t};
        case 270:  // reads downwards from the top right
            t.translate(r.right(), r.top());
            t.rotate(90);
            return {r.size().transposed(), t};
        case 180:
            t.translate(r.right(), r.bottom());
            t.rotate(180);
            return {r.size(), t};
        default:
            t.translate(r.left(), r.top());
            return {r.size(), t};
    }
}

// `frame` (millimetres) as it maps device pixels of `k` a millimetre: the same turn, the shift in pixels.
QTransform InPixels(const QTransform& frame, double k) {
    // The turn is kept and the shift is scaled by k pixels a millimetre, so pixel coordinates in
    // the frame map to pixel coordinates on the sheet.
    return QTransform(frame.m11(), frame.m12(), frame.m21(), frame.m22(), frame.dx() * k, frame.dy() * k);
}

// Where a line of text `width` millimetres wide starts in a frame of `size`: the left end of its
// baseline, as its alignment puts it (a text without a vertical alignment at the top).
QPointF LineOrigin(Qt::Alignment align, const QSizeF& size, double width, const QFontMetricsF& metrics) {
    const double height = metrics.height() * kReportPxToMm;
    double x = 0;
    if (align & Qt::AlignRight)
        x = size.width() - width;
    else if (align & Qt::AlignHCenter)
        x = (size.width() - width) / 2;
    double y = 0;
    if (align & Qt::AlignVCenter)
        y = (size.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        y = size.height() - height;
    return {x, y + metrics.ascent() * kReportPxToMm};
}

// Where a text item's letters lie on the sheet: its line placed in the box as paintPage aligns it
// (a text may run past its box unless it is clipped), turned with the item.
QRectF TextInk(const ReportItem& item, const QString& text) {
    // A justified line spreads to both edges, and its font shrinks into the frame, so it takes the
    // whole box.
    if (item.justify) return item.rect;
    const TextFrame frame = FrameOf(item);
    const FontInk& ink = FontInk::of(ReportQFont(item.font));
    const double width = ink.advance(OneLine(text)) * kReportPxToMm;
    const QPointF at = LineOrigin(item.align, frame.size, width, ink.metrics());
    const QRectF line(at.x(), at.y() - ink.metrics().ascent() * kReportPxToMm, width,
                      ink.metrics().height() * kReportPxToMm);
    const QRectF box = frame.toSheet.mapRect(line);
    return item.clip ? box.intersected(item.rect) : box;
}

// A justified line: its words spread from the left to the right edge of a frame of `size`
// (millimetres). Words are never closer than a blank apart: when they do not fit with one blank
// between them, the font is reduced until they do, so a line wider than its box shrinks into it
// instead of running its words together.
struct JustifiedLine {
    QFont font;
    bool reduced = false;
    double baseline = 0;
    QList<std::pair<double, QString>> words;  // where each word starts
};

// Places the words at both ends of the frame. In a 100 mm frame, three words 70 mm long in all,
// with a 2 mm blank, get gaps of 15 mm. A single word stands at the left.
JustifiedLine LayJustified(const QSizeF& size, const QString& text, const QFont& font) {
    JustifiedLine line;
    line.font = font;
    const QStringList words = OneLine(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return line;
    double wordsWidth = 0, blank = 0;
    auto measure = [&] {
        const QFontMetricsF fm(line.font, &MeasureDevice());
        wordsWidth = 0;
        for (const QString& w : words) wordsWidth += fm.horizontalAdvance(w) * kReportPxToMm;
        blank = fm.horizontalAdvance(QLatin1Char(' ')) * kReportPxToMm;
        return wordsWidth + blank * double(words.size() - 1);
    };
    // Text widths follow the point size closely but not exactly: a few rounds settle it.
    double natural = measure();
    // Each round scales the size by the room over the natural width, a little under; after six
    // rounds it stops even if the line is still wider.
    for (int round = 0; round < 6 && natural > size.width() && size.width() > 0; ++round) {
        line.font.setPointSizeF(line.font.pointSizeF() * size.width() / natural * 0.998);
        line.reduced = true;
        natural = measure();
    }
    const QFontMetricsF fm(line.font, &MeasureDevice());
    const double gap = words.size() > 1 ? qMax(blank, (size.width() - wordsWidth) / double(words.size() - 1)) : 0;
    // Centres the letters' height from ascent to baseline, less the descent, in the frame.
    line.baseline = (size.height() + (fm.ascent() - fm.descent()) * kReportPxToMm) / 2;
    double x = 0;
    for (const QString& w : words) {
        line.words.append({x, w});
        x += fm.horizontalAdvance(w) * kReportPxToMm + gap;
    }
    return line;
}

// The marks of a text item on the sheet; `marks` is what is known so far, and a text whose line, an
// em wider all round, lies inside it adds nothing and is not measured.
QRectF TextMarks(const ReportItem& item, const QString& text, const QRectF& marks) {
    // White, transparent or invalid text leaves no mark.
    if (!Inks(item.colour)) return {};
    const TextFrame frame = FrameOf(item);
    const QFont font = ReportQFont(item.font);
    const FontInk& ink = FontInk::of(font);
    // The font's size in millimetres: 12 points is about 4.23 mm.
    const double em = font.pointSizeF() / 72.0 * kMmPerInch;
    auto onSheet = [&](const QRectF& inFrame) {
        const QRectF box = frame.toSheet.mapRect(inFrame);
        return item.clip ? box.intersected(item.rect) : box;
    };
    QRectF found;
    if (item.justify) {
        // The whole frame, an em wider all round, inside what is known already means nothing new
        // can be found.
        if (Inside(onSheet(QRectF(QPointF(0, 0), frame.size).adjusted(-em, -em, em, em)), marks)) return {};
        const JustifiedLine line = LayJustified(frame.size, text, font);
        for (const auto& [x, word] : line.words) {
            // A reduced font is not worth keeping in FontInk's store, so its words are laid out
            // one by one.
            const QRectF box = line.reduced ? FontInk::laidOutInk(line.font, word) : ink.ink(word);
            if (!box.isNull())
                Widen(found, QRectF(x + box.left() * kReportPxToMm, line.baseline + box.top() * kReportPxToMm,
                                    box.width() * kReportPxToMm, box.height() * kReportPxToMm));
        }
    } else {
        const QString one = OneLine(text);
        const double width = ink.advance(one) * kReportPxToMm;
        const QPointF at = LineOrigin(item.align, frame.size, width, ink.metrics());
        // A box an em wider each side and half an em above and below the laid-out line covers the
        // letters that reach past their advance.
        const QRectF laidOut(at.x() - em, at.y() - ink.metrics().ascent() * kReportPxToMm - em / 2, width + 2 * em,
                             ink.metrics().height() * kReportPxToMm + em);
        if (Inside(onSheet(laidOut), marks)) return {};
        const QRectF box = ink.ink(one);
        if (!box.isNull())
            found = QRectF(at.x() + box.left() * kReportPxToMm, at.y() + box.top() * kReportPxToMm,
                           box.width() * kReportPxToMm, box.height() * kReportPxToMm);
    }
    // Mapped to the sheet and clipped as paintPage draws it.
    return found.isNull() ? QRectF() : onSheet(found);
}

// Where a picture item's picture lies: fitted in its box with its proportions, placed by its alignment.
QRectF PicturePlace(const ReportItem& item) {
    // An image of 200 × 100 pixels in a 40 × 40 box fills 40 × 20; AlignVCenter moves it 10 mm
    // down. Without alignment it sits at the top left.
    const QSizeF size = QSizeF(item.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
    QPointF at = item.rect.topLeft();
    if (item.align & Qt::AlignHCenter)
        at.rx() += (item.rect.width() - size.width()) / 2;
    else if (item.align & Qt::AlignRight)
        at.rx() += item.rect.width() - size.width();
    if (item.align & Qt::AlignVCenter)
        at.ry() += (item.rect.height() - size.height()) / 2;
    else if (item.align & Qt::AlignBottom)
        at.ry() += item.rect.height() - size.height();
    return QRectF(at, size);
}

}  // namespace

// The layout's boxes, not the letters' outlines: a box counts only with a pen or a fill, a line
// with at least the 0.05 mm pen it is painted with, a picture with its whole fitted box.
QRectF PageReport::inkBox(int index) const {
    const QList<ReportItem>& list = items(index);
    // Clamped like items() did, so page counters read the page actually measured.
    index = qBound(0, index, int(pages_.size()) - 1);
    QRectF ink;
    for (const ReportItem& item : list) {
        switch (item.kind) {
            case ReportItem::Box: {
                const double pen = item.penWidth > 0 ? item.penWidth / 2 : 0;
                if (pen > 0 || item.fill.isValid()) ink |= item.rect.normalized().adjusted(-pen, -pen, pen, pen);
                break;
            }
            case ReportItem::Line: {
                const double pen = qMax(0.05, item.penWidth) / 2;
                ink |= QRectF(item.rect.topLeft(), item.rect.bottomRight()).normalized().adjusted(-pen, -pen, pen, pen);
                break;
            }
            case ReportItem::Picture:
                ink |= PicturePlace(item);
                break;
            case ReportItem::Text: {
                const QString text = printedText(index, item);
                if (!text.isEmpty()) ink |= TextInk(item, text);
                break;
            }
        }
    }
    return ink;
}

// Starts from `known`, so TextMarks can skip texts that lie inside the marks found so far. A box's
// outline reaches half its pen beyond the edge; a picture counts only its inked part.
QRectF PageReport::markBox(int index, const QRectF& known) const {
    const QList<ReportItem>& list = items(index);
    index = qBound(0, index, int(pages_.size()) - 1);
    QRectF marks = known;
    for (const ReportItem& item : list) {
        switch (item.kind) {
            case ReportItem::Box: {
                const QRectF r = item.rect.normalized();
                if (item.fill.isValid() && Inks(item.fill)) Widen(marks, r);
                const double pen = item.penWidth / 2;
                if (pen > 0 && Inks(item.colour)) Widen(marks, r.adjusted(-pen, -pen, pen, pen));
                break;
            }
            case ReportItem::Line:
                if (Inks(item.colour))
                    Widen(marks,
                          LineMarks(QLineF(item.rect.topLeft(), item.rect.bottomRight()), qMax(0.05, item.penWidth)));
                break;
            case ReportItem::Picture:
                Widen(marks, PictureMarks(item.image, PicturePlace(item)));
                break;
            case ReportItem::Text: {
                const QString text = printedText(index, item);
                if (!text.isEmpty()) Widen(marks, TextMarks(item, text, marks));
                break;
            }
        }
    }
    return marks;
}

void PageReport::paintPage(QPainter& painter, int index, double dpi) const {
    // Pixels per millimetre: 300 dpi gives about 11.81.
    const double k = dpi / kMmPerInch;
    auto px = [k](const QRectF& r) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); };
    const QList<ReportItem>& list = items(index);
    index = qBound(0, index, int(pages_.size()) - 1);
    // Saved and restored, so the pens, brushes and fonts set here do not stay on the caller's
    // painter.
    painter.save();
    for (const ReportItem& item : list) {
        switch (item.kind) {
            case ReportItem::Box: {
                const QRectF r = px(item.rect);
                // The fill goes first, so the outline is drawn over it; mitred joins keep square
                // corners.
                if (item.fill.isValid()) painter.fillRect(r, item.fill);
                if (item.penWidth > 0) {
                    QPen pen(item.colour);
                    pen.setWidthF(item.penWidth * k);
                    pen.setJoinStyle(Qt::MiterJoin);
                    painter.setPen(pen);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(r);
                }
                break;
            }
            case ReportItem::Line: {
                QPen pen(item.colour);
                pen.setWidthF(qMax(0.05, item.penWidth) * k);
                // Flat ends, as LineMarks measures them.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                painter.drawLine(QPointF(item.rect.left() * k, item.rect.top() * k),
                                 QPointF(item.rect.right() * k, item.rect.bottom() * k));
                break;
            }
            case ReportItem::Picture:
                painter.drawImage(px(PicturePlace(item)), item.image);
                break;
            case ReportItem::Text: {
                const QString text = printedText(index, item);
                if (text.isEmpty()) break;
                const QFont font = ReportQFont(item.font);
                // Each text's clip and turn are undone after it.
                painter.save();
                painter.setPen(item.colour);
                if (item.clip) painter.setClipRect(px(item.rect), Qt::IntersectClip);
                const TextFrame frame = FrameOf(item);
                // Combined with the painter's transform, so a scale already set on it applies to
                // the text too.
                painter.setTransform(InPixels(frame.toSheet, k), true);
                if (item.justify) {
                    const JustifiedLine line = LayJustified(frame.size, text, font);
                    painter.setFont(line.font);
                    for (const auto& [x, word] : line.words) painter.drawText(QPointF(x * k, line.baseline * k), word);
                } else {
                    // Placed by the layout's measures, so that the line stands where its marks are found.
                    const QString one = OneLine(text);
                    const FontInk& ink = FontInk::of(font);
                    const QPointF at =
                        LineOrigin(item.align, frame.size, ink.advance(one) * kReportPxToMm, ink.metrics());
                    painter.setFont(font);
                    painter.drawText(at * k, one);
                }
                painter.restore();
                break;
            }
        }
    }
    painter.restore();
}

// --- ReportTable

ReportTable::ReportTable(PageReport& report, QList<Column> columns) : report_(report), columns_(std::move(columns)) {}

// The sum of the column widths.
double ReportTable::width() const {
    double w = 0;
    for (const Column& c : columns_) w += c.width;
    return w;
}

// Turns on repeating the header, and keeps room for the header and one row so the header never
// stands alone at a page's foot.
void ReportTable::header() {
    repeatHeader_ = true;
    report_.ensureSpace(headerHeight_ + rowHeight_);
    printHeader();
}

void ReportTable::printHeader() {
    Band band = report_.band(headerHeight_);
    // Remembered, so printRow knows when a new page needs the header again.
    headerPage_ = report_.pageNumber();
    double x = left_;
    for (const Column& c : columns_) {
        // Each heading is a box, ruled with a 0.2 mm pen or not at all, with its title inset 1 mm
        // each side, clipped, left-aligned unless the column says otherwise, and centred
        // vertically.
        band.box(x, 0, c.width, headerHeight_, ruled_ ? 0.2 : 0, headerFill_);
        const Qt::Alignment h = c.align & Qt::AlignHorizontal_Mask;
        band.text(x + 1, 0, c.width - 2, headerHeight_, c.title, headerFont_,
                  (h ? h : Qt::AlignLeft) | Qt::AlignVCenter)
            .clip = true;
        x += c.width;
    }
}

void ReportTable::printRow(const QStringList& cells, const RowStyle& style, const ReportFont& font, double height) {
    // Room for a repeated header is asked for with the row, so the two land on the same page.
    const bool needHeader = repeatHeader_ && headerPage_ != report_.pageNumber();
    report_.ensureSpace(height + (needHeader ? headerHeight_ : 0));
    // Tested again because ensureSpace may have just started a new page, which also needs the
    // header.
    if (repeatHeader_ && headerPage_ != report_.pageNumber()) printHeader();
    Band band = report_.band(height);
    ReportFont rowFont = font;
    // The style's flags add to the font's, as totals() makes a row bold.
    rowFont.flags |= style.flags;
    double x = left_;
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_.at(i);
        // Cells beyond the column count are ignored and missing cells are left blank; a cell's
        // text is black unless the style sets a colour.
        if (ruled_ || style.fill.isValid()) band.box(x, 0, c.width, height, ruled_ ? 0.2 : 0, style.fill);
        const QString value = i < cells.size() ? cells.at(i) : QString();
        if (!value.isEmpty()) {
            const Qt::Alignment h = c.align & Qt::AlignHorizontal_Mask;
            ReportItem& item =
                band.text(x + 1, 0, c.width - 2, height, value, rowFont, (h ? h : Qt::AlignLeft) | Qt::AlignVCenter);
            item.colour = style.text.isValid() ? style.text : QColor(Qt::black);
            item.clip = true;
        }
        x += c.width;
    }
}

void ReportTable::row(const QStringList& cells, const RowStyle& style) { printRow(cells, style, font_, rowHeight_); }

// A bold row on the header's fill.
void ReportTable::totals(const QStringList& cells) {
    RowStyle style;
    style.flags = Bold;
    style.fill = headerFill_;
    printRow(cells, style, font_, rowHeight_);
}

}  // namespace tessaly::print
