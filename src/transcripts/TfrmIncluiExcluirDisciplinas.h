#pragma once

#include "ui/BaseWindow.h"

class QComboBox;
class QLabel;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::transcripts {

// "Incluir e Excluir Disciplinas por Turma": a discipline of a class of the current school year
// applied to the class's 'Cursando' students. "Incluir Disciplina" adds their missing grade rows and
// transcript lines; "Excluir Disciplina" deletes their grade rows of it and takes it out of the class
// (transcript lines stay).
class TfrmIncluiExcluirDisciplinas : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmIncluiExcluirDisciplinas(QWidget* parent = nullptr);

    int year() const { return year_; }
    QComboBox* classPicker() const { return classes_; }
    bool pickClass(int codturmas);
    QTableView* disciplineList() const { return disciplines_; }
    ui::QueryModel* disciplineModel() const { return disciplineModel_; }
    ui::QueryModel* studentModel() const { return studentModel_; }
    bool pickDiscipline(int coddisciplina);

    void incluirDisciplinaClick();
    void excluirDisciplinaClick();

private:
    // Asks, runs the inclusion or the exclusion of the chosen discipline and reports it.
    void applyDiscipline(const QString& question, const QString& done, bool include);
    void loadClasses();
    void loadClass();
    int currentClass() const;
    int currentDiscipline() const;

    int year_ = 0;
    QLabel* serie_ = nullptr;
    QLabel* turno_ = nullptr;
    QComboBox* years_ = nullptr;
    QComboBox* classes_ = nullptr;
    QTableView* disciplines_ = nullptr;
    ui::QueryModel* disciplineModel_ = nullptr;
    QTableView* students_ = nullptr;
    ui::QueryModel* studentModel_ = nullptr;
};

}  // namespace tessaly::transcripts
