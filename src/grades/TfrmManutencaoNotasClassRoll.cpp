/*
 * Two floating panels: one moves a student to another class, the other edits or renumbers the
 * roll-call numbers. Each opener disables the student list and centres its panel over the hub.
 * Closing the panel re-enables the list. The transfer keeps its target rows in targetRows_, in the
 * same order as the combo items. The roll call keeps the edited enrolment in rollCallEnrolment_,
 * where zero means the panel is closed. After a write, the list is reloaded and the count
 * refreshed.
 */
#include "grades/TfrmManutencaoNotas.h"

#include "core/Clock.h"
#include "grades/HubPanel.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ShownValue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace tessaly::grades {

// Moving a student to another class of the year, and the roll-call numbers of the class.

// ---------------------------------------------------------------- class transfer

void TfrmManutencaoNotas::transferClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente mudar a turma desse aluno?"), ui::Dialogs::attention(),
                          this))
        return;
    try {
        // The possible targets are worked out from the student's current class row.
        const ListStatement targets = TransferTargets(s.classRow);
        targetRows_ = db::Database::main().rows(targets.sql, targets.params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    targetCombo_->clear();
    // The combo items are added in targetRows_ order, so a combo index picks its row directly.
    for (const db::Row& r : targetRows_) targetCombo_->addItem(r.value(QStringLiteral("turma")).toString());
    transferStudent_->setText(QStringLiteral("ALUNO (A): %1").arg(s.studentName()));
    transferButton_->setEnabled(true);
    studentView_->setEnabled(false);
    Centre(transferPanel_, this);
}

void TfrmManutencaoNotas::confirmTransfer() {
    const int i = targetCombo_->currentIndex();
    // Covers an empty combo, whose current index is -1.
    if (i < 0 || i >= targetRows_.size()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente transferir esse aluno de turma?"), ui::Dialogs::attention(),
                          this))
        return;
    // The button stays disabled if the transfer is refused, until closeTransferPanel turns it back
    // on.
    transferButton_->setEnabled(false);
    // Refusal comes back in out.done rather than as an exception.
    const TransferOutcome out = TransferStudent(db::Database::main(), selection().codmatricula(),
                                                targetRows_.at(i).value(QStringLiteral("codturmas")).toInt());
    if (!out.done) {
        ui::Dialogs::warn(TransferRefusedMessage(), ui::Dialogs::attention(), this);
        return;
    }
    closeTransferPanel();
    // The moved student leaves this class's list, so the list is reloaded and the first row is
    // selected.
    students_->reload();
    if (students_->rowCount() > 0) selectStudent(0);
    refreshCount();
    ui::Dialogs::info(QStringLiteral("Transferência de turma realizada com sucesso!!!"), ui::Dialogs::information(),
                      this);
}

void TfrmManutencaoNotas::closeTransferPanel() {
    transferButton_->setEnabled(true);
    transferPanel_->hide();
    studentView_->setEnabled(true);
}

// ---------------------------------------------------------------- roll call

void TfrmManutencaoNotas::rollCallClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    // The enrolment is kept apart from the selection, so the write in rollCallLeft reaches this
    // student even after the list reloads.
    rollCallEnrolment_ = s.codmatricula();
    rollCallStudent_->setText(s.studentName());
    // ShowText records what was shown, so EditedSinceShown can later tell whether the user changed
    // it.
    ui::ShowText(rollCallEdit_, ui::StoredText(s.student.value(QStringLiteral("numchamada"))));
    studentView_->setEnabled(false);
    Centre(rollCallPanel_, this);
    rollCallEdit_->setFocus();
    rollCallEdit_->selectAll();
}

void TfrmManutencaoNotas::rollCallLeft() {
    if (rollCallEnrolment_ == 0) return;  // the panel is closed
    const QString typed = rollCallEdit_->text();
    if (!ui::EditedSinceShown(rollCallEdit_)) {
        // The number as it was shown: nothing to write, whatever the stored number holds.
        rollCallEnrolment_ = 0;
        rollCallPanel_->hide();
        studentView_->setEnabled(true);
        return;
    }
    if (typed.trimmed().isEmpty()) return;  // a blank number keeps the panel open
    try {
        // A false result means the text was not taken as a number. The panel stays open, with
        // focus back in the box.
        if (!SetRollCallNumber(db::Database::main(), rollCallEnrolment_, typed)) {
            ui::Dialogs::warn(RollCallNotANumberMessage(), ui::Dialogs::attention(), this);
            rollCallEdit_->setFocus();
            return;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The enrolment is copied before the field is cleared, because clearing it marks the panel
    // closed.
    const int enrolment = rollCallEnrolment_;
    rollCallEnrolment_ = 0;
    rollCallPanel_->hide();
    studentView_->setEnabled(true);
    students_->reload();
    refreshCount();
    // After the reload the edited student is found again by enrolment, since its new number may
    // put it on another row.
    for (int r = 0; r < students_->rowCount(); ++r)
        if (students_->value(r, QStringLiteral("codmatricula")).toInt() == enrolment) selectStudent(r);
}

void TfrmManutencaoNotas::renumberClick() {
    // The class of the list the menu was opened on.
    const HubSelection s = selection();
    const db::Row& cls = s.classRow;
    if (cls.isEmpty()) return;
    // Only the current calendar year's roll call may be renumbered.
    if (s.year != Clock::today().year()) {
        ui::Dialogs::warn(QStringLiteral("Ano letivo diferente do atual"), ui::Dialogs::attention(), this);
        return;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Organizar número da chamada?"), ui::Dialogs::question(), this)) return;
    try {
        RenumberRollCall(db::Database::main(), s.year, cls.value(QStringLiteral("codturmas")).toInt());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    students_->reload();
    if (students_->rowCount() > 0) selectStudent(0);
    refreshCount();
}

}  // namespace tessaly::grades
