#pragma once

#include "grades/prints/OutcomeListing.h"

namespace tessaly::grades::prints {

// "Relação de Alunos Aprovados por Prêmio": one class's students of one discipline and year who passed
// by the prize, or did not, with a list print and a count per class. Reads only.
class TfrmRelAlunosPremio : public OutcomeListWindow {
    Q_OBJECT
public:
    explicit TfrmRelAlunosPremio(QWidget* parent = nullptr);

    void BuildPrizeOutcomeLists();
    void imprimirClick();                     // "Imprimir"
    void sinteticoClick() { previewSummary(); }  // "Sintético"

protected:
    std::optional<RecoveryFilter> currentFilter() override;
    bool loadDisciplines() override;
    void listStudents() override { BuildPrizeOutcomeLists(); }

private:
    // The filter of the year (checked) and the choices: nothing to list without a class and a
    // discipline (the grid is emptied).
    std::optional<RecoveryFilter> filter(int year);
    // The grid of the filter; emptied without one.
    void showFilter(const std::optional<RecoveryFilter>& f);
};

}  // namespace tessaly::grades::prints
