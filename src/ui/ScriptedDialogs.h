#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>

namespace tessaly::ui {

// Answers every box while it lives and records what was shown (tests only).
//
//   ScriptedDialogs dialogs;
//   dialogs.answerYes();                  // the next question gets Yes
//   window.btnSalvarClick();
//   EXPECT_EQ(dialogs.last().text, "Registro salvo com sucesso.");
//   EXPECT_TRUE(dialogs.last().details.isEmpty());  // what "Mostrar detalhes..." would have shown
//
// Questions, input boxes, file dialogs and the print dialog take the queued answers in order (the print
// dialog: answerYes() prints on the printer proposed); with the queue empty a question gets No, an input
// box, a file dialog or the print dialog is cancelled, and unanswered() counts it.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void answerYes();
    void answerNo();
    void answerInput(const QString& text);  // OK with this text (a file dialog: the path chosen)
    void cancelInput();

    const QList<ShownDialog>& shown() const { return shown_; }
    int count() const { return int(shown_.size()); }
    bool empty() const { return shown_.isEmpty(); }
    ShownDialog last() const { return shown_.isEmpty() ? ShownDialog{} : shown_.last(); }
    QStringList texts() const;
    bool contains(const QString& text) const;
    int pending() const { return int(answers_.size()); }  // queued answers not used yet
    int unanswered() const { return unanswered_; }        // questions met with an empty queue
    void clear();

private:
    DialogAnswer answer(const ShownDialog& d);

    QList<ShownDialog> shown_;
    std::deque<DialogAnswer> answers_;
    int unanswered_ = 0;
};

}  // namespace tessaly::ui
