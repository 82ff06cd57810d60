/*
 * Tests the print sink, which routes previews, direct prints, file openings and charts. A
 * CapturePrintSink becomes the current sink for its lifetime. While it is current, it records each
 * request as an entry holding the kind, the title, its own copy of the document, a chart picture
 * or a path. When it goes out of scope, the sink that was current before is restored. Without a
 * capture, the program's sink must return at once instead of opening a modal window offscreen. The
 * same helpers also drive ChartWindow's print button and PreviewDialog's paging, zoom, PDF saving
 * and Enter key.
 */
#include "PdfTools.h"
#include "print/ChartWindow.h"
#include "print/PageReport.h"
#include "print/PreviewDialog.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "support/ModalKeys.h"
#include "ui/BaseWindow.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly::print;

namespace {

// The 27 numbered body lines fill exactly the three pages the tests check. The header lambda runs
// for each page with that page's number, and the "&page&" placeholder is left for the page to fill
// with the total, giving "Página 3 de 3" on the last page.
TextPage ThreePages() {
    TextPage page(10, 40);
    page.setTitle(QStringLiteral("Relação"));
    page.setPageHeader([](TextPage& p) { p.text(1, 1, QStringLiteral("Página %1 de &page&").arg(p.pageNumber())); });
    page.setBody(2, 10);
    for (int i = 0; i < 27; ++i) page.text(page.nextLine(), 1, QString::number(i));
    return page;
}

// Returns an unparented chart with one three-value bar set; every caller here hands it straight to
// ShowChart or ChartWindow.
QChart* GradesChart() {
    auto* set = new QBarSet(QStringLiteral("Média"));
    *set << 7.5 << 8.2 << 6.9;
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("Médias por bimestre"));
    chart->createDefaultAxes();
    return chart;
}

// Samples every second pixel in each direction, so a fully dark 100 × 100 image counts 2500; the
// thresholds in the tests are on this sampled count.
int NonWhite(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

}  // namespace

// The capture is scoped in braces so that its destructor runs before the last check, which proves
// the earlier sink came back.
TEST(PrintSink, CaptureRecordsCopiesAndRestoresThePreviousSink) {
    PrintSink* before = &PrintSink::current();
    {
        CapturePrintSink capture;
        EXPECT_EQ(&PrintSink::current(), &capture);
        {
            TextPage page = ThreePages();
            // The page is destroyed at the closing brace below, so the later checks on entry 0
            // only pass if the capture stored a copy.
            Preview(page);
        }  // the capture keeps its own copy
        PageReport report;
        report.setTitle(QStringLiteral("Boletim"));
        report.band(10).text(0, 0, 50, 10, QStringLiteral("Olá"));
        // Makes the capture answer the next print with false, so PrintDirect is checked to pass
        // that result through.
        capture.setPrintResult(false);
        EXPECT_FALSE(PrintDirect(report));
        OpenFile(QStringLiteral("/tmp/alunos.xlsx"));

        ASSERT_EQ(capture.count(), 3);
        EXPECT_EQ(capture.entries().at(0).kind, CapturePrintSink::Previewed);
        EXPECT_EQ(capture.entries().at(0).title, QStringLiteral("Relação"));
        // Entries hold the document through its base type, and dynamic_cast confirms that the
        // stored object is still a TextPage.
        const auto* page = dynamic_cast<const TextPage*>(capture.entries().at(0).document.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageCount(), 3);
        EXPECT_EQ(page->pageText(2).at(0), QStringLiteral("Página 3 de 3"));
        EXPECT_EQ(capture.entries().at(1).kind, CapturePrintSink::Printed);
        // lastAs looks at the newest entry that has a document, the PageReport, and yields null
        // when the requested type does not match.
        ASSERT_NE(capture.lastAs<PageReport>(), nullptr);
        EXPECT_EQ(capture.lastAs<TextPage>(), nullptr);
        EXPECT_TRUE(capture.lastText().contains(QStringLiteral("Olá")));
        EXPECT_EQ(capture.entries().at(2).kind, CapturePrintSink::OpenedFile);
        EXPECT_EQ(capture.entries().at(2).path, QStringLiteral("/tmp/alunos.xlsx"));
    }
    EXPECT_EQ(&PrintSink::current(), before);
}

TEST(PrintSink, TheProgramSinkShowsNothingOffscreen) {
    // Without a capture a test must not hang on a modal window.
    const TextPage page = ThreePages();
    Preview(page);
    // The program's sink prints nothing offscreen and reports it with false.
    EXPECT_FALSE(PrintDirect(page));
    ShowChart(GradesChart(), QStringLiteral("Análise"));
}

TEST(PrintSink, ChartsAreCapturedAsPictures) {
    CapturePrintSink capture;
    ShowChart(GradesChart(), QStringLiteral("Análise"));
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.entries().at(0).kind, CapturePrintSink::Chart);
    EXPECT_EQ(capture.entries().at(0).title, QStringLiteral("Análise"));
    // A blank picture would give zero, so more than 500 sampled dark pixels shows that the bars
    // and title were drawn.
    EXPECT_GT(NonWhite(capture.entries().at(0).chart), 500);
}

TEST(ChartWindow, PrintsTheChartOnALandscapePage) {
    CapturePrintSink capture;
    ChartWindow window(GradesChart(), QStringLiteral("Desempenho da turma"));
    ASSERT_NE(window.view()->chart(), nullptr);
    // The window's print button goes through the current sink, so the capture receives the page
    // built for printing.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
    ASSERT_EQ(capture.count(), 1);
    const auto* report = capture.lastAs<PageReport>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->pageCount(), 1);
    // Wider than tall: the chart is laid on a landscape sheet.
    EXPECT_GT(report->sheetSizeMm(0).width(), report->sheetSizeMm(0).height());
    EXPECT_EQ(report->pageTexts(0), QStringList({QStringLiteral("Desempenho da turma")}));
    const ReportItem* picture = nullptr;
    for (const ReportItem& item : report->items(0))
        if (item.kind == ReportItem::Picture) picture = &item;
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(NonWhite(picture->image), 5000);
    // The window's own chart is untouched by the printing.
    EXPECT_EQ(window.chart()->scene(), window.view()->scene());
}

TEST(PreviewDialog, NavigatesPagesAndSavesPdf) {
    const TextPage page = ThreePages();
    PreviewDialog dialog(page);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblPagina"));
    ASSERT_NE(label, nullptr);
    // Pages are counted from 0 in currentPage but from 1 in the label, and "Anterior" is disabled
    // on the first page.
    EXPECT_EQ(label->text(), QStringLiteral("Página 1 de 3"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btnAnterior"))->isEnabled());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnProxima")), Qt::LeftButton);
    EXPECT_EQ(dialog.currentPage(), 1);
    // From page index 1, one PageDown reaches the last page, where "Próxima" is disabled.
    QTest::keyClick(&dialog, Qt::Key_PageDown);
    EXPECT_EQ(label->text(), QStringLiteral("Página 3 de 3"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btnProxima"))->isEnabled());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnPrimeira")), Qt::LeftButton);
    EXPECT_EQ(dialog.currentPage(), 0);
    dialog.setZoom(0);  // page width
    dialog.setZoom(2);
    auto* view = dialog.findChild<QLabel*>(QStringLiteral("lblPaginaVisualizada"));
    ASSERT_NE(view, nullptr);
    // At zoom 2, the rendered page is more than 1000 pixels wide.
    EXPECT_GT(view->pixmap().width(), 1000);
    EXPECT_NE(dialog.findChild<QPushButton*>(QStringLiteral("btnImprimir")), nullptr);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relacao.pdf"));
    ASSERT_TRUE(dialog.savePdfTo(path));
    EXPECT_EQ(tessaly::test::PdfPages(path), 3);
}

// Enter on the focused button presses it, as in every window: the page buttons turn the page, "Salvar
// PDF" and "Imprimir" open their dialogs (left by Esc), "Fechar" closes the preview.
TEST(PreviewDialog, EnterPressesTheFocusedButton) {
    using tessaly::test::ModalKeys;
    using tessaly::test::PressKey;
    // One case per button: which modal it must open, the page left shown and whether the preview
    // stays visible.
    struct Case {
        const char* button;
        std::function<bool(QWidget*)> opens;  // the dialog the button opens; none for the others
        int page;                             // the page shown afterwards
        bool open;                            // the preview still open
    };
    const auto fileDialog = [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; };
    const auto printDialog = [](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; };
    const Case cases[] = {
        {"btnProxima", nullptr, 1, true},
        {"btnSalvarPdf", fileDialog, 0, true},
        {"btnImprimir", printDialog, 0, true},
        {"btnFechar", nullptr, 0, false},
    };
    const TextPage page = ThreePages();
    tessaly::ui::ApplyApplicationLook();  // the program's file dialog for "Salvar PDF"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        PreviewDialog dialog(page);
        dialog.show();
        QWidget* target = dialog.findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(target, nullptr);
        // Tab moves focus through the dialog's widgets; 20 presses is a cap, and the following
        // assert stops the case if the button was never reached.
        for (int tabs = 0; tabs < 20 && dialog.focusWidget() != target; ++tabs) PressKey(&dialog, Qt::Key_Tab);
        ASSERT_EQ(dialog.focusWidget(), target);
        // For buttons that open a dialog, the matching modal gets Escape, so that the nested event
        // loop ends and the Return press below returns.
        ModalKeys modal;
        if (c.opens)
            modal.when(
                c.opens, [](QWidget* opened) { PressKey(opened, Qt::Key_Escape); }, QString::fromLatin1(c.button));
        PressKey(&dialog, Qt::Key_Return);
        modal.expectDone();
        EXPECT_EQ(dialog.currentPage(), c.page);
        EXPECT_EQ(dialog.isVisible(), c.open);
    }
}
