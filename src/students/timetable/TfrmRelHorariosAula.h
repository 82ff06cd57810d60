#pragma once

#include "students/timetable/Timetable.h"
#include "ui/BaseWindow.h"

class QComboBox;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Relatório do Horários de Aula": the lessons of a class chosen among the classes that have
// lessons, and their "Relação de Horários".
class TfrmRelHorariosAula : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelHorariosAula(QWidget* parent = nullptr);

    QComboBox* cbTurma() const { return turma_; }
    QTableView* view() const { return view_; }
    ui::QueryModel* model() const { return model_; }

    void showLessons();
    void btnImprimirClick();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    QComboBox* turma_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    QList<LessonClass> classes_;
};

}  // namespace tessaly::students
