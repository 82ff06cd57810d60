#pragma once

#include <QDialog>
#include <QImage>
#include <QSizeF>

class QChart;
class QChartView;

namespace tessaly::print {

class PageReport;

// A chart drawn as a picture of `sizeMm` at `dpi` (for a PageReport band or a test).
QImage ChartPicture(QChart* chart, const QSizeF& sizeMm, double dpi = 200);

// A chart in a window of its own with "Imprimir" (a landscape A4 page with the title and
// the chart, through the preview) and "Fechar". The window takes the chart.
class ChartWindow : public QDialog {
    Q_OBJECT

public:
    ChartWindow(QChart* chart, const QString& title, QWidget* parent = nullptr);

    QChartView* view() const { return view_; }
    QChart* chart() const;
    // The page "Imprimir" previews.
    PageReport report() const;
    void printChart();

private:
    QChartView* view_ = nullptr;
    QString title_;
};

}  // namespace tessaly::print
