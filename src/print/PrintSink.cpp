/*
 * Routes finished printouts, files and charts to the sink in force: an installed one if any,
 * otherwise a static PreviewPrintSink made on first use. Preview and PrintDirect call that sink
 * and then queue a zero-delay timer, so freed memory goes back only once control returns to the
 * event loop. PreviewPrintSink opens modal windows, or on the offscreen platform warns and shows
 * nothing. CapturePrintSink installs itself when built and records each call as an Entry holding a
 * cloned document or a drawn chart.
 */
#include "print/PrintSink.h"

#include "core/Memory.h"
#include "core/UserPrompts.h"
#include "print/ChartWindow.h"
#include "print/PreviewDialog.h"
#include "print/PrintJob.h"

#include <QApplication>
#include <QChart>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QUrl>

namespace tessaly::print {

namespace {

// Returned by reference so that install writes the very pointer current reads.
PrintSink*& InstalledSink() {
    static PrintSink* sink = nullptr;
    return sink;
}

// On the offscreen platform (tests) nobody can close a modal window: the program's sink
// refuses to show one there instead of hanging; tests install a CapturePrintSink.
bool NoScreen(const char* what) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) return false;
    qWarning("tessaly::print: %s on the offscreen platform without a CapturePrintSink; nothing shown", what);
    return true;
}

PreviewPrintSink& DefaultSink() {
    static PreviewPrintSink sink;
    return sink;
}

}  // namespace

PrintSink& PrintSink::current() {
    PrintSink* sink = InstalledSink();
    return sink ? *sink : DefaultSink();
}

PrintSink* PrintSink::install(PrintSink* sink) {
    PrintSink* previous = InstalledSink();
    InstalledSink() = sink;
    return previous;
}

namespace {

// A long printout's pages are many small blocks, freed when the caller lets go of the document, which
// the C library would keep for the program: they are handed back once the printout is over and control
// is back in the event loop, by when the document is gone.
void ReturnMemoryOfPrintout() {
    // With no application object no timer is queued, and the freed blocks stay with the C library.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { ReturnFreedMemory(); });
}

}  // namespace

void Preview(const Document& document) {
    PrintSink::current().preview(document);
    // For the program's sink this runs after the modal preview has closed, since exec blocks until
    // then.
    ReturnMemoryOfPrintout();
}

bool PrintDirect(const Document& document) {
    const bool printed = PrintSink::current().print(document);
    ReturnMemoryOfPrintout();
    return printed;
}

void OpenFile(const QString& path) { PrintSink::current().openFile(path); }

void ShowChart(QChart* chart, const QString& title) { PrintSink::current().showChart(chart, title); }

// --- Program

void PreviewPrintSink::preview(const Document& document) {
    if (NoScreen("preview")) return;
    PreviewDialog dialog(document, QApplication::activeWindow());
    dialog.exec();
}

bool PreviewPrintSink::print(const Document& document) {
    if (NoScreen("print")) return false;
    QPrinter printer(QPrinter::HighResolution);
    document.setUpPrinter(printer);
    // The printer dialog appears only when the system has no default printer, offering pages 1 to
    // the page count; a false answer there ends the print with nothing sent.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        if (!ChoosePrinter(printer, 1, document.pageCount(), QApplication::activeWindow())) return false;
    }
    // With a null parent, the progress box sits over the active modal window, or else the active
    // window.
    return SendToPrinter(document, printer, BoxPrompts(nullptr));
}

void PreviewPrintSink::openFile(const QString& path) {
    if (NoScreen("open file")) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void PreviewPrintSink::showChart(QChart* chart, const QString& title) {
    if (NoScreen("chart")) {
        // The sink owns the chart, so it is deleted even when nothing is shown.
        delete chart;
        return;
    }
    ChartWindow window(chart, title, QApplication::activeWindow());
    window.exec();
}

// --- Tests

CapturePrintSink::CapturePrintSink() { previous_ = PrintSink::install(this); }

CapturePrintSink::~CapturePrintSink() {
    // Restores only while this capture is still the one installed; a sink installed after it stays
    // in force.
    if (&PrintSink::current() == this) PrintSink::install(previous_);
}

const Document* CapturePrintSink::last() const {
    // Walks back from the newest entry past OpenedFile and Chart entries, which hold no document:
    // for entries Printed then Chart, the Printed copy is returned.
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it)
        if (it->document) return it->document.get();
    return nullptr;
}

QString CapturePrintSink::lastText() const {
    const Document* document = last();
    return document ? document->dumpText() : QString();
}

void CapturePrintSink::record(Kind kind, const Document& document) {
    Entry entry;
    entry.kind = kind;
    // A clone, so the entry stays readable after the caller's document is gone.
    entry.document = document.clone();
    entry.title = document.title();
    entries_.append(entry);
}

void CapturePrintSink::preview(const Document& document) { record(Previewed, document); }

bool CapturePrintSink::print(const Document& document) {
    record(Printed, document);
    return printResult_;
}

void CapturePrintSink::openFile(const QString& path) {
    Entry entry;
    entry.kind = OpenedFile;
    entry.path = path;
    entries_.append(entry);
}

void CapturePrintSink::showChart(QChart* chart, const QString& title) {
    Entry entry;
    entry.kind = Chart;
    entry.title = title;
    if (chart) {
        // Drawn before the delete below, since the entry keeps only this picture.
        entry.chart = ChartPicture(chart, QSizeF(160, 100), 96);
        delete chart;
    }
    entries_.append(entry);
}

}  // namespace tessaly::print
