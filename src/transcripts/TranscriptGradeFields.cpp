#include "transcripts/TranscriptGradeFields.h"

#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/ShownValue.h"

#include <QLabel>
#include <QLineEdit>

namespace tessaly::transcripts {

TranscriptGradeFields::TranscriptGradeFields(const std::array<QLineEdit*, 4>& m, QLineEdit* resultado, QWidget* parent,
                                             FinalResult finalResult)
    : QObject(parent), m_(m), resultado_(resultado), parent_(parent), finalResult_(finalResult) {
    for (QLineEdit* e : m_) alsoOnLeaving(e);
    if (finalResult_ == FinalResult::Computed) alsoOnLeaving(resultado_);
}

void TranscriptGradeFields::alsoOnLeaving(QLineEdit* edit) {
    // A save runs the rule itself (apply(), changes()): neither its message taking the focus nor a late
    // end of the editing runs it again.
    leaving_ << edit;
    ui::OnEditingFinished(edit, this, [this] { rule(); });
}

void TranscriptGradeFields::setValues(const std::array<std::optional<Fixed4>, 4>& m,
                                      const std::optional<Fixed4>& resultado) {
    shown_ = m;
    values_ = m;
    for (size_t k = 0; k < 4; ++k) {
        accepted_[k] = m[k] ? m[k]->format(2) : QString();
        ui::ShowText(m_[k], accepted_[k]);
    }
    acceptedResult_ = resultado ? resultado->format(2) : QString();
    ruledResult_ = QString();
    ui::ShowText(resultado_, acceptedResult_);
}

std::optional<TranscriptGrades> TranscriptGradeFields::apply() {
    return ui::RunEditingStep(leaving_, [this] { return rule(); });
}

std::optional<TranscriptGrades> TranscriptGradeFields::rule() {
    // Only a box typed in is checked (the one being left): every other box keeps the grade it holds, a
    // stored one above 10 (a school that grades 0 to 100, an older line) included.
    std::array<std::optional<QString>, 4> typed;
    for (size_t k = 0; k < 4; ++k)
        if (m_[k]->text() != accepted_[k]) typed[k] = m_[k]->text();
    int refused = -1;
    QString message;
    const auto grades = RuleTranscriptGrades(values_, typed, &refused, &message);
    if (!grades) {
        m_[size_t(refused)]->setText(accepted_[size_t(refused)]);
        ui::Dialogs::warn(message, ui::Dialogs::attention(), parent_);
        ui::TakeFocusBack(m_[size_t(refused)]);
        return std::nullopt;
    }
    for (size_t k = 0; k < 4; ++k) {
        if (!typed[k]) continue;
        values_[k] = grades->m[k];
        accepted_[k] = values_[k] ? values_[k]->format(2) : QString();
        m_[k]->setText(accepted_[k]);
    }
    // Grades as shown: the final result is left as it is (stored, or typed by hand).
    if (values_ == shown_) return grades;
    acceptedResult_ = grades->resultado ? grades->resultado->format(2) : QStringLiteral("");  // not null: ruled
    ruledResult_ = acceptedResult_;
    resultado_->setText(acceptedResult_);
    return grades;
}

std::optional<TranscriptGradeFields::Changes> TranscriptGradeFields::changes() {
    bool typed = finalResult_ == FinalResult::Computed && resultado_->isModified();
    for (QLineEdit* e : m_) typed = typed || e->isModified();
    std::optional<TranscriptGrades> ruled;
    if (typed) {
        ruled = apply();
        if (!ruled) return std::nullopt;
    }
    Changes out;
    for (size_t k = 0; k < 4; ++k)
        if (ui::EditedSinceShown(m_[k])) out.m[k] = values_[k];
    if (!ui::EditedSinceShown(resultado_)) return out;
    // The rule's mean (or its empty result), put there when a grade box was left, and not typed over since.
    if (!ruledResult_.isNull() && resultado_->text() == ruledResult_) {
        out.resultado = ruledResult_.isEmpty() ? std::optional<Fixed4>() : std::optional<Fixed4>(Fixed4::parse(ruledResult_));
        out.resultadoFromGrades = true;
        return out;
    }
    // A final result typed by hand is taken as a grade: blank is none, above 10 is 10.
    QString message;
    const auto resultado = TypedLineGrade(resultado_->text(), &message);
    if (!resultado) {
        resultado_->setText(acceptedResult_);
        ui::Dialogs::warn(message, ui::Dialogs::attention(), parent_);
        resultado_->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    out.resultado = *resultado;
    return out;
}

QLabel* TranscriptValueLabel(QWidget* parent, const QString& objectName, const QString& text) {
    auto* l = new QLabel(text, parent);
    if (!objectName.isEmpty()) l->setObjectName(objectName);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

std::optional<int> WholeNumberText(const QString& text, int max) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || v < 0 || v > max) return std::nullopt;
    return v;
}

}  // namespace tessaly::transcripts
