#pragma once

#include "transcripts/TranscriptRules.h"

#include <QList>
#include <QObject>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

namespace tessaly::transcripts {

// The four bimester boxes and the final result of a transcript line's editor. Leaving a grade box
// runs the transcript grade rule on the box typed in, and on no other: blank is no grade (never 0), above
// 10 is 10, and the final result the mean of the four when the four are there and empty when a grade was
// changed while another is missing (a final result left from grades no longer there); a box nobody typed
// in keeps the grade it holds, whatever it is. A refused grade is named and its box gets back the value
// it had.
class TranscriptGradeFields : public QObject {
    Q_OBJECT
public:
    // What leaving the final result box does: run the rule again (the mean replaces what was typed), or
    // nothing (a typed final result is kept, within the same bounds as the grades).
    enum class FinalResult { Computed, Typed };
    // `m` the four bimester boxes, `resultado` the final result box; `parent` shows the messages.
    TranscriptGradeFields(const std::array<QLineEdit*, 4>& m, QLineEdit* resultado, QWidget* parent,
                          FinalResult finalResult = FinalResult::Computed);

    void setValues(const std::array<std::optional<Fixed4>, 4>& m, const std::optional<Fixed4>& resultado);
    // The rule on the boxes as they are, as leaving one of them runs it; nothing after a refusal (shown).
    std::optional<TranscriptGrades> apply();
    // What a save of the stored values writes, box by box: the value of each box whose text is no longer
    // what setValues showed (typed, or set by the rule when a box was left), nothing for a box left as
    // shown (a NULL grade stays NULL, a stored final result stays until a grade is changed). The rule
    // runs again first when a grade box (or, with FinalResult::Computed, the final result box) was typed
    // in since it last ran; a final result typed by hand is taken as a grade. Nothing after a refusal
    // (shown).
    // `resultadoFromGrades`: the final result is the rule's mean of the four grades (not typed by hand),
    // which a save works out again from the grades as it stores them.
    // Each member: nothing when not written, else the value to write (an empty one for NULL).
    struct Changes {
        std::array<std::optional<std::optional<Fixed4>>, 4> m;
        std::optional<std::optional<Fixed4>> resultado;
        bool resultadoFromGrades = false;
    };
    std::optional<Changes> changes();
    // Boxes that run the rule when left besides the grades (attendance, the final result).
    void alsoOnLeaving(QLineEdit* edit);

private:
    std::optional<TranscriptGrades> rule();

    std::array<QLineEdit*, 4> m_;
    QLineEdit* resultado_;
    QWidget* parent_;
    FinalResult finalResult_;
    std::array<std::optional<Fixed4>, 4> shown_;   // the grades setValues showed
    std::array<std::optional<Fixed4>, 4> values_;  // the grades the boxes hold: as shown, or as typed and ruled
    std::array<QString, 4> accepted_;
    QString acceptedResult_;
    QString ruledResult_;  // what the rule last put in the final result box (null before it ran)
    QList<QLineEdit*> leaving_;  // the boxes that run the rule when left
};

// A value shown in bold beside its caption in the transcript's editing windows.
QLabel* TranscriptValueLabel(QWidget* parent, const QString& objectName = {}, const QString& text = {});

// A whole number typed in a box (blank is 0); nothing when it is no whole number from 0 to `max`.
std::optional<int> WholeNumberText(const QString& text, int max);

}  // namespace tessaly::transcripts
