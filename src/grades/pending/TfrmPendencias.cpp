/*
 * The logged teacher's classes with pending grades, for the year and bimester of the login's
 * check. The constructor fetches the rows once through TeacherPendingGrades and keeps them in
 * rows_. Each list opened from here counts that same set.
 */
#include "grades/pending/TfrmPendencias.h"

#include "grades/GradeWindows.h"
#include "grades/pending/TfrmRelDisciplinasPendentes.h"

#include <QTableView>

namespace tessaly::grades::pending {

TfrmPendencias::TfrmPendencias(QWidget* parent)
    : PendingListWindow(QStringLiteral("frmPendencias"), QStringLiteral("Pendencias"), parent),
      rows_(TeacherPendingGrades()) {
    // When the login found no started bimester, rows_ is invalid. Both labels then stay empty and
    // no list is loaded, so the grid shows nothing.
    addButtons(false);
    addInfo(QStringLiteral("Período:"), QStringLiteral("lblPeriodo"),
            rows_.isValid() ? QString::number(rows_.year) : QString());
    addInfo(QStringLiteral("Bimestre:"), QStringLiteral("lblBimestre"),
            rows_.isValid() ? prints::BimesterCaption(rows_.bimester) : QString());
    grid()->setToolTip(QStringLiteral("Dê um duplo clique sobre a turma e veja a sutuação pendente"));
    if (rows_.isValid())
        load(PendingClasses(rows_), {QString(), QStringLiteral("Turma"), QStringLiteral("Turno"), QStringLiteral("Qtde")},
             {QStringLiteral("codturmas")});
}

void TfrmPendencias::openRow(const db::Row& row) {
    // Hands down the same rows_ and the chosen class row. The discipline counts then come from the
    // rows this list counted, not from a new read.
    TfrmRelDisciplinasPendentes next(rows_, row, this);
    RunModal(next);
}

}  // namespace tessaly::grades::pending
