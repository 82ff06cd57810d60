#pragma once

#include <QString>

#include <functional>

class QObject;
class QPrinter;

namespace tessaly {

// The questions, messages and dialogs of the layers under the window toolkit (a print's paper question,
// a file the print could not write, the print dialog, the file a PDF goes to). They reach the user
// through the toolkit's own boxes, the one road every box of the program takes, so that they are
// answered as every other box is (only by keys pressed once the box shows) and a test's scripted
// answerer sees them: the toolkit installs that road here when the program starts
// (ui::ApplyApplicationLook()). Until it has, nobody can be asked: a question is answered "no" (and no
// file or printer is chosen), so nothing is done that nobody agreed to, and a message goes to standard
// error.
struct UserPrompts {
    // A yes/no question, caption "Pergunta", "Não" pressed by Enter; true on "Sim". `over`: the window
    // the box shows over (null: the active one).
    std::function<bool(const QString& question, QObject* over)> ask;
    // A message, caption "Atenção".
    std::function<void(const QString& message, QObject* over)> warn;
    // The file to write, chosen in the file dialog (`proposed`: its folder and name; `filter`: "PDF
    // (*.pdf)"; `suffix`: added to a name typed without it), a name that exists asked about first. Empty
    // when cancelled.
    std::function<QString(const QString& caption, const QString& proposed, const QString& filter,
                          const QString& suffix, QObject* over)>
        saveFile;
    // The print dialog over `printer`, pages `firstPage` to `lastPage` offered: true when the user prints,
    // the printer then as the dialog left it.
    std::function<bool(QPrinter& printer, int firstPage, int lastPage, QObject* over)> choosePrinter;
};

void InstallUserPrompts(UserPrompts prompts);

bool AskUser(const QString& question, QObject* over = nullptr);
void WarnUser(const QString& message, QObject* over = nullptr);
// Empty, and nothing written, when nobody can be asked.
QString ChooseFileToSave(const QString& caption, const QString& proposed, const QString& filter,
                         const QString& suffix, QObject* over = nullptr);
// False, and nothing printed, when nobody can be asked.
bool ChoosePrinter(QPrinter& printer, int firstPage, int lastPage, QObject* over = nullptr);

}  // namespace tessaly
