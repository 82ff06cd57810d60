#pragma once

#include "ui/BaseWindow.h"

#include <QVariant>

class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Relação de Turmas": chooses another class and imports its disciplines into the class being
// edited. A class without disciplines is refused and the window stays open.
class TfrmProcTumasDisciplinas : public ui::BaseWindow {
    Q_OBJECT
public:
    // `turno`: the edited class's shift as shown in its window.
    TfrmProcTumasDisciplinas(int targetClass, const QVariant& turno, QWidget* parent = nullptr);

    QLineEdit* searchEdit() const { return search_; }
    QTableView* view() const { return view_; }
    ui::QueryModel* model() const { return model_; }
    QPushButton* exitButton() const { return exit_; }
    int imported() const { return imported_; }  // disciplines added by the last choice

    void search(const QString& text);
    // Imports from the class of a row of the list; false (window open) when it has no discipline.
    bool chooseRow(int row);

protected:
    bool handleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int target_;
    QVariant turno_;
    int imported_ = 0;
    bool loaded_ = false;
    QLineEdit* search_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace tessaly::students
