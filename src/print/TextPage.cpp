/*
 * Keeps the texts, rules and pictures placed on a grid of lines and columns, one entry a page, and
 * renders each page three ways: as a character dump (drawPage, dumpText), painted through a
 * QPainter (paintPage), and as measured boxes (inkBox, markBox). Set-up calls change both
 * geometry_ and the page now open, and newPage copies geometry_ into each new page. Placing calls
 * open the first page through currentPage and readers through ensureStarted, so the header runs on
 * every page either way. "&page&" is kept as placed and replaced only when read, by the count
 * pageTotal gives.
 */
#include "print/TextPage.h"

#include "print/Marks.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QtDebug>

#include <array>

namespace tessaly::print {

namespace {

// Latin letters with diacritics → their base letter, for the Latin-1 and Latin Extended-A/B blocks.
const QHash<char16_t, char16_t>& TextPageAccentTable() {
    // Built once, on the first call, as a function-local static. Each code point is decomposed in
    // form D and kept only when it splits into an ASCII letter followed by combining marks alone.
    // For example U+00E3 becomes 'a' plus U+0303 and so maps to 'a'. A letter with no
    // decomposition, such as U+00C6, gives one character and is skipped.
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> t;
        for (char16_t code = 0x00C0; code <= 0x024F; ++code) {
            const QString decomposed = QString(QChar(code)).normalized(QString::NormalizationForm_D);
            if (decomposed.size() < 2 || decomposed.at(0).unicode() >= 0x80 || !decomposed.at(0).isLetter()) continue;
            bool marksOnly = true;
            for (int i = 1; i < decomposed.size(); ++i) marksOnly = marksOnly && decomposed.at(i).isMark();
            if (marksOnly) t.insert(code, decomposed.at(0).unicode());
        }
        return t;
    }();
    return table;
}

// One font of paintPage's cache. `metrics` starts from a default QFont because QFontMetricsF has
// no default constructor, and it is replaced when the slot is filled.
struct TextPageFont {
    QFont font;
    double advance = 1;  // natural advance of a digit, device pixels
    double ascent = 0;
    double descent = 0;
    QFontMetricsF metrics{QFont()};
};

// The pen of the rules, millimetres.
constexpr double kTextPageRuleMm = 0.25;

// The fonts of a page's texts by their bold, italic and underline: eight at most.
unsigned TextPageFontKey(unsigned flags) {
    // Only the flags that change the face make the key; Expanded and the colours are left out. For
    // example Bold|Italic|Red gives 3, so keys run 0..7 and index the arrays of eight fonts.
    return (flags & Bold ? 1u : 0u) | (flags & Italic ? 2u : 0u) | (flags & Underline ? 4u : 0u);
}

// The typeface of a page's texts: the glyphs' height follows the line spacing; the width of each
// character is set by the pitch (the text is drawn stretched to it).
QFont TextPageQFont(const TextPage::Geometry& g, unsigned key) {
    QFont font(g.fontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The size is 0.85 of the line height in points, capped at 10. At 6 lines per inch 0.85 × 12 =
    // 10.2, so 10 is used; at 8 lines per inch it is 7.65.
    font.setPointSizeF(qMin(10.0, 0.85 * 72.0 / g.linesPerInch));
    font.setBold(key & 1u);
    font.setItalic(key & 2u);
    font.setUnderline(key & 4u);
    return font;
}

// The advance of each character of text `t` at its pitch (any unit).
double TextPageAdvance(const TextPage::Text& t, int cpi, double unitsPerInch) {
    // A pitch of 0 falls back to the page's pitch. For example 25.4 mm / 12 cpi = 2.117 mm, and
    // Expanded doubles that to 4.233 mm.
    const double advance = unitsPerInch / (t.style.cpi > 0 ? t.style.cpi : cpi);
    return t.style.has(Expanded) ? 2 * advance : advance;
}

// Where text `t`, `length` characters `width` wide at `advance` a character, starts on its line (in the
// unit of `cellW`, a column at the page's pitch): at its column, ending at it, or with its middle
// character (right of the middle) on it, as the dump places it.
double TextPageLeft(const TextPage::Text& t, qsizetype length, double width, double advance, double cellW) {
    if (t.align == Align::Right) return t.column * cellW - width;
    // An odd length centres exactly. An even length moves half an advance further left so the
    // character right of the middle sits on the column. For example column 10, cellW = advance = 2
    // and 4 characters: 19 − 4 − 1 = 14, so the characters fall in cells 8 to 11 and the third one
    // is in cell 10, as drawPage places it.
    if (t.align == Align::Centre) return (t.column - 0.5) * cellW - width / 2 - (length % 2 == 0 ? advance / 2 : 0);
    return (t.column - 1) * cellW;
}

}  // namespace

// Sizes are clamped to at least 1; a spacing or pitch of 0 or less falls back to 6 lines per inch
// or 12 cpi.
TextPage::TextPage(int lines, int columns, int linesPerInch, int cpi) {
    geometry_.lines = qMax(1, lines);
    geometry_.columns = qMax(1, columns);
    geometry_.linesPerInch = linesPerInch > 0 ? linesPerInch : 6;
    geometry_.cpi = cpi > 0 ? cpi : 12;
}

QString TextPage::withoutAccents(const QString& text) {
    // Most texts are plain ASCII: those are shared as they are, without a copy.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) return text;
    const auto& table = TextPageAccentTable();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            out.append(c);
            continue;
        }
        // A combining mark is dropped only when it follows a plain ASCII letter, so "a" followed
        // by U+0301 gives "a"; a mark anywhere else is kept.
        if (c.isMark() && !out.isEmpty() && out.back().unicode() < 0x80 && out.back().isLetter())
            continue;  // a combining accent after a plain letter
        const auto it = table.constFind(c.unicode());
        // A character missing from the table is kept, so a text of precomposed letters keeps its
        // length.
        out.append(it == table.constEnd() ? c : QChar(*it));
    }
    return out;
}

// --- Set-up

TextPage::Page& TextPage::currentPage() {
    // Opening the first page here also runs the header before the first thing is placed.
    if (pages_.isEmpty()) newPage();
    return pages_.last();
}

void TextPage::ensureStarted() const {
    // Lets const readers open the first page; the header runs at that point.
    if (pages_.isEmpty()) const_cast<TextPage*>(this)->newPage();
}

void TextPage::setPageLength(int lines) {
    geometry_.lines = qMax(1, lines);
    // Only the page now open follows the new setting; earlier pages keep the geometry they were
    // built with.
    if (!pages_.isEmpty()) pages_.last().geometry.lines = geometry_.lines;
}

void TextPage::setLinesPerInch(int linesPerInch) {
    if (linesPerInch <= 0) return;
    geometry_.linesPerInch = linesPerInch;
    if (!pages_.isEmpty()) pages_.last().geometry.linesPerInch = linesPerInch;
}

void TextPage::setDefaultPitch(int cpi) {
    if (cpi <= 0) return;
    geometry_.cpi = cpi;
    if (!pages_.isEmpty()) pages_.last().geometry.cpi = cpi;
}

void TextPage::setFontFamily(const QString& family) {
    geometry_.fontFamily = family;
    if (!pages_.isEmpty()) pages_.last().geometry.fontFamily = family;
}

void TextPage::setPaper(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation) {
    // Choosing a paper size ends form-paper mode.
    geometry_.formPaper = false;
    geometry_.paper = paper;
    geometry_.orientation = orientation;
    if (!pages_.isEmpty()) {
        pages_.last().geometry.formPaper = false;
        pages_.last().geometry.paper = paper;
        pages_.last().geometry.orientation = orientation;
    }
}

void TextPage::setFormPaper() {
    geometry_.formPaper = true;
    if (!pages_.isEmpty()) pages_.last().geometry.formPaper = true;
}

void TextPage::setMargins(double millimetres) {
    setMargins(QMarginsF(millimetres, millimetres, millimetres, millimetres));
}

void TextPage::setMargins(const QMarginsF& millimetres) {
    geometry_.margins = millimetres;
    if (!pages_.isEmpty()) pages_.last().geometry.margins = millimetres;
}

// --- Pages and counter

void TextPage::setBody(int firstLine, int lastLine) {
    bodyFirst_ = qMax(1, firstLine);
    bodyLast_ = lastLine;
    // Once a page exists the counter is not moved here; the next newPage sets it to the new first
    // line. A last line of 0 or less means the page length (see bodyLastLine).
    if (pages_.isEmpty()) line_ = bodyFirst_;
}

void TextPage::newPage() {
    Page page;
    page.geometry = geometry_;
    pages_.append(page);
    // The counter is reset before the header runs, so the header can move it, for example below
    // its own lines.
    line_ = bodyFirst_;
    if (header_ && !inHeader_) {
        // While inHeader_ is set, newPage and nextLine called from the header neither run the
        // header again nor break the page. The guard clears the flag even if the header throws.
        struct Guard {
            bool& flag;
            ~Guard() { flag = false; }
        } guard{inHeader_};
        inHeader_ = true;
        header_(*this);
    }
}

int TextPage::nextLine(int count) {
    count = qMax(1, count);
    if (pages_.isEmpty())
        newPage();
    else if (!inHeader_ && line_ + count - 1 > bodyLastLine() && line_ > bodyFirst_)
        newPage();
    const int at = line_;
    line_ += count;
    return at;
}

// Returns false before any page is open.
bool TextPage::fits(int count) const { return !pages_.isEmpty() && line_ + qMax(1, count) - 1 <= bodyLastLine(); }

int TextPage::lastUsedLine() const {
    if (pages_.isEmpty()) return 0;
    const Page& page = pages_.last();
    int last = 0;
    for (const Text& t : page.texts) last = qMax(last, t.line);
    // A vertical rule counts its lower end; a horizontal one counts its line.
    for (const Rule& r : page.rules) last = qMax(last, r.horizontal ? r.at : qMax(r.from, r.to));
    for (const Picture& p : page.pictures) last = qMax(last, p.line + p.lines - 1);
    return last;
}

// --- Placing

void TextPage::place(int line, int column, const QString& text, Align align, TextStyle style) {
    Page& page = currentPage();
    // Accents are removed when the text is placed, so switching the mode later leaves placed texts
    // as they are.
    page.texts.append(Text{line, column, align, removeAccents_ ? withoutAccents(text) : text, style});
}

void TextPage::text(int line, int column, const QString& text, TextStyle style) {
    place(line, column, text, Align::Left, style);
}

void TextPage::centre(int line, int column, const QString& text, TextStyle style) {
    place(line, column, text, Align::Centre, style);
}

void TextPage::right(int line, int column, const QString& text, TextStyle style) {
    place(line, column, text, Align::Right, style);
}

void TextPage::hrule(int line, int fromColumn, int toColumn) {
    // The ends are ordered so from ≤ to; drawing and measuring loop from `from` to `to`.
    currentPage().rules.append(Rule{true, line, qMin(fromColumn, toColumn), qMax(fromColumn, toColumn)});
}

void TextPage::vrule(int column, int fromLine, int toLine) {
    currentPage().rules.append(Rule{false, column, qMin(fromLine, toLine), qMax(fromLine, toLine)});
}

void TextPage::picture(int line, int column, int lines, int columns, const QImage& image) {
    // A null image or an empty box is ignored without error.
    if (image.isNull() || lines <= 0 || columns <= 0) return;
    currentPage().pictures.append(Picture{line, column, lines, columns, image});
}

void TextPage::append(const TextPage& other) {
    other.ensureStarted();
    int ownPages = 0;
    // Only pages of `other` still counting their own document get its page count; pages it took
    // from earlier appends keep their totals. For example, 3 own pages each get total 3 and are no
    // longer counted among this document's pages.
    for (const Page& p : other.pages_) ownPages += p.total == 0 ? 1 : 0;
    for (Page page : other.pages_) {
        if (page.total == 0) page.total = ownPages;
        pages_.append(page);
    }
}

// --- Reading back

int TextPage::pageCount() const {
    // Opens the first page, so the count is at least 1.
    ensureStarted();
    return int(pages_.size());
}

const TextPage::Page& TextPage::page(int index) const {
    ensureStarted();
    // An out-of-range index gives the first or the last page.
    return pages_.at(qBound(0, index, int(pages_.size()) - 1));
}

int TextPage::pageTotal(int index) const {
    // The index is not clamped and must be valid. Pages with total 0 share the count of such
    // pages. For example, 2 own pages plus 3 appended ones show 2 on the own pages and 3 on the
    // appended ones.
    const Page& p = pages_.at(index);
    if (p.total > 0) return p.total;
    int own = 0;
    for (const Page& q : pages_) own += q.total == 0 ? 1 : 0;
    return own;
}

QString TextPage::printedText(int index, const Text& text) const {
    if (!text.text.contains(QLatin1String("&page&"))) return text.text;
    QString out = text.text;
    return out.replace(QLatin1String("&page&"), QString::number(pageTotal(index)));
}

QList<TextPage::Text> TextPage::textsAt(int index, int line) const {
    QList<Text> out;
    for (const Text& t : page(index).texts)
        if (t.line == line) out.append(t);
    return out;
}

QStringList TextPage::pageText(int index) const {
    QStringList rows;
    drawPage(index, rows);
    return rows;
}

void TextPage::drawPage(int index, QStringList& rows) const {
    const Page& pg = page(index);
    // The index is clamped the same way page() clamps it, so pageTotal gets a valid index.
    index = qBound(0, index, int(pages_.size()) - 1);
    const int lines = pg.geometry.lines;
    rows.resize(lines);
    // Every reused string is resized and blanked, so nothing from the page drawn before stays.
    for (QString& row : rows) row.fill(QLatin1Char(' '), pg.geometry.columns);
    // The cells `from`..`to` (from 1) of a line, the line widened when they pass its end; nullptr
    // when the line is off the page. The pointer is to cell 1.
    auto cells = [&](int line, int to) -> QChar* {
        if (line < 1 || line > lines) return nullptr;
        QString& row = rows[line - 1];
        if (to > row.size()) row.resize(to, QLatin1Char(' '));
        return row.data();
    };
    auto rule = [](QChar& cell, QChar c) {
        // A crossing of '-' and '|' becomes '+', and a '+' is never overwritten by a later rule.
        if ((c == QLatin1Char('-') && cell == QLatin1Char('|')) || (c == QLatin1Char('|') && cell == QLatin1Char('-')) ||
            cell == QLatin1Char('+'))
            cell = QLatin1Char('+');
        else
            cell = c;
    };
    for (const Rule& r : pg.rules) {
        if (r.horizontal) {
            const int from = qMax(1, r.from);
            // Columns left of 1 are cut off; a rule lying wholly left of column 1, or on a line
            // off the page, draws nothing.
            if (QChar* row = r.to >= from ? cells(r.at, r.to) : nullptr)
                for (int c = from; c <= r.to; ++c) rule(row[c - 1], QLatin1Char('-'));
        } else if (r.at >= 1) {
            // A vertical rule left of column 1 is skipped; lines off the page are skipped one by
            // one.
            for (int l = r.from; l <= r.to; ++l)
                if (QChar* row = cells(l, r.at)) rule(row[r.at - 1], QLatin1Char('|'));
        }
    }
    int total = -1;  // "&page&", counted once for the page
    for (const Text& t : pg.texts) {
        QString printed;
        const QString* s = &t.text;
        // The single-character search is a quick check before the substring search.
        if (t.text.contains(QLatin1Char('&')) && t.text.contains(QLatin1String("&page&"))) {
            if (total < 0) total = pageTotal(index);
            printed = t.text;
            printed.replace(QLatin1String("&page&"), QString::number(total));
            s = &printed;
        }
        const int n = int(s->size());
        int start = t.column;
        // Every character takes one cell, whatever its pitch. Right alignment ends the text at the
        // column; centring puts character n / 2 on it. For example 5 characters at column 10 start
        // at 8, so index 2 is in cell 10.
        if (t.align == Align::Right)
            start = t.column - n + 1;
        else if (t.align == Align::Centre)
            start = t.column - n / 2;
        // For example a start of −2 gives first = 3, so the 3 characters before column 1 are
        // skipped.
        const int first = qMax(0, 1 - start);  // characters left of column 1 are dropped
        if (first >= n) continue;
        QChar* row = cells(t.line, start + n - 1);
        if (!row) continue;
        const QChar* from = s->constData();
        for (int i = first; i < n; ++i)
            if (from[i] != QLatin1Char(' ')) row[start + i - 1] = from[i];
    }
    for (QString& row : rows) {
        qsizetype end = row.size();
        const QChar* data = row.constData();
        while (end > 0 && data[end - 1] == QLatin1Char(' ')) --end;
        row.truncate(end);
    }
}

QString TextPage::dumpText() const {
    QString out;
    QStringList rows;
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        // The same rows are reused for every page; drawPage resizes and refills them.
        drawPage(i, rows);
        if (i > 0) out.append(QLatin1Char('\f'));
        for (const QString& line : rows) {
            out.append(QStringView(line));
            out.append(QLatin1Char('\n'));
        }
    }
    return out;
}

std::unique_ptr<Document> TextPage::clone() const {
    ensureStarted();
    // The first page is opened before the copy, so the header has already run; the copy then drops
    // the header and never runs it.
    auto copy = std::make_unique<TextPage>(*this);
    copy->header_ = nullptr;
    return copy;
}

// --- Graphic output

QPageLayout TextPage::pageLayout(int index) const {
    const Geometry& g = page(index).geometry;
    if (g.formPaper) {
        // The sheet is the grid plus the margins. For example 96 columns at 12 cpi is 8 inches,
        // 203.2 mm, plus 10 mm of margins gives 213.2 mm. The layout's own margins are zero
        // because paintPage offsets the drawing itself.
        const QSizeF size(g.columns * kMmPerInch / g.cpi + g.margins.left() + g.margins.right(),
                          g.lines * kMmPerInch / g.linesPerInch + g.margins.top() + g.margins.bottom());
        return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF());
    }
    return QPageLayout(QPageSize(g.paper), g.orientation, QMarginsF());
}

double TextPage::gridScale(int index) const {
    const Geometry& g = page(index).geometry;
    const QSizeF sheet = sheetSizeMm(index);
    const double gridW = g.columns * kMmPerInch / g.cpi;
    const double gridH = g.lines * kMmPerInch / g.linesPerInch;
    const double availW = sheet.width() - g.margins.left() - g.margins.right();
    const double availH = sheet.height() - g.margins.top() - g.margins.bottom();
    // The smaller of the two fit ratios, never above 1 so the grid is never enlarged, and never
    // below 0.05. For example on A4 with 5 mm margins, 200 / 203.2 gives 0.984 for the width and
    // the height fits, so the scale is 0.984.
    return qMax(0.05, qMin(1.0, qMin(availW / gridW, availH / gridH)));
}

// Joins, in grid millimetres, the box of each picture (its kept proportions), each rule as a line
// through its cells' middles, and each on-page text's laid-out cells. The union is then mapped
// into the margins at gridScale, the way paintPage places the grid. A page with nothing on it
// gives a null rectangle.
QRectF TextPage::inkBox(int index) const {
    const Page& pg = page(index);
    index = qBound(0, index, int(pages_.size()) - 1);
    const Geometry& g = pg.geometry;
    const double cellW = kMmPerInch / g.cpi;
    const double lineH = kMmPerInch / g.linesPerInch;
    QRectF grid;  // millimetres of the grid, before it is placed inside the margins
    for (const Picture& p : pg.pictures) {
        const QRectF box((p.column - 1) * cellW, (p.line - 1) * lineH, p.columns * cellW, p.lines * lineH);
        grid |= QRectF(box.topLeft(), QSizeF(p.image.size()).scaled(box.size(), Qt::KeepAspectRatio));
    }
    for (const Rule& r : pg.rules) {
        if (r.horizontal)
            grid |= QRectF(QPointF((r.from - 1) * cellW, (r.at - 0.5) * lineH), QPointF(r.to * cellW, (r.at - 0.5) * lineH));
        else
            grid |= QRectF(QPointF((r.at - 0.5) * cellW, (r.from - 0.5) * lineH), QPointF((r.at - 0.5) * cellW, (r.to - 0.5) * lineH));
    }
    for (const Text& t : pg.texts) {
        if (t.line < 1 || t.line > g.lines) continue;
        const QString s = printedText(index, t);
        if (s.isEmpty()) continue;
        // Every character takes the advance of its pitch, as paintPage draws it.
        const double advance = TextPageAdvance(t, g.cpi, kMmPerInch);
        const double width = s.size() * advance;
        grid |= QRectF(TextPageLeft(t, s.size(), width, advance, cellW), (t.line - 1) * lineH, width, lineH);
    }
    if (grid.isNull()) return {};
    const double scale = gridScale(index);
    return QRectF(g.margins.left() + grid.left() * scale, g.margins.top() + grid.top() * scale,
                  grid.width() * scale, grid.height() * scale);
}

// Starts from `known` and widens it with the marks of pictures, rules drawn at the rule pen width,
// and the measured ink of texts. Fonts are measured through FontInk at kMeasureDpi and converted
// to millimetres with mmPerPx.
QRectF TextPage::markBox(int index, const QRectF& known) const {
    const Page& pg = page(index);
    index = qBound(0, index, int(pages_.size()) - 1);
    const Geometry& g = pg.geometry;
    const double scale = gridScale(index);
    const double cellW = kMmPerInch / g.cpi;
    const double lineH = kMmPerInch / g.linesPerInch;
    const double mmPerPx = kMmPerInch / kMeasureDpi;
    // Millimetres of the grid to millimetres of the sheet, as paintPage places the grid.
    auto onSheet = [&](const QRectF& r) {
        return QRectF(g.margins.left() + r.left() * scale, g.margins.top() + r.top() * scale, r.width() * scale,
                      r.height() * scale);
    };
    QRectF marks = known;
    for (const Picture& p : pg.pictures) {
        const QRectF box((p.column - 1) * cellW, (p.line - 1) * lineH, p.columns * cellW, p.lines * lineH);
        Widen(marks,
              onSheet(PictureMarks(
                  p.image, QRectF(box.topLeft(), QSizeF(p.image.size()).scaled(box.size(), Qt::KeepAspectRatio)))));
    }
    for (const Rule& r : pg.rules) {
        const QLineF line =
            r.horizontal
                ? QLineF((r.from - 1) * cellW, (r.at - 0.5) * lineH, r.to * cellW, (r.at - 0.5) * lineH)
                : QLineF((r.at - 0.5) * cellW, (r.from - 0.5) * lineH, (r.at - 0.5) * cellW, (r.to - 0.5) * lineH);
        Widen(marks, onSheet(LineMarks(line, kTextPageRuleMm)));
    }
    struct Font {
        const FontInk* ink = nullptr;
        double digit = 1;     // natural advance of a digit, measuring pixels
        double baseline = 0;  // from the top of the line, millimetres
        double em = 0;        // millimetres
    };
    std::array<Font, 8> fonts{};
    for (const Text& t : pg.texts) {
        if (t.line < 1 || t.line > g.lines) continue;
        const QString s = printedText(index, t);
        if (s.isEmpty()) continue;
        Font& f = fonts[TextPageFontKey(t.style.flags)];
        if (!f.ink) {
            f.ink = &FontInk::of(TextPageQFont(g, TextPageFontKey(t.style.flags)));
            const QFontMetricsF& m = f.ink->metrics();
            f.digit = qMax(0.01, m.horizontalAdvance(QLatin1Char('0')));
            // The ascent and descent are centred in the line, as paintPage does in device pixels.
            f.baseline = (lineH + (m.ascent() - m.descent()) * mmPerPx) / 2;
            f.em = f.ink->font().pointSizeF() / 72.0 * kMmPerInch;
        }
        const double advance = TextPageAdvance(t, g.cpi, kMmPerInch);
        // The horizontal stretch that makes a digit's natural advance match the pitch's advance,
        // as in paintPage.
        const double sx = advance / (f.digit * mmPerPx);
        const double top = (t.line - 1) * lineH;
        // Letters keep within an em of their cells: a text whose cells, so widened, lie inside what is
        // known already adds nothing.
        const double laidOut = s.size() * advance;
        const double reach = f.em * qMax(1.0, sx);
        const QRectF cells(TextPageLeft(t, s.size(), laidOut, advance, cellW), top, laidOut, lineH);
        // The cells, widened by an em (times the stretch when it is above 1) on each side and half
        // an em above and below, are tested against `marks`. When Inside reports them within it,
        // the glyphs are not measured.
        if (Inside(onSheet(cells.adjusted(-reach, -f.em / 2, reach, f.em / 2)), marks)) continue;
        const QRectF ink = f.ink->ink(s);
        if (ink.isNull()) continue;
        // The width comes from the string's measured advance, stretched, so the x position matches
        // the one paintPage computes.
        const double width = f.ink->advance(s) * mmPerPx * sx;
        const double x = TextPageLeft(t, s.size(), width, advance, cellW);
        const double baseline = top + f.baseline;
        Widen(marks, onSheet(QRectF(QPointF(x + ink.left() * mmPerPx * sx, baseline + ink.top() * mmPerPx),
                                    QPointF(x + ink.right() * mmPerPx * sx, baseline + ink.bottom() * mmPerPx))));
    }
    return marks;
}

void TextPage::paintPage(QPainter& painter, int index, double dpi) const {
    const Page& pg = page(index);
    index = qBound(0, index, int(pages_.size()) - 1);
    const Geometry& g = pg.geometry;
    // For example at 300 dpi, k = 300 / 25.4 ≈ 11.81 pixels a millimetre.
    const double k = dpi / kMmPerInch;  // device pixels per millimetre
    const double scale = gridScale(index);
    const double cellW = kMmPerInch / g.cpi * k;
    const double lineH = kMmPerInch / g.linesPerInch * k;

    painter.save();
    painter.translate(g.margins.left() * k, g.margins.top() * k);
    // Everything below is drawn in unscaled grid pixels; the translation and the scale put the
    // grid inside the margins and shrink it to fit.
    painter.scale(scale, scale);

    for (const Picture& p : pg.pictures) {
        const QRectF box((p.column - 1) * cellW, (p.line - 1) * lineH, p.columns * cellW, p.lines * lineH);
        const QSizeF size = QSizeF(p.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.topLeft(), size), p.image);
    }

    QPen rulePen(Qt::black);
    rulePen.setWidthF(kTextPageRuleMm * k);
    // Flat caps end a horizontal rule exactly at the edges of its first and last cells.
    rulePen.setCapStyle(Qt::FlatCap);
    painter.setPen(rulePen);
    for (const Rule& r : pg.rules) {
        if (r.horizontal) {
            const double y = (r.at - 0.5) * lineH;
            painter.drawLine(QPointF((r.from - 1) * cellW, y), QPointF(r.to * cellW, y));
        } else {
            const double x = (r.at - 0.5) * cellW;
            painter.drawLine(QPointF(x, (r.from - 0.5) * lineH), QPointF(x, (r.to - 0.5) * lineH));
        }
    }

    std::array<std::unique_ptr<TextPageFont>, 8> fonts;
    auto fontFor = [&](unsigned flags) -> const TextPageFont& {
        const unsigned key = TextPageFontKey(flags);
        auto& slot = fonts[key];
        if (!slot) {
            slot = std::make_unique<TextPageFont>();
            slot->font = TextPageQFont(g, key);
            // The metrics are taken on the painter's device, so advances and ascent are in that
            // device's pixels.
            slot->metrics = QFontMetricsF(slot->font, painter.device());
            slot->advance = qMax(0.01, slot->metrics.horizontalAdvance(QLatin1Char('0')));
            slot->ascent = slot->metrics.ascent();
            slot->descent = slot->metrics.descent();
        }
        return *slot;
    };

    for (const Text& t : pg.texts) {
        if (t.line < 1 || t.line > g.lines) continue;
        const QString s = printedText(index, t);
        if (s.isEmpty()) continue;
        const TextPageFont& f = fontFor(t.style.flags);
        const double advance = TextPageAdvance(t, g.cpi, kMmPerInch * k);
        // For example at 300 dpi and 12 cpi the advance is 25 px; if a digit's natural advance is
        // 20 px, each text is drawn stretched by 1.25.
        const double sx = advance / f.advance;
        const double width = f.metrics.horizontalAdvance(s) * sx;
        const double x = TextPageLeft(t, s.size(), width, advance, cellW);
        const double baseline = (t.line - 1) * lineH + (lineH + f.ascent - f.descent) / 2;
        painter.save();
        painter.setFont(f.font);
        // Red wins over Blue when both flags are set.
        painter.setPen(t.style.has(Red)    ? QColor(200, 0, 0)
                       : t.style.has(Blue) ? QColor(0, 0, 200)
                                           : QColor(Qt::black));
        // The translation and the stretch apply to this text only and are undone by the restore
        // that follows.
        painter.translate(x, baseline);
        painter.scale(sx, 1.0);
        painter.drawText(QPointF(0, 0), s);
        painter.restore();
    }
    painter.restore();
}

}  // namespace tessaly::print
