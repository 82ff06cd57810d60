#pragma once

#include "print/Document.h"

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly::print {

// Styles of a text; combine with |. Expanded doubles the width of the characters.
enum TextFlag : unsigned { Plain = 0, Bold = 1u, Italic = 2u, Underline = 4u, Expanded = 8u, Red = 16u, Blue = 32u };
constexpr TextFlag operator|(TextFlag a, TextFlag b) {
    return static_cast<TextFlag>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Pitch (characters per inch: 5, 10, 12, 15, 17 or 20; 0 = the page's default) and flags.
// Examples: {} (default pitch, plain), Bold, {17}, {15, Bold | Red}.
struct TextStyle {
    int cpi = 0;
    unsigned flags = Plain;
    constexpr TextStyle() = default;
    constexpr TextStyle(TextFlag f) : flags(f) {}
    constexpr TextStyle(int pitch, unsigned f = Plain) : cpi(pitch), flags(f) {}
    TextStyle(unsigned) = delete;  // a bare number is a pitch: write {12} or a TextFlag
    constexpr bool has(TextFlag f) const { return (flags & f) != 0; }
    bool operator==(const TextStyle&) const = default;
};

enum class Align { Left, Centre, Right };

// A character page of the dot-matrix kind: a grid of lines × columns (a column is one
// character at the page's default pitch, a line 1/6 or 1/8 inch), on which texts are
// placed by line and column. Lines and columns count from 1.
//
// The usual listing:
//     TextPage page(66, 96);                      // 6 lines per inch, 12 cpi
//     page.setTitle("Relação de Alunos");
//     page.setAccentRemoval(true);
//     page.setPageHeader([&](TextPage& p) {
//         p.centre(1, 48, "Relação de Alunos", {12, Bold});
//         p.right(1, 96, QString("Página: %1 de &page&").arg(p.pageNumber()), {20});
//         p.text(3, 1, ReportSeparator());
//     });
//     page.setBody(4, 63);                        // body lines; past 63 a new page starts
//     for (const auto& s : students) {
//         const int line = page.nextLine();       // new page + header when the body is full
//         page.text(line, 1, s.name);
//         page.right(line, 96, s.amount, {17});
//     }
//     print::Preview(page);
//
// "&page&" in any text stands for the number of pages of the document (known at the end).
// Text dump (dumpText, pageText): each page is `pageLength` lines of one character per
// column (a text takes one cell per character whatever its pitch; a right-aligned text
// ends at its column, a centred one has its middle character on its column; blanks of a
// text do not erase what lies under them; cells before column 1 are dropped; a line can
// be longer than `columns` when a narrow-pitch text runs past the last column); trailing
// blanks are trimmed; horizontal rules are '-', vertical rules '|', crossings '+'; pictures
// do not show. dumpText joins the pages' lines with "\n" (each line ends with "\n") and
// puts a form feed "\f" before every page after the first.
class TextPage : public Document {
public:
    struct Geometry {
        int lines = 66;
        int columns = 96;
        int linesPerInch = 6;
        int cpi = 12;
        QString fontFamily = QStringLiteral("DejaVu Sans Mono");
        bool formPaper = false;  // sheet = the grid plus margins (rolls, forms)
        QPageSize::PageSizeId paper = QPageSize::A4;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QMarginsF margins{5, 5, 5, 5};  // millimetres
    };
    struct Text {
        int line = 0;
        int column = 0;
        Align align = Align::Left;
        QString text;  // as placed: accents already removed when the mode was on, "&page&" kept
        TextStyle style;
    };
    struct Rule {
        bool horizontal = true;
        int at = 0;  // line of a horizontal rule, column of a vertical one
        int from = 0;
        int to = 0;
    };
    struct Picture {
        int line = 0;
        int column = 0;
        int lines = 0;
        int columns = 0;
        QImage image;
    };
    struct Page {
        Geometry geometry;
        QList<Text> texts;
        QList<Rule> rules;
        QList<Picture> pictures;
        int total = 0;  // "&page&" of a page appended from another document; 0 = this document's count
    };

    explicit TextPage(int lines = 66, int columns = 96, int linesPerInch = 6, int cpi = 12);

    // --- Page set-up: applies to the current page and to the pages that follow.
    void setPageLength(int lines);  // rolls: set it to lastUsedLine() + 2 before printing
    int pageLength() const { return geometry_.lines; }
    int columns() const { return geometry_.columns; }
    void setLinesPerInch(int linesPerInch);
    int linesPerInch() const { return geometry_.linesPerInch; }
    void setDefaultPitch(int cpi);
    int defaultPitch() const { return geometry_.cpi; }
    // Typeface of graphic output (preview, printer, PDF); a monospaced face by default.
    void setFontFamily(const QString& family);
    // Paper of graphic output: the grid is placed inside the margins and reduced to fit.
    void setPaper(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation = QPageLayout::Portrait);
    // A sheet as large as the grid plus margins (continuous forms and rolls).
    void setFormPaper();
    void setMargins(double millimetres);
    void setMargins(const QMarginsF& millimetres);
    const Geometry& geometry() const { return geometry_; }

    // Texts placed from now on lose the accents of their letters ("São" → "Sao").
    void setAccentRemoval(bool on) { removeAccents_ = on; }
    bool accentRemoval() const { return removeAccents_; }

    // --- Pages and the line counter.
    // Called at the start of every page, the first included, to print the page header.
    // The first page opens on the first thing placed, on nextLine() or newPage(), or at the
    // latest when the document is read (pageCount(), output). A function that builds and
    // returns a document whose header captures its locals should open the first page itself
    // (an empty listing: call newPage() or pageCount() before returning).
    void setPageHeader(std::function<void(TextPage&)> header) { header_ = std::move(header); }
    // The lines of the body: a new page sets the counter to `firstLine` (before its header
    // runs, so the header may move it); nextLine never goes past `lastLine`.
    // Default: from line 1 to the page length.
    void setBody(int firstLine, int lastLine);
    int bodyFirstLine() const { return bodyFirst_; }
    int bodyLastLine() const { return bodyLast_ > 0 ? bodyLast_ : geometry_.lines; }
    // The line counter: the next body line to print on.
    int line() const { return line_; }
    void setLine(int line) { line_ = line; }
    // Reserves `count` lines at the counter and returns the first; when they would pass
    // the body's last line a new page starts first (header included). The counter moves on.
    int nextLine(int count = 1);
    // Whether `count` lines still fit at the counter on this page.
    bool fits(int count = 1) const;
    // Starts a new page (the first one when none is open) and runs the header.
    void newPage();
    // Number of the current page (from 1); 0 before the first.
    int pageNumber() const { return int(pages_.size()); }
    // Last line holding something on the current page; 0 when it is empty.
    int lastUsedLine() const;

    // --- Placing. The page opens by itself on the first thing placed.
    void text(int line, int column, const QString& text, TextStyle style = {});    // starts at the column
    void centre(int line, int column, const QString& text, TextStyle style = {});  // centred on it
    void right(int line, int column, const QString& text, TextStyle style = {});   // ends at it
    void place(int line, int column, const QString& text, Align align, TextStyle style = {});
    // Rules through the middle of the cells: a horizontal one along a line from column to
    // column, a vertical one down a column from line to line (rules on those lines meet it).
    void hrule(int line, int fromColumn, int toColumn);
    void vrule(int column, int fromLine, int toLine);
    // A picture inside a box of lines × columns, proportions kept, at the box's top left.
    void picture(int line, int column, int lines, int columns, const QImage& image);

    // Adds the pages of another document after these ("&page&" there keeps counting the
    // pages of that document). The counter and the header of this document stay.
    void append(const TextPage& other);

    // --- Reading back.
    const Page& page(int index) const;  // from 0
    // The texts on one line of a page, in placing order.
    QList<Text> textsAt(int index, int line) const;
    // The text as printed: "&page&" replaced by the page count.
    QString printedText(int index, const Text& text) const;
    // The dump of one page: exactly `lines` strings (see the class comment).
    QStringList pageText(int index) const;

    // Document
    int pageCount() const override;
    QPageLayout pageLayout(int index) const override;
    void paintPage(QPainter& painter, int index, double dpi) const override;
    QRectF inkBox(int index) const override;
    QRectF markBox(int index, const QRectF& known = QRectF()) const override;
    QString dumpText() const override;
    std::unique_ptr<Document> clone() const override;

    // The text without the accents of its letters; other characters stay. Same length
    // for text made of precomposed letters.
    static QString withoutAccents(const QString& text);

private:
    Page& currentPage();
    void ensureStarted() const;
    int pageTotal(int index) const;
    // The factor by which the grid of page `index` is reduced to fit inside its margins (1 when it fits).
    double gridScale(int index) const;
    // Draws page `index` into `rows`, one trimmed string a line (strings reused from page to page).
    void drawPage(int index, QStringList& rows) const;

    Geometry geometry_;
    QList<Page> pages_;
    std::function<void(TextPage&)> header_;
    bool removeAccents_ = false;
    bool inHeader_ = false;
    int bodyFirst_ = 1;
    int bodyLast_ = 0;
    int line_ = 1;
};

}  // namespace tessaly::print

// A page of a long listing holds thousands of these: growing its lists moves them bytewise.
Q_DECLARE_TYPEINFO(tessaly::print::TextPage::Text, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tessaly::print::TextPage::Rule, Q_PRIMITIVE_TYPE);
