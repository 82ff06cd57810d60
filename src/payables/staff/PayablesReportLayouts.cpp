/*
 * Turns plain layout structs into page reports. PayablesListReport draws a title header with a
 * page counter on each page, a table with optional italic second lines under rows, and a bold
 * total footer. PaidChartReport draws a landscape A4 page with a heading, the chart picture and
 * who printed it and when.
 */
#include "payables/staff/PayablesReportLayouts.h"

namespace tessaly::payables {

print::PageReport PayablesListReport(const PayablesListLayout& layout) {
    print::PageReport report;
    report.setTitle(layout.title);
    // The page-header lambda captures its own copy of the title by value, so it does not depend on
    // how long layout lives.
    const QString title = layout.title;
    report.setPageHeader(16, [title](print::Band& b) {
        b.text(0, 0, b.width(), 8, title, {14, print::Bold}, Qt::AlignCenter);
        b.pageCounter(b.width() - 50, 9, 50, 5, {8});
        b.line(0, 15, b.width(), 15);
    });
    print::ReportTable table(report, layout.columns);
    table.setFont({8});
    table.header();
    for (int i = 0; i < layout.rows.size(); ++i) {
        table.row(layout.rows.at(i));
        // value(i) gives an empty string past the end, so secondLines may be empty or shorter than
        // rows. An empty entry adds no band.
        const QString second = layout.secondLines.value(i);
        if (!second.isEmpty()) report.band(5).text(10, 0, 170, 5, second, {7, print::Italic});
    }
    // Added after the loop, so the line and the total appear once, after the last row.
    print::Band footer = report.band(9);
    footer.line(0, 1, footer.width(), 1);
    footer.text(0, 2, 60, 6, layout.totalCaption, {10, print::Bold});
    footer.text(footer.width() - 60, 2, 60, 6, layout.total, {10, print::Bold}, Qt::AlignRight);
    return report;
}

print::PageReport PaidChartReport(const PaidChartLayout& layout) {
    print::PageReport report(QPageSize::A4, QPageLayout::Landscape);
    report.setTitle(QStringLiteral("Gráfico de Resultado"));
    print::Band head = report.band(22);
    head.text(0, 0, head.width(), 8, QStringLiteral("Gráfico de Resultado"), {14, print::Bold}, Qt::AlignCenter);
    head.text(0, 10, 140, 5, QStringLiteral("Período: ") + layout.from + QStringLiteral(" a ") + layout.to, {9});
    head.text(0, 15, 140, 5, QStringLiteral("Tipo: ") + layout.tipo, {9});
    // The chart band is 2 units taller than the picture, which leaves a small gap below it.
    const double chartHeight = 140;
    print::Band chart = report.band(chartHeight + 2);
    chart.picture(0, 0, chart.width(), chartHeight, layout.chart);
    print::Band foot = report.band(12);
    foot.text(0, 0, 140, 5, QStringLiteral("Impresso por: ") + layout.printedBy, {8});
    foot.text(0, 5, 140, 5, QStringLiteral("Impresso em: ") + layout.printedAt, {8});
    return report;
}

}  // namespace tessaly::payables
