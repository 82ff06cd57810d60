/*
 * Keeps one program-wide set of prompt handlers and hands each question, message, file choice or
 * print dialog to the matching one. A call whose handler is unset is written to standard error
 * with qWarning and gets the refusing answer instead: false, an empty file name, or nothing
 * printed.
 */
#include "core/UserPrompts.h"

#include <QtGlobal>

#include <utility>

namespace tessaly {

namespace {
// Built on first use, so a call made before any install finds every handler empty.
UserPrompts& installed() {
    static UserPrompts prompts;
    return prompts;
}
}  // namespace

// Replaces the whole set, so a handler missing from the new set is empty again.
void InstallUserPrompts(UserPrompts prompts) { installed() = std::move(prompts); }

bool AskUser(const QString& question, QObject* over) {
    if (!installed().ask) {
        qWarning("tessaly: %s (no one to answer: no)", qUtf8Printable(question));
        return false;
    }
    return installed().ask(question, over);
}

void WarnUser(const QString& message, QObject* over) {
    if (!installed().warn) {
        qWarning("tessaly: %s", qUtf8Printable(message));
        return;
    }
    installed().warn(message, over);
}

QString ChooseFileToSave(const QString& caption, const QString& proposed, const QString& filter,
                         const QString& suffix, QObject* over) {
    if (!installed().saveFile) {
        qWarning("tessaly: %s (no one to choose a file: none)", qUtf8Printable(caption));
        return {};
    }
    return installed().saveFile(caption, proposed, filter, suffix, over);
}

bool ChoosePrinter(QPrinter& printer, int firstPage, int lastPage, QObject* over) {
    if (!installed().choosePrinter) {
        qWarning("tessaly: print dialog (no one to choose a printer: nothing printed)");
        return false;
    }
    return installed().choosePrinter(printer, firstPage, lastPage, over);
}

}  // namespace tessaly
