#pragma once

#include "db/Database.h"
#include "transcripts/TranscriptSelection.h"
#include "ui/BaseWindow.h"

#include <array>

class QLabel;
class QLineEdit;

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::transcripts {

class TranscriptGradeFields;

// "Manutenção de Histórico": one transcript line's grades, workload, attendance and school. Every
// way out saves what was changed (there is no cancel; a value left alone keeps its stored bytes, NULL
// included); leaving the school box with a known school saves and closes at once, an unknown code
// offers the school search. The line's school is given to every line of the slot, in the same
// transaction as the line. The transcript window is refreshed afterwards.
class TfrmManutencaoNotasHistorico : public ui::BaseWindow {
    Q_OBJECT
public:
    // `host` may be null (nothing to refresh). Throws db::DbError.
    TfrmManutencaoNotasHistorico(const TranscriptSelection& selection, TranscriptHost* host, QWidget* parent = nullptr);

    bool lineFound() const { return found_; }
    ui::CodeField* schoolField() const { return school_; }
    // Saves and closes; false (the window stays open, the reason shown) when something typed cannot
    // be stored.
    bool saveAndClose();

    void reject() override;

private:
    void showSchool(const db::Row& row);

    TranscriptSelection selection_;
    TranscriptHost* host_;
    bool found_ = false;
    bool closing_ = false;
    std::array<QLineEdit*, 4> m_{};
    QLineEdit* resultado_ = nullptr;
    QLineEdit* ch_ = nullptr;
    QLineEdit* frequencia_ = nullptr;
    ui::CodeField* school_ = nullptr;
    std::array<QLabel*, 4> schoolLabels_{};
    TranscriptGradeFields* grades_ = nullptr;
};

}  // namespace tessaly::transcripts
