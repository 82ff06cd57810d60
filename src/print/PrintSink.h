#pragma once

#include "print/Document.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class QChart;

namespace tessaly::print {

// Where finished printouts go. The program shows them in the preview window (print and
// PDF from there); tests install a CapturePrintSink and read what was sent.
class PrintSink {
public:
    virtual ~PrintSink() = default;

    // The sink in force: the preview window unless another one is installed.
    static PrintSink& current();
    // Installs a sink (nullptr: back to the preview window); returns the previous one.
    static PrintSink* install(PrintSink* sink);

    // The preview window, from which the user prints or saves a PDF.
    virtual void preview(const Document& document) = 0;
    // Straight to the default printer (the print dialog when there is none). False when nothing
    // was printed: the user was told why (a printer that refused the job, a cancelled dialog).
    virtual bool print(const Document& document) = 0;
    // A file the program wrote (a spreadsheet) opened in its application.
    virtual void openFile(const QString& path) = 0;
    // A chart in a window of its own, with print; takes the chart.
    virtual void showChart(QChart* chart, const QString& title) = 0;
};

// Shortcuts to the current sink. Once the printout is over (back in the event loop), the memory its
// pages took is handed back to the system.
void Preview(const Document& document);
bool PrintDirect(const Document& document);
void OpenFile(const QString& path);
void ShowChart(QChart* chart, const QString& title);

// The program's sink: modal preview window, default printer, desktop file opening.
class PreviewPrintSink : public PrintSink {
public:
    void preview(const Document& document) override;
    bool print(const Document& document) override;
    void openFile(const QString& path) override;
    void showChart(QChart* chart, const QString& title) override;
};

// Records everything sent to it instead of showing it; installs itself while it lives.
//     print::CapturePrintSink capture;
//     window.btnImprimirClick();
//     ASSERT_EQ(capture.count(), 1);
//     EXPECT_EQ(capture.lastAs<print::TextPage>()->pageText(0).at(0), "...");
class CapturePrintSink : public PrintSink {
public:
    enum Kind { Previewed, Printed, OpenedFile, Chart };
    struct Entry {
        Kind kind = Previewed;
        std::shared_ptr<const Document> document;  // a copy taken when it was sent
        QString path;                              // OpenedFile
        QString title;                             // the document's or the chart's title
        QImage chart;                              // Chart: the chart drawn at 160 × 100 mm
    };

    CapturePrintSink();
    ~CapturePrintSink() override;
    CapturePrintSink(const CapturePrintSink&) = delete;
    CapturePrintSink& operator=(const CapturePrintSink&) = delete;

    const QList<Entry>& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    void clear() { entries_.clear(); }
    // The last document previewed or printed; nullptr when none.
    const Document* last() const;
    template <class T>
    const T* lastAs() const {
        return dynamic_cast<const T*>(last());
    }
    // Dump of the last document; empty when none.
    QString lastText() const;
    // What print() answers (a printer that fails: false).
    void setPrintResult(bool ok) { printResult_ = ok; }

    void preview(const Document& document) override;
    bool print(const Document& document) override;
    void openFile(const QString& path) override;
    void showChart(QChart* chart, const QString& title) override;

private:
    void record(Kind kind, const Document& document);

    QList<Entry> entries_;
    PrintSink* previous_ = nullptr;
    bool printResult_ = true;
};

}  // namespace tessaly::print
