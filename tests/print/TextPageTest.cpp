/*
 * Tests for TextPage, a character-grid page builder: texts are placed by line and column with a
 * pitch and style, a header callback runs as each page opens, and a body line counter paginates.
 * Output is checked as plain text lines, as a form-feed separated dump, as a rendered image and as
 * PDF. BuildListing produces the shared three-page listing used by the text and PDF tests, and
 * InkBetween measures dark or red pixels of a rendered page so that placement can be checked in
 * millimetres.
 */
#include "PdfTools.h"
#include "core/Money.h"
#include "core/Text.h"
#include "print/TextPage.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::print;
using tessaly::test::PdfPages;
using tessaly::test::PdfText;

namespace {

// Pads the row to three digits, so row 7 gives "João da Conceição 007".
QString Name(int row) { return QStringLiteral("João da Conceição %1").arg(row, 3, 10, QLatin1Char('0')); }

// The styles the listing cycles through: every pitch and every style.
const QList<TextStyle>& ListingStyles() {
    // Static so the returned reference stays valid; BuildListing indexes it with row % 10, so row
    // 8 gets {12, Red}, which the first test reads back.
    static const QList<TextStyle> styles{{5},
                                         {10},
                                         {12, Bold},
                                         {15, Italic},
                                         {17},
                                         {20},
                                         {12, Underline},
                                         {12, Expanded},
                                         {12, Red},
                                         {10, Bold | Italic | Underline}};
    return styles;
}

// A three-page listing: header with the page count placeholder and the separator, a
// body of 150 rows from line 4 to 63, money right-aligned at 96, a status centred on 60.
TextPage BuildListing(int rows, int* headers = nullptr) {
    TextPage page(66, 96);
    page.setTitle(QStringLiteral("Relação de Alunos"));
    page.setFormPaper();
    // Runs once per opened page, counted through headers; accent removal is switched on only
    // around the header texts so later body texts keep their accents unless they switch it
    // themselves.
    page.setPageHeader([headers](TextPage& p) {
        if (headers) ++*headers;
        p.setAccentRemoval(true);
        p.centre(1, 48, QStringLiteral("RELAÇÃO DE ALUNOS"), {15, Bold});
        // The &page& placeholder is replaced by the total page count when the pages are read,
        // giving "Página: 1 de 3" without its accent.
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {20});
        p.text(2, 1, QStringLiteral("Turma: 5º ano A"));
        p.text(3, 1, ReportSeparator());
        p.setAccentRemoval(false);
    });
    page.setBody(4, 63);
    for (int row = 1; row <= rows; ++row) {
        const int line = page.nextLine();
        page.text(line, 1, QStringLiteral("%1").arg(row, 3, 10, QLatin1Char('0')),
                  ListingStyles().at(row % ListingStyles().size()));
        page.text(line, 10, Name(row));
        page.setAccentRemoval(true);
        page.text(line, 40, QStringLiteral("São Paulo"), {17});
        page.setAccentRemoval(false);
        page.centre(line, 60, row % 2 ? QStringLiteral("Ativo") : QStringLiteral("Inativo"), {12, Bold});
        // Row r shows r * 12345 cents, so row 1 reads 123,45 and row 150 reads 18.517,50, each
        // ending at column 96.
        page.right(line, 96, Money::fromCents(row * 12345).format());
    }
    return page;
}

// Leftmost and rightmost columns of ink (dark or red pixels) between two heights.
struct Ink {
    // -1 means no ink was found in the band.
    int left = -1;
    int right = -1;
    bool red = false;
};

Ink InkBetween(const QImage& image, double topMm, double bottomMm, double dpi) {
    Ink ink;
    // Converts millimetres to pixel rows through inches at the given dpi; bottom is clamped to the
    // image height.
    const int top = qRound(topMm / kMmPerInch * dpi);
    const int bottom = qMin(image.height(), qRound(bottomMm / kMmPerInch * dpi));
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool dark = qGray(c.rgb()) < 140;
            // Red pixels count as ink and are flagged, so a test can tell red text from black.
            const bool red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
            if (dark || red) {
                // The first ink pixel sets left; later ones can only move it further left.
                ink.left = ink.left < 0 ? x : qMin(ink.left, x);
                ink.right = qMax(ink.right, x);
                ink.red = ink.red || red;
            }
        }
    return ink;
}

}  // namespace

TEST(TextPage, ThreePageListingDumpsLineByLine) {
    int headers = 0;
    const TextPage page = BuildListing(150, &headers);
    ASSERT_EQ(page.pageCount(), 3);
    EXPECT_EQ(headers, 3);

    for (int p = 0; p < 3; ++p) {
        const QStringList lines = page.pageText(p);
        ASSERT_EQ(lines.size(), 66) << "page " << p + 1;
        // In the text dump every character takes one column whatever its pitch: 17 characters
        // centred on 48 start at column 40 (39 spaces) and end at 56, then 26 spaces bring
        // "Pagina: 1 de 3" to end exactly at column 96.
        EXPECT_EQ(lines.at(0), QString(39, QLatin1Char(' ')) + QStringLiteral("RELACAO DE ALUNOS") +
                                   QString(26, QLatin1Char(' ')) + QStringLiteral("Pagina: %1 de 3").arg(p + 1));
        EXPECT_EQ(lines.at(1), QStringLiteral("Turma: 5º ano A"));
        EXPECT_EQ(lines.at(2), QString(96, QLatin1Char('-')));
    }

    // First row: number, name with its accents, accents removed at 40, centred status, money ending at 96.
    const QStringList first = page.pageText(0);
    // Row 1: "001" padded to 9 puts the name at column 10, the 21-character name padded to 30 puts
    // "Sao Paulo" at 40, padding 18 puts "Ativo" at 58 (centred on 60), and 58 + 33 = 91 leaves
    // "123,45" ending at 96.
    EXPECT_EQ(first.at(3), QStringLiteral("001").leftJustified(9) + Name(1).leftJustified(30) +
                               QStringLiteral("Sao Paulo").leftJustified(18) +
                               QStringLiteral("Ativo").leftJustified(33) + QStringLiteral("123,45"));
    // Row 2: the longer status is centred on 60 too (starts at 57); money 246,90.
    EXPECT_EQ(first.at(4), QStringLiteral("002").leftJustified(9) + Name(2).leftJustified(30) +
                               QStringLiteral("Sao Paulo").leftJustified(17) +
                               QStringLiteral("Inativo").leftJustified(34) + QStringLiteral("246,90"));
    // Row 60 is the last body line of page 1 (line 63); row 61 opens page 2 at line 4.
    EXPECT_TRUE(first.at(62).startsWith(QStringLiteral("060 ")));
    // Row 60 shows 60 * 12345 = 740700 cents.
    EXPECT_TRUE(first.at(62).endsWith(QStringLiteral("7.407,00")));
    EXPECT_TRUE(first.at(63).isEmpty());
    const QStringList second = page.pageText(1);
    EXPECT_TRUE(second.at(3).startsWith(QStringLiteral("061      ") + Name(61)));
    // Page 3 holds rows 121..150 on lines 4..33, the rest is blank.
    const QStringList third = page.pageText(2);
    EXPECT_TRUE(third.at(32).startsWith(QStringLiteral("150 ")));
    EXPECT_TRUE(third.at(32).endsWith(QStringLiteral("18.517,50")));
    for (int i = 33; i < 66; ++i) EXPECT_TRUE(third.at(i).isEmpty()) << i;

    // Every row: money right-aligned to column 96, whatever the pitch of the name.
    for (int p = 0; p < 3; ++p)
        for (int i = 3; i < 63; ++i) {
            const QString line = page.pageText(p).at(i);
            if (!line.isEmpty()) {
                // A non-empty body line is exactly 96 characters long, because the money on it
                // ends at column 96.
                EXPECT_EQ(line.size(), 96) << "page " << p + 1 << " line " << i + 1;
            }
        }

    const QString dump = page.dumpText();
    // Three pages give two form feeds between them, and each of the 66 lines per page ends with a
    // newline.
    EXPECT_EQ(dump.count(QLatin1Char('\f')), 2);
    EXPECT_EQ(dump.count(QLatin1Char('\n')), 3 * 66);
    EXPECT_TRUE(dump.startsWith(first.join(QLatin1Char('\n')) + QLatin1Char('\n')));

    // The styles travel with the texts.
    const QList<TextPage::Text> row8 = page.textsAt(0, 4 + 7);
    ASSERT_GE(row8.size(), 2);
    EXPECT_EQ(row8.at(0).style, TextStyle(12, Red));
}

TEST(TextPage, ListingPdfKeepsAccentsAndPages) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("listagem.pdf"));
    const TextPage page = BuildListing(150);
    QString error;
    ASSERT_TRUE(page.writePdf(path, &error)) << error.toStdString();
    EXPECT_EQ(PdfPages(path), 3);
    const QString text = PdfText(path);
    // Accents survive in the PDF text of the body; only the header texts had theirs removed.
    EXPECT_TRUE(text.contains(QStringLiteral("João da Conceição 001"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("João da Conceição 150")));
    EXPECT_TRUE(text.contains(QStringLiteral("RELACAO DE ALUNOS")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina: 3 de 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("18.517,50")));
    EXPECT_FALSE(text.contains(QStringLiteral("&page&")));
    EXPECT_FALSE(page.writePdf(QStringLiteral("/nao/existe/listagem.pdf"), &error));
    // Unlike the spreadsheet message, this one names the full path.
    EXPECT_EQ(error, QStringLiteral("Não foi possível gravar o arquivo /nao/existe/listagem.pdf."));
}

TEST(TextPage, PlacesTextsOnTheGridPhysically) {
    // A form-sized sheet: the grid starts 5 mm from the edges and is never scaled.
    TextPage page(6, 96);
    page.setFormPaper();
    page.text(1, 11, QString(20, QLatin1Char('H')), {10});
    page.right(2, 96, QStringLiteral("HHHHHHHHHH"), {20});
    page.centre(3, 48, QStringLiteral("HHHHH"));
    page.centre(6, 48, QStringLiteral("HHHH"));  // even: the character right of the middle on the column
    page.text(4, 1, QStringLiteral("HHHH"), {10, Expanded});
    page.text(5, 1, QStringLiteral("HHHH"), {12, Red});
    const double dpi = 300;
    const QImage image = page.renderPage(0, dpi);
    // Grid line height is 1/6 inch and column width 1/12 inch; px is the size of one pixel in
    // millimetres.
    const double line = kMmPerInch / 6, column = kMmPerInch / 12, px = kMmPerInch / dpi;
    auto mm = [&](int x) { return x * px; };

    const Ink ten = InkBetween(image, 5 + 0 * line, 5 + 1 * line, dpi);
    // Column 11 starts 10 columns from the 5 mm margin.
    EXPECT_NEAR(mm(ten.left), 5 + 10 * column, 0.8);                 // column 11
    // The text width follows its own 10 cpi pitch, not the grid column width; the tolerance allows
    // for glyph side bearings.
    EXPECT_NEAR(mm(ten.right) - mm(ten.left), 2 * kMmPerInch, 1.6);  // 20 characters at 10 cpi
    const Ink right = InkBetween(image, 5 + 1 * line, 5 + 2 * line, dpi);
    EXPECT_NEAR(mm(right.right), 5 + 96 * column, 0.8);
    EXPECT_NEAR(mm(right.right) - mm(right.left), 0.5 * kMmPerInch, 1.0);  // 10 characters at 20 cpi
    const Ink centred = InkBetween(image, 5 + 2 * line, 5 + 3 * line, dpi);
    // With five characters, the middle one occupies column 48, whose centre lies 47.5 columns from
    // the margin.
    EXPECT_NEAR((mm(centred.left) + mm(centred.right)) / 2, 5 + 47.5 * column, 0.6);
    const Ink even = InkBetween(image, 5 + 5 * line, 5 + 6 * line, dpi);
    // With four characters, the third is on column 48, so the text spans columns 46 to 49 and its
    // centre is the left edge of column 48, 47 columns in.
    EXPECT_NEAR((mm(even.left) + mm(even.right)) / 2, 5 + 47 * column, 0.6);
    const Ink expanded = InkBetween(image, 5 + 3 * line, 5 + 4 * line, dpi);
    EXPECT_NEAR(mm(expanded.right) - mm(expanded.left), 0.8 * kMmPerInch, 2.0);  // 4 characters at 5 cpi
    EXPECT_FALSE(expanded.red);
    // Only the text with the Red style renders red ink.
    EXPECT_TRUE(InkBetween(image, 5 + 4 * line, 5 + 5 * line, dpi).red);
}

TEST(TextPage, LineCounterStartsNewPagesWithTheirHeader) {
    TextPage page(33, 96);
    QList<int> headerPages;
    page.setPageHeader([&](TextPage& p) {
        headerPages.append(p.pageNumber());
        p.text(1, 1, QStringLiteral("Cabeçalho %1").arg(p.pageNumber()));
        if (p.pageNumber() == 2) p.setLine(8);  // a header may move the counter
    });
    page.setBody(4, 30);
    QList<int> lines;
    for (int i = 0; i < 30; ++i) lines.append(page.nextLine());
    EXPECT_EQ(lines.first(), 4);
    EXPECT_EQ(lines.at(26), 30);  // 27 lines on page 1
    // The 28th call opens page 2; its header set the counter to 8, so calls 28 to 30 return 8, 9
    // and 10.
    EXPECT_EQ(lines.at(27), 8);   // page 2, counter moved by its header
    EXPECT_EQ(headerPages, QList<int>({1, 2}));
    // A block of 25 lines does not fit below line 11 of page 2: it opens page 3.
    EXPECT_TRUE(page.fits(20));
    EXPECT_FALSE(page.fits(21));
    EXPECT_EQ(page.nextLine(25), 4);
    EXPECT_EQ(page.line(), 29);
    EXPECT_EQ(page.pageCount(), 3);
    EXPECT_EQ(page.pageText(2).at(0), QStringLiteral("Cabeçalho 3"));
    // A block taller than the body still goes somewhere: at the top of a fresh page.
    page.newPage();
    EXPECT_EQ(page.nextLine(40), 4);
    EXPECT_EQ(page.pageCount(), 4);
}

TEST(TextPage, EmptyListingStillPrintsItsHeader) {
    TextPage page;
    page.setPageHeader([](TextPage& p) { p.text(1, 1, QStringLiteral("Relação vazia")); });
    // The header appears on page 1 even though nextLine was never called.
    EXPECT_EQ(page.pageCount(), 1);
    EXPECT_EQ(page.pageText(0).at(0), QStringLiteral("Relação vazia"));
}

TEST(TextPage, RulesPicturesAndOverprinting) {
    TextPage page(6, 20);
    page.hrule(1, 1, 10);
    page.hrule(4, 1, 10);
    // In the text output, the corners where rules cross show as '+'.
    page.vrule(1, 1, 4);
    page.vrule(10, 1, 4);
    page.text(2, 2, QStringLiteral("AB   CD"));
    page.text(2, 4, QStringLiteral("x"));        // lands on a blank of the first text
    page.text(2, 3, QStringLiteral("  "));       // blanks do not erase
    // "123456" ending at column 3 would start at column -2, so only "456" is kept, in columns 1 to
    // 3.
    page.right(3, 3, QStringLiteral("123456"));  // cells before column 1 are dropped
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    page.picture(5, 12, 2, 5, logo);
    EXPECT_EQ(page.pageText(0),
              QStringList({QStringLiteral("+--------+"), QStringLiteral("|ABx  CD |"), QStringLiteral("456      |"),
                           QStringLiteral("+--------+"), QString(), QString()}));
    EXPECT_EQ(page.lastUsedLine(), 6);
    // The picture keeps its proportions inside the box (5 columns x 2 lines).
    page.setFormPaper();
    page.setMargins(0);
    const QImage image = page.renderPage(0, 120);
    // At 120 dpi a 12-cpi cell is 10 px wide and a 6-lpi line is 20 px tall, so the box is 50 x 40
    // px.
    const double cell = 120.0 / 12, line = 120.0 / 6;
    EXPECT_EQ(image.pixelColor(int(11 * cell + 2), int(4 * line + 2)), QColor(Qt::blue));
    // The 40 x 20 logo scales to 50 x 25 at the top of the box, so 2 px below the top is blue and
    // 2 px above the bottom is white.
    EXPECT_EQ(image.pixelColor(int(11 * cell + 2), int(6 * line - 2)), QColor(Qt::white));  // 2:1 picture, 50 x 40 box
}

TEST(TextPage, AppendedDocumentsKeepTheirOwnPageCount) {
    auto build = [](const QString& title, int pages) {
        TextPage page(10, 40);
        page.setPageHeader([title](TextPage& p) {
            p.text(1, 1, title);
            p.right(1, 40, QStringLiteral("%1/&page&").arg(p.pageNumber()));
        });
        page.setBody(2, 10);
        for (int i = 0; i < pages * 9; ++i) page.text(page.nextLine(), 1, QString::number(i));
        return page;
    };
    TextPage all = build(QStringLiteral("Turma A"), 2);
    all.append(build(QStringLiteral("Turma B"), 3));
    ASSERT_EQ(all.pageCount(), 5);
    // Each appended document resolves &page& to its own count, so the first shows 2/2 and the
    // second 3/3.
    EXPECT_TRUE(all.pageText(1).at(0).endsWith(QStringLiteral("2/2")));
    EXPECT_TRUE(all.pageText(2).at(0).startsWith(QStringLiteral("Turma B")));
    EXPECT_TRUE(all.pageText(4).at(0).endsWith(QStringLiteral("3/3")));
}

TEST(TextPage, RollLengthAndPaper) {
    // A narrow roll as long as its text.
    TextPage roll(200, 55, 6, 20);
    roll.setFormPaper();
    roll.setMargins(0);
    roll.centre(1, 27, QStringLiteral("Protocolo de Empréstimo de Livros"));
    roll.text(30, 1, QString(55, QLatin1Char('-')));
    roll.setPageLength(roll.lastUsedLine() + 2);
    EXPECT_EQ(roll.pageText(0).size(), 32);
    const QSizeF sheet = roll.sheetSizeMm(0);
    EXPECT_NEAR(sheet.width(), 55 * kMmPerInch / 20, 0.01);
    EXPECT_NEAR(sheet.height(), 32 * kMmPerInch / 6, 0.01);

    TextPage card(44, 96, 8, 12);
    // A named paper size replaces the size derived from the grid.
    card.setPaper(QPageSize::A5, QPageLayout::Landscape);
    EXPECT_NEAR(card.sheetSizeMm(0).width(), 210, 0.5);
    EXPECT_NEAR(card.sheetSizeMm(0).height(), 148, 0.5);
}

TEST(TextPage, AccentRemovalKeepsLengthAndOtherCharacters) {
    EXPECT_EQ(TextPage::withoutAccents(QStringLiteral("Ação Çedilha ÀÉÎÕÜ àéîõü ñ")),
              QStringLiteral("Acao Cedilha AEIOU aeiou n"));
    // Ordinal indicators and symbols have no base letter to fall back to, so they stay unchanged.
    EXPECT_EQ(TextPage::withoutAccents(QStringLiteral("1º 2ª R$ 10,00 #'|")), QStringLiteral("1º 2ª R$ 10,00 #'|"));
    // A decomposed accent (a combining mark after the letter) is removed entirely, which shortens
    // the string by one.
    EXPECT_EQ(TextPage::withoutAccents(QStringLiteral("Jose\u0301")), QStringLiteral("Jose"));
}
