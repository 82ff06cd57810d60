#include "print/PageReport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>

#include <algorithm>

namespace tessaly::print {

namespace {

constexpr double kReportEpsilon = 1e-6;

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

// Layout measures on a 1200 dpi picture so that they scale to every device alike.
constexpr int kReportMeasureDpi = 1200;

const QImage& ReportMeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(kReportMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kReportMeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

QFontMetricsF ReportMetrics(const ReportFont& font) { return QFontMetricsF(ReportQFont(font), &ReportMeasureDevice()); }

constexpr double kReportPxToMm = kMmPerInch / kReportMeasureDpi;

QString ReportNumber(double value) { return QString::number(value, 'f', 1).rightJustified(6, QLatin1Char(' ')); }

}  // namespace

// --- Band

ReportItem& Band::text(double x, double y, double w, double h, const QString& text, const ReportFont& font,
                       Qt::Alignment align, int rotation) {
    ReportItem item;
    item.kind = ReportItem::Text;
    item.rect = QRectF(area_.left() + x, area_.top() + y, w, h);
    item.text = text;
    item.font = font;
    item.align = align;
    item.rotation = ((rotation % 360) + 360) % 360;
    return report_->add(item);
}

ReportItem& Band::line(double x1, double y1, double x2, double y2, double width) {
    ReportItem item;
    item.kind = ReportItem::Line;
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

ReportItem* Band::picture(double x, double y, double w, double h, const QImage& image, Qt::Alignment align) {
    if (image.isNull() || w <= 0 || h <= 0) return nullptr;
    ReportItem item;
    item.kind = ReportItem::Picture;
    item.rect = QRectF(area_.left() + x, area_.top() + y, w, h);
    item.image = image;
    item.align = align;
    return &report_->add(item);
}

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

void PageReport::setMargins(const QMarginsF& millimetres) {
    margins_ = millimetres;
    if (pages_.isEmpty()) cursor_ = bodyTop();
}

QSizeF PageReport::paperSize() const {
    return QPageLayout(QPageSize(paper_), orientation_, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
}

QRectF PageReport::contentRect() const {
    const QSizeF size = paperSize();
    return QRectF(margins_.left(), margins_.top(), size.width() - margins_.left() - margins_.right(),
                  size.height() - margins_.top() - margins_.bottom());
}

void PageReport::setParameter(const QString& name, const QString& value) {
    parameters_.insert(name.toCaseFolded(), value);
}

QString PageReport::parameter(const QString& name) const { return parameters_.value(name.toCaseFolded()); }

void PageReport::setPageHeader(double height, std::function<void(Band&)> header) {
    headerHeight_ = qMax(0.0, height);
    header_ = std::move(header);
    if (pages_.isEmpty()) cursor_ = bodyTop();
}

void PageReport::setPageFooter(double height, std::function<void(Band&)> footer) {
    footerHeight_ = qMax(0.0, height);
    footer_ = std::move(footer);
}

double PageReport::bodyTop() const { return margins_.top() + headerHeight_; }

double PageReport::bodyBottom() const { return paperSize().height() - margins_.bottom() - footerHeight_; }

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

void PageReport::beginGroup() {
    if (pages_.isEmpty() || cursor_ > bodyTop() + kReportEpsilon) newPage();
}

bool PageReport::fits(double height) const {
    return !pages_.isEmpty() && cursor_ + height <= bodyBottom() + kReportEpsilon;
}

void PageReport::ensureSpace(double height) {
    if (pages_.isEmpty())
        newPage();
    else if (!fits(height) && cursor_ > bodyTop() + kReportEpsilon)
        newPage();
}

Band PageReport::band(double height) {
    height = qMax(0.0, height);
    ensureSpace(height);
    Band band(*this, QRectF(contentRect().left(), cursor_, contentWidth(), height));
    cursor_ += height;
    return band;
}

void PageReport::skip(double height) {
    if (pages_.isEmpty()) newPage();
    cursor_ = qMin(cursor_ + qMax(0.0, height), bodyBottom());
}

ReportItem& PageReport::add(const ReportItem& item) {
    if (pages_.isEmpty()) newPage();
    pages_.last().append(item);
    return pages_.last().last();
}

double PageReport::textWidth(const QString& text, const ReportFont& font) {
    return ReportMetrics(font).horizontalAdvance(text) * kReportPxToMm;
}

double PageReport::lineHeight(const ReportFont& font) { return ReportMetrics(font).height() * kReportPxToMm; }

double PageReport::memo(const QString& text, const ReportFont& font, Qt::Alignment align, double x, double width,
                        double lineSpacing) {
    if (width <= 0) width = contentWidth() - x;
    const QFontMetricsF metrics = ReportMetrics(font);
    const double lineH = metrics.height() * kReportPxToMm * qMax(0.5, lineSpacing);
    const bool justify = (align & Qt::AlignHorizontal_Mask) == Qt::AlignJustify;
    const Qt::Alignment lineAlign =
        justify ? Qt::AlignLeft | Qt::AlignVCenter : (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;

    double used = 0;
    auto putLine = [&](const QString& line, bool spread) {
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
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QLatin1Char('\t'), QLatin1Char(' '));
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        QString line, gap;
        double lineWidth = 0;
        int words = 0;
        bool runs = false;  // the line holds a run of blanks (or starts with blanks)
        for (auto it = pieces.globalMatch(paragraph); it.hasNext();) {
            const QString piece = it.next().captured();
            if (piece.at(0) == QLatin1Char(' ')) {
                gap += piece;
                continue;
            }
            const double w = metrics.horizontalAdvance(piece) * kReportPxToMm;
            const double gapWidth = gap.isEmpty() ? 0 : metrics.horizontalAdvance(gap) * kReportPxToMm;
            if (words > 0 && lineWidth + gapWidth + w > width + kReportEpsilon) {
                putLine(line, justify && words > 1 && !runs);
                line.clear();
                lineWidth = 0;
                words = 0;
                runs = false;
                gap.clear();
            }
            if (!gap.isEmpty()) {
                runs = runs || words == 0 || gap != QLatin1String(" ");
                line += gap;
                lineWidth += words == 0 ? metrics.horizontalAdvance(gap) * kReportPxToMm : gapWidth;
                gap.clear();
            }
            line += piece;
            lineWidth += w;
            ++words;
        }
        putLine(line, false);
    }
    return used;
}

QImage PageReport::loadPicture(const QString& path) {
    if (path.isEmpty()) return QImage();
    return QImage(path);
}

QImage PageReport::pictureFromBlob(const QByteArray& bytes) {
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

// --- Reading back

void PageReport::ensureStarted() const {
    if (pages_.isEmpty()) const_cast<PageReport*>(this)->newPage();
}

int PageReport::pageCount() const {
    ensureStarted();
    return int(pages_.size());
}

const QList<ReportItem>& PageReport::items(int index) const {
    ensureStarted();
    return pages_.at(qBound(0, index, int(pages_.size()) - 1));
}

const ReportItem* PageReport::find(const QString& name) const {
    ensureStarted();
    for (const QList<ReportItem>& page : pages_)
        for (const ReportItem& item : page)
            if (item.name == name) return &item;
    return nullptr;
}

QString PageReport::printedText(int index, const ReportItem& item) const {
    if (!item.pageCounter) return item.text;
    return item.text.arg(QString::number(index + 1), QString::number(pageCount()));
}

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

// Where a text item's letters lie on the sheet: its line placed in the box as paintPage aligns it
// (a text may run past its box unless it is clipped), turned with the item.
QRectF TextInk(const ReportItem& item, const QString& text) {
    const QRectF& r = item.rect;
    if (item.justify) return r;
    const bool turned = item.rotation == 90 || item.rotation == 270;
    const double along = turned ? r.height() : r.width();
    const double across = turned ? r.width() : r.height();
    const double w = PageReport::textWidth(text, item.font);
    const double h = PageReport::lineHeight(item.font);
    double a = 0;  // from the start of the line, in the text's own direction
    if (item.align & Qt::AlignRight)
        a = along - w;
    else if (item.align & Qt::AlignHCenter)
        a = (along - w) / 2;
    double c = 0;  // from the top of the line; Qt puts a text without a vertical alignment at the top
    if (item.align & Qt::AlignVCenter)
        c = (across - h) / 2;
    else if (item.align & Qt::AlignBottom)
        c = across - h;
    QRectF ink;
    switch (item.rotation) {
        case 90:  // reads upwards from the bottom left
            ink = QRectF(r.left() + c, r.bottom() - a - w, h, w);
            break;
        case 270:  // reads downwards from the top right
            ink = QRectF(r.right() - c - h, r.top() + a, h, w);
            break;
        case 180:
            ink = QRectF(r.right() - a - w, r.bottom() - c - h, w, h);
            break;
        default:
            ink = QRectF(r.left() + a, r.top() + c, w, h);
    }
    return item.clip ? ink.intersected(r) : ink;
}

// A justified line: its words spread from the left to the right edge of `box`. Words are never
// closer than a blank apart: when they do not fit with one blank between them, the font is reduced
// until they do, so a line wider than its box shrinks into it instead of running its words together.
void DrawJustified(QPainter& painter, const QRectF& box, const QString& text) {
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    QFont font = painter.font();
    double wordsWidth = 0, blank = 0;
    auto measure = [&] {
        const QFontMetricsF fm(font, painter.device());
        wordsWidth = 0;
        for (const QString& w : words) wordsWidth += fm.horizontalAdvance(w);
        blank = fm.horizontalAdvance(QLatin1Char(' '));
        return wordsWidth + blank * double(words.size() - 1);
    };
    // Text widths follow the point size closely but not exactly: a few rounds settle it.
    double natural = measure();
    for (int round = 0; round < 6 && natural > box.width() && box.width() > 0; ++round) {
        font.setPointSizeF(font.pointSizeF() * box.width() / natural * 0.998);
        natural = measure();
    }
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    const double gap = words.size() > 1 ? qMax(blank, (box.width() - wordsWidth) / double(words.size() - 1)) : 0;
    const double baseline = box.top() + (box.height() + fm.ascent() - fm.descent()) / 2;
    double x = box.left();
    for (const QString& w : words) {
        painter.drawText(QPointF(x, baseline), w);
        x += fm.horizontalAdvance(w) + gap;
    }
}

}  // namespace

QRectF PageReport::inkBox(int index) const {
    const QList<ReportItem>& list = items(index);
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
            case ReportItem::Picture: {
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
                ink |= QRectF(at, size);
                break;
            }
            case ReportItem::Text: {
                const QString text = printedText(index, item);
                if (!text.isEmpty()) ink |= TextInk(item, text);
                break;
            }
        }
    }
    return ink;
}

void PageReport::paintPage(QPainter& painter, int index, double dpi) const {
    const double k = dpi / kMmPerInch;
    auto px = [k](const QRectF& r) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); };
    const QList<ReportItem>& list = items(index);
    index = qBound(0, index, int(pages_.size()) - 1);
    painter.save();
    for (const ReportItem& item : list) {
        switch (item.kind) {
            case ReportItem::Box: {
                const QRectF r = px(item.rect);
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
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                painter.drawLine(QPointF(item.rect.left() * k, item.rect.top() * k),
                                 QPointF(item.rect.right() * k, item.rect.bottom() * k));
                break;
            }
            case ReportItem::Picture: {
                const QRectF box = px(item.rect);
                const QSizeF size = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                double left = box.left(), top = box.top();
                if (item.align & Qt::AlignHCenter)
                    left += (box.width() - size.width()) / 2;
                else if (item.align & Qt::AlignRight)
                    left += box.width() - size.width();
                if (item.align & Qt::AlignVCenter)
                    top += (box.height() - size.height()) / 2;
                else if (item.align & Qt::AlignBottom)
                    top += box.height() - size.height();
                painter.drawImage(QRectF(QPointF(left, top), size), item.image);
                break;
            }
            case ReportItem::Text: {
                const QString text = printedText(index, item);
                if (text.isEmpty()) break;
                painter.save();
                painter.setFont(ReportQFont(item.font));
                painter.setPen(item.colour);
                QRectF r = px(item.rect);
                if (item.clip) painter.setClipRect(r, Qt::IntersectClip);
                if (item.rotation == 90) {
                    painter.translate(r.left(), r.bottom());
                    painter.rotate(-90);
                    r = QRectF(0, 0, r.height(), r.width());
                } else if (item.rotation == 270) {
                    painter.translate(r.right(), r.top());
                    painter.rotate(90);
                    r = QRectF(0, 0, r.height(), r.width());
                } else if (item.rotation == 180) {
                    painter.translate(r.right(), r.bottom());
                    painter.rotate(180);
                    r = QRectF(0, 0, r.width(), r.height());
                }
                if (item.justify) {
                    DrawJustified(painter, r, text);
                } else {
                    painter.drawText(r, int(item.align) | Qt::TextDontClip | Qt::TextSingleLine, text);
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

double ReportTable::width() const {
    double w = 0;
    for (const Column& c : columns_) w += c.width;
    return w;
}

void ReportTable::header() {
    repeatHeader_ = true;
    report_.ensureSpace(headerHeight_ + rowHeight_);
    printHeader();
}

void ReportTable::printHeader() {
    Band band = report_.band(headerHeight_);
    headerPage_ = report_.pageNumber();
    double x = left_;
    for (const Column& c : columns_) {
        band.box(x, 0, c.width, headerHeight_, ruled_ ? 0.2 : 0, headerFill_);
        const Qt::Alignment h = c.align & Qt::AlignHorizontal_Mask;
        band.text(x + 1, 0, c.width - 2, headerHeight_, c.title, headerFont_,
                  (h ? h : Qt::AlignLeft) | Qt::AlignVCenter)
            .clip = true;
        x += c.width;
    }
}

void ReportTable::printRow(const QStringList& cells, const RowStyle& style, const ReportFont& font, double height) {
    const bool needHeader = repeatHeader_ && headerPage_ != report_.pageNumber();
    report_.ensureSpace(height + (needHeader ? headerHeight_ : 0));
    if (repeatHeader_ && headerPage_ != report_.pageNumber()) printHeader();
    Band band = report_.band(height);
    ReportFont rowFont = font;
    rowFont.flags |= style.flags;
    double x = left_;
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_.at(i);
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

void ReportTable::totals(const QStringList& cells) {
    RowStyle style;
    style.flags = Bold;
    style.fill = headerFill_;
    printRow(cells, style, font_, rowHeight_);
}

}  // namespace tessaly::print
