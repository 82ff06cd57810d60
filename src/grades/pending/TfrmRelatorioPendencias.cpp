/*
 * Lists the pending grade rows of one class and discipline with the bimester's three notes. The
 * notes are shown and printed with the school's configured number of decimals. The rows, class row
 * and discipline row come from the discipline list. The digit count is read once at construction,
 * and both the grid delegates and the print use it, so screen and paper agree.
 */
#include "grades/pending/TfrmRelatorioPendencias.h"

#include "core/Fixed4.h"
#include "grades/DecimalColumnDelegate.h"
#include "grades/GradeRules.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QTableView>

namespace tessaly::grades::pending {

TfrmRelatorioPendencias::TfrmRelatorioPendencias(const PendingGrades& rows, const db::Row& classRow,
                                                 const db::Row& discipline, QWidget* parent)
    : PendingListWindow(QStringLiteral("frmRelatorioPendencias"), QStringLiteral("Alunos Pendentes"), parent),
      rows_(rows),
      class_(classRow),
      discipline_(discipline) {
    // A wider window than the other lists, to fit the five columns of names and notes.
    resize(820, 560);
    addButtons(true);
    addInfo(QStringLiteral("Turma:"), QStringLiteral("lblTurma"), ClassAndShift(classRow));
    addInfo(QStringLiteral("Disciplina:"), QStringLiteral("lblDisciplina"),
            discipline.value(QStringLiteral("disciplina")).toString());
    addInfo(QStringLiteral("Período:"), QStringLiteral("lblPeriodo"), QString::number(rows.year));
    addInfo(QStringLiteral("Bimestre:"), QStringLiteral("lblBimestre"), prints::BimesterCaption(rows.bimester));
    try {
        // If the parameters cannot be read, the error is shown and gradeDigits_ keeps its default
        // of 1. The list still loads.
        gradeDigits_ = GradeParameters::fromRow(ui::Parameters::read(db::Database::main())).gridDigits();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Columns 2 to 4 are N1, N2 and N3, after numchamada and cliente. One delegate, owned by the
    // grid, serves all three.
    auto* notes = new DecimalColumnDelegate(gradeDigits_, grid());
    for (int c = 2; c <= 4; ++c) grid()->setItemDelegateForColumn(c, notes);
    // Roll-call numbers are drawn with the "00" code pattern in column 0.
    grid()->setItemDelegateForColumn(0, new ui::CodeDelegate(QStringLiteral("00"), grid()));
    // No key column is passed here, unlike the class and discipline lists, and this window does
    // not override openRow.
    load(PendingStudents(rows_, classRow.value(QStringLiteral("codturmas")).toInt(),
                         discipline.value(QStringLiteral("coddisciplina")).toInt()),
         {QStringLiteral("Nº Chamada"), QStringLiteral("Aluno(a)"), QStringLiteral("Nota 1"), QStringLiteral("Nota 2"),
          QStringLiteral("Nota 3")});
}

void TfrmRelatorioPendencias::btnImprimirClick() {
    // Fetches every row first, so the print is not cut to the rows the model has fetched so far.
    model()->fetchAll();
    QList<PendingStudentLine> lines;
    for (int r = 0; r < model()->rowCount(); ++r) {
        PendingStudentLine l{model()->value(r, QStringLiteral("numchamada")).toInt(),
                             model()->value(r, QStringLiteral("cliente")).toString(),
                             {}};
        // A NULL note prints as an empty cell, as in the grid. Any other note is formatted with
        // the same gradeDigits_ the delegates use.
        for (const char* n : {"N1", "N2", "N3"}) {
            const QVariant v = model()->value(r, QLatin1String(n));
            l.notes << (v.isNull() ? QString() : Fixed4::fromVariant(v).format(gradeDigits_));
        }
        lines << l;
    }
    print::Preview(*PendingStudentsPage(lines,
                                        {ClassAndShift(class_), prints::BimesterCaption(rows_.bimester), rows_.year,
                                         discipline_.value(QStringLiteral("disciplina")).toString()},
                                        prints::PrintStamp::now()));
}

}  // namespace tessaly::grades::pending
