#pragma once

#include "grades/GradeRules.h"
#include "grades/StudentGradeRules.h"
#include "grades/HubSelection.h"
#include "grades/TfrmVisualizaNotas.h"
#include "ui/BaseWindow.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tessaly::grades {

class TfrmRelDisciplinas;

// "Manutenção de Notas e Faltas - NOVA": one student's grade row of one discipline, the notes of the
// chosen bimester (or, with auxiliary disciplines, their notes and the mean of them), the bimester
// recoveries and averages, the final recovery and the annual average. The grade rules run as each
// field is left; the row keeps its changes in memory and writes only the columns changed. Moves
// through the class's students and recalculates the class, the transcript lines or the situations.
class TfrmNotas : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmNotas(const TfrmRelDisciplinas& chooser, QWidget* parent = nullptr);
    ~TfrmNotas() override;

    // Window shown: PrepareGradeForm and the average mode.
    void PrepareGradeForm();

    QLineEdit* noteField(int i) const { return notes_.value(i - 1); }            // N1..N3
    QLineEdit* auxField(int aux, int i) const { return aux_.value(aux).fields.value(i - 1); }
    QLineEdit* averageField(int k) const { return averages_.value(k - 1); }     // M1..M4
    QLineEdit* recoveryField(int k) const { return recoveries_.value(k - 1); }  // R1..R4
    QLineEdit* finalRecoveryField() const { return edtRecuperacao_; }
    QLabel* sumLine() const { return lblSoma_; }
    QLabel* annualAverageLabel() const { return lblMedia_; }
    QLineEdit* annualAverageField() const { return edtMedia_; }
    QLabel* studentLabel() const { return lblAluno_; }
    QGroupBox* bimesterGroup() const { return rgBimestre_; }
    QGroupBox* auxGroup() const { return grpAux_; }
    QPushButton* button(const QString& objectName) const;
    int auxCount() const { return int(aux_.size()); }
    bool outOfPeriodLock() const { return outOfPeriodLock_; }
    int codnota() const { return working_.value(QStringLiteral("codnota")).toInt(); }

    void chooseBimester(int bimester);
    // The exits of the fields, run when the user finishes a box he typed in (ui::OnEditingFinished: a key
    // or a click that leaves it, or a command run by a key). False when the value was refused or could not
    // be stored (it then stays in its box). N1's own exit does nothing until a main note field has had the
    // focus since the window was shown.
    bool noteExit(int i);
    bool auxExit(int aux, int i);
    bool averageExit(int k, bool recovery);
    bool recoveryExit();
    void StudentNavigation(StudentMove move);
    void recalcClassClick();      // "Recalcular [F5]"
    void recalcSituationClick();  // "Recalcular NOVO"
    void recalcTranscriptClick(); // "Recalcular Histórico"
    void showClassGradesClick();  // "Ver Notas [F6]"
    void leaveClick();            // "Sair [ESC]"

protected:
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct AuxRow {
        int id = 0;
        QString disciplina;
        db::Row row;
        QSet<QString> changed;
        QLabel* name = nullptr;
        QList<QLineEdit*> fields;
    };

    void buildLayout();
    bool hasAux() const { return !aux_.isEmpty() && aux_.at(0).id != 0; }
    // The window's height follows the auxiliary group: taller with it.
    void fitHeight();
    bool runNoteExit(int i, bool fromAux);
    void moveAfterNote(int i);
    void editAnnualAverage();
    bool annualAverageExit();
    bool readRow(int codnota);
    // The row in the boxes. The box being typed in keeps its text (the cursor in it, its text typed and not
    // yet finished), unless it is the one just `finished`; `keep` keeps what was typed in it.
    void showRow(QLineEdit* finished = nullptr, QLineEdit* keep = nullptr);
    // The box's exit runs when the user finishes it (finishBox); a command run by a key finishes the box
    // being typed in first (finishByCommand). False: refused or not stored.
    void watchBox(QLineEdit* box, std::function<bool()> exit);
    bool finishBox(QLineEdit* box);
    bool finishByCommand(QLineEdit* box);
    // What was typed in `box` could not be stored: it stays there, with the cursor, until the box is left
    // again.
    void keepTyped(QLineEdit* box);
    void readAuxRows();
    void EnsureAuxiliaryRows();
    void refreshNoteLocks();
    // A grade column of the working row; nullopt for NULL (an empty note is no note).
    MaybeGrade maybe(const QString& column) const;
    // A grade column of `row` as the window shows it: `media` with two decimals, the rest with the
    // decimals of `QtDigNotas`; empty for null.
    QString shownText(const db::Row& row, const QString& column) const;
    // The field's text as a grade: an empty box (or ",") is no grade; text that is not a number is refused
    // with a message and the field gets its value back (nullopt).
    std::optional<MaybeGrade> fieldValue(QLineEdit* field, const QString& column);
    bool gradeFieldExit(QLineEdit* field, const QString& column);
    StudentRowContext rowContext() const;
    // A field exit's save (SaveStudentGrades), and the prize rule's sum and message it brings.
    // applyRules() shows a failure and the row.
    void recalcStudent(StudentRules rules, const TypedGrades& typed = {});
    bool applyRules(StudentRules rules, const TypedGrades& typed, QLineEdit* from);
    bool readStudentRow(int codcli);
    void loadStudentList();

    const TfrmRelDisciplinas& chooser_;
    HubSelection selection_;
    GradeParameters p_;
    ClassGrading grading_;
    int year_ = 0, codturma_ = 0, coddisciplina_ = 0;
    db::Row working_;
    QList<AuxRow> aux_;
    QList<db::Row> students_;
    int studentIndex_ = 0;
    int bimester_ = 1;
    bool outOfPeriodLock_ = false;
    bool mayChangeGrades_ = false;
    bool showPrizeMessage_ = false;
    bool prepared_ = false;
    bool showing_ = false;  // fields being filled from the row: no exits
    bool noteFieldEntered_ = false;

    QLabel* lblAluno_ = nullptr;
    QLabel* lblChamada_ = nullptr;
    QLabel* lblPremio_ = nullptr;
    QLabel* lblSituacao_ = nullptr;
    QLabel* lblMedia_ = nullptr;
    QLabel* lblSoma_ = nullptr;
    QGroupBox* rgBimestre_ = nullptr;
    QButtonGroup* bimesterButtons_ = nullptr;
    QGroupBox* grpNotas_ = nullptr;
    QGroupBox* grpAux_ = nullptr;
    QGroupBox* grpMedias_ = nullptr;
    QList<QLabel*> noteLabels_;
    QList<QLineEdit*> notes_, averages_, recoveries_;
    QLineEdit* edtRecuperacao_ = nullptr;
    QLineEdit* edtMedia_ = nullptr;  // shown by a double-click on "Média Anual"
    QHash<QLineEdit*, std::function<bool()>> boxExits_;
    QLineEdit* retryBox_ = nullptr;  // its typed value could not be stored
    bool byCommand_ = false;         // a command run by a key is finishing the box being typed in
    QProgressBar* progress_ = nullptr;
};

}  // namespace tessaly::grades
