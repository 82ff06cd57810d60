#pragma once

#include "grades/prints/OutcomeListing.h"

class QCheckBox;

namespace tessaly::grades::prints {

// "Relação de Alunos em Recuperação": students in recovery or failed per class and discipline, with
// three printouts. Reads only.
class TfrmRelAlunoRecuperacao : public OutcomeListWindow {
    Q_OBJECT
public:
    explicit TfrmRelAlunoRecuperacao(QWidget* parent = nullptr);

    QCheckBox* allDisciplines() const { return allDisciplines_; }

    void loadClasses();                // the class combo pressed
    bool loadDisciplines() override;   // the discipline combo pressed, "Mostar Todas as Disciplinas"
    void rebuildListing();
    void btnImprimirClick();
    void btnSinteticoClick() { previewSummary(); }
    void btnMecanografiaClick();

protected:
    std::optional<RecoveryFilter> currentFilter() override { return filter(true); }
    void listStudents() override { rebuildListing(); }

private:
    // The filter of the window's choices; nullopt (message shown, lists emptied) for a bad year.
    std::optional<RecoveryFilter> filter(bool withChoices);

    std::optional<RecoveryFilter> listed_;  // the filter of the last listing: "Mecanografia" runs over it
    QCheckBox* allDisciplines_ = nullptr;
};

}  // namespace tessaly::grades::prints
