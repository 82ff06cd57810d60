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

QImage Document::renderPage(int index, double dpi) const {
    QImage image = BlankPicture(sheetSizeMm(index), qMax(1, qRound(dpi)));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paintPage(painter, index, image.logicalDpiX());
    painter.end();
    return image;
}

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
        paintPage(painter, i, writer.resolution());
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

bool Document::print(QPrinter& printer) const {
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
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dpi = printer.resolution();
    for (int page = from; page <= to; ++page) {
        if (page > from && !printer.newPage()) return false;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QSizeF sheet = sheetSizeMm(page - 1) * (dpi / kMmPerInch);
        const double scale = qMin(1.0, qMin(paper.width() / sheet.width(), paper.height() / sheet.height()));
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page - 1, dpi);
        painter.restore();
    }
    return painter.end();
}

}  // namespace tessaly::print
