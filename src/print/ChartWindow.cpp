/*
 * Renders a chart into a white picture for printing, and shows a chart in a dialog of its own. The
 * dialog's print button builds a landscape A4 page report, with a title band and then the chart
 * picture, and opens it in the preview.
 */
#include "print/ChartWindow.h"

#include "print/PageReport.h"
#include "print/PrintSink.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::print {

QImage ChartPicture(QChart* chart, const QSizeF& sizeMm, double dpi) {
    QImage image = BlankPicture(sizeMm, dpi);
    if (!chart) return image;
    const QSize pixels = image.size();

    // Laid out at screen size (96 dpi, at most 720 points wide so that fonts stay legible on a
    // large picture), then drawn at the picture's resolution.
    QSizeF logical(sizeMm.width() / kMmPerInch * 96.0, sizeMm.height() / kMmPerInch * 96.0);
    // Example: 254 mm is 10 inches, so 960 logical units at 96 per inch; this scales by 0.75 to
    // 720, and the height shrinks by the same factor.
    if (logical.width() > 720) logical *= 720 / logical.width();
    QGraphicsScene own;
    QGraphicsScene* scene = chart->scene();
    // A chart not yet in a scene is put into the local scene only for this render.
    const bool borrowed = scene == nullptr;
    if (borrowed) {
        own.addItem(chart);
        scene = &own;
    }
    const QPointF oldPos = chart->pos();
    const QSizeF oldSize = chart->size();
    chart->setPos(0, 0);
    chart->resize(logical);
    if (chart->layout()) chart->layout()->activate();
    // Lets pending layout and resize events apply, so the chart is drawn at its new size.
    QCoreApplication::sendPostedEvents();

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Maps the logical rectangle onto all of the picture's pixels, which enlarges the screen-sized
    // layout to the requested dpi.
    scene->render(&painter, QRectF(0, 0, pixels.width(), pixels.height()), QRectF(QPointF(0, 0), logical));
    painter.end();

    if (borrowed) {
        // Taken back out before own is destroyed, because a scene deletes the items it still
        // holds.
        own.removeItem(chart);
    } else {
        // A chart that already had a scene gets its position and size back.
        chart->setPos(oldPos);
        chart->resize(oldSize);
    }
    return image;
}

ChartWindow::ChartWindow(QChart* chart, const QString& title, QWidget* parent) : QDialog(parent), title_(title) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 600);
    // The view receives the chart; the close button goes through reject.
    view_ = new QChartView(chart, this);
    view_->setObjectName(QStringLiteral("chartView"));
    view_->setRenderHint(QPainter::Antialiasing);
    auto* printButton = new QPushButton(QStringLiteral("Imprimir"), this);
    printButton->setObjectName(QStringLiteral("btnImprimir"));
    auto* closeButton = new QPushButton(QStringLiteral("Fechar"), this);
    closeButton->setObjectName(QStringLiteral("btnFechar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    connect(printButton, &QPushButton::clicked, this, &ChartWindow::printChart);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

QChart* ChartWindow::chart() const { return view_->chart(); }

PageReport ChartWindow::report() const {
    PageReport report(QPageSize::A4, QPageLayout::Landscape);
    report.setTitle(title_);
    const double width = report.contentWidth();
    report.band(10).text(0, 0, width, 10, title_, ReportFont(14, Bold), Qt::AlignCenter);
    // The chart takes all the body height left below the title band.
    const double height = report.bodyBottom() - report.cursor();
    report.band(height).picture(0, 0, width, height, ChartPicture(chart(), QSizeF(width, height), 200),
                                Qt::AlignCenter);
    return report;
}

void ChartWindow::printChart() {
    const PageReport page = report();
    Preview(page);
}

}  // namespace tessaly::print
