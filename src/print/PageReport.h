#pragma once

#include "print/Document.h"
#include "print/TextPage.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly::print {

// Font of a graphical report: point size and Bold / Italic / Underline ({8, Bold | Italic}).
struct ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    unsigned flags = Plain;
    ReportFont() = default;
    ReportFont(double pointSize, TextFlag styles = Plain, const QString& fontFamily = QString())
        : family(fontFamily.isEmpty() ? QStringLiteral("DejaVu Sans") : fontFamily), size(pointSize), flags(styles) {}
    bool operator==(const ReportFont&) const = default;
};

// One thing laid out on a page of a PageReport. Positions in millimetres from the sheet's
// top-left corner.
struct ReportItem {
    enum Kind { Text, Line, Box, Picture };
    Kind kind = Text;
    QRectF rect;  // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int rotation = 0;           // 0, 90 (reads upwards) or 270 (reads downwards)
    QColor colour = Qt::black;  // text and pen
    QColor fill;                // box shading; invalid = none
    double penWidth = 0.2;      // lines and box borders, mm; 0 = no border
    QImage image;
    bool justify = false;      // one line spread over the whole width; a line wider than that is reduced to fit
    bool pageCounter = false;  // "%1" = page number, "%2" = page count
    bool clip = false;         // text cut at the box (table cells)
    QString name;              // the object a layout fills by name ("cliente"); shown in the dump as " {name}"
};

class PageReport;

// A horizontal strip of a page: coordinates are millimetres from the strip's top-left
// corner (the left margin). The returned item may be adjusted right away (colour, clip).
class Band {
public:
    Band(PageReport& report, const QRectF& area) : report_(&report), area_(area) {}
    QRectF area() const { return area_; }  // on the sheet
    double width() const { return area_.width(); }
    double height() const { return area_.height(); }

    ReportItem& text(double x, double y, double w, double h, const QString& text, const ReportFont& font = {},
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, int rotation = 0);
    ReportItem& line(double x1, double y1, double x2, double y2, double width = 0.2);
    ReportItem& box(double x, double y, double w, double h, double penWidth = 0.2, const QColor& fill = QColor());
    // A picture fitted in the box with its proportions; a null picture places nothing (nullptr).
    ReportItem* picture(double x, double y, double w, double h, const QImage& image,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
    // "Página x de y" (or another format with %1 = page and %2 = count), filled at the end.
    ReportItem& pageCounter(double x, double y, double w, double h, const ReportFont& font = {},
                            Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter,
                            const QString& format = QStringLiteral("Página %1 de %2"));

private:
    PageReport* report_;
    QRectF area_;
};

// A graphical report on A4 or A5 paper in millimetres, laid out by code: a page header
// and footer printed on every page, then bands placed one under the other at a cursor;
// a band that does not fit starts a new page. Groups, ruled tables (ReportTable) and a
// justified memo that continues on the next page are built on that.
//
//     PageReport report(QPageSize::A4);
//     report.setTitle("Mapa das Notas");
//     report.setParameter("TURMA", "5º ano A");
//     report.setPageHeader(30, [&](Band& b) {
//         b.picture(0, 0, 40, 20, logo);
//         b.text(0, 0, b.width(), 8, "Mapa das Notas", {14, Bold}, Qt::AlignCenter);
//         b.text(0, 10, 80, 6, "Turma: " + report.parameter("turma"));
//         b.pageCounter(b.width() - 50, 10, 50, 6);
//         b.line(0, 29, b.width(), 29);
//     });
//     for (const auto& student : students) {
//         report.beginGroup();                        // each student on a new page
//         report.band(8).text(0, 0, 120, 8, "Aluno(a): " + student.name, {10, Bold});
//         ReportTable table(report, {{"Disciplinas", 70}, {"Média", 20, Qt::AlignRight}});
//         table.header();
//         for (const auto& grade : student.grades)
//             table.row({grade.discipline, grade.average});
//     }
//     print::Preview(report);
//
// Dump (dumpText): per page a line "=== página N de M ===", then one line per text and
// picture in reading order (top to bottom, then left to right): the top and the left
// edge in millimetres with one decimal, right-aligned in 6 characters, then the text as
// printed; a rotated text ends with " [90°]" or " [270°]"; a picture shows as
// "[figura W x H]" (its box in millimetres); a named item ends with " {name}".
class PageReport : public Document {
public:
    explicit PageReport(QPageSize::PageSizeId paper = QPageSize::A4,
                        QPageLayout::Orientation orientation = QPageLayout::Portrait);

    void setMargins(double millimetres);
    void setMargins(const QMarginsF& millimetres);
    QMarginsF margins() const { return margins_; }
    QSizeF paperSize() const;  // millimetres, as the sheet lies
    QRectF contentRect() const;
    double contentWidth() const { return contentRect().width(); }

    // Named text parameters: the name is case-insensitive; an unset one reads empty.
    void setParameter(const QString& name, const QString& value);
    QString parameter(const QString& name) const;

    // Bands printed at the top and at the bottom of every page (the footer is placed
    // when the page starts; page counters in it are filled at the end).
    void setPageHeader(double height, std::function<void(Band&)> header);
    void setPageFooter(double height, std::function<void(Band&)> footer);

    void newPage();
    // A new page unless the body of the current page is still empty (a group per master row).
    void beginGroup();
    // The next band of the body, `height` millimetres tall; a new page first when it does
    // not fit below the cursor (a band taller than the body goes on the top of a new page).
    Band band(double height);
    // Makes sure `height` millimetres are free below the cursor (new page otherwise).
    void ensureSpace(double height);
    bool fits(double height) const;
    double cursor() const { return cursor_; }  // top of the next band, on the sheet
    void skip(double height);                  // leaves an empty gap (never starts a page)
    double bodyTop() const;
    double bodyBottom() const;
    int pageNumber() const { return int(pages_.size()); }

    // A memo: the text broken into lines of `width` (the content width by default) at
    // `x`, justified unless another alignment is given; paragraphs at "\n"; it goes on
    // over as many pages as it needs. Returns the height it took on its last page.
    double memo(const QString& text, const ReportFont& font = {}, Qt::Alignment align = Qt::AlignJustify, double x = 0,
                double width = 0, double lineSpacing = 1.15);

    // Pictures: from a file (an empty picture when the name is not a readable picture)
    // and from the bytes of a blob column.
    static QImage loadPicture(const QString& path);
    static QImage pictureFromBlob(const QByteArray& bytes);
    // Width and line height of a text in millimetres, as the layout measures them.
    static double textWidth(const QString& text, const ReportFont& font);
    static double lineHeight(const ReportFont& font);

    // Reading back.
    const QList<ReportItem>& items(int index) const;
    // The first item named `name` on any page; nullptr when there is none.
    const ReportItem* find(const QString& name) const;
    QString printedText(int index, const ReportItem& item) const;
    // The texts of a page as printed, in reading order.
    QStringList pageTexts(int index) const;

    // Document
    int pageCount() const override;
    QPageLayout pageLayout(int index) const override;
    void paintPage(QPainter& painter, int index, double dpi) const override;
    QRectF inkBox(int index) const override;
    QRectF markBox(int index, const QRectF& known = QRectF()) const override;
    QString dumpText() const override;
    std::unique_ptr<Document> clone() const override;

    // Used by Band.
    ReportItem& add(const ReportItem& item);

private:
    void ensureStarted() const;
    QList<const ReportItem*> readingOrder(int index) const;

    QPageSize::PageSizeId paper_;
    QPageLayout::Orientation orientation_;
    QMarginsF margins_{10, 10, 10, 10};
    QHash<QString, QString> parameters_;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    std::function<void(Band&)> header_;
    std::function<void(Band&)> footer_;
    QList<QList<ReportItem>> pages_;
    double cursor_ = 0;
};

// Looks of one row of a ReportTable.
struct TableRowStyle {
    TextFlag flags = Plain;
    QColor fill;  // shading of the row
    QColor text = Qt::black;
};

// A ruled table of a PageReport: column headings (repeated at the top of every page the
// table continues on), one row per call, and a totals row.
class ReportTable {
public:
    struct Column {
        QString title;
        double width = 20;  // millimetres
        Qt::Alignment align = Qt::AlignLeft;
    };
    using RowStyle = TableRowStyle;

    ReportTable(PageReport& report, QList<Column> columns);

    void setLeft(double x) { left_ = x; }  // from the left margin
    void setRowHeight(double height) { rowHeight_ = height; }
    void setHeaderHeight(double height) { headerHeight_ = height; }
    void setFont(const ReportFont& font) { font_ = font; }
    void setHeaderFont(const ReportFont& font) { headerFont_ = font; }
    void setHeaderFill(const QColor& fill) { headerFill_ = fill; }
    void setRuled(bool ruled) { ruled_ = ruled; }
    double width() const;

    // Prints the headings now; from here on they also open every further page.
    void header();
    void row(const QStringList& cells, const RowStyle& style = {});
    // A row in bold, shaded like the headings.
    void totals(const QStringList& cells);

private:
    void printHeader();
    void printRow(const QStringList& cells, const RowStyle& style, const ReportFont& font, double height);

    PageReport& report_;
    QList<Column> columns_;
    double left_ = 0;
    double rowHeight_ = 5;
    double headerHeight_ = 6;
    ReportFont font_{8};
    ReportFont headerFont_{8, Bold};
    QColor headerFill_{225, 225, 225};
    bool ruled_ = true;
    bool repeatHeader_ = false;
    int headerPage_ = 0;
};

}  // namespace tessaly::print
