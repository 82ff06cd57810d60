#include "print/Document.h"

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

void Document::setUpPrinter(QPrinter& printer) const {
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(0));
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
    printer.setFullPage(true);
    if (paper == Paper::Own) printer.setPageLayout(pageLayout(from - 1));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dpi = printer.resolution();
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            if (paper == Paper::Own) printer.setPageLayout(pageLayout(page - 1));
            if (!printer.newPage()) return false;
        }
        QPageLayout sheet = printer.pageLayout();
        sheet.setUnits(QPageLayout::Millimeter);
        PaintPlaced(*this, painter, page - 1, dpi,
                    placement(page - 1, sheet.fullRect().size(), AtLeastMinimum(sheet.minimumMargins())));
    }
    return painter.end();
}

}  // namespace tessaly::print
