#pragma once

#include "students/TeacherAssignment.h"
#include "ui/BaseWindow.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Lista de Turmas": the classes of a year, level and shift, all of them, the teacher's or the
// others; a class opens its disciplines for the teacher (TfrmListaDisciplinasDisponiveis).
class TfrmListaTurmas : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmListaTurmas(int teacher, const QString& teacherName, QWidget* parent = nullptr);

    QLineEdit* edtAno() const { return ano_; }
    QButtonGroup* rgFiltro() const { return filtro_; }  // 0 "Ensino Fundamental", 1 "Ensino Médio"
    QButtonGroup* rgTurno() const { return turno_; }    // 0 Matutino, 1 Vespertino, 2 Noturno
    QButtonGroup* rgTurmas() const { return turmas_; }  // 0 all, 1 the teacher's, 2 the others
    QPushButton* btnPesquisar() const { return pesquisar_; }
    QTableView* view() const { return view_; }
    ui::QueryModel* model() const { return model_; }
    int teacher() const { return teacher_; }

    void pesquisar();
    // Opens the disciplines of the class under the cursor; nothing with an empty list.
    void openClass();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    int teacher_;
    QString teacherName_;
    QLineEdit* ano_ = nullptr;
    QButtonGroup* filtro_ = nullptr;
    QButtonGroup* turno_ = nullptr;
    QButtonGroup* turmas_ = nullptr;
    QPushButton* pesquisar_ = nullptr;
    QPushButton* exit_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::students
