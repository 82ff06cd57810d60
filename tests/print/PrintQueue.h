#pragma once

// The test print system: the CUPS scheduler that scripts/test starts in its scratch folder, its held
// jobs, the pictures of printed pages, and the modal windows a print run opens.

#include "ui/BaseWindow.h"

#include <QApplication>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <functional>

namespace tessaly::test {

// The box of a picture's pixels darker than `below` (grey level, 0-255), in millimetres: by default
// the dark ones; 255 counts every mark, however faint.
inline QRectF DarkBox(const QImage& image, int below = 160) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(row[x]) < below) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    }
    if (right < 0) return {};
    const double mm = 1000.0 / image.dotsPerMeterX();
    return QRectF(QPointF(left * mm, top * mm), QPointF((right + 1) * mm, (bottom + 1) * mm));
}

// Page `page` (from 1) of a PDF as a picture at `dpi` (poppler's pdftoppm, which turns a page as the PDF
// says); a null picture when it cannot be read.
inline QImage PdfPage(const QString& pdf, int dpi, int page = 1) {
    QProcess p;
    const QString prefix = pdf + QStringLiteral(".page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QImage image(prefix + QStringLiteral(".png"));
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// The CUPS scheduler that scripts/test starts in its scratch folder (queue "PDF", jobs held).
class CupsQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's boxes and dialogs (the print dialog among them), as its application object sets them.
        ui::ApplyApplicationLook();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("TESSALY_TEST_CUPS"))
            << "scripts/test starts a CUPS scheduler and names its socket in TESSALY_TEST_CUPS";
        ASSERT_EQ(qgetenv("CUPS_SERVER"), qgetenv("TESSALY_TEST_CUPS"));
        ASSERT_TRUE(admin(IPP_OP_CUPS_ACCEPT_JOBS, "PDF"));
        ASSERT_TRUE(admin(IPP_OP_RESUME_PRINTER, "PDF"));
    }
    void TearDown() override {
        admin(IPP_OP_CUPS_ACCEPT_JOBS, "PDF");
        admin(IPP_OP_RESUME_PRINTER, "PDF");
    }

    static void printerUri(ipp_t* request, const QString& printer) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         printer.toUtf8().constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    }
    static bool send(ipp_t* request, const char* resource) {
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, resource));
        return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }
    static bool admin(ipp_op_t operation, const QString& printer) {
        ipp_t* request = ippNewRequest(operation);
        printerUri(request, printer);
        return send(request, "/admin/");
    }
    // A queue of its own (raw, cups-pdf device) that a test may take away.
    static bool addQueue(const QString& printer) {
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        printerUri(request, printer);
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "cups-pdf:/");
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        return send(request, "/admin/");
    }
    // Names of the jobs waiting in `printer` (the test queue holds every job).
    static QStringList heldJobs(const QString& printer) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        printerUri(request, printer);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-name");
        ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        QStringList names;
        for (ipp_attribute_t* a = ippFindAttribute(answer, "job-name", IPP_TAG_NAME); a;
             a = ippFindNextAttribute(answer, "job-name", IPP_TAG_NAME))
            names.append(QString::fromUtf8(ippGetString(a, 0, nullptr)));
        ippDelete(answer);
        return names;
    }
};

// Answers, in turn, the modal windows that `action` opens; returns how many were answered.
inline int WithModals(const std::function<void()>& action, QList<std::function<void(QWidget*)>> steps) {
    int answered = 0;
    QList<QPointer<QWidget>> seen;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || answered >= steps.size()) return;
        for (const QPointer<QWidget>& w : seen)
            if (w == modal) return;
        seen.append(modal);
        steps[answered++](modal);
    });
    timer.start();
    action();
    timer.stop();
    return answered;
}

}  // namespace tessaly::test
