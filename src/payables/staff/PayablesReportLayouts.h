#pragma once

#include "print/PageReport.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly::payables {

// The printed payables lists: a title, column heads, one line per row (with an optional second line,
// such as "Histórico: ..."), and "Total:" with the total. "Página x de y" on every page.
struct PayablesListLayout {
    QString title;
    QList<print::ReportTable::Column> columns;
    QList<QStringList> rows;
    QStringList secondLines;  // empty, or one per row
    QString totalCaption = QStringLiteral("Total:");
    QString total;
};
print::PageReport PayablesListReport(const PayablesListLayout& layout);

// "Gráfico de Resultado": the chart picture, the period, the kind, who printed it and when.
struct PaidChartLayout {
    QImage chart;
    QString from, to, tipo, printedBy, printedAt;
};
print::PageReport PaidChartReport(const PaidChartLayout& layout);

}  // namespace tessaly::payables
