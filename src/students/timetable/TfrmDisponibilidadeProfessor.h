#pragma once

#include "students/timetable/Timetable.h"
#include "ui/BaseWindow.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace tessaly::students {

// "Disponibilidade do Professor": one teacher's week of a year across all classes; a double-click
// deletes that teacher's lesson. The timetable window that opens it reloads its grid afterwards.
class TfrmDisponibilidadeProfessor : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmDisponibilidadeProfessor(const QString& year, QWidget* parent = nullptr);

    QLineEdit* edtAno() const { return ano_; }
    QComboBox* cbProfessor() const { return professores_; }
    QTableWidget* grid() const { return grid_; }

    void LoadTeacherTimetable();
    void deleteCell(int row, int column);
    void btnImprimirClick();

private:
    void loadTeachers();

    QLineEdit* ano_ = nullptr;
    QComboBox* professores_ = nullptr;
    QTableWidget* grid_ = nullptr;
    TimetableGrid shown_;
    int gridYear_ = 0;
};

}  // namespace tessaly::students
