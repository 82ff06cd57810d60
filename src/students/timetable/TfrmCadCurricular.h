#pragma once

#include "ui/BaseWindow.h"
#include "ui/Picker.h"

#include <QList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class CodeField;
class QueryModel;
}  // namespace tessaly::ui

namespace tessaly::students {

// The pickers of the curricular grid: slotRows by code, disciplines and active teachers whose name
// begins with the typed text.
ui::PickerDefinition TfrmProcHorario();
ui::PickerDefinition TfrmProcDisciplina2();
ui::PickerDefinition TfrmProcProfessor();

// "Cadastro de Grade Curricular": a class of a year is chosen from a list, and its lessons are
// entered by slot, discipline and teacher codes and shown as seven weekday lists.
class TfrmCadCurricular : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmCadCurricular(QWidget* parent = nullptr);

    QLineEdit* edtLetivo() const { return letivo_; }
    QTableView* classList() const { return classView_; }
    ui::QueryModel* classModel() const { return classModel_; }
    ui::CodeField* edtCodHora() const { return hora_; }
    ui::CodeField* edtCodDisc() const { return disc_; }
    ui::CodeField* edtCodFunc() const { return func_; }
    QLineEdit* edtAnoLetivo() const { return anoLetivo_; }
    QButtonGroup* rgDia() const { return dia_; }  // ids are `numdia`
    QTabWidget* weekTabs() const { return week_; }
    ui::QueryModel* dayModel(int numdia) const { return dayModels_.value(numdia - 1); }
    QLabel* lblHora() const { return clock_; }  // the panel's caption: the time, every second
    void refreshClock();

    void loadClasses();
    // Opens the week of the class under the list cursor.
    void openWeek();
    void btnInserirAulaClick();
    // Asks, then deletes the lesson of the row of that weekday's list.
    void excluirDisciplina(int numdia, int row);

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    void loadDay(int numdia);

    QLabel* clock_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* letivo_ = nullptr;
    QTableView* classView_ = nullptr;
    ui::QueryModel* classModel_ = nullptr;
    QLabel* codigo_ = nullptr;
    QLabel* turma_ = nullptr;
    QLabel* turno_ = nullptr;
    QLabel* serie_ = nullptr;
    ui::CodeField* hora_ = nullptr;
    ui::CodeField* disc_ = nullptr;
    ui::CodeField* func_ = nullptr;
    QLabel* fim_ = nullptr;
    QLabel* ch_ = nullptr;
    QLineEdit* anoLetivo_ = nullptr;
    QButtonGroup* dia_ = nullptr;
    QTabWidget* week_ = nullptr;
    QList<QTableView*> dayViews_;
    QList<ui::QueryModel*> dayModels_;
    int openClass_ = 0;
    int openYear_ = 0;
};

}  // namespace tessaly::students
