#pragma once

#include "grades/prints/RecoveryReport.h"

#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QWidget;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::prints {

// The grid of the outcome lists (recovery and prize): "Aluno(a)", "Turma", "Turno", "Média"
// ("##,##0.00"), "Nº Chamada".
QTableView* NewOutcomeGrid(QWidget* parent, ui::QueryModel* model);
// The choices both outcome windows share: a "Tipos de Alunos" group with two kinds, the class and
// discipline combos each with the chosen name beside it, "Ano Letivo:" and the grid below.
struct OutcomeChoiceNames {
    QString kindGroup, firstKind, secondKind, classCombo, className, disciplineCombo, disciplineLabel, year;
};
struct OutcomeChoices {
    QRadioButton* firstKind = nullptr;
    QRadioButton* secondKind = nullptr;
    QComboBox* classes = nullptr;
    QLabel* className = nullptr;
    QComboBox* disciplines = nullptr;
    QLabel* disciplineLabel = nullptr;
    QLineEdit* year = nullptr;
    QFormLayout* form = nullptr;  // rows: class, discipline, year
    QTableView* grid = nullptr;
};
OutcomeChoices BuildOutcomeChoices(QWidget* area, ui::QueryModel* model, const OutcomeChoiceNames& names);
// Lists the students of the filter in the grid; a failed statement is shown and leaves it empty.
void ShowOutcomeListing(ui::QueryModel* model, QTableView* grid, const RecoveryFilter& f, QWidget* parent);
// Builds a page of the outcome windows and shows its preview. A failed statement is shown; a page not
// built (nullptr: nobody to list) gets the information `nothing` when there is one.
void PreviewOutcomePage(QWidget* parent, const std::function<std::unique_ptr<print::TextPage>()>& build,
                        const QString& nothing = {});

}  // namespace tessaly::grades::prints
