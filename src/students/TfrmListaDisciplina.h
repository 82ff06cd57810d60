#pragma once

#include "ui/BaseWindow.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Lista de Displinas": the active teachers; a teacher opens the list of his or her classes
// (TfrmListaTurmas), where the disciplines are assigned.
class TfrmListaDisciplina : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmListaDisciplina(QWidget* parent = nullptr);

    QLineEdit* searchEdit() const { return search_; }
    QTableView* view() const { return view_; }
    ui::QueryModel* model() const { return model_; }
    QPushButton* exitButton() const { return exit_; }

    void search(const QString& text);
    // Opens the classes of the teacher under the cursor (double click, Enter).
    void openTeacher();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    QLineEdit* search_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace tessaly::students
