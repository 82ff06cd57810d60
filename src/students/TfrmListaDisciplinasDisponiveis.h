#pragma once

#include "ui/BaseWindow.h"

class QLabel;
class QTableView;
class QPushButton;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Lista de Disciplinas": the disciplines of a class for one teacher; the "SIM" box is checked for
// the ones assigned to the teacher, and double click or Enter switches the one under the cursor.
class TfrmListaDisciplinasDisponiveis : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmListaDisciplinasDisponiveis(int teacher, const QString& teacherName, int codturma, const QString& classCaption,
                                    QWidget* parent = nullptr);

    QTableView* view() const { return view_; }
    ui::QueryModel* model() const { return model_; }
    QLabel* teacherLabel() const { return teacherLabel_; }
    QLabel* classLabel() const { return classLabel_; }

    void reload();
    // Switches the discipline under the cursor and keeps the cursor on it; nothing on an empty list.
    void toggleCurrent();
    int currentDiscipline() const;
    bool isAssigned(int row) const;

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    int teacher_;
    int turma_;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* teacherLabel_ = nullptr;
    QLabel* classLabel_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace tessaly::students
