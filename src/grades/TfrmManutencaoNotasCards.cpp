/*
 * Printing report cards from the hub's selection. cardInput gathers the year, class row, school
 * picture and students into a CardRunInput: just the current row for one card, or every row of the
 * list for the class run. ReportCardPrinter then prints it. The concept prints skip CardRunInput
 * and pass either a student code or a class code, with zero for the other. Any DbError ends in a
 * dialog.
 */
#include "grades/TfrmManutencaoNotas.h"

#include "grades/reportcards/CardPrintOptions.h"
#include "grades/reportcards/ReportCardRuns.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

namespace tessaly::grades {

// The report cards printed from the hub: the student's, the class's, the final grade and the concepts.

CardRunInput TfrmManutencaoNotas::cardInput(bool wholeList) {
    CardRunInput in;
    const HubSelection s = selection();
    in.year = s.year;
    in.classRow = s.classRow;
    in.hubPicture = schoolPicture_;
    // Each student carries its one-based list position, r + 1, so row 0 prints as number 1.
    const auto ref = [this](int r) {
        return CardStudentRef{students_->value(r, QStringLiteral("codcli")).toInt(),
                              students_->value(r, QStringLiteral("codmatricula")).toInt(),
                              students_->value(r, QStringLiteral("cliente")).toString(),
                              students_->value(r, QStringLiteral("numchamada")).toInt(), r + 1};
    };
    if (wholeList) {
        // The whole list is fetched first, so that the loop's rowCount takes in every row.
        students_->fetchAll();
        for (int r = 0; r < students_->rowCount(); ++r) in.students << ref(r);
    } else if (studentRow() >= 0) {
        in.students << ref(studentRow());
    }
    return in;
}

void TfrmManutencaoNotas::reportCardClick() {
    const CardRunInput in = cardInput(false);
    if (in.students.isEmpty()) return;
    try {
        ReportCardPrinter(db::Database::main()).printStudent(in, cardOptions_->choice());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoNotas::classReportCardsClick() {
    // Needs a current row even though every listed student is printed.
    if (studentRow() < 0) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja imprimir todos os boletins de uma vez dessa turma?"),
                          ui::Dialogs::attention(), this))
        return;
    const CardRunInput in = cardInput(true);
    try {
        ReportCardPrinter(db::Database::main()).printClass(in, cardOptions_->choice());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoNotas::finalGradeCardClick() {
    const CardRunInput in = cardInput(false);
    if (in.students.isEmpty()) return;
    try {
        ReportCardPrinter(db::Database::main()).printFinalGrade(in);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoNotas::studentConceptsClick(int bimester) {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    try {
        // A student's concepts pass codturma 0. The class's concepts pass codcli 0 instead.
        ReportCardPrinter(db::Database::main()).printConcepts(s.year, bimester, s.codcli(), 0);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoNotas::classConceptsClick(int bimester) {
    const HubSelection s = selection();
    if (s.codturma() == 0) return;
    try {
        ReportCardPrinter(db::Database::main()).printConcepts(s.year, bimester, 0, s.codturma());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::grades
