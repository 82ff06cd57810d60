#pragma once

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace tessaly::print {

inline constexpr double kMmPerInch = 25.4;
// The edge of a sheet that a printer is not trusted to print on, whatever it reports (millimetres).
inline constexpr double kMinimumMarginMm = 5.0;
// How much further than its driver's border a page keeps off each edge of the paper of a printer that
// declares one (millimetres): the driver's paper may be that much short of the standard size.
inline constexpr double kPaperAllowanceMm = 0.2;

// Which way the print system turns a landscape page onto the paper of a printer that takes its paper
// standing (portrait), as the printer's driver says.
enum class LandscapeTurn {
    None,     // not turned, or the border known is the page's own already
    Plus90,   // a quarter turn anticlockwise: the page's right side lands on the paper's top edge
    Minus90,  // a quarter turn clockwise: the page's left side lands on the paper's top edge
};

// The border (millimetres) that each side of a page lying in `orientation` keeps clear of, given the
// border `paperBorder` of the left, top, right and bottom edges of the paper as it stands in the
// printer: each side of a turned landscape page meets the border of the edge it lands on.
QMarginsF PageBorder(const QMarginsF& paperBorder, QPageLayout::Orientation orientation, LandscapeTurn turn);

// A white picture of `sizeMm` at `dpi` (at least one pixel each way), its resolution set so that
// fonts painted on it take their size from `dpi`.
QImage BlankPicture(const QSizeF& sizeMm, double dpi, QImage::Format format = QImage::Format_ARGB32_Premultiplied);

// Told as a print run goes: `sent` pages of the `total` to send painted so far (0 while the pages are
// measured, before the first is sent).
using PrintProgress = std::function<void(int sent, int total)>;

// What a print run did: the pages it painted, and how many of them it placed against a printer's border
// (by the marks of the pages of their paper size).
struct PrintRun {
    int pages = 0;
    int againstBorder = 0;
};

// A finished printout: a number of laid-out pages that can be painted on any device
// (preview, printer, PDF) and dumped as text for tests. TextPage and PageReport are
// the two kinds; the preview window, the printer and the PDF writer work on this.
class Document {
public:
    virtual ~Document() = default;

    virtual int pageCount() const = 0;
    // Sheet of page `index` (from 0): paper size and orientation, no margins.
    virtual QPageLayout pageLayout(int index) const = 0;
    // Paints page `index` with the sheet's top-left corner at the painter's origin.
    // `dpi` is the logical resolution of the painter's device (fonts use the same one);
    // a transform already set on the painter scales everything alike.
    virtual void paintPage(QPainter& painter, int index, double dpi) const = 0;
    // The box (millimetres on the sheet) that page `index`'s drawing covers as laid out (whole text
    // lines, boxes as drawn); a null box for a blank page.
    virtual QRectF inkBox(int index) const = 0;
    // The box (millimetres on the sheet, as laid out) of the marks page `index` leaves on the paper:
    // the outlines of its letters, its lines with their pen, the inked part of its pictures; so the
    // bearings of letters and the blank of a box count as nothing. Found from what the page draws,
    // without painting it. United with `known`: what surely lies inside `known` is not measured, so the
    // marks of many pages come fast one after another.
    virtual QRectF markBox(int index, const QRectF& known = QRectF()) const = 0;
    // The laid-out text of every page, for tests and raw printers (format per kind).
    virtual QString dumpText() const = 0;
    virtual std::unique_ptr<Document> clone() const = 0;

    // Caption of the preview, title of the PDF and name of the print job.
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // Written as the PDF's creator.
    QString author() const { return author_; }
    void setAuthor(const QString& author) { author_ = author; }

    // Size of the sheet in millimetres as it lies (landscape: wider than tall).
    QSizeF sheetSizeMm(int index) const;
    // Where page `index` goes on a sheet of `paperMm` so that its drawing stays inside
    // `margins` (millimetres): where it is laid out when it lies inside already; otherwise moved
    // as little as needed, and reduced only when it is larger than the printable area. Maps
    // millimetres of the page to millimetres of the paper.
    QTransform placement(int index, const QSizeF& paperMm, const QMarginsF& margins) const;
    // Where page `index` goes on its own paper (`paperMm`, as the page lies) in a printer that cannot
    // print `border` (millimetres from each side of the page). Every page of the document laid out on
    // the same paper size is placed alike, by the marks of them all (markBox, where the preview puts
    // each page), so a line that stands at one place on every page of the preview stands at one place
    // on every printed page: exactly where the preview shows them when those marks keep clear of the
    // border; otherwise, along each axis where the drawing fits between the borders, moved just as
    // far as the border requires, keeping its size, so a form's fields keep their places and their
    // sizes. Only a drawing larger than the printable area is reduced, by one factor on both axes so
    // that nothing printed is distorted, and toward the side that has room: a side that keeps clear of
    // its border in the preview stays where the preview has it whenever the other side's border
    // allows it.
    QTransform printerPlacement(int index, const QSizeF& paperMm, const QMarginsF& border) const;
    // The page as a picture at `dpi` exactly as laid out (tests); white background.
    QImage renderPage(int index, double dpi) const;
    // The page as the preview shows it and a printer without a wider border prints it: on its own
    // sheet, kept inside the minimum margin.
    QImage renderPrintable(int index, double dpi) const;
    // Writes every page to a PDF file (fonts embedded), each on its own sheet and kept inside the
    // minimum margin. False with the reason in `error`.
    bool writePdf(const QString& path, QString* error = nullptr) const;
    // Which paper print() puts the pages on.
    enum class Paper {
        Own,      // each page's own paper and orientation (the printer is set page by page)
        Printer,  // the paper the printer carries (the user chose it), pages at its top left
    };
    // Prints the pages the printer's range asks for (all by default), drawn from the paper's own
    // corner: on their own paper where the preview shows them (printerPlacement); on the printer's
    // paper kept inside its declared border, at least kMinimumMarginMm, the pages of one paper size
    // alike. A landscape page keeps clear of the border of the paper's edge each of its sides lands
    // on, as the print system turns it (PrintSpool::landscapeTurn). `progress` is told after every
    // page (and while the pages are measured); `run`, when given, says what was done. False when
    // painting failed.
    bool print(QPrinter& printer, Paper paper = Paper::Own, const PrintProgress& progress = {},
               PrintRun* run = nullptr) const;
    // Makes the printer's paper and orientation those of the first page, full page.
    void setUpPrinter(QPrinter& printer) const;

private:
    QString title_;
    QString author_;
};

// Puts `printer` on the paper and orientation of `sheet` in full-page mode: pages are drawn from the
// paper's corner, and the border its driver declares stays the layout's minimum margins instead of
// moving the drawing (a layout in standard mode would switch full-page printing off again).
void SetFullPageLayout(QPrinter& printer, const QPageLayout& sheet);

}  // namespace tessaly::print
