#pragma once

#include "grades/HubSelection.h"
#include "ui/BaseWindow.h"

class QCheckBox;
class QLabel;
class QMenu;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades {

// "Relação de Disciplinas": the disciplines of the hub's current student, one line per grade row; the
// chosen line opens its grade-entry window (ChooseGradeEntryWindow). Teachers see only their own
// disciplines. The entry windows read selection(), currentLine() and studentHeader() while open.
class TfrmRelDisciplinas : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmRelDisciplinas(HubNavigator& hub, QWidget* parent = nullptr);

    const HubSelection& selection() const { return selection_; }
    db::Row currentLine() const;
    db::Row studentHeader() const { return student_; }
    const StudentListQuery& studentList() const { return studentList_; }

    QLabel* studentLabel() const { return studentLabel_; }
    QCheckBox* recoveryOnly() const { return recoveryOnly_; }
    QTableView* firstGrid() const { return grid1_; }
    QTableView* secondGrid() const { return grid2_; }
    ui::QueryModel* lines() const { return lines_; }
    QMenu* popup() const { return popup_; }

    void LoadStudentDisciplines();
    void ChooseGradeEntryWindow();
    // The popup items: the discipline of the current line out of the class, or out of this student.
    void removeFromClass();
    void removeFromStudent();
    void printReportCardClick();  // "Boletim"

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    void reloadLines();
    void removeDiscipline(bool wholeClass);

    HubNavigator& hub_;
    HubSelection selection_;
    db::Row student_;
    StudentListQuery studentList_;
    QString employee_;  // the teacher whose disciplines the list keeps; empty: every discipline
    QLabel* studentLabel_ = nullptr;
    QCheckBox* recoveryOnly_ = nullptr;
    QTableView* grid1_ = nullptr;
    QTableView* grid2_ = nullptr;
    ui::QueryModel* lines_ = nullptr;
    QMenu* popup_ = nullptr;
    bool decorated_ = false;
};

}  // namespace tessaly::grades
