#pragma once

#include "print/Document.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace tessaly::print {

// A job of more pages than this shows its progress.
inline constexpr int kPagesWithoutProgress = 3;
// The progress of a print job as it is shown: pages sent of pages to send.
QString PrintProgressFormat();

// How a print run asks and tells the user something.
struct PrintPrompts {
    std::function<bool(const QString& question)> ask;  // yes / no; true = yes
    std::function<void(const QString& message)> warn;
    PrintProgress progress;  // as the pages go
};
// The program's boxes over `parent` (AskUser, WarnUser: "Pergunta", Sim / Não, Não by default, and
// "Atenção"); the progress of a job of more than kPagesWithoutProgress pages in a window of its own over
// `parent` (nothing to press in it).
PrintPrompts BoxPrompts(QWidget* parent);

// The question put when the printer carries another paper (or orientation) than the document
// ("O documento é A5 e a impressora está configurada para A4. Imprimir assim mesmo?"); empty
// when they agree.
QString PaperQuestion(const QPageLayout& document, const QPageLayout& printer);

// Sends `document` to `printer` as the print dialog (or the default printer) left it, and says
// whether it was printed:
// - a printer that does not take jobs now, or a job that the print system did not receive, is
//   told through `warn` naming the printer, and the answer is false: nothing counts as printed;
// - the pages go on the document's own paper and orientation, whatever the queue proposes: the
//   print dialog puts the queue's default paper on the printer, and that is taken back; a queue
//   without a driver, which declares no paper, takes the document's own paper as it is. Another
//   paper (or orientation) that the user chose in the dialog, or a printer that cannot take the
//   document's paper, brings PaperQuestion through `ask`; on yes the pages go on the printer's
//   paper at its top left, never enlarged, reduced only when larger; on no nothing is printed;
// - printed to a file, the pages take the document's own paper and nothing is asked;
// - `progress` is told as the pages are measured and sent;
// - meanwhile the program's windows repaint and its timers run, and what the user does is dropped,
//   not kept for the end of the job: keys, clicks, a window's closing asked through the window system
//   (RunEventsDroppingInput), up to the answer of the print system.
bool SendToPrinter(const Document& document, QPrinter& printer, const PrintPrompts& prompts);

}  // namespace tessaly::print
