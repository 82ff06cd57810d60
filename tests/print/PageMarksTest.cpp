// The marks a page leaves on the paper, found from what it draws, against the page painted and read.
#include "PrintQueue.h"
#include "print/PageReport.h"
#include "print/TextPage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tessaly::print;
using tessaly::test::DarkBox;

namespace {

// A picture whose ink is a dark square in the middle of a white (or clear) field.
QImage SquareInAField(QImage::Format format, const QColor& field) {
    // The square covers x 60 to 110 and y 30 to 70, so only that part of the 200 by 100 picture is
    // ink, whether the field is opaque white or fully transparent.
    QImage image(200, 100, format);
    image.fill(field);
    QPainter p(&image);
    p.fillRect(QRect(60, 30, 50, 40), QColor(20, 40, 120));
    return image;
}

// One thing a page draws, each on a page of its own.
// Small sheets, so that their pictures at a printer's resolution stay small.
TextPage CharacterPages() {
    TextPage page(8, 30, 6, 12);
    page.setMargins(3);
    page.setFormPaper();
    // Each case makes exactly one drawing call, so a page's marks come from that single call and a
    // mismatch points to that case.
    const QList<std::function<void(TextPage&)>> cases = {
        [](TextPage& p) { p.text(1, 1, QStringLiteral("Jóia ÁÉÍ gjpq"), Bold); },
        [](TextPage& p) { p.right(8, 30, QStringLiteral("Página: 1 de &page&"), {20}); },
        [](TextPage& p) {
            p.centre(4, 15, QStringLiteral("CENTRO"), {10, Expanded});
        },
        [](TextPage& p) {
            p.centre(4, 15, QStringLiteral("PAR"), {12, Underline});
        },
        [](TextPage& p) {
            // The blanks on both sides leave no ink, so the marks must cover only the digits and
            // not the padded width.
            p.text(3, 15, QStringLiteral("   12,50   "), {17, Italic});
        },
        [](TextPage& p) { p.text(4, 5, QStringLiteral("oficina fluxo"), {15}); },
        [](TextPage& p) { p.text(4, 5, QStringLiteral("Sa\u0303o Lui\u0301s"), {12}); },  // combining accents
        [](TextPage& p) { p.hrule(6, 3, 28); },
        [](TextPage& p) { p.vrule(20, 2, 7); },
        [](TextPage& p) { p.picture(2, 5, 5, 20, SquareInAField(QImage::Format_RGB32, Qt::white)); },
    };
    for (const auto& c : cases) {
        // The page is opened before drawing, so every case gets a fresh page and the page that
        // existed before the loop stays blank.
        page.newPage();
        c(page);
    }
    return page;
}

PageReport GraphicPages() {
    PageReport report(QPageSize::A8);  // 52 x 74 mm
    report.setMargins(0);
    const QList<std::function<void(Band&)>> cases = {
        [](Band& b) { b.text(5, 20, 40, 10, QStringLiteral("Relação à esquerda"), {9}); },
        [](Band& b) {
            b.text(5, 20, 40, 10, QStringLiteral("À direita, embaixo"), {8, Bold}, Qt::AlignRight | Qt::AlignBottom);
        },
        [](Band& b) {
            b.text(5, 20, 40, 10, QStringLiteral("Centro sem alinhar"), {8, Italic}, Qt::AlignHCenter);
        },
        [](Band& b) { b.text(5, 20, 15, 10, QStringLiteral("Passa da caixa"), {10}); },
        [](Band& b) {
            // The block characters run past the 15-wide box; with clip set, the marks must stop at
            // the box edge as the painting does.
            b.text(5, 20, 15, 10, QStringLiteral("\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"),
                   {10})
                .clip = true;
        },
        [](Band& b) {
            // A turned text must give a tall, narrow mark box, here at 90 degrees and at 270 in
            // the next case.
            b.text(10, 10, 8, 50, QStringLiteral("SOBE"), {9, Bold}, Qt::AlignCenter, 90);
        },
        [](Band& b) { b.text(10, 10, 8, 50, QStringLiteral("DESCE"), {9}, Qt::AlignLeft | Qt::AlignVCenter, 270); },
        [](Band& b) {
            b.text(5, 20, 40, 8, QStringLiteral("Sublinhado"), {12, Underline});
        },
        [](Band& b) {
            b.text(5, 20, 40, 8, QStringLiteral("oficina efígie"), {11, Bold});
        },
        [](Band& b) {
            ReportItem& line = b.text(5, 20, 42, 6, QStringLiteral("um texto justificado na linha"), {7});
            line.justify = true;
        },
        [](Band& b) {
            // The text is too long for 25 units, so justifying cannot fit it; the marks must still
            // agree with whatever is painted.
            ReportItem& line = b.text(5, 20, 25, 6, QStringLiteral("um texto justificado largo demais"), {9});
            line.justify = true;
        },
        [](Band& b) { b.line(5, 10, 45, 60, 1.5); },
        [](Band& b) { b.box(5, 20, 40, 30, 0.8, QColor(230, 230, 230)); },
        [](Band& b) {
            // On an ARGB picture with a transparent field only the square leaves ink, while the
            // RGB picture in the next case has an opaque white field.
            b.picture(5, 20, 40, 40, SquareInAField(QImage::Format_ARGB32, Qt::transparent), Qt::AlignCenter);
        },
        [](Band& b) { b.picture(5, 20, 40, 40, SquareInAField(QImage::Format_RGB32, Qt::white), Qt::AlignRight); },
    };
    for (const auto& c : cases) {
        report.newPage();
        Band band = report.band(70);
        c(band);
    }
    return report;
}

}  // namespace

TEST(PageMarks, AreWhatThePagePaintsFoundWithoutPaintingIt) {
    // Painted at a printer's resolution, where fonts take the sizes they take on paper; an underline
    // may lie a pixel and a half of a 300 dpi printer lower.
    constexpr double kDpi = 1200;
    // 0.13 is just above 1.5 × 25.4 / 300 = 0.127 mm, the underline allowance from the comment
    // above.
    constexpr double kWithin = 0.13;
    const TextPage characters = CharacterPages();
    const PageReport graphic = GraphicPages();
    int pages = 0;
    // Both kinds of page are checked through the common Document interface, so one loop tests the
    // same contract for each.
    for (const Document* document :
         {static_cast<const Document*>(&characters), static_cast<const Document*>(&graphic)}) {
        for (int i = 0; i < document->pageCount(); ++i) {
            SCOPED_TRACE(QStringLiteral("%1, page %2")
                             .arg(document == &characters ? "character pages" : "graphic pages")
                             .arg(i + 1)
                             .toStdString());
            // The rendered page's dark box is the reference that the computed marks are measured
            // against.
            const QRectF painted = DarkBox(document->renderPage(i, kDpi), 255);
            if (painted.isNull()) continue;  // the page before the first case
            ++pages;
            // Found from what the page draws, without rendering it.
            const QRectF marks = document->markBox(i);
            EXPECT_NEAR(marks.left(), painted.left(), kWithin);
            EXPECT_NEAR(marks.top(), painted.top(), kWithin);
            EXPECT_NEAR(marks.right(), painted.right(), kWithin);
            EXPECT_NEAR(marks.bottom(), painted.bottom(), kWithin);
            // What is known already only saves measuring: nothing reaching past it is lost.
            const QRectF inside = painted.adjusted(painted.width() / 10, painted.height() / 10, -painted.width() / 10,
                                                   -painted.height() / 10);
            // The hint is the painted box shrunk by a tenth per side, e.g. 40 wide gives 32 wide
            // starting 4 in, and the result must still reach the full painted edges.
            const QRectF widened = document->markBox(i, inside);
            EXPECT_NEAR(widened.left(), painted.left(), kWithin);
            EXPECT_NEAR(widened.right(), painted.right(), kWithin);
            EXPECT_NEAR(widened.top(), painted.top(), kWithin);
            EXPECT_NEAR(widened.bottom(), painted.bottom(), kWithin);
        }
    }
    // Blank pages are skipped silently, so this count proves every one of the 10 character and 15
    // graphic cases left ink.
    EXPECT_EQ(pages, 10 + 15);
}

TEST(PageMarks, WhiteLeavesNoMark) {
    PageReport report(QPageSize::A4);
    Band band = report.band(50);
    // A box with zero line width and white fill, white text and a crop of the white field above
    // and left of the square all draw white only.
    band.box(0, 0, 100, 40, 0, Qt::white);
    band.text(0, 0, 100, 8, QStringLiteral("Em branco")).colour = Qt::white;
    band.picture(0, 0, 50, 50, SquareInAField(QImage::Format_RGB32, Qt::white).copy(0, 0, 50, 20));
    // The white items still count as drawn for the ink box.
    EXPECT_FALSE(report.inkBox(0).isNull());
    // The mark box ignores anything white, so this page leaves no mark.
    EXPECT_TRUE(report.markBox(0).isNull());
}
