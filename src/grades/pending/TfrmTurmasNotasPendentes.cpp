/*
 * The school-wide chain's class list for the year and bimester chosen in the bimester list. It
 * keeps the rows it is given so that each class it opens counts from the same set.
 */
#include "grades/pending/TfrmTurmasNotasPendentes.h"

#include "grades/GradeWindows.h"
#include "grades/pending/TfrmRelDisciplinasPendentesNotas.h"

#include <QTableView>

namespace tessaly::grades::pending {

TfrmTurmasNotasPendentes::TfrmTurmasNotasPendentes(const PendingGrades& rows, QWidget* parent)
    : PendingListWindow(QStringLiteral("frmTurmasNotasPendentes"), QStringLiteral("Turmas com Pendências de Notas"),
                        parent),
      rows_(rows) {
    addButtons(false);
    addInfo(QStringLiteral("Perído:"), QStringLiteral("lblPeriodo"), QString::number(rows.year));
    addInfo(QStringLiteral("Bimestre:"), QStringLiteral("lblBimestre"), prints::BimesterCaption(rows.bimester));
    grid()->setToolTip(QStringLiteral("Dê um duplo clique sobre a turma e veja a sutuação pendente"));
    // codturmas is passed as the key column. openRow then receives a row holding it, which the
    // discipline list needs to filter the rows.
    load(PendingClasses(rows_), {QString(), QStringLiteral("Turma"), QStringLiteral("Turno"), QStringLiteral("Qtde")},
         {QStringLiteral("codturmas")});
}

void TfrmTurmasNotasPendentes::openRow(const db::Row& row) {
    // Opens the printable school-wide discipline list with the same rows and the double-clicked
    // class row.
    TfrmRelDisciplinasPendentesNotas next(rows_, row, this);
    RunModal(next);
}

}  // namespace tessaly::grades::pending
