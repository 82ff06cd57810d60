/*
 * Answers dialogs in place of a user: while an instance lives, Dialogs hands each shown dialog to
 * answer(), which records it and returns the queued answers in the order they were added.
 */
#include "ui/ScriptedDialogs.h"

namespace tessaly::ui {

ScriptedDialogs::ScriptedDialogs() {
    // The answerer captures this, so it stays valid only until the destructor removes it.
    Dialogs::setAnswerer([this](const ShownDialog& d) { return answer(d); });
}

ScriptedDialogs::~ScriptedDialogs() { Dialogs::setAnswerer(nullptr); }

void ScriptedDialogs::answerYes() { answers_.push_back(DialogAnswer{true, {}}); }
void ScriptedDialogs::answerNo() { answers_.push_back(DialogAnswer{false, {}}); }
void ScriptedDialogs::answerInput(const QString& text) { answers_.push_back(DialogAnswer{true, text}); }
void ScriptedDialogs::cancelInput() { answers_.push_back(DialogAnswer{false, {}}); }

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const ShownDialog& d : shown_) out << d.text;
    return out;
}

bool ScriptedDialogs::contains(const QString& text) const { return texts().contains(text); }

void ScriptedDialogs::clear() {
    shown_.clear();
    answers_.clear();
    unanswered_ = 0;
}

DialogAnswer ScriptedDialogs::answer(const ShownDialog& d) {
    shown_.append(d);
    // Only these kinds take a queued answer; any other kind is accepted at once and leaves the
    // queue alone.
    const bool needsAnswer = d.kind == DialogKind::Question || d.kind == DialogKind::Input ||
                             d.kind == DialogKind::Password || d.kind == DialogKind::OpenFile ||
                             d.kind == DialogKind::SaveFile || d.kind == DialogKind::Print;
    if (!needsAnswer) return DialogAnswer{true, {}};
    // With nothing queued the dialog is declined and counted in unanswered_ instead of waiting.
    if (answers_.empty()) {
        ++unanswered_;
        return DialogAnswer{false, {}};
    }
    DialogAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

}  // namespace tessaly::ui
