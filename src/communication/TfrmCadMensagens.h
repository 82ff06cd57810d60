#pragma once

#include "ui/RegistryWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::communication {

// "Cadastro de Mensagens": messages the office leaves for a student, shown at the student's
// check-ins. A message is written for the loaded student (chosen in "Lista de Alunos" or through a
// message); "Excluir" ends it ("E") and never deletes the row; saving an ended message asks
// whether to reactivate it.
class TfrmCadMensagens : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadMensagens(QWidget* parent = nullptr);

    // Loads a student (the context menu and the window's double click); false when not found.
    bool loadStudent(int codcli);
    // "Criar mensagem para esse aluno": loads the student and starts a message for him.
    void createMessageFor(int codcli);
    int loadedStudent() const { return codcli_; }
    // Runs the students list again with the text of its search box.
    void searchStudents();

protected:
    void newRowValues(db::Row& values) override;
    bool checkRow(db::Row& values, bool isNew) override;
    void saveRow(db::Row& values, bool isNew) override;
    void deleteRow(const db::Row& row) override;
    void rowShown(const db::Row& row) override;
    void stateChanged() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int chosenStudent() const;

    int codcli_ = 0;
    bool reactivate_ = false;
    bool shownOnce_ = false;
    QLabel* lblAluno_ = nullptr;
    QLineEdit* edtBuscaAluno_ = nullptr;
    QTableView* gridAlunos_ = nullptr;
    ui::QueryModel* alunos_ = nullptr;
    QPlainTextEdit* memMensagemLista_ = nullptr;
};

}  // namespace tessaly::communication
