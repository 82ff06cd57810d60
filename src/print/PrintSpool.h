#pragma once

#include "print/Document.h"

#include <QString>

class QPrinter;

namespace tessaly::print {

// The print system behind the printers: whether a printer takes jobs now, whether the job just
// painted reached it, and how it turns a landscape page onto the paper. Qt's CUPS engine does not
// report a refused job from QPainter::end(), so where the program is built with CUPS the scheduler
// is asked; elsewhere nothing is known and a job that was painted counts as delivered. Tests
// install their own in front of it.
class PrintSpool {
public:
    virtual ~PrintSpool() = default;

    // The spool in force: the platform's unless another one is installed.
    static PrintSpool& current();
    // Installs a spool (nullptr: back to the platform's); returns the previous one.
    static PrintSpool* install(PrintSpool* spool);
    // The platform's own (CUPS, or the one that knows nothing).
    static PrintSpool& platform();

    // Before a job: empty when `printer` takes jobs now, otherwise why not, in Portuguese,
    // naming the printer ("A impressora PDF não está aceitando trabalhos: o documento não foi impresso.").
    virtual QString refusal(const QString& printer) = 0;
    // Right before the pages are painted on `printer`, set up as it reaches the paint engine.
    virtual void starting(const QPrinter& printer) = 0;
    // After QPainter::end(): empty when the print system received the job, otherwise why not.
    virtual QString delivered(const QPrinter& printer) = 0;
    // Which way the print system turns a landscape page onto the paper of `printer`, as its driver
    // says. Where the border the platform reports for the printer is already the page's own (or
    // nothing is known), None.
    virtual LandscapeTurn landscapeTurn(const QString& printer) = 0;
};

// The messages, one per reason, naming the printer.
QString PrinterNotFound(const QString& printer);
QString PrinterNotAccepting(const QString& printer);
QString PrinterStopped(const QString& printer);
QString PrinterRefusedJob(const QString& printer);
QString PrintSystemSilent(const QString& printer);

}  // namespace tessaly::print
