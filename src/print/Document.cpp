#include "print/Document.h"

#include "print/PrintSpool.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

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

// The box (millimetres on the sheet, as laid out) of the marks page `index` paints: every pixel that is
// not white on a picture of the page, so the bearings of letters and the blanks of a text box count
// as nothing. At 150 dpi a side is found within 0.17 mm, never inside the marks.
QRectF MarkBox(const Document& document, int index) {
    constexpr double kDpi = 150;
    const QImage image = document.renderPage(index, kDpi);
    int left = image.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != 0xffffffffu) {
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
    const double mm = kMmPerInch / kDpi;
    return QRectF(QPointF(left * mm, top * mm), QPointF((right + 1) * mm, (bottom + 1) * mm));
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

}  // namespace

QTransform Document::placement(int index, const QSizeF& paperMm, const QMarginsF& margins) const {
    const QRectF area = QRectF(QPointF(0, 0), paperMm).marginsRemoved(margins);
    const QRectF ink = inkBox(index);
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

QTransform Document::printerPlacement(int index, const QSizeF& paperMm, const QMarginsF& border) const {
    const QTransform shown = placement(index, sheetSizeMm(index), AtLeastMinimum(QMarginsF()));
    const QRectF printable = QRectF(QPointF(0, 0), paperMm).marginsRemoved(border);
    // The laid-out box holds every mark: when it keeps off the border (always on a printer that
    // prints to the edge) the page goes as shown, and the marks need not be measured.
    const QRectF laidOut = shown.mapRect(inkBox(index));
    if (laidOut.isNull() || printable.contains(laidOut)) return shown;
    const QRectF ink = shown.mapRect(MarkBox(*this, index));
    if (ink.isNull() || printable.width() <= 0 || printable.height() <= 0) return shown;
    // Reduced only when larger than the printable area, and by one factor on both axes.
    double scale = 1.0;
    if (ink.width() > printable.width()) scale = printable.width() / ink.width();
    if (ink.height() > printable.height()) scale = qMin(scale, printable.height() / ink.height());
    // Along one axis: the offset that takes the drawing's span [low, high], reduced about its middle,
    // into [areaLow, areaHigh] moving it no further than needed.
    auto offset = [scale](double low, double high, double areaLow, double areaHigh) {
        const double middle = (low + high) / 2;
        const double from = middle + (low - middle) * scale;
        const double to = middle + (high - middle) * scale;
        double shift = 0.0;
        if (from < areaLow)
            shift = areaLow - from;
        else if (to > areaHigh)
            shift = qMax(areaHigh - to, areaLow - from);
        return from + shift - low * scale;
    };
    const double dx = offset(ink.left(), ink.right(), printable.left(), printable.right());
    const double dy = offset(ink.top(), ink.bottom(), printable.top(), printable.bottom());
    return shown * QTransform(scale, 0, 0, scale, dx, dy);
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
        PaintPlaced(*this, painter, i, writer.resolution(),
                    placement(i, sheetSizeMm(i), AtLeastMinimum(QMarginsF())));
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

bool Document::print(QPrinter& printer, Paper paper) const {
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
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dpi = printer.resolution();
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            if (paper == Paper::Own) SetFullPageLayout(printer, pageLayout(page - 1));
            if (!printer.newPage()) return false;
        }
        QPageLayout sheet = printer.pageLayout();
        sheet.setUnits(QPageLayout::Millimeter);
        const QSizeF paperMm = sheet.fullRect().size();
        const QMarginsF border = PageBorder(sheet.minimumMargins(), sheet.orientation(), turn);
        PaintPlaced(*this, painter, page - 1, dpi,
                    paper == Paper::Own ? printerPlacement(page - 1, paperMm, border)
                                        : placement(page - 1, paperMm, AtLeastMinimum(border)));
    }
    return painter.end();
}

}  // namespace tessaly::print
