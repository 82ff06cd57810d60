#pragma once

#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

class ClassChooser;

// The family lists of the reports menu (no profile right restricts them). Each window shows its grid
// and prints on character pages of 66 lines by 96 columns, accents removed, with preview.

// "Relação de Pais": the parents of the students "Cursando" of one class and year; prints and exports.
class TfrmRelPais : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelPais(QWidget* parent = nullptr);

    QSpinBox* yearBox() const { return year_; }
    ClassChooser* classBox() const { return class_; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }

    void btnPesquisarClick();
    void btnImprimirClick();
    void btnExcelClick();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    QSpinBox* year_ = nullptr;
    ClassChooser* class_ = nullptr;
    QLabel* className_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

// "Relação de Mães dos Alunos": one line per mother of the current year's students.
class TfrmRelMaes : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelMaes(QWidget* parent = nullptr);

    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }

    void search();
    void btnImprimirClick();

private:
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

// "Relação de Responsáveis": the guardians of a year whose name begins with the typed text.
class TfrmRelResponsaveis : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelResponsaveis(QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    QSpinBox* yearBox() const { return year_; }
    QLabel* countLabel() const { return count_; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }

    void search();
    void btnImprimirClick();

private:
    QLineEdit* name_ = nullptr;
    QSpinBox* year_ = nullptr;
    QLabel* count_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

// "Relação de Data de Nascimento do Aluno": the students "Cursando" or "Aprovado" of one class of the
// current year with their birth dates.
class TfrmRelDtNascimento : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelDtNascimento(QWidget* parent = nullptr);

    ClassChooser* classBox() const { return class_; }
    QLabel* countLabel() const { return count_; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }

    void btnImprimirClick();

private:
    void listStudents();

    ClassChooser* class_ = nullptr;
    QLabel* series_ = nullptr;
    QLabel* shift_ = nullptr;
    QLabel* count_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::students
