#include "PrintQueue.h"
#include "support/WindowSystemInput.h"
#include "print/PageReport.h"
#include "print/PreviewDialog.h"
#include "print/PrintJob.h"
#include "print/PrintSpool.h"
#include "print/TextPage.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly::print;
using tessaly::test::CupsQueue;
using tessaly::test::DarkBox;
using tessaly::test::PdfPage;
using tessaly::test::QueueClick;
using tessaly::test::QueueClose;
using tessaly::test::QueueKey;
using tessaly::test::TakeQueuedInput;
using tessaly::test::WithModals;

namespace {

// --- Documents of the three kinds of paper.

PageReport A5Card() {
    PageReport report(QPageSize::A5, QPageLayout::Landscape);
    report.setTitle(QStringLiteral("Boletim A5"));
    report.band(20).text(0, 0, 120, 8, QStringLiteral("BOLETIM ESCOLAR"), {12, Bold});
    return report;
}

TextPage FormLeaf() {
    TextPage page(24, 96, 6, 12);
    page.setTitle(QStringLiteral("Carnê Unificado"));
    page.setMargins(10);
    page.setFormPaper();
    page.text(2, 2, QStringLiteral("LANÇAMENTO 1234 ANA SÃO JOÃO"), {17});
    page.text(20, 81, QStringLiteral("10/03/2026"), {17});
    return page;
}

PageReport A4List() {
    PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Relação A4"));
    report.band(10).text(0, 0, 100, 8, QStringLiteral("Relação de Alunos"));
    return report;
}

// A listing of `pages` pages.
TextPage LongListing(int pages) {
    TextPage listing(66, 96);
    listing.setTitle(QStringLiteral("Relação longa"));
    listing.setPageHeader([](TextPage& p) { p.text(1, 1, QStringLiteral("RELAÇÃO DE ALUNOS")); });
    listing.setBody(3, 66);
    for (int row = 1; row <= 64 * pages; ++row)
        listing.text(listing.nextLine(), 1, QStringLiteral("ALUNO %1").arg(row));
    return listing;
}

// A sheet whose border runs `edge` millimetres from every side of an A4 sheet.
PageReport BorderedSheet(double edge) {
    PageReport report(QPageSize::A4);
    report.setMargins(0);
    report.setTitle(QStringLiteral("Moldura"));
    report.band(297).box(edge, edge, 210 - 2 * edge, 297 - 2 * edge, 0.3);
    return report;
}

// --- The print system.

// Keeps the printer as it reaches the paint engine; the platform's spool (the test scheduler)
// judges the job. `skipCheck` leaves the check before the job out, as when a printer stops
// taking jobs while the pages are painted.
class RecordingSpool : public PrintSpool {
public:
    RecordingSpool() { previous_ = install(this); }
    ~RecordingSpool() override { install(previous_); }
    QString refusal(const QString& printer) override { return skipCheck ? QString() : platform().refusal(printer); }
    void starting(const QPrinter& printer) override {
        layouts.append(printer.pageLayout());
        platform().starting(printer);
    }
    QString delivered(const QPrinter& printer) override { return platform().delivered(printer); }
    LandscapeTurn landscapeTurn(const QString& printer) override { return platform().landscapeTurn(printer); }

    QList<QPageLayout> layouts;
    bool skipCheck = false;

private:
    PrintSpool* previous_ = nullptr;
};

void ExpectSheet(const QPageLayout& printed, const QPageLayout& own, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(printed.orientation(), own.orientation());
    const QSizeF a = printed.fullRectPoints().size();
    const QSizeF b = own.fullRectPoints().size();
    EXPECT_NEAR(a.width(), b.width(), 2.0);
    EXPECT_NEAR(a.height(), b.height(), 2.0);
}

// The print dialog as the clerk leaves it: Enter on the proposed printer.
void AcceptPrintDialog(QWidget* modal) {
    ASSERT_NE(qobject_cast<QPrintDialog*>(modal), nullptr) << modal->metaObject()->className();
    QTest::keyClick(modal, Qt::Key_Return);
}

struct Recorded {
    QStringList asked;
    QStringList warned;
    bool answer = false;
    PrintPrompts prompts() {
        return {[this](const QString& q) {
                    asked.append(q);
                    return answer;
                },
                [this](const QString& m) { warned.append(m); }};
    }
};

}  // namespace

TEST(PrintLayout, PagesKeepInsideTheMinimumMarginAndMoveNoMoreThanNeeded) {
    struct Case {
        const char* name;
        QRectF box;          // millimetres on an A4 sheet
        bool laidOutAsIs;    // nothing moves
        double scale;        // expected reduction
    };
    const Case cases[] = {
        {"inside the margins: where it was laid out", QRectF(10, 10, 190, 277), true, 1.0},
        {"3 mm from every edge: reduced into the margins", QRectF(3.3, 3.5, 203.3, 290), false, 200.0 / 203.6},
        {"1 mm from the left edge, narrow: moved, not reduced", QRectF(1, 20, 100, 50), false, 1.0},
        {"past the right edge: moved back", QRectF(120, 20, 89.5, 50), false, 1.0},
    };
    const QRectF area(5, 5, 200, 287);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageReport report(QPageSize::A4);
        report.setMargins(0);
        report.band(297).box(c.box.left(), c.box.top(), c.box.width(), c.box.height(), 0.3);
        const QTransform t = report.placement(0, QSizeF(210, 297), QMarginsF(5, 5, 5, 5));
        EXPECT_EQ(t.isIdentity(), c.laidOutAsIs);
        EXPECT_NEAR(t.m11(), c.scale, 0.002);
        const QRectF placed = t.mapRect(report.inkBox(0));
        EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(placed)) << placed.left() << " " << placed.right();
    }
    PageReport blank(QPageSize::A4);
    EXPECT_TRUE(blank.placement(0, QSizeF(210, 297), QMarginsF(5, 5, 5, 5)).isIdentity());
}

TEST(PrintLayout, APrinterBorderMovesTheDrawingAndReducesOnlyWhatDoesNotFit) {
    // A driver whose border differs side to side: left 3, top 12, right 9, bottom 5 mm; the drawing keeps
    // the allowance for the driver's paper further off each.
    const QMarginsF border(3, 12, 9, 5);
    const double a = kPaperAllowanceMm;
    const QRectF printable = QRectF(0, 0, 210, 297).marginsRemoved(border + a);
    struct Case {
        const char* name;
        QRectF box;     // millimetres on an A4 sheet; its 0.3 mm line reaches 0.15 mm past it
        double scale;   // the same both ways
        QPointF inkAt;  // where the line's outer edge goes
    };
    const Case cases[] = {
        {"clear of the border: where the preview shows it", QRectF(15, 15, 180, 260), 1.0, QPointF(14.85, 14.85)},
        {"in the top border, room below: moved down, same size", QRectF(20, 6, 150, 200), 1.0, QPointF(19.85, 12 + a)},
        {"in the right border, room on the left: moved left", QRectF(30, 30, 175, 100), 1.0,
         QPointF(201 - a - 175.3, 29.85)},
        {"the preview's margin in the top border: moved down", QRectF(5, 5, 100, 100), 1.0, QPointF(5, 12 + a)},
        {"taller than the printable area: reduced alike both ways, its left side (clear) where it was",
         QRectF(20, 6, 150, 285), (280 - 2 * a) / 285.3, QPointF(19.85, 12 + a)},
        {"wider than the printable area: reduced, its top (clear) where it was", QRectF(6, 20, 198, 180),
         (198 - 2 * a) / 198.3, QPointF(3 + a, 19.85)},
        {"wider and taller: the smaller factor", QRectF(5, 5, 200, 287), (280 - 2 * a) / 287.3, QPointF(5, 12 + a)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageReport report(QPageSize::A4);
        report.setMargins(0);
        report.band(297).box(c.box.left(), c.box.top(), c.box.width(), c.box.height(), 0.3);
        const QTransform t = report.printerPlacement(0, QSizeF(210, 297), border);
        EXPECT_NEAR(t.m11(), c.scale, 0.0005);
        EXPECT_NEAR(t.m22(), c.scale, 0.0005);
        const QRectF ink = t.mapRect(report.markBox(0));
        EXPECT_TRUE(printable.adjusted(-0.01, -0.01, 0.01, 0.01).contains(ink))
            << ink.left() << " " << ink.top() << " " << ink.right() << " " << ink.bottom();
        EXPECT_NEAR(ink.left(), c.inkAt.x(), 0.01);
        EXPECT_NEAR(ink.top(), c.inkAt.y(), 0.01);
    }
}

TEST(PrintLayout, PrinterPreviewAndPdfKeepTheDrawingOffTheEdge) {
    // A transcript-like border 3.3 mm from the edges: on paper, in the preview and in the PDF it
    // lies inside 5 mm; a form laid out inside its margins is printed exactly where it was laid out.
    const PageReport border = BorderedSheet(3.3);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("moldura.pdf")));
    ASSERT_TRUE(border.print(printer));
    const QRectF printed = DarkBox(PdfPage(printer.outputFileName(), 100));
    ASSERT_FALSE(printed.isNull());
    EXPECT_GE(printed.left(), 4.8);
    EXPECT_GE(printed.top(), 4.8);
    EXPECT_LE(printed.right(), 205.2);
    EXPECT_LE(printed.bottom(), 292.2);
    EXPECT_LT(printed.left(), 5.6);  // reduced to the margin, not shrunk further

    const QRectF previewed = DarkBox(border.renderPrintable(0, 100));
    EXPECT_NEAR(previewed.left(), printed.left(), 0.6);
    EXPECT_NEAR(previewed.right(), printed.right(), 0.6);
    ASSERT_TRUE(border.writePdf(dir.filePath(QStringLiteral("salvo.pdf"))));
    const QRectF saved = DarkBox(PdfPage(dir.filePath(QStringLiteral("salvo.pdf")), 100));
    EXPECT_NEAR(saved.left(), printed.left(), 0.6);
    EXPECT_NEAR(saved.bottom(), printed.bottom(), 0.6);

    const TextPage leaf = FormLeaf();
    QPrinter form(QPrinter::HighResolution);
    form.setOutputFormat(QPrinter::PdfFormat);
    form.setOutputFileName(dir.filePath(QStringLiteral("folha.pdf")));
    ASSERT_TRUE(leaf.print(form));
    const QRectF asLaidOut = DarkBox(leaf.renderPage(0, 100));
    const QRectF onPaper = DarkBox(PdfPage(form.outputFileName(), 100));
    EXPECT_NEAR(onPaper.left(), asLaidOut.left(), 0.6);
    EXPECT_NEAR(onPaper.top(), asLaidOut.top(), 0.6);
    EXPECT_NEAR(onPaper.right(), asLaidOut.right(), 0.6);
}

TEST(PrintLayout, TheQuestionNamesBothPapers) {
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF());
    const QPageLayout a4Landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF());
    const QPageLayout leaf = FormLeaf().pageLayout(0);
    EXPECT_EQ(PaperQuestion(a5, a4Landscape),
              QStringLiteral("O documento é A5 e a impressora está configurada para A4. Imprimir assim mesmo?"));
    EXPECT_EQ(PaperQuestion(a5, letter),
              QStringLiteral("O documento é A5 e a impressora está configurada para Carta. Imprimir assim mesmo?"));
    EXPECT_EQ(PaperQuestion(a4, a4Landscape), QStringLiteral("O documento é A4 retrato e a impressora está "
                                                             "configurada para A4 paisagem. Imprimir assim mesmo?"));
    EXPECT_EQ(PaperQuestion(leaf, a4), QStringLiteral("O documento é um formulário de 223 x 122 mm e a impressora "
                                                      "está configurada para A4. Imprimir assim mesmo?"));
    EXPECT_EQ(PaperQuestion(a5, a5), QString());
}

TEST_F(CupsQueue, EveryDocumentGoesOutOnItsOwnPaperAfterThePrintDialog) {
    // The queue proposes A4; the clerk accepts the dialog as it comes.
    const PageReport card = A5Card();
    const TextPage leaf = FormLeaf();
    const PageReport list = A4List();
    const QList<const Document*> documents = {&card, &leaf, &list};
    for (const Document* document : documents) {
        SCOPED_TRACE(document->title().toStdString());
        RecordingSpool spool;
        PreviewDialog preview(*document);
        const int before = int(heldJobs(QStringLiteral("PDF")).count(document->title()));
        const int answered = WithModals(
            [&] {
                QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
            },
            {AcceptPrintDialog});
        ASSERT_EQ(answered, 1);
        ASSERT_EQ(spool.layouts.size(), 1);
        ExpectSheet(spool.layouts.first(), document->pageLayout(0), "at the paint engine");
        EXPECT_EQ(heldJobs(QStringLiteral("PDF")).count(document->title()), before + 1);
    }
}

TEST_F(CupsQueue, AnotherPaperChosenInTheDialogBringsTheQuestion) {
    const PageReport card = A5Card();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        RecordingSpool spool;
        QPrinter printer(QPrinter::HighResolution);
        card.setUpPrinter(printer);
        printer.setPrinterName(QStringLiteral("PDF"));
        printer.setPageSize(QPageSize(QPageSize::Letter));  // what the user picked in the dialog
        Recorded user;
        user.answer = yes;
        const int before = int(heldJobs(QStringLiteral("PDF")).size());
        EXPECT_EQ(SendToPrinter(card, printer, user.prompts()), yes);
        EXPECT_EQ(user.asked, QStringList({QStringLiteral(
                                  "O documento é A5 e a impressora está configurada para Carta. Imprimir assim mesmo?")}));
        EXPECT_TRUE(user.warned.isEmpty()) << user.warned.join(' ').toStdString();
        EXPECT_EQ(heldJobs(QStringLiteral("PDF")).size(), before + (yes ? 1 : 0));
        ASSERT_EQ(spool.layouts.size(), yes ? 1 : 0);
        if (yes)
            ExpectSheet(spool.layouts.first(), QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, {}),
                        "on the chosen paper");
    }
}

TEST_F(CupsQueue, AJobThePrintSystemDidNotTakeIsReportedAndNotCountedAsPrinted) {
    ASSERT_TRUE(addQueue(QStringLiteral("Secretaria")));
    struct Case {
        const char* name;
        QString printer;
        std::function<void()> before;  // after the print dialog, before the job
        bool skipCheck;
        QString message;
    };
    const QList<Case> cases = {
        {"accepting", QStringLiteral("PDF"), [] {}, false, QString()},
        {"not accepting jobs", QStringLiteral("PDF"), [] { admin(IPP_OP_CUPS_REJECT_JOBS, QStringLiteral("PDF")); },
         false, QStringLiteral("A impressora PDF não está aceitando trabalhos: o documento não foi impresso.")},
        {"stopped by the administrator", QStringLiteral("PDF"),
         [] { admin(IPP_OP_PAUSE_PRINTER, QStringLiteral("PDF")); }, false,
         QStringLiteral("A impressora PDF está parada: o documento não foi impresso.")},
        {"stops taking jobs while the pages are painted", QStringLiteral("PDF"),
         [] { admin(IPP_OP_CUPS_REJECT_JOBS, QStringLiteral("PDF")); }, true,
         QStringLiteral("A impressora PDF não está aceitando trabalhos: o documento não foi impresso.")},
        {"removed while the dialog was open", QStringLiteral("Secretaria"),
         [] { admin(IPP_OP_CUPS_DELETE_PRINTER, QStringLiteral("Secretaria")); }, false,
         QStringLiteral("A impressora Secretaria não foi encontrada: o documento não foi impresso.")},
    };
    const PageReport list = A4List();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSpool spool;
        spool.skipCheck = c.skipCheck;
        QPrinter printer(QPrinter::HighResolution);
        list.setUpPrinter(printer);
        printer.setPrinterName(c.printer);
        ASSERT_EQ(printer.printerName(), c.printer);
        const int before = int(heldJobs(QStringLiteral("PDF")).size());
        c.before();
        Recorded user;
        EXPECT_EQ(SendToPrinter(list, printer, user.prompts()), c.message.isEmpty());
        EXPECT_EQ(user.warned, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(heldJobs(QStringLiteral("PDF")).size(), before + (c.message.isEmpty() ? 1 : 0));
        admin(IPP_OP_CUPS_ACCEPT_JOBS, QStringLiteral("PDF"));
        admin(IPP_OP_RESUME_PRINTER, QStringLiteral("PDF"));
    }
}

TEST_F(CupsQueue, TheDriverSaysWhichWayALandscapePageIsTurned) {
    // The cups-pdf driver turns a landscape page anticlockwise; the test scheduler has one that says the
    // other way; a raw queue has no driver (and no border).
    ASSERT_TRUE(addQueue(QStringLiteral("Balcao")));
    const struct {
        const char* printer;
        LandscapeTurn turn;
    } cases[] = {
        {"PDF", LandscapeTurn::Plus90},
        {"PDF-Margens", LandscapeTurn::Plus90},
        {"PDF-Margens-Menos90", LandscapeTurn::Minus90},
        {"PDF-Margens-Menos90/segunda via", LandscapeTurn::Minus90},  // an instance of the queue
        {"Balcao", LandscapeTurn::None},
        {"Inexistente", LandscapeTurn::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        EXPECT_EQ(PrintSpool::platform().landscapeTurn(QString::fromUtf8(c.printer)), c.turn);
    }
    admin(IPP_OP_CUPS_DELETE_PRINTER, QStringLiteral("Balcao"));
}

// A run tells how many pages it placed by their marks measured against the printer's border: every page
// of a document on a printer that has a border, none on a printer without one, none of a page that
// leaves no mark (there is nothing to measure).
TEST_F(CupsQueue, ARunCountsThePagesPlacedByTheirMarksAgainstTheBorder) {
    PageReport blank(QPageSize::A4);
    blank.setTitle(QStringLiteral("Em branco"));
    const TextPage listing = LongListing(3);
    struct Case {
        const char* what;
        const Document* document;
        const char* queue;
        int placed;
    };
    const Case cases[] = {
        {"a listing on a printer with a border", &listing, "PDF-Margens", 3},
        {"a listing on a printer without a border", &listing, "PDF", 0},
        {"a blank page on a printer with a border", &blank, "PDF-Margens", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer(QPrinter::HighResolution);
        c.document->setUpPrinter(printer);
        printer.setPrinterName(QString::fromLatin1(c.queue));
        ASSERT_EQ(printer.printerName(), QString::fromLatin1(c.queue));
        PrintRun run;
        ASSERT_TRUE(c.document->print(printer, Document::Paper::Own, {}, &run));
        EXPECT_EQ(run.pages, c.document->pageCount());
        EXPECT_EQ(run.againstBorder, c.placed);
    }
}

TEST_F(CupsQueue, ThePreviewSaysWhenThePrinterRefusedTheJob) {
    const PageReport card = A5Card();
    PreviewDialog preview(card);
    ASSERT_TRUE(admin(IPP_OP_CUPS_REJECT_JOBS, QStringLiteral("PDF")));
    const qsizetype before = heldJobs(QStringLiteral("PDF")).count(card.title());
    QString shown;
    const int answered = WithModals(
        [&] { QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton); },
        {AcceptPrintDialog, [&](QWidget* modal) {
             auto* box = qobject_cast<QMessageBox*>(modal);
             ASSERT_NE(box, nullptr) << modal->metaObject()->className();
             shown = box->windowTitle() + QStringLiteral(": ") + box->text();
             QTest::keyClick(box, Qt::Key_Return);
         }});
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(shown, QStringLiteral("Atenção: A impressora PDF não está aceitando trabalhos: o documento não foi impresso."));
    EXPECT_EQ(heldJobs(QStringLiteral("PDF")).count(card.title()), before);
}

TEST_F(CupsQueue, ALongPrintoutShowsItsProgressAndTheWindowRefusesASecondPrintAndClosingMeanwhile) {
    const TextPage listing = LongListing(80);
    ASSERT_EQ(listing.pageCount(), 80);
    PreviewDialog preview(listing);
    preview.show();
    auto* bar = preview.findChild<QProgressBar*>(QStringLiteral("pbImpressao"));
    auto* print = preview.findChild<QPushButton*>(QStringLiteral("btnImprimir"));
    const qsizetype before = heldJobs(QStringLiteral("PDF")).count(listing.title());
    // Keys go where the window's focus is.
    auto keysTo = [&preview]() -> QWidget* { return preview.focusWidget() ? preview.focusWidget() : &preview; };

    // Halfway through the job the clerk presses Esc, clicks "Imprimir" and presses Enter, and the window
    // system asks the window to close; and the program itself asks for a PDF, a second print and the
    // window's closing, as a command or a timer may while the job runs: "Imprimir" disabled stops no
    // caller, the window's own refusal does.
    struct Seen {
        bool progress = false;
        int value = 0;
        int maximum = 0;
        QString text;
        bool stillOpen = false;
        bool pdf = true;
        bool secondPrint = true;
    } meanwhile;
    QTimer clerk;
    clerk.setInterval(5);
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        if (meanwhile.progress || !bar || !bar->isVisible() || bar->value() <= 0 || bar->value() >= bar->maximum())
            return;
        meanwhile = {true, bar->value(), bar->maximum(), bar->text(), false, true, true};
        QTest::keyClick(keysTo(), Qt::Key_Escape);
        QTest::mouseClick(print, Qt::LeftButton);
        QTest::keyClick(keysTo(), Qt::Key_Return);
        QCloseEvent close;
        QApplication::sendEvent(&preview, &close);
        meanwhile.pdf = preview.savePdf();
        meanwhile.secondPrint = preview.printDocument();
        preview.reject();
        preview.close();
        meanwhile.stillOpen = preview.isVisible();
    });
    clerk.start();
    const int answered = WithModals([&] { QTest::mouseClick(print, Qt::LeftButton); },
                                    {AcceptPrintDialog, [](QWidget* modal) {
                                         ADD_FAILURE()
                                             << "a second window during the job: " << modal->metaObject()->className();
                                         modal->close();
                                     }});
    clerk.stop();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(meanwhile.progress) << "no progress shown while the job ran";
    EXPECT_EQ(meanwhile.maximum, 80);
    EXPECT_EQ(meanwhile.text, QStringLiteral("Enviando à impressora: %1 de 80 páginas").arg(meanwhile.value));
    EXPECT_TRUE(meanwhile.stillOpen);
    EXPECT_FALSE(meanwhile.pdf);
    EXPECT_FALSE(meanwhile.secondPrint);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(heldJobs(QStringLiteral("PDF")).count(listing.title()), before + 1);
    // Once the job is over the bar goes and the window closes again.
    EXPECT_FALSE(bar->isVisible());
    QTest::keyClick(keysTo(), Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

// What the clerk presses while a long job runs reaches the program as the window system hands it over:
// it waits until the program next takes its events. Esc, Alt+F4 (the window system's request to close)
// and a click on "Fechar" given during the job are dropped, not applied when the last page is sent; the
// focus is back on "Imprimir" for a second copy.
TEST_F(CupsQueue, KeysAndClicksGivenDuringALongPrintAreDroppedAndImprimirHasTheFocusAfterIt) {
    const TextPage listing = LongListing(40);
    PreviewDialog preview(listing);
    preview.show();
    QApplication::setActiveWindow(&preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    auto* print = preview.findChild<QPushButton*>(QStringLiteral("btnImprimir"));
    auto* close = preview.findChild<QPushButton*>(QStringLiteral("btnFechar"));
    auto* bar = preview.findChild<QProgressBar*>(QStringLiteral("pbImpressao"));
    print->setFocus();
    const qsizetype before = heldJobs(QStringLiteral("PDF")).count(listing.title());

    bool pressed = false;
    QTimer clerk;
    clerk.setInterval(5);
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        if (pressed || !bar->isVisible() || bar->value() <= 0 || bar->value() >= bar->maximum()) return;
        pressed = true;
        QueueKey(&preview, Qt::Key_Escape);
        QueueKey(&preview, Qt::Key_F4, Qt::AltModifier);
        QueueClose(&preview);  // what Alt+F4 asks of the window manager
        QueueClick(close);
    });
    clerk.start();
    const int answered = WithModals([&] { QTest::keyClick(print, Qt::Key_Return); }, {AcceptPrintDialog});
    clerk.stop();
    ASSERT_EQ(answered, 1);
    ASSERT_TRUE(pressed) << "the job ended before the clerk pressed anything";
    EXPECT_EQ(heldJobs(QStringLiteral("PDF")).count(listing.title()), before + 1);
    // The program takes its events again, as it does once the job is over.
    TakeQueuedInput();
    EXPECT_TRUE(preview.isVisible()) << "a key or click given during the job closed the preview after it";
    EXPECT_EQ(preview.focusWidget(), print);
    // And the window works as before: Esc closes it.
    QTest::keyClick(preview.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(CupsQueue, APrintWithoutThePreviewShowsItsProgressInAWindowOfItsOwn) {
    // As a window of the program prints straight to the default printer (a class's report cards, say).
    QDialog window;
    auto* command = new QPushButton(QStringLiteral("Imprimir boletins"), &window);
    int commands = 0;
    QObject::connect(command, &QPushButton::clicked, [&] { ++commands; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const TextPage listing = LongListing(40);
    QPrinter printer(QPrinter::HighResolution);
    listing.setUpPrinter(printer);
    printer.setPrinterName(QStringLiteral("PDF"));
    auto progressShown = [] {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible())
                if (auto* bar = box->findChild<QProgressBar*>()) texts << bar->text();
        return texts;
    };
    // While the progress shows, the clerk clicks the window's command again, presses Esc and asks the
    // window system to close the window: all of it dropped, none applied once the job is over.
    QStringList seen;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QStringList shown = progressShown();
        if (!shown.isEmpty() && seen.isEmpty()) {
            QueueClick(command);
            QueueKey(&window, Qt::Key_Escape);
            QueueClose(&window);
        }
        seen << shown;
    });
    watch.start();
    Recorded user;
    PrintPrompts prompts = BoxPrompts(&window);
    prompts.ask = user.prompts().ask;
    prompts.warn = user.prompts().warn;
    EXPECT_TRUE(SendToPrinter(listing, printer, prompts));
    watch.stop();
    EXPECT_TRUE(user.asked.isEmpty() && user.warned.isEmpty()) << (user.asked + user.warned).join(' ').toStdString();
    ASSERT_FALSE(seen.isEmpty()) << "no progress shown while the job ran";
    static const QRegularExpression text(QStringLiteral("^Enviando à impressora: (\\d+) de 40 páginas$"));
    for (const QString& t : seen) EXPECT_TRUE(text.match(t).hasMatch()) << t.toStdString();
    EXPECT_TRUE(progressShown().isEmpty()) << "the progress stays after the job";
    TakeQueuedInput();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(commands, 0);
}
