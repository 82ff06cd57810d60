/*
 * The school-wide chain's discipline list for one class. Its rows and class row come from the
 * class list and are kept so that a discipline can open its students and the list can be printed.
 * The print is built from the grid's own model, so it shows exactly the disciplines and counts on
 * screen.
 */
#include "grades/pending/TfrmRelDisciplinasPendentesNotas.h"

#include "grades/GradeWindows.h"
#include "grades/pending/TfrmRelatorioPendencias.h"
#include "print/PrintSink.h"
#include "ui/Grid.h"

#include <QTableView>

namespace tessaly::grades::pending {

TfrmRelDisciplinasPendentesNotas::TfrmRelDisciplinasPendentesNotas(const PendingGrades& rows, const db::Row& classRow,
                                                                   QWidget* parent)
    : PendingListWindow(QStringLiteral("frmRelDisciplinasPendentesNotas"), QStringLiteral("Disciplinas Pendentes"),
                        parent),
      rows_(rows),
      class_(classRow) {
    // Passing true asks for the print button; printClick routes it to btnImprimirClick.
    addButtons(true);
    addInfo(QStringLiteral("Turma:"), QStringLiteral("lblTurma"), ClassAndShift(classRow));
    addInfo(QStringLiteral("Período:"), QStringLiteral("lblPeriodo"), QString::number(rows.year));
    addInfo(QStringLiteral("Bimestre:"), QStringLiteral("lblBimestre"), prints::BimesterCaption(rows.bimester));
    load(PendingDisciplines(rows_, classRow.value(QStringLiteral("codturmas")).toInt()),
         {QString(), QStringLiteral("Disciplina"), QStringLiteral("Qtde")}, {QStringLiteral("coddisciplina")});
}

void TfrmRelDisciplinasPendentesNotas::openRow(const db::Row& row) {
    // The student list gets the same rows, the class row and the double-clicked discipline row.
    // From these it reads codturmas and coddisciplina and the captions of its heading.
    TfrmRelatorioPendencias next(rows_, class_, row, this);
    RunModal(next);
}

void TfrmRelDisciplinasPendentesNotas::btnImprimirClick() {
    // Loads every row into the model before rowCount is read. Without this the print would hold
    // only the rows fetched so far.
    model()->fetchAll();
    QList<PendingDisciplineLine> lines;
    for (int r = 0; r < model()->rowCount(); ++r)
        lines << PendingDisciplineLine{model()->value(r, QStringLiteral("disciplina")).toString(),
                                       model()->value(r, QStringLiteral("Qtde")).toInt()};
    // The heading's disciplina is left empty: only the student print shows a discipline. The
    // class, bimester caption and year come from the kept rows and class row.
    print::Preview(*PendingDisciplinesPage(
        lines, {ClassAndShift(class_), prints::BimesterCaption(rows_.bimester), rows_.year, {}}, prints::PrintStamp::now()));
}

}  // namespace tessaly::grades::pending
