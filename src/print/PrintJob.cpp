#include "print/PrintJob.h"

#include "print/PrintSpool.h"

#include "core/BusyEvents.h"
#include "core/UserPrompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>

#include <memory>

namespace tessaly::print {

namespace {

QWidget* BoxParent(QWidget* parent) {
    if (parent) return parent;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

bool SameSize(const QPageSize& a, const QPageSize& b) {
    if (!a.isValid() || !b.isValid()) return false;
    const QSizeF x = a.size(QPageSize::Millimeter);
    const QSizeF y = b.size(QPageSize::Millimeter);
    return qAbs(x.width() - y.width()) < 1.0 && qAbs(x.height() - y.height()) < 1.0;
}

bool SameSheet(const QPageLayout& a, const QPageLayout& b) {
    return SameSize(a.pageSize(), b.pageSize()) && a.orientation() == b.orientation();
}

// "A4", "A5", "Carta"; other sizes by their measures, as the sentence needs them.
QString PaperName(const QPageSize& size, bool ofTheDocument) {
    static const QRegularExpression series(QStringLiteral("^[ABC]\\d{1,2}$"));
    if (size.id() == QPageSize::Letter) return QStringLiteral("Carta");
    if (series.match(size.name()).hasMatch()) return size.name();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const QString measures = QStringLiteral("%1 x %2 mm").arg(qRound(mm.width())).arg(qRound(mm.height()));
    return (ofTheDocument ? QStringLiteral("um formulário de ") : QStringLiteral("o papel de ")) + measures;
}

QString OrientationName(QPageLayout::Orientation orientation) {
    return orientation == QPageLayout::Landscape ? QStringLiteral(" paisagem") : QStringLiteral(" retrato");
}

// The print dialog puts the queue's default paper on the printer, in the orientation the printer
// had: that is not a choice of the user. A queue without a driver (a raw queue) declares no paper at
// all, and the dialog puts one of its own on the printer: nothing the queue said either.
bool DialogDefault(const QPrinter& printer, const QPageLayout& document) {
    if (printer.outputFormat() != QPrinter::NativeFormat) return false;
    const QPrinterInfo queue = QPrinterInfo::printerInfo(printer.printerName());
    if (queue.isNull()) return false;
    if (queue.supportedPageSizes().isEmpty()) return true;
    const QPageLayout carried = printer.pageLayout();
    return SameSize(carried.pageSize(), queue.defaultPageSize()) && carried.orientation() == document.orientation();
}

}  // namespace

QString PrintProgressFormat() { return QStringLiteral("Enviando à impressora: %v de %m páginas"); }

PrintPrompts BoxPrompts(QWidget* parent) {
    PrintPrompts prompts;
    // The window is made at the first page of a long job and goes when the last is sent.
    auto shown = std::make_shared<std::unique_ptr<QProgressDialog>>();
    prompts.progress = [parent, shown](int sent, int total) {
        if (total <= kPagesWithoutProgress) return;
        std::unique_ptr<QProgressDialog>& box = *shown;
        if (!box) {
            box = std::make_unique<QProgressDialog>(BoxParent(parent));
            box->setWindowTitle(QStringLiteral("Imprimindo"));
            box->setLabelText(QStringLiteral("Aguarde o fim da impressão."));
            box->setMinimumWidth(400);
            box->setCancelButton(nullptr);
            box->setMinimumDuration(0);
            auto* bar = new QProgressBar(box.get());
            bar->setFormat(PrintProgressFormat());
            box->setBar(bar);
            box->setRange(0, total);
        }
        box->setValue(sent);
        if (sent >= total) box.reset();
    };
    // The program's own boxes (UserPrompts), over the window that prints.
    prompts.ask = [parent](const QString& question) { return AskUser(question, parent); };
    prompts.warn = [parent](const QString& message) { WarnUser(message, parent); };
    return prompts;
}

QString PaperQuestion(const QPageLayout& document, const QPageLayout& printer) {
    if (SameSheet(document, printer)) return {};
    QString ours = PaperName(document.pageSize(), true);
    QString theirs = PaperName(printer.pageSize(), false);
    if (document.orientation() != printer.orientation()) {
        ours += OrientationName(document.orientation());
        theirs += OrientationName(printer.orientation());
    }
    return QStringLiteral("O documento é %1 e a impressora está configurada para %2. Imprimir assim mesmo?")
        .arg(ours, theirs);
}

bool SendToPrinter(const Document& document, QPrinter& printer, const PrintPrompts& prompts) {
    const int pages = document.pageCount();
    if (pages <= 0) return false;
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString name = printer.printerName();
    PrintSpool& spool = PrintSpool::current();
    // A printer that takes no jobs now is told first: nothing else matters then.
    if (!toFile) {
        const QString refusal = spool.refusal(name);
        if (!refusal.isEmpty()) {
            prompts.warn(refusal);
            return false;
        }
    }

    const QPageLayout own = document.pageLayout(qBound(1, printer.fromPage(), pages) - 1);
    Document::Paper paper = Document::Paper::Own;
    // A file has no paper of its own: the one Qt's file printer starts on (the locale's) is nobody's
    // choice, and the file takes the document's.
    const QString question = toFile ? QString() : PaperQuestion(own, printer.pageLayout());
    if (!question.isEmpty() && !DialogDefault(printer, own)) {
        if (!prompts.ask(question)) return false;
        paper = Document::Paper::Printer;
    }
    printer.setFullPage(true);
    // A queue whose driver knows no such paper (a form size on a printer without custom sizes)
    // keeps its own: that is asked about as well, never printed over silently.
    if (paper == Document::Paper::Own) {
        SetFullPageLayout(printer, own);
        const QString kept = PaperQuestion(own, printer.pageLayout());
        if (!kept.isEmpty()) {
            if (!prompts.ask(kept)) return false;
            paper = Document::Paper::Printer;
        }
    }

    if (!toFile) spool.starting(printer);
    // The program stays alive while the pages go, and takes nothing the user does meanwhile: what was
    // pressed while the job ran is dropped once more at its end, before anything can take it.
    const PrintProgress step = [&prompts](int sent, int total) {
        if (prompts.progress) prompts.progress(sent, total);
        RunEventsDroppingInput();
    };
    const bool painted = document.print(printer, paper, step);
    // The scheduler's word on the job is read before anything else may ask it something.
    const QString outcome = toFile ? QString() : spool.delivered(printer);
    RunEventsDroppingInput();
    if (toFile) {
        const QFileInfo file(printer.outputFileName());
        if (painted && file.exists() && file.size() > 0) return true;
        prompts.warn(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(file.absoluteFilePath()));
        return false;
    }
    if (!outcome.isEmpty() || !painted) {
        prompts.warn(outcome.isEmpty()
                         ? QStringLiteral("Não foi possível imprimir o documento na impressora %1.").arg(name)
                         : outcome);
        return false;
    }
    return true;
}

}  // namespace tessaly::print
