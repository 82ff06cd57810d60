// The school's documents printed through the print dialog on printers whose driver cannot print a
// border of the paper, read back from the print system as they come out on the paper.
#include "PrintQueue.h"
#include "cashdesk/CashSession.h"
#include "core/Fixed4.h"
#include "grades/reportcards/ReportCardText.h"
#include "print/PageReport.h"
#include "print/PreviewDialog.h"
#include "print/TextPage.h"
#include "receivables/BookletPrints.h"
#include "students/lists/StudentListPrints.h"
#include "support/PageInk.h"
#include "transcripts/TranscriptLayouts.h"
#include "transcripts/TranscriptRules.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
// The queue's driver description is fetched as the print system's own tools fetch it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tessaly::print;
using tessaly::Fixed4;
using tessaly::Money;
using tessaly::test::CupsQueue;
using tessaly::test::DarkBox;
using tessaly::test::PdfPage;
using tessaly::test::WithModals;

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

// The cash conference statement of a day of `receipts` receipts whose amounts fill the value column.
TextPage CashStatementA4(int receipts = 20) {
    using namespace tessaly::cashdesk;
    CashStatement s;
    const QDate day(2026, 12, 14);
    for (int i = 0; i < receipts; ++i)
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

// A one-page transcript (its frame runs close to the paper's edges).
std::unique_ptr<PageReport> Transcript() {
    using namespace tessaly::transcripts;
    auto line = [](int code, const char* name, const char* grade, int year) {
        TranscriptLine l;
        l.codhistorico = code * 100 + year % 100;
        l.coddisciplinah = code;
        l.disciplinah = QString::fromUtf8(name);
        l.tipo = QStringLiteral("Base Nacional Comum");
        l.ordem = code;
        l.anoletivo = year;
        l.ch = 80;
        l.frequencia = 95;
        l.resultado = Fixed4::parse(QString::fromUtf8(grade));
        return l;
    };
    TranscriptData d;
    d.titulo = QStringLiteral("HISTÓRICO ESCOLAR");
    d.escola = QStringLiteral("COLÉGIO LUMIAR");
    d.diretor = QStringLiteral("DIRETORA");
    d.secretario = QStringLiteral("SECRETÁRIA");
    d.companyCity = QStringLiteral("SÃO LUÍS");
    d.issueDate = QDate(2026, 12, 14);
    d.today = QDate(2026, 12, 14);
    for (int slot = 0; slot < 4; ++slot) {
        d.perSlot[slot].lines = {line(1, "LÍNGUA PORTUGUESA", "7.5", 2021 + slot),
                                 line(2, "MATEMÁTICA", "8", 2021 + slot), line(3, "HISTÓRIA", "9", 2021 + slot),
                                 line(4, "GEOGRAFIA", "6.5", 2021 + slot)};
        d.perSlot[slot].status = QStringLiteral("APROVADO");
        d.perSlot[slot].school = {true, 1, QStringLiteral("COLÉGIO LUMIAR"), QStringLiteral("SÃO LUÍS"),
                                  QStringLiteral("MA")};
        d.perSlot[slot].workloadText = QStringLiteral("800");
    }
    LayoutSources src;
    src.cliente = QStringLiteral("ANA MARIA DA CONCEIÇÃO");
    src.cidade = QStringLiteral("SÃO LUÍS");
    src.uf = QStringLiteral("MA");
    src.dtnascimento = QDate(2012, 2, 29);
    src.today = d.today;
    return Model1Layout(FillModel1(d).params, src);
}

// The birthday list (A4 landscape) of a class.
PageReport BirthdayList() {
    QList<tessaly::db::Row> rows;
    for (int i = 0; i < 24; ++i)
        rows.append({{QStringLiteral("codcli"), 3100 + i},
                     {QStringLiteral("cliente"), QStringLiteral("ALUNO %1 DA CONCEIÇÃO SANTOS").arg(i)},
                     {QStringLiteral("endereco"), QStringLiteral("RUA DAS PALMEIRAS, %1").arg(100 + i)},
                     {QStringLiteral("bairro"), QStringLiteral("JARDIM RENASCENÇA")},
                     {QStringLiteral("cidade"), QStringLiteral("SÃO LUÍS")},
                     {QStringLiteral("tel1"), QStringLiteral("(98) 3333-4444")},
                     {QStringLiteral("tel2"), QStringLiteral("(98) 98888-7777")},
                     {QStringLiteral("dtnascimento"), QDate(2012, 12, 14 + i % 10)}});
    return tessaly::students::BirthdayReport(rows, QStringLiteral("14/12/2026"), QStringLiteral("24/12/2026"),
                                             QStringLiteral("TODAS"));
}

// A line of report text and a table's cell holding `text`, pasted or imported into a report.
PageReport PastedText(const QString& text) {
    PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Texto colado"));
    report.band(10).text(0, 0, 150, 8, text, {9});
    ReportTable table(report, {{QStringLiteral("Nome"), 30}});
    table.setRuled(false);
    table.row({text});
    return report;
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

// Prints `document` from its preview as the clerk does: "Imprimir", then `choose` in the print dialog.
// Returns the texts of the windows that come after it (a question, a warning), each closed with Esc, or
// "no print dialog".
QStringList PrintFromPreview(const Document& document, const std::function<void(QWidget*)>& choose) {
    PreviewDialog preview(document);
    QStringList after;
    const int answered = WithModals(
        [&] { QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton); },
        {choose, [&](QWidget* modal) {
             auto* box = qobject_cast<QMessageBox*>(modal);
             after << (box ? box->text() : QString::fromLatin1(modal->metaObject()->className()));
             QTest::keyClick(modal, Qt::Key_Escape);
         }});
    if (answered == 0) after << QStringLiteral("no print dialog");
    return after;
}

// The first page of `pdf` is on the paper of `document`'s first page.
void ExpectItsOwnPaper(const QString& pdf, const Document& document) {
    const QImage first = PdfPage(pdf, 100);
    ASSERT_FALSE(first.isNull());
    const QSizeF sheet = document.sheetSizeMm(0);
    EXPECT_NEAR(first.width() * 25.4 / 100, sheet.width(), 1.0);
    EXPECT_NEAR(first.height() * 25.4 / 100, sheet.height(), 1.0);
}

// The distances (millimetres) from the paper's edges to the first and last marks of a page, and the
// paper's size.
struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
    QSizeF paper;
    double inkWidth() const { return paper.width() - left - right; }
    double inkHeight() const { return paper.height() - top - bottom; }
};

// Every mark counts, the faint grey of a thin rule drawn at another resolution too.
Margins MarginsOf(const QImage& page) {
    const QRectF ink = DarkBox(page, 250);
    const double mm = 1000.0 / page.dotsPerMeterX();
    const QSizeF paper(page.width() * mm, page.height() * mm);
    return {ink.left(), ink.top(), paper.width() - ink.right(), paper.height() - ink.bottom(), paper};
}

// The box (millimetres) of the first line of a page's marks: from its first marked row of pixels to the
// blank row under it.
QRectF FirstLine(const QImage& page) {
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    int top = -1, bottom = -1;
    for (int y = 0; y < rgb.height() && bottom < 0; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        bool marked = false;
        for (int x = 0; x < rgb.width() && !marked; ++x) marked = qGray(row[x]) < 250;
        if (marked && top < 0) top = y;
        if (!marked && top >= 0) bottom = y;
    }
    if (top < 0) return {};
    return DarkBox(rgb.copy(0, 0, rgb.width(), bottom < 0 ? rgb.height() : bottom), 250);
}

// The margins of a page as they lie on the paper once the print system has turned it `turn` degrees
// (90: anticlockwise, the page's right side on the paper's top edge; -90: clockwise; 0: not turned).
Margins Turned(const Margins& page, int turn) {
    if (turn == 90) return {page.top, page.right, page.bottom, page.left, page.paper.transposed()};
    if (turn == -90) return {page.bottom, page.left, page.top, page.right, page.paper.transposed()};
    return page;
}

}  // namespace

class SchoolDocumentsOnPaper : public CupsQueue {
protected:
    // The paper and orientation a job asked for.
    struct JobOptions {
        QString media;
        bool landscape = false;
    };

    // The document of the newest job held in `printer`, as the program sent it, written to `path`,
    // with the options it was sent with.
    static bool newestJob(const QString& printer, const QString& path, JobOptions* options) {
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

        request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        printerUri(request, printer);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", newest);
        static const char* const wanted[] = {"media", "landscape"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
        answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        ipp_attribute_t* media = ippFindAttribute(answer, "media", IPP_TAG_ZERO);
        ipp_attribute_t* landscape = ippFindAttribute(answer, "landscape", IPP_TAG_BOOLEAN);
        options->media = media ? QString::fromUtf8(ippGetString(media, 0, nullptr)) : QString();
        options->landscape = landscape && ippGetBoolean(landscape, 0);
        ippDelete(answer);

        request = ippNewRequest(IPP_OP_CUPS_GET_DOCUMENT);
        printerUri(request, printer);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", newest);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "document-number", 1);
        ippDelete(cupsDoIORequest(CUPS_HTTP_DEFAULT, request, "/", -1, file.handle()));
        const bool ok = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
        file.close();
        return ok && file.size() > 0;
    }

    // The job's document as the print system lays it on the paper: CUPS's own filters, with the
    // queue's driver description (PPD) and the job's options, turn a landscape page onto the paper
    // as the driver says and place it there; the result is the page the printer's driver takes,
    // written to `out` (a PDF whose page stands as the paper does).
    static bool onPaper(const QString& printer, const JobOptions& options, const QString& in, const QString& out) {
        char ppd[1024];
        qstrncpy(ppd, QFile::encodeName(out + QStringLiteral(".ppd")).constData(), sizeof ppd);
        time_t modified = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (cupsGetPPD3(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), &modified, ppd, sizeof ppd) != HTTP_STATUS_OK)
            return false;
#pragma GCC diagnostic pop
        QString filter = QStandardPaths::findExecutable(QStringLiteral("cupsfilter"));
        if (filter.isEmpty())
            filter = QStandardPaths::findExecutable(QStringLiteral("cupsfilter"),
                                                    {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (filter.isEmpty()) return false;
        QStringList arguments = {QStringLiteral("-p"), QFile::decodeName(ppd),
                                 QStringLiteral("-m"), QStringLiteral("application/vnd.cups-pdf"),
                                 QStringLiteral("-o"), QStringLiteral("media=") + options.media};
        if (options.landscape) arguments << QStringLiteral("-o") << QStringLiteral("landscape");
        QProcess p;
        p.setStandardOutputFile(out);
        p.start(filter, arguments << in);
        const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        QFile::remove(QFile::decodeName(ppd));
        if (!done) ADD_FAILURE() << p.readAllStandardError().right(2000).toStdString();
        return done && QFileInfo(out).size() > 0;
    }
};

TEST_F(SchoolDocumentsOnPaper, EachSideKeepsClearOfTheBorderOfThePapersEdgeItLandsOn) {
    // What each queue's driver cannot print, in millimetres from the left, top, right and bottom edges of
    // the paper as it stands, and which way it turns a landscape page onto it.
    struct Queue {
        QString name;
        QMarginsF border;
        int turn;
    };
    const double pt20 = 20 / 72.0 * 25.4;
    const QMarginsF sides(3, 12, 9, 5);
    const Queue queues[] = {
        {QStringLiteral("PDF"), QMarginsF(), 90},
        {QStringLiteral("PDF-Borda"), QMarginsF(pt20, pt20, pt20, pt20), 90},
        {QStringLiteral("PDF-Margens"), sides, 90},
        {QStringLiteral("PDF-Margens-Carta"), sides, 90},
        {QStringLiteral("PDF-Margens-Menos90"), sides, -90},
    };
    const TextPage card = ReportCardA5();
    const TextPage statement = CashStatementA4();
    const TextPage leaves = FormLeaves();
    const std::unique_ptr<PageReport> transcript = Transcript();
    const PageReport birthdays = BirthdayList();
    const QList<const Document*> documents = {&card, &statement, &leaves, transcript.get(), &birthdays};
    constexpr int kDpi = 300;
    QTemporaryDir dir;
    int moved = 0;  // pages that fit and were moved off a border
    for (const Queue& queue : queues) {
        for (const Document* document : documents) {
            const std::string what = document->title().toStdString() + " on " + queue.name.toStdString();
            SCOPED_TRACE(what);
            const int before = int(heldJobs(queue.name).size());
            // The clerk picks the printer in the dialog's list of printers with the arrow keys and prints.
            ASSERT_EQ(PrintFromPreview(*document, [&](QWidget* modal) { ChoosePrinter(modal, queue.name); }),
                      QStringList());
            ASSERT_EQ(heldJobs(queue.name).size(), before + 1);
            const QString sent = dir.filePath(QStringLiteral("job.pdf"));
            const QString sheet = dir.filePath(QStringLiteral("sheet.pdf"));
            JobOptions options;
            ASSERT_TRUE(newestJob(queue.name, sent, &options));
            ASSERT_TRUE(onPaper(queue.name, options, sent, sheet));
            const QImage paper = PdfPage(sheet, kDpi);
            ASSERT_FALSE(paper.isNull());

            // The paper as it stands in the printer: a landscape page's sheet turned.
            const bool landscape = document->pageLayout(0).orientation() == QPageLayout::Landscape;
            const int turn = landscape ? queue.turn : 0;
            const QSizeF page = document->sheetSizeMm(0);
            const QSizeF sheetMm = landscape ? page.transposed() : page;
            EXPECT_NEAR(paper.width() * 25.4 / kDpi, sheetMm.width(), 1.0);
            EXPECT_NEAR(paper.height() * 25.4 / kDpi, sheetMm.height(), 1.0);
            // The preview's page, as the program also writes it to a file, read as the paper is read.
            const QString previewed = dir.filePath(QStringLiteral("preview.pdf"));
            ASSERT_TRUE(document->writePdf(previewed));
            const QImage shownPage = PdfPage(previewed, kDpi);
            ASSERT_FALSE(shownPage.isNull());
            const Margins shown = Turned(MarginsOf(shownPage), turn);
            const Margins printed = MarginsOf(paper);

            // No mark inside the border of the edge it lands on. The slack: the print system centres the
            // page on its driver's paper, whose size in whole points differs from the standard's by up to
            // 0.3 mm (A5: 421 × 595 pt), and a pixel of the picture.
            const QMarginsF& border = queue.border;
            constexpr double kSlack = 0.15;
            EXPECT_GE(printed.left, border.left() - kSlack);
            EXPECT_GE(printed.top, border.top() - kSlack);
            EXPECT_GE(printed.right, border.right() - kSlack);
            EXPECT_GE(printed.bottom, border.bottom() - kSlack);

            // The drawing keeps its size where it fits between the borders, and is otherwise reduced
            // alike both ways just enough to fit.
            const double shownWidth = shown.inkWidth();
            const double shownHeight = shown.inkHeight();
            const double printedWidth = printed.inkWidth();
            const double printedHeight = printed.inkHeight();
            const double scale = qMin(1.0, qMin((sheetMm.width() - border.left() - border.right()) / shownWidth,
                                                (sheetMm.height() - border.top() - border.bottom()) / shownHeight));
            EXPECT_NEAR(printedWidth / (shownWidth * scale), 1.0, 0.005);
            EXPECT_NEAR(printedHeight / (shownHeight * scale), 1.0, 0.005);
            EXPECT_NEAR((printedHeight / printedWidth) / (shownHeight / shownWidth), 1.0, 0.005);
            // Where it fits it moves no further than the border requires, and not at all where the
            // preview keeps clear of it.
            auto placedAt = [](double low, double high, double borderLow, double borderHigh) {
                if (low < borderLow) return borderLow;
                if (high < borderHigh) return low - (borderHigh - high);
                return low;
            };
            if (scale == 1.0) {
                const double left = placedAt(shown.left, shown.right, border.left(), border.right());
                const double top = placedAt(shown.top, shown.bottom, border.top(), border.bottom());
                EXPECT_NEAR(printed.left, left, 0.5);
                EXPECT_NEAR(printed.top, top, 0.5);
                if (qAbs(left - shown.left) > 1 || qAbs(top - shown.top) > 1) ++moved;
            }
            RecordProperty(what, QStringLiteral("paper left %1 top %2 right %3 bottom %4 (preview %5 %6 %7 %8)")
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
    EXPECT_GT(moved, 0) << "no page was moved off a border";
}

TEST(PrintToFile, TakesTheDocumentsPaperAndAsksNothing) {
    const TextPage card = ReportCardA5();
    const TextPage leaves = FormLeaves();
    QTemporaryDir dir;
    for (const Document* document : {static_cast<const Document*>(&card), static_cast<const Document*>(&leaves)}) {
        SCOPED_TRACE(document->title().toStdString());
        const QString path = dir.filePath(QStringLiteral("arquivo%1.pdf").arg(document == &card ? 1 : 2));
        EXPECT_EQ(PrintFromPreview(*document, [&](QWidget* modal) { ChooseFile(modal, path); }), QStringList());
        ExpectItsOwnPaper(path, *document);
    }
}

TEST_F(SchoolDocumentsOnPaper, AQueueWithoutADriverTakesEachDocumentOnItsOwnPaperWithoutAsking) {
    // A raw queue: no driver, so no paper and no border declared; nothing there says Letter or A4.
    const QString queue = QStringLiteral("PDF-Sem-Driver");
    const TextPage leaves = FormLeaves();
    const TextPage card = ReportCardA5();
    QTemporaryDir dir;
    for (const Document* document : {static_cast<const Document*>(&leaves), static_cast<const Document*>(&card)}) {
        SCOPED_TRACE(document->title().toStdString());
        const int before = int(heldJobs(queue).size());
        EXPECT_EQ(PrintFromPreview(*document, [&](QWidget* modal) { ChoosePrinter(modal, queue); }), QStringList());
        ASSERT_EQ(heldJobs(queue).size(), before + 1);
        const QString sent = dir.filePath(QStringLiteral("job.pdf"));
        JobOptions options;
        ASSERT_TRUE(newestJob(queue, sent, &options));
        ExpectItsOwnPaper(sent, *document);
    }
}

TEST_F(SchoolDocumentsOnPaper, EveryPageOfADocumentIsPlacedAlikeAndASideClearOfTheBorderStaysWhereItWas) {
    // A narrow top border (2 mm) and a wide bottom one (11 mm), 8 mm on the left, 4 mm on the right.
    const QString queue = QStringLiteral("PDF-Margens-Rodape");
    const QMarginsF border(8, 2, 4, 11);
    // The conference statement of a busy day: full pages, then a short one; its heading opens every page.
    const TextPage statement = CashStatementA4(150);
    const int pages = statement.pageCount();
    ASSERT_GE(pages, 3);
    ASSERT_LT(statement.markBox(pages - 1).bottom(), statement.markBox(0).bottom() - 20) << "no short last page";

    const int before = int(heldJobs(queue).size());
    ASSERT_EQ(PrintFromPreview(statement, [&](QWidget* modal) { ChoosePrinter(modal, queue); }), QStringList());
    ASSERT_EQ(heldJobs(queue).size(), before + 1);
    QTemporaryDir dir;
    const QString sent = dir.filePath(QStringLiteral("job.pdf"));
    const QString sheets = dir.filePath(QStringLiteral("sheets.pdf"));
    const QString previewed = dir.filePath(QStringLiteral("preview.pdf"));
    JobOptions options;
    ASSERT_TRUE(newestJob(queue, sent, &options));
    ASSERT_TRUE(onPaper(queue, options, sent, sheets));
    ASSERT_TRUE(statement.writePdf(previewed));

    constexpr int kDpi = 300;
    const double pixel = 25.4 / kDpi;
    QRectF first;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const QImage paper = PdfPage(sheets, kDpi, page);
        const QImage shown = PdfPage(previewed, kDpi, page);
        ASSERT_FALSE(paper.isNull());
        ASSERT_FALSE(shown.isNull());
        // No mark inside the border, on any page (the slack as where each side is checked above).
        const Margins printed = MarginsOf(paper);
        EXPECT_GE(printed.left, border.left() - 0.15);
        EXPECT_GE(printed.top, border.top() - 0.15);
        EXPECT_GE(printed.right, border.right() - 0.15);
        EXPECT_GE(printed.bottom, border.bottom() - 0.15);

        const QRectF heading = FirstLine(paper);
        const QRectF headingShown = FirstLine(shown);
        ASSERT_FALSE(heading.isNull());
        // The heading stands at one place on every page, as it does in the preview.
        if (page == 1) first = heading;
        EXPECT_NEAR(heading.top(), first.top(), pixel);
        EXPECT_NEAR(heading.left(), first.left(), pixel);
        EXPECT_NEAR(heading.right(), first.right(), pixel);
        // Its top clears the narrow top border in the preview: it is not moved (the print system centres the
        // page on its driver's A4, 0.04 mm taller).
        ASSERT_GT(headingShown.top(), border.top() + 1);
        EXPECT_NEAR(heading.top(), headingShown.top(), pixel + 0.05);
        RecordProperty("page " + std::to_string(page), QStringLiteral("heading top %1 left %2 (preview %3 %4)")
                                                           .arg(heading.top(), 0, 'f', 2)
                                                           .arg(heading.left(), 0, 'f', 2)
                                                           .arg(headingShown.top(), 0, 'f', 2)
                                                           .arg(headingShown.left(), 0, 'f', 2)
                                                           .toStdString());
    }
}

// A tab in report text (pasted or imported data) prints as a blank: the line and the table's cell that hold
// it have the width of the same text with a blank, in the preview, where its marks are measured, and on
// the paper; the cell's text after the tab is not cut.
TEST_F(SchoolDocumentsOnPaper, ATabInReportTextPrintsAsABlank) {
    const QString tabbed = QStringLiteral("col\tcom tab");
    const QString blank = QStringLiteral("col com tab");
    EXPECT_DOUBLE_EQ(PageReport::textWidth(tabbed, {9}), PageReport::textWidth(blank, {9}));
    constexpr int kDpi = 300;
    QTemporaryDir dir;
    // The line, and the cell; each as its text stands on a page of the preview and of the paper.
    struct Printed {
        QRectF marks;
        QList<QRectF> preview, paper;
    };
    auto printed = [&](const PageReport& report) {
        Printed out;
        out.marks = report.markBox(0);
        const QImage shown = report.renderPrintable(0, kDpi);
        const int before = int(heldJobs(QStringLiteral("PDF")).size());
        EXPECT_EQ(PrintFromPreview(report, [](QWidget* modal) { ChoosePrinter(modal, QStringLiteral("PDF")); }),
                  QStringList());
        EXPECT_EQ(heldJobs(QStringLiteral("PDF")).size(), before + 1);
        const QString sent = dir.filePath(QStringLiteral("job.pdf"));
        const QString sheet = dir.filePath(QStringLiteral("sheet.pdf"));
        JobOptions options;
        EXPECT_TRUE(newestJob(QStringLiteral("PDF"), sent, &options));
        EXPECT_TRUE(onPaper(QStringLiteral("PDF"), options, sent, sheet));
        const QImage paper = PdfPage(sheet, kDpi);
        EXPECT_FALSE(paper.isNull());
        for (const ReportItem& item : report.items(0)) {
            if (item.kind != ReportItem::Text) continue;
            out.preview << tessaly::test::InkOfLine(shown, kDpi, item.rect, 1.0).ink;
            if (!paper.isNull()) out.paper << tessaly::test::InkOfLine(paper, kDpi, item.rect, 1.0).ink;
        }
        return out;
    };
    const Printed withTab = printed(PastedText(tabbed));
    const Printed withBlank = printed(PastedText(blank));
    ASSERT_EQ(withBlank.preview.size(), 2);
    ASSERT_EQ(withTab.preview.size(), 2);
    ASSERT_EQ(withTab.paper.size(), 2);
    ASSERT_EQ(withBlank.paper.size(), 2);
    const double pixel = 25.4 / kDpi;
    // The page's marks, by which a printer with a border places it, are the same.
    EXPECT_NEAR(withTab.marks.left(), withBlank.marks.left(), 0.01);
    EXPECT_NEAR(withTab.marks.right(), withBlank.marks.right(), 0.01);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the line" : "the cell");
        ASSERT_FALSE(withBlank.preview.at(i).isNull());
        EXPECT_NEAR(withTab.preview.at(i).left(), withBlank.preview.at(i).left(), pixel);
        EXPECT_NEAR(withTab.preview.at(i).width(), withBlank.preview.at(i).width(), pixel);
        EXPECT_NEAR(withTab.paper.at(i).left(), withBlank.paper.at(i).left(), pixel);
        EXPECT_NEAR(withTab.paper.at(i).width(), withBlank.paper.at(i).width(), pixel);
        RecordProperty(i == 0 ? "text line" : "table cell", QStringLiteral("with a tab %1 mm on paper, with a blank %2 mm")
                                                     .arg(withTab.paper.at(i).width(), 0, 'f', 2)
                                                     .arg(withBlank.paper.at(i).width(), 0, 'f', 2)
                                                     .toStdString());
    }
}
