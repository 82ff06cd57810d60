/*
 * Lists the teacher's disciplines of one class with their pending counts. It filters the rows it
 * is given by the class's codturmas and adds no row action or print of its own.
 */
#include "grades/pending/TfrmRelDisciplinasPendentes.h"

namespace tessaly::grades::pending {

TfrmRelDisciplinasPendentes::TfrmRelDisciplinasPendentes(const PendingGrades& rows, const db::Row& classRow,
                                                         QWidget* parent)
    : PendingListWindow(QStringLiteral("frmRelDisciplinasPendentes"), QStringLiteral("Disciplinas Pendentes"),
                        parent) {
    addButtons(false);
    addInfo(QStringLiteral("Turma:"), QStringLiteral("lblTurma"), ClassAndShift(classRow));
    load(PendingDisciplines(rows, classRow.value(QStringLiteral("codturmas")).toInt()),
         {QString(), QStringLiteral("Disciplina"), QStringLiteral("Qtde")}, {QStringLiteral("coddisciplina")});
}

}  // namespace tessaly::grades::pending
