#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QList>

class QLineEdit;
class QRadioButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::prints {

// "Análise de Desvio Padrão": the spread of a year's bimester averages per class and per student, with
// the drill-downs to a class's disciplines ("Devio Padrão por Disciplinas") and to a student's averages
// ("Boletim"). Reads only.
class TfrmDesvioPadrao : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmDesvioPadrao(QWidget* parent = nullptr);

    QLineEdit* yearEdit() const { return year_; }
    ui::QueryModel* classModel() const { return classes_; }
    ui::QueryModel* studentModel() const { return students_; }
    QRadioButton* bimesterOption(bool classTab, int bimester) const;

    void yearLeft();  // the year box left: fewer than four characters become the current year
    void listClasses();
    void listStudents();
    void printClasses();
    void printStudents();
    // The drill-downs' rows for a row of the class list / the student list.
    QList<db::Row> disciplineList(int classRow) const;
    QList<db::Row> averagesList(int studentRow) const;
    void openClass(int row);    // double-click or Enter on a class
    void openStudent(int row);  // double-click or Enter on a student

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    std::optional<int> year();
    int bimester(bool classTab) const;

    QLineEdit* year_ = nullptr;
    QList<QRadioButton*> classOptions_;
    QList<QRadioButton*> studentOptions_;
    QTableView* classGrid_ = nullptr;
    QTableView* studentGrid_ = nullptr;
    ui::QueryModel* classes_ = nullptr;
    ui::QueryModel* students_ = nullptr;
    int listedYear_ = 0;
};

}  // namespace tessaly::grades::prints
