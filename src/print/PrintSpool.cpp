#include "print/PrintSpool.h"

#include <QPrinter>

#ifdef TESSALY_WITH_CUPS
#include <cups/cups.h>
// The driver's description (PPD) is the one place CUPS keeps which way a landscape page is turned;
// its reading functions are marked deprecated, but CUPS and Qt still read the drivers through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <unistd.h>
#endif

namespace tessaly::print {

QString PrinterNotFound(const QString& printer) {
    return QStringLiteral("A impressora %1 não foi encontrada: o documento não foi impresso.").arg(printer);
}

QString PrinterNotAccepting(const QString& printer) {
    return QStringLiteral("A impressora %1 não está aceitando trabalhos: o documento não foi impresso.").arg(printer);
}

QString PrinterStopped(const QString& printer) {
    return QStringLiteral("A impressora %1 está parada: o documento não foi impresso.").arg(printer);
}

QString PrinterRefusedJob(const QString& printer) {
    return QStringLiteral("A impressora %1 não recebeu o documento: o documento não foi impresso.").arg(printer);
}

QString PrintSystemSilent(const QString& printer) {
    return QStringLiteral("O sistema de impressão não respondeu: o documento não foi impresso na impressora %1.")
        .arg(printer);
}

namespace {

// Where nothing is known about the printers: a painted job counts as delivered.
class NoSpool : public PrintSpool {
public:
    QString refusal(const QString&) override { return {}; }
    void starting(const QPrinter&) override {}
    QString delivered(const QPrinter&) override { return {}; }
    LandscapeTurn landscapeTurn(const QString&) override { return LandscapeTurn::None; }
};

#ifdef TESSALY_WITH_CUPS

// Asks the CUPS scheduler (the one the CUPS_SERVER setting names, as Qt does).
class CupsSpool : public PrintSpool {
public:
    QString refusal(const QString& printer) override {
        ipp_t* answer = printerAttributes(printer);
        const ipp_status_t status = cupsLastError();
        QString reason;
        if (!answer || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
            reason = statusReason(status, printer);
        } else {
            ipp_attribute_t* accepting = ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
            ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
            if (accepting && !ippGetBoolean(accepting, 0))
                reason = PrinterNotAccepting(printer);
            else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
                reason = PrinterStopped(printer);
        }
        ippDelete(answer);
        return reason;
    }

    void starting(const QPrinter& printer) override { lastJobBefore_ = newestJob(printer.printerName()); }

    QString delivered(const QPrinter& printer) override {
        const QString name = printer.printerName();
        // Qt's engine sends the job as the last request of this thread and drops the answer;
        // the status it left is the scheduler's word on it. Read before anything else asks.
        const ipp_status_t status = cupsLastError();
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return statusReason(status, name);
        // And the job must be there: one of ours on that printer, newer than any before.
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        addPrinterUri(request, name, "/printers/%s");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", lastJobBefore_ + 1);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
        ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        const ipp_status_t lookup = cupsLastError();
        const bool answered = answer != nullptr;
        bool found = false;
        for (ipp_attribute_t* a = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER); a && !found;
             a = ippFindNextAttribute(answer, "job-id", IPP_TAG_INTEGER))
            found = ippGetInteger(a, 0) > lastJobBefore_;
        ippDelete(answer);
        if (found) return {};
        if (!answered || lookup > IPP_STATUS_OK_EVENTS_COMPLETE) return statusReason(lookup, name);
        return PrinterRefusedJob(name);
    }

    // Qt reports the border of a CUPS queue from its PPD as the paper stands, in either orientation.
    // The PPD's *LandscapeOrientation says which way the filters turn a landscape page: Plus90, or
    // Minus90, which CUPS also takes for Any and for a PPD that does not say. A queue without a PPD
    // (raw) has no border either: None.
    LandscapeTurn landscapeTurn(const QString& printer) override {
        // The queue's name without the instance (printer/instance), as Qt sends the job.
        const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
        if (queue.isEmpty()) return LandscapeTurn::None;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        time_t modified = 0;
        char path[1024] = "";
        const http_status_t got = cupsGetPPD3(CUPS_HTTP_DEFAULT, queue.constData(), &modified, path, sizeof path);
        if (got != HTTP_STATUS_OK) {
            if (path[0]) unlink(path);
            return LandscapeTurn::None;
        }
        ppd_file_t* ppd = ppdOpenFile(path);
        unlink(path);  // a copy (or a link to the scheduler's own) made for this call
        if (!ppd) return LandscapeTurn::None;
        const int landscape = ppd->landscape;
        ppdClose(ppd);
#pragma GCC diagnostic pop
        return landscape < 0 ? LandscapeTurn::Minus90 : LandscapeTurn::Plus90;
    }

private:
    static void addPrinterUri(ipp_t* request, const QString& printer, const char* resource) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), resource,
                         printer.toUtf8().constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    }

    // The printer's (or class's) acceptance and state; nullptr when the scheduler did not answer.
    static ipp_t* printerAttributes(const QString& printer) {
        static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state"};
        ipp_t* answer = nullptr;
        for (const char* resource : {"/printers/%s", "/classes/%s"}) {
            ippDelete(answer);
            ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
            addPrinterUri(request, printer, resource);
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
            answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
            if (cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) break;
        }
        return answer;
    }

    // The newest job id the printer has seen (pending, held, printing or in its history); 0 when none.
    static int newestJob(const QString& printer) {
        int newest = 0;
        for (const char* which : {"not-completed", "completed"}) {
            ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
            addPrinterUri(request, printer, "/printers/%s");
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
            // The history comes newest first; the jobs still to print oldest first, all of them.
            if (qstrcmp(which, "completed") == 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", 1);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
            ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
            for (ipp_attribute_t* a = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER); a;
                 a = ippFindNextAttribute(answer, "job-id", IPP_TAG_INTEGER))
                newest = qMax(newest, ippGetInteger(a, 0));
            ippDelete(answer);
        }
        return newest;
    }

    static QString statusReason(ipp_status_t status, const QString& printer) {
        switch (status) {
            case IPP_STATUS_ERROR_NOT_FOUND:
                return PrinterNotFound(printer);
            case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
                return PrinterNotAccepting(printer);
            case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
            case IPP_STATUS_ERROR_TIMEOUT:
                return PrintSystemSilent(printer);
            default:
                return PrinterRefusedJob(printer);
        }
    }

    int lastJobBefore_ = 0;
};

#endif

PrintSpool*& InstalledSpool() {
    static PrintSpool* spool = nullptr;
    return spool;
}

}  // namespace

PrintSpool& PrintSpool::platform() {
#ifdef TESSALY_WITH_CUPS
    static CupsSpool spool;
#else
    static NoSpool spool;
#endif
    return spool;
}

PrintSpool& PrintSpool::current() {
    PrintSpool* spool = InstalledSpool();
    return spool ? *spool : platform();
}

PrintSpool* PrintSpool::install(PrintSpool* spool) {
    PrintSpool* previous = InstalledSpool();
    InstalledSpool() = spool;
    return previous;
}

}  // namespace tessaly::print
