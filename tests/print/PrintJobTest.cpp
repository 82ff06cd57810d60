#include "PdfTools.h"
#include "cashdesk/CashSession.h"
#include "grades/reportcards/ReportCardText.h"
#include "print/PageReport.h"
#include "print/PreviewDialog.h"
#include "print/PrintJob.h"
#include "print/PrintSpool.h"
#include "print/TextPage.h"
#include "receivables/BookletPrints.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <functional>

using namespace tessaly::print;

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

// A sheet whose border runs `edge` millimetres from every side of an A4 sheet.
PageReport BorderedSheet(double edge) {
    PageReport report(QPageSize::A4);
    report.setMargins(0);
    report.setTitle(QStringLiteral("Moldura"));
    report.band(297).box(edge, edge, 210 - 2 * edge, 297 - 2 * edge, 0.3);
    return report;
}

// The box of a picture's dark pixels, in millimetres.
QRectF DarkBox(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    if (right < 0) return {};
    const double mm = 1000.0 / image.dotsPerMeterX();
    return QRectF(QPointF(left * mm, top * mm), QPointF((right + 1) * mm, (bottom + 1) * mm));
}

QImage PdfPage(const QString& pdf, int dpi) {
    QProcess p;
    const QString prefix = pdf + QStringLiteral(".page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QImage image(prefix + QStringLiteral(".png"));
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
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

// The CUPS scheduler that scripts/test starts in its scratch folder (queue "PDF", jobs held).
class CupsQueue : public ::testing::Test {
protected:
    void SetUp() override {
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
int WithModals(const std::function<void()>& action, QList<std::function<void(QWidget*)>> steps) {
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

// --- The school's documents on printers with and without a border they cannot print.

namespace {

// An A5 card of the last stage: the right-aligned "EMISSÃO", "CHAMADA" and "PERÍODO" and the RESULTADO
// column reach the right of the sheet.
TextPage ReportCardA5() {
    using namespace tessaly::grades;
    CardStudent student;
    student.ref = {11, 21, QStringLiteral("ANA MARIA DA CONCEIÇÃO"), 7, 1};
    for (const char* name : {"LÍNGUA PORTUGUESA", "MATEMÁTICA", "HISTÓRIA", "GEOGRAFIA", "CIÊNCIAS", "INGLÊS",
                             "ARTE", "EDUCAÇÃO FÍSICA"}) {
        CardRow row;
        row.disciplina = QString::fromUtf8(name);
        row.m = {Fixed4::fromInt(8), Fixed4::fromInt(6), Fixed4::fromInt(7), Fixed4::fromInt(9)};
        row.media = Fixed4::fromInt(7);
        row.recuperacao = Fixed4::fromInt(8);
        row.situacao = QStringLiteral("APROVADO");
        row.peso2 = QStringLiteral("N");
        student.rows << row;
    }
    CardLayoutOptions options;
    options.device = CardDevice::A5;
    options.stage = 5;
    options.turma = QStringLiteral("5º ANO A");
    options.turno = QStringLiteral("MATUTINO");
    options.year = 2026;
    options.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5));
    options.school = {QStringLiteral("COLÉGIO LUMIAR"), QStringLiteral("RUA A, 10"), QStringLiteral("CENTRO"),
                      QStringLiteral("SÃO LUÍS"),       QStringLiteral("MA"),        QStringLiteral("9833334444"),
                      QStringLiteral("Educar é amar"),  {}};
    TextPage page = NewCardPage(CardDevice::A5, options.typeface);
    PrintReportCardText(page, student, options);
    return page;
}

// The cash conference statement of a day whose amounts fill the value column.
TextPage CashStatementA4() {
    using namespace tessaly::cashdesk;
    CashStatement s;
    const QDate day(2026, 12, 14);
    for (int i = 0; i < 20; ++i)
        s.receipts.append({5000 + i, false, QStringLiteral("ALUNO %1 DOS SANTOS").arg(i), QStringLiteral("3/12"),
                           QStringLiteral("DINHEIRO"), day, Money::fromCents(12345678)});
    s.perCurrency = {{1, QStringLiteral("DINHEIRO"), Money::fromCents(246913560)}};
    s.receiptsTotal = s.cashReceipts = Money::fromCents(246913560);
    auto page = CashStatementPage(s, QStringLiteral("MARIA"), QDateTime(day, QTime(17, 5, 9)));
    return *page;
}

// The continuous-form leaves of a unified booklet (223 × 122 mm).
TextPage FormLeaves() {
    using tessaly::receivables::StubRow;
    const QList<StubRow> rows = {
        {501, QStringLiteral("ANA SÃO JOÃO"), 9001, 77, QStringLiteral("3/12"), QDate(2026, 3, 10), Money::fromCents(45000),
         QStringLiteral("ENSINO FUNDAMENTAL"), QStringLiteral("MANHÃ")},
        {502, QStringLiteral("PEDRO SÃO JOÃO"), 9002, 78, QStringLiteral("3/12"), QDate(2026, 3, 10),
         Money::fromCents(45000), QStringLiteral("ENSINO MÉDIO"), QStringLiteral("MANHÃ")},
    };
    return tessaly::receivables::UnifiedLeaves(rows);
}

// In the print dialog: the printer `name` picked from the top of the list with the arrow keys, then Enter.
void ChoosePrinter(QWidget* dialog, const QString& name) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    if (printers) {
        QTest::keyClick(printers, Qt::Key_Home);
        for (int k = 0; k < printers->count() && printers->currentText() != name; ++k)
            QTest::keyClick(printers, Qt::Key_Down);
    }
    if (!printers || printers->currentText() != name) {
        ADD_FAILURE() << "no printer " << name.toStdString() << " in the print dialog";
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
    }
    QTest::keyClick(dialog, Qt::Key_Return);
}

// In the print dialog: the last entry of the list of printers (a PDF file) with End, `path` typed as the
// file's name, then Enter.
void ChooseFile(QWidget* dialog, const QString& path) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (printers) QTest::keyClick(printers, Qt::Key_End);
    if (!printers || !file || !file->isEnabled()) {
        ADD_FAILURE() << "no file printer in the print dialog";
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
    }
    QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(file, path);
    QTest::keyClick(file, Qt::Key_Return);
}

// The distances (millimetres) from the paper's edges to the first and last marks of a page.
struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
};

Margins MarginsOf(const QImage& page) {
    const QRectF ink = DarkBox(page);
    const double mm = 1000.0 / page.dotsPerMeterX();
    return {ink.left(), ink.top(), page.width() * mm - ink.right(), page.height() * mm - ink.bottom()};
}

class SchoolDocumentsOnPaper : public CupsQueue {
protected:
    // The document of the newest job held in `printer`, as the program sent it, written to `path`.
    static bool newestJobDocument(const QString& printer, const QString& path) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        printerUri(request, printer);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
        ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        int newest = 0;
        for (ipp_attribute_t* a = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER); a;
             a = ippFindNextAttribute(answer, "job-id", IPP_TAG_INTEGER))
            newest = qMax(newest, ippGetInteger(a, 0));
        ippDelete(answer);
        QFile file(path);
        if (newest == 0 || !file.open(QIODevice::WriteOnly)) return false;
        request = ippNewRequest(IPP_OP_CUPS_GET_DOCUMENT);
        printerUri(request, printer);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", newest);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "document-number", 1);
        ippDelete(cupsDoIORequest(CUPS_HTTP_DEFAULT, request, "/", -1, file.handle()));
        const bool ok = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
        file.close();
        return ok && file.size() > 0;
    }
};

}  // namespace

TEST_F(SchoolDocumentsOnPaper, PagesLieWhereThePreviewShowsThemOrOnThePrintersBorder) {
    // PDF-Borda's driver cannot print the outer 20 pt of the paper; PDF's prints to the edge.
    struct Queue {
        QString name;
        double border;
    };
    const Queue queues[] = {{QStringLiteral("PDF"), 0.0}, {QStringLiteral("PDF-Borda"), 20 / 72.0 * 25.4}};
    const TextPage card = ReportCardA5();
    const TextPage statement = CashStatementA4();
    const TextPage leaves = FormLeaves();
    const QList<const Document*> documents = {&card, &statement, &leaves};
    constexpr int kDpi = 200;
    QTemporaryDir dir;
    for (const Queue& queue : queues) {
        for (const Document* document : documents) {
            const std::string what = document->title().toStdString() + " on " + queue.name.toStdString();
            SCOPED_TRACE(what);
            PreviewDialog preview(*document);
            const int before = int(heldJobs(queue.name).size());
            // The clerk picks the printer in the dialog's list of printers with the arrow keys and prints.
            const int answered = WithModals(
                [&] {
                    QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
                },
                {[&](QWidget* modal) { ChoosePrinter(modal, queue.name); },
                 [](QWidget* modal) {
                     ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
                     modal->close();
                 }});
            ASSERT_EQ(answered, 1);
            ASSERT_EQ(heldJobs(queue.name).size(), before + 1);
            const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
            ASSERT_TRUE(newestJobDocument(queue.name, pdf));

            const QImage paper = PdfPage(pdf, kDpi);
            ASSERT_FALSE(paper.isNull());
            const QSizeF sheet = document->sheetSizeMm(0);
            EXPECT_NEAR(paper.width() * 25.4 / kDpi, sheet.width(), 1.0);
            EXPECT_NEAR(paper.height() * 25.4 / kDpi, sheet.height(), 1.0);
            const Margins shown = MarginsOf(document->renderPrintable(0, kDpi));
            const Margins printed = MarginsOf(paper);
            // A mark the preview draws inside the border lies on it; every other stays where it is shown.
            auto expected = [&](double margin) { return qMax(margin, queue.border); };
            EXPECT_NEAR(printed.left, expected(shown.left), 0.5);
            EXPECT_NEAR(printed.top, expected(shown.top), 0.5);
            EXPECT_NEAR(printed.right, expected(shown.right), 0.5);
            EXPECT_NEAR(printed.bottom, expected(shown.bottom), 0.5);
            RecordProperty(what, QStringLiteral("left %1 top %2 right %3 bottom %4 (preview %5 %6 %7 %8)")
                                     .arg(printed.left, 0, 'f', 2)
                                     .arg(printed.top, 0, 'f', 2)
                                     .arg(printed.right, 0, 'f', 2)
                                     .arg(printed.bottom, 0, 'f', 2)
                                     .arg(shown.left, 0, 'f', 2)
                                     .arg(shown.top, 0, 'f', 2)
                                     .arg(shown.right, 0, 'f', 2)
                                     .arg(shown.bottom, 0, 'f', 2)
                                     .toStdString());
        }
    }
}

TEST(PrintToFile, TakesTheDocumentsPaperAndAsksNothing) {
    const TextPage card = ReportCardA5();
    const TextPage leaves = FormLeaves();
    QTemporaryDir dir;
    for (const Document* document : {static_cast<const Document*>(&card), static_cast<const Document*>(&leaves)}) {
        SCOPED_TRACE(document->title().toStdString());
        const QString path = dir.filePath(QStringLiteral("arquivo%1.pdf").arg(document == &card ? 1 : 2));
        PreviewDialog preview(*document);
        QStringList asked;
        const int answered = WithModals(
            [&] { QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton); },
            {[&](QWidget* modal) { ChooseFile(modal, path); },
             [&](QWidget* modal) {
                 auto* box = qobject_cast<QMessageBox*>(modal);
                 asked << (box ? box->text() : QString::fromLatin1(modal->metaObject()->className()));
                 QTest::keyClick(modal, Qt::Key_Escape);
             }});
        EXPECT_EQ(answered, 1) << asked.join(' ').toStdString();
        const QImage first = PdfPage(path, 100);
        ASSERT_FALSE(first.isNull());
        const QSizeF sheet = document->sheetSizeMm(0);
        EXPECT_NEAR(first.width() * 25.4 / 100, sheet.width(), 1.0);
        EXPECT_NEAR(first.height() * 25.4 / 100, sheet.height(), 1.0);
    }
}
