/*
 * Tests the page report: the first two build the same two-student report card, with a repeated
 * page header, a footer, per-student tables and a long memo. They check where each item lands
 * through the text dump, the per-page texts and the item lists. They also render pages to images
 * and measure the dark pixels, and write a PDF that the `pdftotext` and `pdfinfo` tools read back.
 * The remaining tests cover table headings repeated across pages, case-insensitive parameters, how
 * a memo handles blanks, loading pictures, and how justified lines fit their box.
 */
#include "PdfTools.h"
#include "print/PageReport.h"
#include "support/PageInk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::print;

namespace {

// A solid colour lets the render test compare one sampled pixel exactly with QColor(0, 0, 160),
// and the fixed 300 x 150 size is what the picture test expects after loading.
QImage Logo() {
    QImage logo(300, 150, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 160));
    return logo;
}

// Builds 40 numbered sentences as two paragraphs, sentences 1–25 and 26–40, split by a single
// newline. The text is long enough to push the memo onto page 2. The paragraph break gives the one
// unjustified line, other than the last line, that the first test counts.
QString Assessment() {
    QStringList sentences;
    for (int i = 1; i <= 40; ++i)
        sentences.append(QStringLiteral("Na observação %1 o aluno demonstrou interesse, participação e evolução "
                                        "na leitura, na escrita e no raciocínio lógico.")
                             .arg(i));
    return sentences.mid(0, 25).join(QLatin1Char(' ')) + QLatin1Char('\n') + sentences.mid(25).join(QLatin1Char(' '));
}

// The function-local static is built once, so the loop that calls Disciplines() on every pass
// reuses the same list.
const QStringList& Disciplines() {
    static const QStringList list{QStringLiteral("Português"), QStringLiteral("Matemática"),
                                  QStringLiteral("Ciências"),  QStringLiteral("História"),
                                  QStringLiteral("Geografia"), QStringLiteral("Inglês"),
                                  QStringLiteral("Artes"),     QStringLiteral("Educação Física")};
    return list;
}

// Two students, each opening a page; the first one's assessment memo runs onto page 2.
PageReport BuildCards() {
    // Only a page size is given. The tests then find a 10 mm margin on every side, so band x = 0
    // prints at 10 mm on the page and the band width is 190 mm.
    PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Relação de Notas"));
    report.setParameter(QStringLiteral("Turma"), QStringLiteral("5º ano A"));
    const QImage logo = Logo();
    // The header lambda holds `report` by reference, so parameters are read when each page's
    // header is drawn. It holds the logo by value.
    report.setPageHeader(32, [&report, logo](Band& b) {
        b.picture(0, 0, 30, 15, logo);
        // With a 190 mm band, the centred titles sit in a 120 mm box from band x 35, which is page
        // x 45 in the dump.
        b.text(35, 0, b.width() - 70, 8, QStringLiteral("COLÉGIO EXEMPLO"), {14, Bold}, Qt::AlignCenter);
        b.text(35, 8, b.width() - 70, 6, QStringLiteral("Relação de Notas"), {11}, Qt::AlignCenter);
        // The name is looked up as "TURMA" after being set as "Turma": lookup ignores case.
        // "turno" was never set and prints empty.
        b.text(0, 18, 70, 6, QStringLiteral("Turma: ") + report.parameter(QStringLiteral("TURMA")));
        b.text(70, 18, 50, 6, QStringLiteral("Turno: ") + report.parameter(QStringLiteral("turno")));
        // The counter starts at 190 − 50 = 140 in the band, which is 150 on the page. It prints
        // "Página n de N", so it needs the total page count.
        b.pageCounter(b.width() - 50, 18, 50, 6);
        b.line(0, 30, b.width(), 30, 0.4);
    });
    report.setPageFooter(10, [](Band& b) {
        b.line(0, 1, b.width(), 1);
        b.text(0, 2, 120, 6, QStringLiteral("Assinatura do Pai ou Responsável:"), {9, Bold});
    });
    const QStringList students{QStringLiteral("Ana Beatriz Conceição"), QStringLiteral("Bruno São Thiago")};
    for (int s = 0; s < students.size(); ++s) {
        report.beginGroup();
        // A 30 mm band holds a 28 mm grey box. Its rotated "ALUNO" label at band (1, 1) appears in
        // the dump at 43.0, 11.0, that is body top 42 + 1 and left margin 10 + 1.
        Band group = report.band(30);
        group.box(0, 0, group.width(), 28, 0.3, QColor(235, 235, 235));
        group.text(1, 1, 8, 26, QStringLiteral("ALUNO"), {8, Bold}, Qt::AlignCenter, 90);
        group.text(12, 2, 140, 8, QStringLiteral("Aluno(a): ") + students.at(s), {11, Bold});
        group.text(12, 12, 60, 6, QStringLiteral("Nº Chamada: %1").arg(s + 1, 2, 10, QLatin1Char('0')));
        // The five column widths add up to 170 mm, less than the 190 mm band.
        ReportTable table(report, {{QStringLiteral("Disciplinas"), 70},
                                   {QStringLiteral("1º Bim."), 20, Qt::AlignRight},
                                   {QStringLiteral("2º Bim."), 20, Qt::AlignRight},
                                   {QStringLiteral("Média"), 20, Qt::AlignRight},
                                   {QStringLiteral("Situação"), 40, Qt::AlignCenter}});
        table.header();
        for (int d = 0; d < Disciplines().size(); ++d)
            table.row({Disciplines().at(d), QStringLiteral("7,5"), QStringLiteral("8,0"), QStringLiteral("7,8"),
                       QStringLiteral("APROVADO")});
        // The totals row gives four cells for five columns.
        table.totals({QStringLiteral("Média geral"), QString(), QString(), QStringLiteral("7,8")});
        // Only the first student gets the memo, after a 4 mm gap, so only that card overflows onto
        // a second page.
        if (s == 0) {
            report.skip(4);
            report.memo(Assessment(), {10});
        }
    }
    return report;
}

}  // namespace

namespace {

// Ink (dark pixels) of a rectangle of the page, in pixels.
QRect InkIn(const QImage& image, const QRect& area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

}  // namespace

TEST(PageReport, BandedReportWithGroupsMemoAndPageCount) {
    const PageReport report = BuildCards();
    // Three pages: page 1 has student 1's card and the start of the memo, page 2 the rest of the
    // memo, page 3 student 2.
    ASSERT_EQ(report.pageCount(), 3);
    // 42 = 10 mm top margin + 32 mm header. 277 = 297 mm A4 height − 10 mm margin − 10 mm footer,
    // so the footer text at band y 2 appears at 279.
    EXPECT_NEAR(report.bodyTop(), 42.0, 1e-9);
    EXPECT_NEAR(report.bodyBottom(), 277.0, 1e-9);

    const QString dump = report.dumpText();
    const QStringList lines = dump.split(QLatin1Char('\n'));
    // Page 2: the header again, with its counter, then the rest of the memo at the top of the body.
    const int page2 = int(lines.indexOf(QStringLiteral("=== página 2 de 3 ===")));
    // indexOf gives −1 when the heading is missing. Stopping here keeps the lines.at(page2 + n)
    // calls below from reading the wrong lines.
    ASSERT_GE(page2, 0);
    // Dump lines hold top and left in millimetres on the page, then the text. The picture at band
    // (0, 0) therefore shows as 10.0, 10.0.
    EXPECT_EQ(lines.at(page2 + 1), QStringLiteral("  10.0   10.0 [figura 30.0 x 15.0]"));
    EXPECT_EQ(lines.at(page2 + 2), QStringLiteral("  10.0   45.0 COLÉGIO EXEMPLO"));
    EXPECT_EQ(lines.at(page2 + 3), QStringLiteral("  18.0   45.0 Relação de Notas"));
    EXPECT_EQ(lines.at(page2 + 4), QStringLiteral("  28.0   10.0 Turma: 5º ano A"));
    EXPECT_EQ(lines.at(page2 + 5), QStringLiteral("  28.0   80.0 Turno: "));  // an unset parameter prints empty
    EXPECT_EQ(lines.at(page2 + 6), QStringLiteral("  28.0  150.0 Página 2 de 3"));
    // The first item after the header's six texts starts at body top 42, which is the continuation
    // of the memo.
    EXPECT_TRUE(lines.at(page2 + 7).startsWith(QStringLiteral("  42.0   10.0 "))) << lines.at(page2 + 7).toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("  28.0  150.0 Página 1 de 3\n")));
    EXPECT_TRUE(dump.contains(QStringLiteral("  28.0  150.0 Página 3 de 3\n")));
    EXPECT_TRUE(dump.contains(QStringLiteral("  43.0   11.0 ALUNO [90°]\n")));
    EXPECT_TRUE(dump.contains(QStringLiteral(" 279.0   10.0 Assinatura do Pai ou Responsável:\n")));

    // Each student opens a page: the second one is the first thing in the body of page 3.
    const QStringList third = report.pageTexts(2);
    // The offset is + 2 because the rotated "ALUNO" label is drawn between the page counter and
    // the student's name.
    EXPECT_EQ(third.at(third.indexOf(QStringLiteral("Página 3 de 3")) + 2),
              QStringLiteral("Aluno(a): Bruno São Thiago"));
    EXPECT_FALSE(report.pageTexts(1).contains(QStringLiteral("Aluno(a): Bruno São Thiago")));
    EXPECT_TRUE(report.pageTexts(0).contains(QStringLiteral("Educação Física")));
    EXPECT_TRUE(report.pageTexts(0).contains(QStringLiteral("Média geral")));

    // The memo: both pages carry part of it, nothing passes the footer, lines are filled greedily,
    // justified except the last line of each paragraph.
    QList<const ReportItem*> memo;
    QList<int> memoPage;
    for (int p = 0; p < 2; ++p)
        for (const ReportItem& item : report.items(p))
            if (item.kind == ReportItem::Text && item.font == ReportFont(10) && item.rect.width() > 150) {
                memo.append(&item);
                memoPage.append(p);
                EXPECT_LE(item.rect.bottom(), report.bodyBottom() + 1e-6);
                EXPECT_GE(item.rect.top(), report.bodyTop() - 1e-6);
            }
    ASSERT_GT(memo.size(), 10);
    EXPECT_EQ(memoPage.first(), 0);
    EXPECT_EQ(memoPage.last(), 1);
    EXPECT_TRUE(memo.first()->text.startsWith(QStringLiteral("Na observação 1 ")));
    EXPECT_TRUE(memo.last()->text.endsWith(QStringLiteral("raciocínio lógico.")));
    int unjustified = 0;
    // Greedy filling is checked on every justified line: the line's own width fits its box, but
    // adding the first word of the next line would not.
    for (int i = 0; i + 1 < memo.size(); ++i) {
        if (!memo.at(i)->justify) {
            ++unjustified;
            continue;
        }
        const QString nextWord = memo.at(i + 1)->text.section(QLatin1Char(' '), 0, 0);
        EXPECT_GT(PageReport::textWidth(memo.at(i)->text + QLatin1Char(' ') + nextWord, ReportFont(10)),
                  memo.at(i)->rect.width());
        EXPECT_LE(PageReport::textWidth(memo.at(i)->text, ReportFont(10)), memo.at(i)->rect.width());
    }
    // Of all memo lines but the last, only the line ending the first paragraph, at the newline, is
    // left unjustified.
    EXPECT_EQ(unjustified, 1);  // the end of the first paragraph
    EXPECT_FALSE(memo.last()->justify);
}

TEST(PageReport, RendersRotationJustificationAndPdf) {
    const PageReport report = BuildCards();
    // k converts millimetres to pixels at 150 dpi.
    const double dpi = 150, k = dpi / kMmPerInch;
    const QImage page1 = report.renderPage(0, dpi);
    // The rotated heading: taller than wide inside its 8 x 26 mm box.
    const QRect heading = InkIn(page1, QRect(int(11.5 * k), int(43.5 * k), int(7 * k), int(25 * k)));
    ASSERT_FALSE(heading.isEmpty());
    EXPECT_GT(heading.height(), 2 * heading.width());
    // A justified memo line on page 2 reaches the right margin.
    const QImage page2 = report.renderPage(1, dpi);
    // The first justified item on page 2 is taken as a memo line.
    const ReportItem* firstLine = nullptr;
    for (const ReportItem& item : report.items(1))
        if (item.justify) {
            firstLine = &item;
            break;
        }
    ASSERT_NE(firstLine, nullptr);
    // The scan runs from 5 to 205 mm so that ink past either margin would show. A justified line
    // should span 10 mm to 200 mm, which is 210 − 10.
    const QRect line = InkIn(
        page2, QRect(int(5 * k), int(firstLine->rect.top() * k), int(200 * k), int(firstLine->rect.height() * k)));
    EXPECT_NEAR(line.left() / k, 10.0, 1.0);
    EXPECT_NEAR(line.right() / k, 200.0, 1.0);
    // The logo is drawn where the dump says.
    EXPECT_EQ(page1.pixelColor(int(20 * k), int(15 * k)), QColor(0, 0, 160));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notas.pdf"));
    QString error;
    ASSERT_TRUE(report.writePdf(path, &error)) << error.toStdString();
    // PdfPages returns −1 when pdfinfo fails, so a failed read cannot pass as 3.
    EXPECT_EQ(test::PdfPages(path), 3);
    const QString text = test::PdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Aluno(a): Bruno São Thiago")));
}

TEST(PageReport, TableHeadingsRepeatOnEveryPage) {
    // On A5 landscape, 40 rows of 6 mm cannot fit on one page. The test needs at least three pages
    // so that the heading repeats more than once.
    PageReport report(QPageSize::A5, QPageLayout::Landscape);
    report.setPageHeader(12, [](Band& b) { b.text(0, 0, b.width(), 10, QStringLiteral("Relação"), {12, Bold}); });
    report.setPageFooter(8, [](Band& b) { b.pageCounter(0, 0, b.width(), 8); });
    ReportTable table(report, {{QStringLiteral("Nº"), 15, Qt::AlignRight}, {QStringLiteral("Aluno"), 100}});
    table.setRowHeight(6);
    table.header();
    for (int i = 1; i <= 40; ++i)
        table.row({QString::number(i), QStringLiteral("Aluno %1").arg(i)},
                  i % 2 ? TableRowStyle{Plain, QColor(128, 128, 128), Qt::white} : TableRowStyle{});
    table.totals({QString(), QStringLiteral("40 alunos")});
    const int pages = report.pageCount();
    ASSERT_GE(pages, 3);
    int rows = 0;
    for (int p = 0; p < pages; ++p) {
        const QStringList texts = report.pageTexts(p);
        EXPECT_EQ(texts.at(0), QStringLiteral("Relação"));
        // On every page, the table heading follows the page header's title.
        EXPECT_EQ(texts.at(1), QStringLiteral("Nº")) << "page " << p + 1;
        EXPECT_EQ(texts.at(2), QStringLiteral("Aluno"));
        EXPECT_EQ(texts.last(), QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages));
        for (const ReportItem& item : report.items(p)) {
            if (item.kind == ReportItem::Box) {
                // Every box, including the row backgrounds, ends inside the body, so no row is
                // split across the footer.
                EXPECT_LE(item.rect.bottom(), report.bodyBottom() + 1e-6);
            }
            // The prefix "Aluno " with its blank skips the column heading "Aluno". A count of
            // exactly 40 shows no row was lost or repeated at a page break.
            if (item.kind == ReportItem::Text && item.text.startsWith(QStringLiteral("Aluno "))) ++rows;
        }
    }
    EXPECT_EQ(rows, 40);
    EXPECT_TRUE(report.pageTexts(pages - 1).contains(QStringLiteral("40 alunos")));
    // Odd rows: white on grey.
    for (const ReportItem& item : report.items(0))
        if (item.kind == ReportItem::Text && item.text == QStringLiteral("Aluno 1")) {
            EXPECT_EQ(item.colour, QColor(Qt::white));
        }
}

TEST(PageReport, ParametersIgnoreCaseAndReadEmptyWhenUnset) {
    PageReport report;
    report.setParameter(QStringLiteral("BIMESTRE"), QStringLiteral("2º"));
    report.setParameter(QStringLiteral("Turno"), QStringLiteral("Manhã"));
    EXPECT_EQ(report.parameter(QStringLiteral("bimestre")), QStringLiteral("2º"));
    EXPECT_EQ(report.parameter(QStringLiteral("TURNO")), QStringLiteral("Manhã"));
    // A name that was never set reads as a null QString.
    EXPECT_EQ(report.parameter(QStringLiteral("D1")), QString());
    // Setting the same name in a different case replaces the value instead of adding a second
    // entry.
    report.setParameter(QStringLiteral("turno"), QStringLiteral("Tarde"));
    EXPECT_EQ(report.parameter(QStringLiteral("Turno")), QStringLiteral("Tarde"));
}

// A memo keeps its blanks as written (a "(   )" tick box, an indent); a line breaks at a run of blanks,
// which is dropped there, and a line holding a run is printed as written instead of spread.
TEST(PageReport, MemoKeepsBlanksAsWritten) {
    PageReport report;
    report.memo(QStringLiteral("(   ) O referido(a) responsável, encontra-se quite."), {9}, Qt::AlignLeft);
    // The three leading blanks are kept, and the tab becomes a single blank (see the expected text
    // below).
    report.memo(QStringLiteral("   Recuo de três brancos.\tE uma tabulação."), {9}, Qt::AlignLeft);
    // Thirty words, then a phrase with four blanks in a row. The loop below checks every line
    // against 60 mm, the last argument here.
    report.memo(QStringLiteral("palavra ").repeated(30) + QStringLiteral("AP - APROVADO    RP - REPROVADO"), {9},
                Qt::AlignJustify, 0, 60);
    const QStringList texts = report.pageTexts(0);
    ASSERT_GT(texts.size(), 4);
    EXPECT_EQ(texts.at(0), QStringLiteral("(   ) O referido(a) responsável, encontra-se quite."));
    EXPECT_EQ(texts.at(1), QStringLiteral("   Recuo de três brancos. E uma tabulação."));
    EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("APROVADO    RP"))) << texts.join('\n').toStdString();
    for (const ReportItem& item : report.items(0)) {
        // Only items no wider than 61 mm are checked, which keeps the first two memos, laid out at
        // full width, out of the loop.
        if (item.kind != ReportItem::Text || item.rect.width() > 61) continue;
        SCOPED_TRACE(item.text.toStdString());
        EXPECT_FALSE(item.text.startsWith(' ') || item.text.endsWith(' '));
        EXPECT_LE(PageReport::textWidth(item.text, ReportFont(9)), 60 + 1e-6);
        // A line that holds a run of blanks is printed as written, not spread.
        if (item.text.contains(QStringLiteral("  "))) {
            EXPECT_FALSE(item.justify);
        }
    }
}

TEST(PageReport, PicturesFromFilesAndBlobs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    // QImage::save picks BMP from the file suffix.
    ASSERT_TRUE(Logo().save(path));
    EXPECT_EQ(PageReport::loadPicture(path).size(), QSize(300, 150));
    EXPECT_TRUE(PageReport::loadPicture(dir.filePath(QStringLiteral("nao-existe.bmp"))).isNull());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PageReport::pictureFromBlob(file.readAll()).size(), QSize(300, 150));
    EXPECT_TRUE(PageReport::pictureFromBlob(QByteArray()).isNull());
    // A missing picture leaves its place empty.
    PageReport report;
    // An empty path gives a null image; drawing it must leave no "[figura" entry in the dump.
    report.band(20).picture(0, 0, 30, 15, PageReport::loadPicture(QString()));
    EXPECT_FALSE(report.dumpText().contains(QStringLiteral("[figura")));
}

// A justified line runs from the left to the right edge of its box; one wider than its box is reduced
// into it; on the page its words always stand at least a blank apart.
TEST(PageReport, JustifiedLinesFitTheirBoxAndKeepTheirWordsApart) {
    struct Case {
        const char* name;
        const char* text;
        double widthFactor;  // the box's width over the line's own width
    };
    const Case cases[] = {
        {"narrower than its box: spread", "Pagando até o dia 10 do mês", 1.4},
        {"a little wider than its box", "Pagando até o dia do vencimento o valor da mensalidade é de R$ 9.000,00", 0.9},
        {"twice as wide as its box", "Pagando até o dia do vencimento o valor da mensalidade é de R$ 9.000,00", 0.5},
        {"one word wider than its box", "9.999.999.999.999,99", 0.6},
    };
    const double dpi = 300;
    const ReportFont font(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        // The box width is the line's natural width times the factor: 1.4 spreads the words, 0.9
        // and 0.5 must shrink the line, and 0.6 shrinks a single word with no blanks.
        const double width = PageReport::textWidth(text, font) * c.widthFactor;
        PageReport report;
        ReportItem& line = report.band(10).text(20, 1, width, 8, text, font);
        line.justify = true;
        const QRectF box = line.rect;
        const QImage page = report.renderPage(0, dpi);
        // The expected blank is one space width, scaled down by the factor when the line is
        // shrunk. InkOfLine counts gaps of at least 85 % of it.
        const double blank = PageReport::textWidth(QStringLiteral(" "), font) * qMin(1.0, c.widthFactor);
        const test::LineInk ink = test::InkOfLine(page, dpi, box.adjusted(-10, 0, 10, 0), 0.85 * blank);
        ASSERT_FALSE(ink.ink.isNull());
        // The ink starts within 0.5 mm of the box's left edge and ends within 1 mm of its right
        // edge, overrunning it by at most 0.2 mm.
        EXPECT_NEAR(ink.ink.left(), box.left(), 0.5);
        EXPECT_NEAR(ink.ink.right(), box.right(), 1.0);
        EXPECT_LE(ink.ink.right(), box.right() + 0.2);
        // There are at least as many gaps as spaces, so no two words run together. In the one-word
        // case the count is 0.
        EXPECT_GE(ink.gaps, int(text.count(QLatin1Char(' '))));
    }
}
