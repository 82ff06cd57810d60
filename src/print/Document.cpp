#include "print/Document.h"

#include "print/Marks.h"
#include "print/PrintSpool.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <optional>
#include <vector>

namespace tessaly::print {

QSizeF Document::sheetSizeMm(int index) const { return pageLayout(index).fullRect(QPageLayout::Millimeter).size(); }

QImage BlankPicture(const QSizeF& sizeMm, double dpi, QImage::Format format) {
    const QSize pixels(qMax(1, qRound(sizeMm.width() / kMmPerInch * dpi)),
                       qMax(1, qRound(sizeMm.height() / kMmPerInch * dpi)));
    QImage image(pixels, format);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

QMarginsF PageBorder(const QMarginsF& paperBorder, QPageLayout::Orientation orientation, LandscapeTurn turn) {
    if (orientation != QPageLayout::Landscape) return paperBorder;
    const QMarginsF& p = paperBorder;
    switch (turn) {
        case LandscapeTurn::Plus90:  // left side on the bottom edge, top on the left, right on the top
            return QMarginsF(p.bottom(), p.left(), p.top(), p.right());
        case LandscapeTurn::Minus90:  // left side on the top edge, top on the right, right on the bottom
            return QMarginsF(p.top(), p.right(), p.bottom(), p.left());
        case LandscapeTurn::None:
            break;
    }
    return paperBorder;
}

namespace {

QMarginsF AtLeastMinimum(const QMarginsF& margins) {
    return QMarginsF(qMax(margins.left(), kMinimumMarginMm), qMax(margins.top(), kMinimumMarginMm),
                     qMax(margins.right(), kMinimumMarginMm), qMax(margins.bottom(), kMinimumMarginMm));
}

// Paints page `index` through `placement` (millimetres to millimetres) on a device of `dpi`.
void PaintPlaced(const Document& document, QPainter& painter, int index, double dpi, const QTransform& placement) {
    const double k = dpi / kMmPerInch;
    painter.save();
    painter.setWorldTransform(QTransform(placement.m11(), 0, 0, placement.m22(), placement.dx() * k,
                                         placement.dy() * k),
                              true);
    document.paintPage(painter, index, dpi);
    painter.restore();
}

QImage Render(const Document& document, int index, double dpi, bool placed) {
    QImage image = BlankPicture(document.sheetSizeMm(index), qMax(1, qRound(dpi)));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QTransform placement =
        placed ? document.placement(index, document.sheetSizeMm(index), AtLeastMinimum(QMarginsF())) : QTransform();
    PaintPlaced(document, painter, index, image.logicalDpiX(), placement);
    painter.end();
    return image;
}

// Where a drawing whose laid-out box is `ink` goes on a sheet of `paperMm` to stay inside `margins`:
// where it is when it lies inside already; otherwise moved as little as needed, and reduced only when
// it is larger than the area.
QTransform PlaceInside(const QRectF& ink, const QSizeF& paperMm, const QMarginsF& margins) {
    const QRectF area = QRectF(QPointF(0, 0), paperMm).marginsRemoved(margins);
    if (ink.isNull() || area.width() <= 0 || area.height() <= 0) return {};
    double scale = 1.0;
    if (ink.width() > area.width()) scale = area.width() / ink.width();
    if (ink.height() > area.height()) scale = qMin(scale, area.height() / ink.height());
    const QRectF scaled(ink.topLeft() * scale, ink.size() * scale);
    auto shift = [](double low, double high, double areaLow, double areaHigh) {
        if (low < areaLow) return areaLow - low;
        if (high > areaHigh) return qMax(areaHigh - high, areaLow - low);
        return 0.0;
    };
    const double dx = shift(scaled.left(), scaled.right(), area.left(), area.right());
    const double dy = shift(scaled.top(), scaled.bottom(), area.top(), area.bottom());
    return QTransform(scale, 0, 0, scale, dx, dy);
}

// Along one axis: the offset that, with `scale`, takes the marks' span [low, high] into the printable
// [areaLow, areaHigh]. A side clear of its border stays where it is (the low one first) as far as the
// other side's border allows; when both sides cross their borders the span is reduced about its middle.
// Then it moves no further than needed to lie inside.
double AlongAxis(double low, double high, double areaLow, double areaHigh, double scale) {
    double preferred = (low + high) / 2 * (1 - scale);
    if (low >= areaLow)
        preferred = low * (1 - scale);
    else if (high <= areaHigh)
        preferred = high * (1 - scale);
    return qMax(areaLow - low * scale, qMin(preferred, areaHigh - high * scale));
}

// The placement that takes `marks` (millimetres on the paper, where the preview puts them) inside the
// printable part of `paperMm` in a printer that cannot print `border`: none when they lie inside. The
// print system lays the page on its driver's paper, whose size in whole points may fall short of the
// standard's by a fraction of a millimetre (A4 and A5 are 0.1 mm shorter): the marks keep
// kPaperAllowanceMm more off every border.
QTransform BorderPlacement(const QRectF& marks, const QSizeF& paperMm, const QMarginsF& border) {
    const QRectF printable = QRectF(QPointF(0, 0), paperMm).marginsRemoved(border + kPaperAllowanceMm);
    if (marks.isNull() || printable.width() <= 0 || printable.height() <= 0 || Inside(marks, printable)) return {};
    // Reduced only when larger than the printable area, and by one factor on both axes.
    double scale = 1.0;
    if (marks.width() > printable.width()) scale = printable.width() / marks.width();
    if (marks.height() > printable.height()) scale = qMin(scale, printable.height() / marks.height());
    return QTransform(scale, 0, 0, scale,
                      AlongAxis(marks.left(), marks.right(), printable.left(), printable.right(), scale),
                      AlongAxis(marks.top(), marks.bottom(), printable.top(), printable.bottom(), scale));
}

bool Borderless(const QMarginsF& border) {
    return border.left() <= 0 && border.top() <= 0 && border.right() <= 0 && border.bottom() <= 0;
}

// The same paper size and orientation.
bool SameLaidOutSheet(const QPageLayout& a, const QPageLayout& b) {
    if (a.orientation() != b.orientation()) return false;
    const QSizeF x = a.fullRect(QPageLayout::Millimeter).size();
    const QSizeF y = b.fullRect(QPageLayout::Millimeter).size();
    return qAbs(x.width() - y.width()) < 0.01 && qAbs(x.height() - y.height()) < 0.01;
}

bool SameMargins(const QMarginsF& a, const QMarginsF& b) {
    return qAbs(a.left() - b.left()) < 0.001 && qAbs(a.top() - b.top()) < 0.001 &&
           qAbs(a.right() - b.right()) < 0.001 && qAbs(a.bottom() - b.bottom()) < 0.001;
}

// The placements of a print run: one for all the pages of the document laid out on one paper size,
// found when the first of them is printed, from all of them (not only those the run prints, so that a
// page reprinted alone goes where it went in the whole).
class SheetPlacements {
public:
    SheetPlacements(const Document& document, const PrintProgress& progress, int total)
        : document_(document), progress_(progress), total_(total), shown_(document.pageCount()) {}

    // Page `index` on its own paper in a printer that cannot print `border`; `againstBorder` says
    // whether its place was found by measuring the marks of its paper size against that border.
    QTransform onOwnPaper(int index, const QSizeF& paperMm, const QMarginsF& border, bool* againstBorder = nullptr) {
        if (againstBorder) *againstBorder = false;
        if (Borderless(border)) return shown(index);
        const Placed placed = known(index, paperMm, border, true);
        if (againstBorder) *againstBorder = placed.measured;
        return shown(index) * placed.placement;
    }

    // Page `index` on the printer's paper, inside `margins`, by the laid-out boxes of its paper size.
    QTransform onPrinterPaper(int index, const QSizeF& paperMm, const QMarginsF& margins) {
        return known(index, paperMm, margins, false).placement;
    }

private:
    struct Placed {
        QPageLayout sheet;
        QSizeF paper;
        QMarginsF border;
        bool byMarks = false;
        QTransform placement;
        bool measured = false;  // by marks found on the pages, against the border
    };

    // Where the preview puts page `index`: on its own sheet, inside the minimum margin.
    QTransform shown(int index) {
        std::optional<QTransform>& t = shown_[index];
        if (!t) t = document_.placement(index, document_.sheetSizeMm(index), AtLeastMinimum(QMarginsF()));
        return *t;
    }

    Placed known(int index, const QSizeF& paperMm, const QMarginsF& border, bool byMarks) {
        const QPageLayout sheet = document_.pageLayout(index);
        for (const Placed& p : placed_)
            if (p.byMarks == byMarks && SameLaidOutSheet(p.sheet, sheet) &&
                qAbs(p.paper.width() - paperMm.width()) < 0.01 && qAbs(p.paper.height() - paperMm.height()) < 0.01 &&
                SameMargins(p.border, border))
                return p;
        // Every page of that paper size: the marks where the preview puts them, or the laid-out boxes.
        QRectF box;
        const int pages = document_.pageCount();
        for (int i = 0; i < pages; ++i) {
            if (!SameLaidOutSheet(document_.pageLayout(i), sheet)) continue;
            if (byMarks) {
                const QTransform t = shown(i);
                Widen(box, t.mapRect(document_.markBox(i, t.inverted().mapRect(box))));
                if (progress_) progress_(0, total_);
            } else {
                Widen(box, document_.inkBox(i));
            }
        }
        const QTransform placement =
            byMarks ? BorderPlacement(box, paperMm, border) : PlaceInside(box, paperMm, border);
        placed_.append({sheet, paperMm, border, byMarks, placement, byMarks && !box.isNull()});
        return placed_.last();
    }

    const Document& document_;
    const PrintProgress progress_;
    const int total_;
    std::vector<std::optional<QTransform>> shown_;
    QList<Placed> placed_;
};

}  // namespace

QTransform Document::placement(int index, const QSizeF& paperMm, const QMarginsF& margins) const {
    return PlaceInside(inkBox(index), paperMm, margins);
}

QTransform Document::printerPlacement(int index, const QSizeF& paperMm, const QMarginsF& border) const {
    return SheetPlacements(*this, {}, 0).onOwnPaper(index, paperMm, border);
}

QImage Document::renderPage(int index, double dpi) const { return Render(*this, index, dpi, false); }

QImage Document::renderPrintable(int index, double dpi) const { return Render(*this, index, dpi, true); }

bool Document::writePdf(const QString& path, QString* error) const {
    const int pages = pageCount();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(title());
    writer.setCreator(author().isEmpty() ? QStringLiteral("Tessaly") : author());
    writer.setPageLayout(pageLayout(0));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayout(i));
            writer.newPage();
        }
        PaintPlaced(*this, painter, i, writer.resolution(), placement(i, sheetSizeMm(i), AtLeastMinimum(QMarginsF())));
    }
    painter.end();
    if (!QFileInfo(path).exists() || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    return true;
}

void SetFullPageLayout(QPrinter& printer, const QPageLayout& sheet) {
    QPageLayout layout = sheet;
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
    printer.setFullPage(true);
}

void Document::setUpPrinter(QPrinter& printer) const {
    SetFullPageLayout(printer, pageLayout(0));
    printer.setDocName(title());
    printer.setCreator(author().isEmpty() ? QStringLiteral("Tessaly") : author());
}

bool Document::print(QPrinter& printer, Paper paper, const PrintProgress& progress, PrintRun* run) const {
    const int pages = pageCount();
    int from = printer.fromPage();
    int to = printer.toPage();
    if (from <= 0 || to <= 0) {
        from = 1;
        to = pages;
    }
    from = qBound(1, from, pages);
    to = qBound(from, to, pages);
    if (paper == Paper::Own)
        SetFullPageLayout(printer, pageLayout(from - 1));
    else
        printer.setFullPage(true);
    // Qt has a CUPS driver's border as the paper stands, whatever the orientation; the print system
    // says which way it turns a landscape page onto that paper. A file is not turned.
    const LandscapeTurn turn = printer.outputFormat() == QPrinter::NativeFormat
                                   ? PrintSpool::current().landscapeTurn(printer.printerName())
                                   : LandscapeTurn::None;
    if (run) *run = {};
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dpi = printer.resolution();
    SheetPlacements placements(*this, progress, to - from + 1);
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            if (paper == Paper::Own) SetFullPageLayout(printer, pageLayout(page - 1));
            if (!printer.newPage()) return false;
        }
        QPageLayout sheet = printer.pageLayout();
        sheet.setUnits(QPageLayout::Millimeter);
        const QSizeF paperMm = sheet.fullRect().size();
        const QMarginsF border = PageBorder(sheet.minimumMargins(), sheet.orientation(), turn);
        bool againstBorder = false;
        PaintPlaced(*this, painter, page - 1, dpi,
                    paper == Paper::Own ? placements.onOwnPaper(page - 1, paperMm, border, &againstBorder)
                                        : placements.onPrinterPaper(page - 1, paperMm, AtLeastMinimum(border)));
        if (run) {
            ++run->pages;
            if (againstBorder) ++run->againstBorder;
        }
        if (progress) progress(page - from + 1, to - from + 1);
    }
    return painter.end();
}

}  // namespace tessaly::print
