/*
 * Opening a student and checking the grade rows of a student, a class or a transcript, for the hub
 * window. Each command first reads the current HubSelection and returns early when it lacks a
 * student or class. It then makes one GradeStore call on the main database and reports success, or
 * a DbError, through Dialogs. The progress bars are shown only around those calls. Opening a
 * student makes sure of its grade rows before the modal chooser or concept window runs, so that
 * window has rows to show.
 */
#include "grades/TfrmManutencaoNotas.h"

#include "core/Clock.h"
#include "grades/GradeStore.h"
#include "grades/GradeWindows.h"
#include "grades/GradeWords.h"
#include "grades/TFrmManutencaoNotacao.h"
#include "grades/TfrmRelDisciplinas.h"
#include "grades/prints/HubPrintCommands.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/LongWork.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace tessaly::grades {

namespace {

// One success message shared by the student, class and report-card checks.
const QString kFinished = QStringLiteral("Processo concluído com sucesso!!!");

}  // namespace

QColor StudentStatusColour(const QString& status) {
    if (SameWord(status, words::Transferido)) return QColor(Qt::red);
    if (SameWord(status, words::Desistente)) return QColor(Qt::blue);
    // Any other status, including an empty one, gets the invalid colour.
    return {};
}

QColor DisciplineLineColour(const QString& situacao) {
    return SameWord(situacao, words::Recuperacao) ? QColor(Qt::red) : QColor();
}

TfrmManutencaoNotas::TfrmManutencaoNotas(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmManutencaoNotas"));
    setWindowTitle(QStringLiteral("Manutenção do Boletim"));
    resize(1100, 680);
    buildLayout();
    buildPanels();
    // The popup is built before HubPrintCommands is created, because the print commands attach to
    // popup items that must already exist.
    buildPopup();
    prints_ = new prints::HubPrintCommands(*this);
    // Runs last, once the year combo exists.
    loadYears();
}

// findChild searches recursively, so it also finds the bimester actions of the concept submenus,
// whose menus are children of popup_.
QAction* TfrmManutencaoNotas::popupAction(const QString& objectName) const {
    return popup_->findChild<QAction*>(objectName);
}

QPushButton* TfrmManutencaoNotas::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

QCheckBox* TfrmManutencaoNotas::check(const QString& objectName) const { return findChild<QCheckBox*>(objectName); }

// ---------------------------------------------------------------- opening a student

void TfrmManutencaoNotas::openStudent() {
    const HubSelection s = selection();
    // Opening needs a class as well as a student, because the grade rows are made per year and
    // class.
    if (!s.hasStudent() || s.codturma() == 0) return;
    try {
        disciplineBar_->show();
        // A 0..0 range turns the bar into a busy indicator, since the store call reports no
        // progress.
        disciplineBar_->setRange(0, 0);
        EnsureStudentGradeRows(db::Database::main(), s.year, s.codturma(), StudentRef{s.codcli(), s.codmatricula()});
        // The transcript rows are checked only when the class has a nonzero seriehistorico. The
        // same test below picks the discipline chooser over the concept window.
        if (s.seriehistorico() != 0) CheckTranscriptRows(db::Database::main(), s.year, s.codturma(), s.codcli());
        disciplineBar_->hide();
    } catch (const db::DbError& e) {
        disciplineBar_->hide();
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (s.seriehistorico() != 0) {
        TfrmRelDisciplinas chooser(*this, this);
        RunModal(chooser);
    } else {
        TFrmManutencaoNotacao concepts(*this, this);
        RunModal(concepts);
    }
    // Brings the hub back to the front once the modal window has closed.
    raise();
    activateWindow();
}

bool TfrmManutencaoNotas::handleKey(QKeyEvent* event) {
    // Return and keypad Enter open the student only while the list has focus. Any other key
    // returns false, so the base window handles it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && studentView_->hasFocus()) {
        openStudent();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- row checks

void TfrmManutencaoNotas::checkStudentClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja verificar as disciplinas deste aluno?"), ui::Dialogs::attention(),
                          this))
        return;
    disciplineBar_->show();
    disciplineBar_->setRange(0, 0);
    try {
        // Unlike openStudent, which calls EnsureStudentGradeRows, this fills the rows of the one
        // student passed in the list.
        FillStudentGradeRows(db::Database::main(), s.year, s.codturma(), {StudentRef{s.codcli(), s.codmatricula()}});
    } catch (const db::DbError& e) {
        disciplineBar_->hide();
        ui::Dialogs::dbError(e, this);
        return;
    }
    disciplineBar_->hide();
    ui::Dialogs::info(kFinished, ui::Dialogs::information(), this);
}

void TfrmManutencaoNotas::checkClassClick() {
    const HubSelection s = selection();
    // An empty list or a missing class ends the command before LongWork is even started.
    if (s.codturma() == 0 || students_->rowCount() == 0) return;
    ui::LongWork work(this);
    // If LongWork does not start, nothing is asked and nothing runs.
    if (!work.started()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja verificar as disciplinas desta turma?"), ui::Dialogs::attention(),
                          this))
        return;
    const QList<StudentRef> students = listedStudents();
    studentBar_->show();
    studentBar_->setRange(0, int(students.size()));
    studentBar_->setValue(0);
    try {
        // The callback gets the number of students done so far, which moves the bar toward
        // students.size(). It also calls work.step() between students.
        CheckClassInPasses(db::Database::main(), s.year, s.codturma(), students, [this, &work](int done) {
            studentBar_->setValue(done);
            work.step();
        });
    } catch (const db::DbError& e) {
        studentBar_->hide();
        ui::Dialogs::dbError(e, this);
        return;
    }
    studentBar_->hide();
    ui::Dialogs::info(kFinished, ui::Dialogs::information(), this);
    // Afterwards the first row of the list is selected.
    selectStudent(0);
}

void TfrmManutencaoNotas::checkReportCardClick() {
    const HubSelection s = selection();
    // Only a class of the current calendar year is checked. Any other year still gets the success
    // message.
    if (s.year == Clock::today().year() && s.codturma() != 0) {
        try {
            CheckClassGradeRows(db::Database::main(), s.year, s.codturma(), listedStudents());
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
            return;
        }
    }
    ui::Dialogs::info(kFinished, ui::Dialogs::information(), this);
    // The button is disabled after every run, whatever the year.
    button(QStringLiteral("btnChecarDisciplinas"))->setEnabled(false);
}

void TfrmManutencaoNotas::transcriptRowsClick() {
    // The transcript rows window reads this hub's selection through HubNavigator.
    if (!selection().hasStudent()) return;
    ui::ActionRegistry::openWindow(QStringLiteral("TfrmManutencaoHistorico"), this);
}

void TfrmManutencaoNotas::correctGradesClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    try {
        // The correction is keyed only by the enrolment, with no year or class.
        CorrectStudentGrades(db::Database::main(), s.codmatricula());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::Dialogs::info(QStringLiteral("Notas corrigidas com sucesso!!!"), ui::Dialogs::attention(), this);
}

void TfrmManutencaoNotas::checkTranscriptClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja verificar o histórico escolar deste aluno?"), ui::Dialogs::attention(),
                          this))
        return;
    try {
        CheckTranscriptRows(db::Database::main(), s.year, s.codturma(), s.codcli());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::Dialogs::warn(QStringLiteral("Verificação de histórico feita com sucesso."), ui::Dialogs::attention(), this);
}

}  // namespace tessaly::grades
