/*
 * Prints the text-mode report cards on a character-grid TextPage. NewCardPage sets up the paper.
 * PrintReportCardText and PrintSemesterReportCard each place one student's card: StartCard finds
 * the place, a header follows, then a TableShape of rules and headings, and LayRows lays the rows
 * and breaks pages. On A5 each card takes a page of its own; on A4 two cards share a page, by list
 * position. The layout's stage decides how many grade columns get values, at fixed character
 * columns that match the headings and vertical rules.
 */
#include "grades/reportcards/ReportCardText.h"

#include "grades/GradeWords.h"

#include <QList>
#include <QPair>

namespace tessaly::grades {

using print::Bold;
using print::Italic;
using print::Plain;
using print::Red;
using print::TextPage;
using print::TextStyle;

namespace {

const QString Title = QStringLiteral("BOLETIM ESCOLAR");
const QString Observation = QStringLiteral("OBSERVAÇÃO:") + QString(83, QLatin1Char('_'));
const QString ItineraryCaption = QStringLiteral("* * * ITINERÁRIOS FORMATIVOS * * *");

// Red is added to the bold style only when `red` is set.
TextStyle B12(bool red = false) { return {12, Bold | (red ? Red : Plain)}; }
TextStyle P12(bool red = false) { return {12, red ? unsigned(Red) : unsigned(Plain)}; }
constexpr TextStyle B20{20, Bold};
constexpr TextStyle B10{10, Bold};
constexpr TextStyle P17{17};
constexpr TextStyle I15{15, Italic};
constexpr TextStyle P20{20};

// Where the card's table is drawn and which columns its vertical rules take.
struct TableShape {
    int right = 94;    // last column of the horizontal rules and the right vertical rule
    QList<int> inner;  // inner vertical rules
    QList<int> outer;  // rules that run through the itinerary caption
    std::function<void(TextPage&, int)> headings;
};

// One page's stretch of the table: its top rule and the caption gaps of the inner rules.
struct TableSegment {
    int top = 0;
    QList<QPair<int, int>> gaps;  // inner rules stop at .first and start again at .second
};

// Draws the closing rule, then the outer rules at full height. The inner rules are drawn in pieces
// that skip the caption gaps. For example, with top 10, one gap (14,16) and closing 20, each inner
// rule runs 10–14 and 16–20.
void CloseSegment(TextPage& page, const TableShape& shape, const TableSegment& seg, int closing) {
    page.hrule(closing, 1, shape.right);
    for (int c : shape.outer) page.vrule(c, seg.top, closing);
    for (int c : shape.inner) {
        int from = seg.top;
        for (const auto& gap : seg.gaps) {
            page.vrule(c, from, gap.first);
            from = gap.second;
        }
        page.vrule(c, from, closing);
    }
}

// A missing value counts as zero, so with a positive limit it always counts as below.
bool Below(const std::optional<Fixed4>& v, Fixed4 limit) { return v.value_or(Fixed4()) < limit; }

// Zero-pads to four digits, so 7 gives 0007; a number with more digits prints in full.
QString Number4(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// Opens the card's place on the page and returns its first line: on A5 a page of its own, on A4 the top
// half for odd list positions and the bottom half (under a rule on line 46) for even ones.
int StartCard(TextPage& page, CardDevice device, int position, int ruleRight) {
    page.setAccentRemoval(true);
    // Page number 0 is taken to mean that no page is open yet, so the first card opens one.
    if (page.pageNumber() == 0) page.newPage();
    if (device == CardDevice::A5 || position % 2 == 1) {
        // Any used line sends the card to a fresh page; this is how each A5 card and each odd A4
        // card start at the top.
        if (page.lastUsedLine() > 0) page.newPage();
        return 1;
    }
    if (page.lastUsedLine() >= 46) page.newPage();
    page.hrule(46, 1, ruleRight);
    return 47;
}

// Taking the first line as l0 lets the same eight-line header fit either half of an A4 page.
// emissionRight lets the emission stamp end at another column than the rules. turnoOnClassLine
// adds the shift to the class line.
void FullHeader(TextPage& page, int l0, const CardStudent& s, const CardLayoutOptions& o, int right, int emissionRight,
                bool turnoOnClassLine) {
    const CardSchool& sc = o.school;
    if (!sc.picture.isNull()) page.picture(l0, 1, 5, 12, sc.picture);
    page.centre(l0, 48, Title, B12());
    page.right(l0, emissionRight, QStringLiteral("EMISSÃO.: ") + o.now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
               P20);
    page.centre(l0 + 1, 48, sc.fantasia, B12());
    page.centre(l0 + 2, 48, QStringList{sc.endereco, sc.bairro, sc.cidade, sc.uf}.join(QStringLiteral(" - ")), P17);
    page.centre(l0 + 3, 48, QStringLiteral("FONE: ") + sc.telefone, P17);
    page.centre(l0 + 4, 48, sc.mensagem, I15);
    page.hrule(l0 + 5, 1, right);
    page.text(l0 + 6, 1, QStringLiteral("ALUNO(A): ") + s.ref.cliente, B12());
    page.right(l0 + 6, right, QStringLiteral("CHAMADA.: ") + Number4(s.ref.numchamada), P12());
    page.text(l0 + 7, 1,
              QStringLiteral("TURMA...: ") + o.turma + (turnoOnClassLine ? QStringLiteral(" - ") + o.turno : QString()),
              B12());
    page.right(l0 + 7, right, QStringLiteral("PERÍODO.: ") + Number4(o.year), P12());
}

void CompactHeader(TextPage& page, const CardStudent& s, const CardLayoutOptions& o) {
    if (!o.school.picture.isNull()) page.picture(1, 1, 3, 8, o.school.picture);
    page.centre(1, 48, Title, B12());
    page.right(1, 94, QStringLiteral("EMISSÃO.: ") + o.now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), P20);
    page.text(2, 20, QStringLiteral("ALUNO(A): ") + s.ref.cliente, B12());
    page.right(2, 94, QStringLiteral("CHAMADA.: ") + Number4(s.ref.numchamada), P12());
    page.text(3, 20, QStringLiteral("TURMA...: ") + o.turma, B12());
    page.right(3, 94, QStringLiteral("PERÍODO.: ") + Number4(o.year), P12());
}

// Lays the discipline rows under the headings at `headingLine` and closes the card. Each row takes a
// rule and a value line (`rowValues` prints the values); the itinerary caption, when `caption` is on,
// two lines more. A row that would leave no room for the closing rule and the observation line goes to
// a new page under the table's top rule and headings. Returns the closing rule's line.
int LayRows(TextPage& page, const TableShape& shape, int topRule, const QList<CardRow>& rows, bool caption,
            const std::function<void(int line, const CardRow&)>& rowValues, bool* captionPrinted) {
    TableSegment seg{topRule, {}};
    // The first row's rule comes two lines under the top rule, past the heading line.
    int cur = topRule + 2;
    bool captionDone = false;
    const int last = page.pageLength();
    for (const CardRow& row : rows) {
        // The caption is printed once, before the first itinerary row, and only when the caller
        // asks for it.
        const bool withCaption = caption && !captionDone && row.itinerary();
        const int need = withCaption ? 4 : 2;
        // For example, with a page length of 44 and cur at 41, a plain row needs 41+2+1 = 44 and
        // fits. With the caption it needs 41+4+1 = 46, so the page breaks first.
        if (cur + need + 1 > last) {  // the row, the closing rule and the observation line
            CloseSegment(page, shape, seg, cur);
            page.newPage();
            page.hrule(1, 1, shape.right);
            shape.headings(page, 2);
            seg = TableSegment{1, {}};
            cur = 3;
        }
        page.hrule(cur, 1, shape.right);
        if (withCaption) {
            page.centre(cur + 1, 48, ItineraryCaption, B10);
            page.hrule(cur + 2, 1, shape.right);
            // The inner rules stop at the rule above the caption and start again at the rule below
            // it, so the caption reads across the table.
            seg.gaps.append({cur, cur + 2});
            captionDone = true;
            cur += 2;
        }
        rowValues(cur + 1, row);
        cur += 2;
    }
    CloseSegment(page, shape, seg, cur);
    if (captionPrinted) *captionPrinted = captionDone;
    return cur;
}

}  // namespace

// 2 gives two decimals; any other value gives one.
QString CardGradeMask(int digits) { return digits == 2 ? QStringLiteral("##,##0.00") : QStringLiteral("##,##0.0"); }

// Only the decimal count and the total width come from the mask. The decimals are the characters
// after the last '.', and the value is right-justified to the mask's length, never cut. For
// example, "##,##0.0" gives 1 decimal in width 8, and "0.00" gives 2 in width 4.
QString MaskedValue(Fixed4 value, const QString& mask) {
    const int point = mask.lastIndexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(mask.size()) - point - 1;
    return value.format(decimals).rightJustified(mask.size(), QLatin1Char(' '));
}

print::TextPage NewCardPage(CardDevice device, const QString& typeface) {
    const bool a4 = device == CardDevice::A4;
    // A4 portrait gets 88 lines, twice A5's 44, which leaves room for the two half-page cards that
    // StartCard places.
    TextPage page(a4 ? 88 : 44, 96, 8, 12);
    page.setTitle(Title);
    page.setMargins(5);
    page.setPaper(a4 ? QPageSize::A4 : QPageSize::A5, a4 ? QPageLayout::Portrait : QPageLayout::Landscape);
    page.setFontFamily(typeface);
    page.setAccentRemoval(true);
    return page;
}

void PrintReportCardText(TextPage& page, const CardStudent& s, const CardLayoutOptions& o) {
    const bool a4 = o.device == CardDevice::A4;
    // Only A5 cards with 15 or more rows switch to the compact header, which gives the table more
    // lines before a page break.
    const bool compact = !a4 && s.rows.size() >= 15;
    const int l0 = StartCard(page, o.device, s.ref.position, 94);
    int topRule = 0;
    if (compact) {
        CompactHeader(page, s, o);
        topRule = 4;
    } else {
        FullHeader(page, l0, s, o, 94, 94, a4);
        topRule = a4 ? l0 + 8 : 10;
    }
    TableShape shape;
    shape.right = 94;
    shape.outer = {1, 94};
    shape.inner = {29, 37, 45, 53, 61, 69, 77};
    shape.headings = [&o](TextPage& p, int line) {
        p.text(line, 2, QStringLiteral("DISCIPLINA"), B20);
        for (int k = 1; k <= 4; ++k) p.text(line, 22 + 8 * k, QStringLiteral("%1º BIMESTRE").arg(k), B20);
        p.text(line, 63, o.showPoints ? QStringLiteral("PONTUAÇÃO  ") : QStringLiteral("MD. FINAL  "), B20);
        p.text(line, 70, QStringLiteral("RECUPERAÇÃO"), B20);
        p.text(line, 84, QStringLiteral("RESULTADO"), B20);
    };
    page.hrule(topRule, 1, 94);
    shape.headings(page, topRule + 1);

    const QString mask = CardGradeMask(o.digits);
    const auto values = [&](int line, const CardRow& row) {
        page.text(line, 2, row.disciplina, row.itinerary() ? B12() : P12());
        // Only the bimesters up to the stage get values; at stage 2 the third and fourth columns
        // stay blank.
        for (int k = 1; k <= 4 && k <= o.stage; ++k) {
            const bool low = Below(row.m.at(k - 1), o.mediaBimestre);
            page.text(line, 20 + 8 * k, MaskedValue(row.value(k), mask), low ? B12(o.lowInRed) : P12());
        }
        if (o.stage < 4) return;
        // The points are recomputed from the bimester values, not taken from CardRow::pontos. With
        // the row's peso2 at "S" the fourth bimester counts twice: 7+8+6+9 = 30, plus 9 gives 39.
        Fixed4 points = row.value(1) + row.value(2) + row.value(3) + row.value(4);
        if (row.peso2 == QLatin1String("S")) points += row.value(4);
        const bool belowYear = Below(row.media, o.mediaAnual);
        // With points shown they use one decimal; otherwise the final average uses two.
        const QString pointsMask = o.showPoints ? QStringLiteral("##,##0.0") : QStringLiteral("##,##0.00");
        if (belowYear)
            page.text(line, 60, MaskedValue(points, pointsMask), B12(o.lowInRed));
        else
            page.text(line, 60,
                      o.showPoints ? MaskedValue(points, pointsMask)
                                   : MaskedValue(row.media.value_or(Fixed4()), QStringLiteral("##,##0.00")),
                      B12());
        // A recovery is printed only when it is positive: on A4 at column 65 with the grade mask,
        // on A5 at column 73 in width 4 with two decimals.
        if (row.recuperacao && *row.recuperacao > Fixed4()) {
            if (a4)
                page.text(line, 65, MaskedValue(*row.recuperacao, mask), P12());
            else
                page.text(line, 73, MaskedValue(*row.recuperacao, QStringLiteral("0.00")), P12());
        }
        // On A4 an unapproved result only turns red when lowInRed is set; on A5 it is bold as
        // well.
        const bool approved = SameWord(row.situacao, words::Aprovado);
        if (a4)
            page.text(line, 78, row.situacao, P12(!approved && o.lowInRed));
        else
            page.text(line, 78, row.situacao, approved ? P12() : B12(o.lowInRed));
    };
    bool caption = false;
    const int closing = LayRows(page, shape, topRule, s.rows, true, values, &caption);
    // The observation line appears only when no itinerary caption was drawn.
    if (!caption) page.text(closing + 1, 2, Observation, P12());
    page.setLine(a4 ? closing + 2 : 11);
}

void PrintSemesterReportCard(TextPage& page, const CardStudent& s, const CardLayoutOptions& o) {
    const bool a4 = o.device == CardDevice::A4;
    const int right = a4 ? 96 : 94;
    // With these two faces on A4, the emission stamp ends at column 96 instead of 94.
    const bool wideFace = o.typeface == QLatin1String("Courier New") || o.typeface == QLatin1String("Lucida");
    const int l0 = StartCard(page, o.device, s.ref.position, right);
    FullHeader(page, l0, s, o, right, a4 && wideFace ? 96 : 94, a4);
    const int topRule = a4 ? l0 + 8 : 10;
    TableShape shape;
    shape.right = right;
    shape.outer = {1, right};
    shape.inner = {27, 33, 39, 45, 51, 57, 63, 69, 77};
    shape.headings = [](TextPage& p, int line) {
        p.text(line, 2, QStringLiteral("DISCIPLINA"), B20);
        p.text(line, 28, QStringLiteral(" 1º BIM "), B20);
        p.text(line, 34, QStringLiteral(" 2º BIM "), B20);
        p.text(line, 40, QStringLiteral("  REC   "), B20);
        p.text(line, 46, QStringLiteral(" 3º BIM "), B20);
        p.text(line, 52, QStringLiteral("  REC   "), B20);
        p.text(line, 58, QStringLiteral(" 4º BIM "), B20);
        p.text(line, 64, QStringLiteral("MD.FINAL"), B20);
        p.text(line, 70, QStringLiteral("RECUPERAÇÃO"), B20);
        p.text(line, 84, QStringLiteral("RESULTADO"), B20);
    };
    page.hrule(topRule, 1, right);
    shape.headings(page, topRule + 1);

    const QString mask = CardGradeMask(o.digits);
    // A missing value prints as zero and, when the limit is positive, in the low style.
    const auto graded = [&](int line, int column, const std::optional<Fixed4>& v, Fixed4 limit) {
        page.text(line, column, MaskedValue(v.value_or(Fixed4()), mask), Below(v, limit) ? B12(o.lowInRed) : P12());
    };
    const auto values = [&](int line, const CardRow& row) {
        page.text(line, 2, row.disciplina, P12());
        if (o.stage >= 1) graded(line, 24, row.m[0], o.mediaBimestre);
        if (o.stage >= 2) graded(line, 30, row.m[1], o.mediaBimestre);
        // The first-semester recovery shows from stage 2 on, and only when it is positive.
        if (o.stage >= 2 && row.r1 && *row.r1 > Fixed4()) graded(line, 36, row.r1, o.mediaBimestre);
        if (o.stage >= 3) graded(line, 42, row.m[2], o.mediaBimestre);
        if (o.stage < 4) return;
        graded(line, 54, row.m[3], o.mediaBimestre);
        // The final average is checked against the year average, not the bimester average.
        graded(line, 60, row.media, o.mediaAnual);
        if (row.recuperacao && *row.recuperacao > Fixed4())
            page.text(line, 68, MaskedValue(*row.recuperacao, mask), P12());
        const bool approved = SameWord(row.situacao, words::Aprovado);
        page.text(line, 78, row.situacao, approved ? P12() : B12(o.lowInRed));
    };
    // Semester cards never draw the itinerary caption, so the observation line always follows.
    const int closing = LayRows(page, shape, topRule, s.rows, false, values, nullptr);
    page.text(closing + 1, 2, Observation, P12());
    page.setLine(a4 ? closing + 2 : 11);
}

}  // namespace tessaly::grades
