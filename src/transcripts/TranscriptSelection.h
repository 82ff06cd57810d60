#pragma once

#include "transcripts/TranscriptRules.h"

#include <QList>
#include <QString>

namespace tessaly::transcripts {

// What a slot command of the transcript window hands to the window it opens. The child reads it
// from its owner (a TranscriptHost) while it is created and when it saves.
struct TranscriptSelection {
    int slot = 0;  // 1..12
    int seriehistorico = 0;
    int grauhistorico = 0;
    int codcli = 0;  // the student
    // The slot's current line; codhistorico 0 when the slot has no line.
    TranscriptLine line;
    int codhistorico() const { return line.codhistorico; }
    QString disciplinah() const { return line.disciplinah; }
    // The slot's lines in list order (group, position, name), for a child that walks them.
    QList<TranscriptLine> slotLines;
    // Year and school of the current line; the current calendar year and 0 for an empty slot.
    int anoletivo = 0;
    int codcolegio = 0;
    // Report-card view: the class of the student's "Cursando" enrolment of the line's year.
    int codturma = 0;
    int cardYear = 0;
};

// The transcript window as its child windows see it: they read the selection and the student,
// and call refreshTranscript() when they close after a change.
class TranscriptHost {
public:
    virtual ~TranscriptHost() = default;
    virtual TranscriptSelection transcriptSelection() const = 0;
    virtual int studentCode() const = 0;
    virtual QString studentName() const = 0;
    // Reloads the lists, the result rows and the student record.
    virtual void refreshTranscript() = 0;
};

}  // namespace tessaly::transcripts
