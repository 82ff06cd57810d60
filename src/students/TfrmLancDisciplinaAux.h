#pragma once

#include "ui/BaseWindow.h"

class QLabel;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Lançar Disciplina Auxiliar": the auxiliary disciplines (at most two) whose grades make up the
// grades of a main discipline in a class.
class TfrmLancDisciplinaAux : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmLancDisciplinaAux(int codturma, int mainDiscipline, QWidget* parent = nullptr);

    QLabel* mainName() const { return mainName_; }
    QTableView* disciplinesView() const { return disciplinesView_; }
    ui::QueryModel* disciplinesModel() const { return disciplines_; }
    QTableView* linksView() const { return linksView_; }
    ui::QueryModel* linksModel() const { return links_; }

    // Double click on the full list: links that discipline (refused beyond two).
    void addAuxiliary(int row);
    // Double click on a link: asks and removes it.
    void removeLink(int row);
    void reloadLinks();

private:
    int turma_;
    int main_;
    QLabel* mainName_ = nullptr;
    QTableView* disciplinesView_ = nullptr;
    ui::QueryModel* disciplines_ = nullptr;
    QTableView* linksView_ = nullptr;
    ui::QueryModel* links_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace tessaly::students
