#pragma once

#include "students/timetable/Timetable.h"
#include "ui/BaseWindow.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tessaly::students {

// "Montagem dos Horários das Aulas": the week of a class of a year, assembled lesson by lesson in a
// grid of slotRows by weekdays; a double-click deletes a lesson; the teacher's week opens from here.
class TfrmMontagemAulas : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmMontagemAulas(QWidget* parent = nullptr);

    QLineEdit* edtAno() const { return ano_; }
    QComboBox* cbTurmas() const { return turmas_; }
    QComboBox* cbHorarios() const { return horarios_; }
    QComboBox* cbProfessor() const { return professores_; }
    QComboBox* cbDisciplinas() const { return disciplinas_; }
    QButtonGroup* rgDia() const { return dia_; }  // ids are `numdia`
    QTableWidget* grid() const { return grid_; }
    QPushButton* btnInserir() const { return inserir_; }

    // Reads the classes of the year in "Ano Letivo:" and shows the chosen class's week.
    void yearChanged();
    void LoadClassTimetable();
    void btnInserirClick();
    // Asks, then deletes the class's lesson in the cell.
    void deleteCell(int row, int column);
    void btnDisponibilidadeClick();
    void btnImprimirClick();

private:
    void loadChoices();
    void loadSlots();
    void loadTeachers();
    void loadDisciplines();
    void showSlot();
    void showTeacher();
    std::optional<int> year(bool tell);

    QLineEdit* ano_ = nullptr;
    QComboBox* turmas_ = nullptr;
    QComboBox* horarios_ = nullptr;
    QComboBox* professores_ = nullptr;
    QComboBox* disciplinas_ = nullptr;
    QLabel* inicio_ = nullptr;
    QLabel* fim_ = nullptr;
    QLabel* ch_ = nullptr;
    QLabel* nome_ = nullptr;
    QButtonGroup* dia_ = nullptr;
    QPushButton* inserir_ = nullptr;
    QTableWidget* grid_ = nullptr;
    TimetableGrid shown_;
    QList<Slot> slots_;
    QList<db::Row> teachers_;
    int gridYear_ = 0;
};

}  // namespace tessaly::students
