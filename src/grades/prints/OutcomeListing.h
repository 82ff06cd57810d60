#pragma once

#include "grades/prints/RecoveryReport.h"

class QTableView;
class QWidget;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::prints {

// The grid of the outcome lists (recovery and prize): "Aluno(a)", "Turma", "Turno", "Média"
// ("##,##0.00"), "Nº Chamada".
QTableView* NewOutcomeGrid(QWidget* parent, ui::QueryModel* model);
// Lists the students of the filter in the grid; a failed statement is shown and leaves it empty.
void ShowOutcomeListing(ui::QueryModel* model, QTableView* grid, const RecoveryFilter& f, QWidget* parent);

}  // namespace tessaly::grades::prints
