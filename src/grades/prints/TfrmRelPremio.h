#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::prints {

// "Alunos Aprovados por Prêmio": the students of a class whose first three bimester averages in a
// discipline reach the annual points, with a printout of those disciplines. Reads only.
class TfrmRelPremio : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelPremio(QWidget* parent = nullptr);

    QComboBox* yearCombo() const { return years_; }
    QComboBox* classCombo() const { return classes_; }
    QCheckBox* withLeft() const { return withLeft_; }
    QLabel* pointsLabel() const { return points_; }
    ui::QueryModel* model() const { return model_; }

    void chooseYear(int index);
    void chooseClass(int index);
    void btnImprimirClick();  // "Imprimir [F4]"

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    void loadYears();
    void listStudents();
    int year() const;
    db::Row currentClass() const;

    QComboBox* years_ = nullptr;
    QComboBox* classes_ = nullptr;
    QList<db::Row> yearRows_;
    QList<db::Row> classRows_;
    QLabel* yearNumber_ = nullptr;
    QLabel* yearText_ = nullptr;
    QLabel* yearStart_ = nullptr;
    QLabel* yearEnd_ = nullptr;
    QLabel* serie_ = nullptr;
    QLabel* turno_ = nullptr;
    QLabel* points_ = nullptr;
    QCheckBox* withLeft_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::grades::prints
