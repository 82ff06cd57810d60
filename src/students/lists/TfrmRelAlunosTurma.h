#pragma once

#include "db/Database.h"
#include "students/lists/StudentLists.h"
#include "ui/BaseWindow.h"

#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

class ClassChooser;

// "Relação de Alunos por Turma": the students of one class and year in roll-call order (the statuses
// "Cancelado", "Remanejado", "Trancado" and "Transferido" left out). "Imprimir" prints the list as the
// page report "Relação de Alunos" or on the dot-matrix page; "Todos" prints every class of the year
// with every status; "Excel" exports the list with the new ("N") and returning ("V") students.
// A click on a column title sorts by it; a second click reverses the order.
class TfrmRelAlunosTurma : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelAlunosTurma(QWidget* parent = nullptr);

    QComboBox* yearBox() const { return year_; }
    ClassChooser* classBox() const { return class_; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }

    // Chooses the year as the user would (false when the list does not hold it).
    bool chooseYear(int year);
    int year() const;

    void btnImprimirClick();
    void btnTodosClick();
    void btnExcelClick();
    // A click on the title of grid column `column`.
    void titleClick(int column);

private:
    void yearChosen();
    void listStudents();
    // False, after saying which, when the year (and, with `needClass`, the class) is not chosen.
    bool chosen(bool needClass);

    QComboBox* year_ = nullptr;
    QLabel* yearNumber_ = nullptr;
    QLabel* yearText_ = nullptr;
    QLabel* yearStart_ = nullptr;
    QLabel* yearEnd_ = nullptr;
    ClassChooser* class_ = nullptr;
    QLabel* className_ = nullptr;
    QLabel* classShift_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QList<db::Row> years_;
    RollColumn sortColumn_ = RollColumn::Number;
    bool descending_ = false;
};

}  // namespace tessaly::students
