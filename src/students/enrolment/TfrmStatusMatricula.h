#pragma once

#include "ui/BaseWindow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Status da Matrícula": lists the enrolments of a year by name, status and class, and changes an
// enrolment's status word; a final word is mirrored into the enrolment's grade rows
// (ChangeEnrolmentStatus).
class TfrmStatusMatricula : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmStatusMatricula(QWidget* parent = nullptr);

    QLineEdit* edtAno() const { return ano_; }
    QLineEdit* edtNome() const { return nome_; }
    QButtonGroup* rgFiltros() const { return filtros_; }  // the status words, then 8 = "Todos"
    QCheckBox* chkTurma() const { return chkTurma_; }
    QComboBox* cbTurma() const { return turma_; }
    QButtonGroup* rgStatus() const { return status_; }  // EnrolmentStatusWords() order
    QTabWidget* pages() const { return pages_; }
    QTableView* view() const { return view_; }
    ui::QueryModel* model() const { return model_; }
    QPushButton* btnEditar() const { return editar_; }
    QPushButton* btnSalvar() const { return salvar_; }
    QPushButton* btnCancelar() const { return cancelar_; }
    QPushButton* btnSair() const { return sair_; }
    int currentEnrolment() const { return codmatricula_; }

    void filtrar();
    void openRow();  // the row under the grid's cursor
    void btnEditarClick();
    void btnSalvarClick();
    void btnCancelarClick();

protected:
    bool handleKey(QKeyEvent* event) override;
    bool canClose() override;

private:
    enum class State { Idle, Opened, Editing };
    void setState(State state);
    void showEnrolment();
    void loadClasses();  // the classes of the year in the box

    QLineEdit* ano_ = nullptr;
    QLineEdit* nome_ = nullptr;
    QButtonGroup* filtros_ = nullptr;
    QCheckBox* chkTurma_ = nullptr;
    QComboBox* turma_ = nullptr;
    QButtonGroup* status_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* detalhes_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QPushButton* editar_ = nullptr;
    QPushButton* salvar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* sair_ = nullptr;
    QLabel* aluno_ = nullptr;
    QLabel* pais_ = nullptr;
    QLabel* matricula_ = nullptr;
    int codmatricula_ = 0;
    State state_ = State::Idle;
};

}  // namespace tessaly::students
