#pragma once

#include "core/Fixed4.h"
#include "ui/BaseWindow.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades {

// "Emissão de Boletim": shows and prints a report card of the older grade table `cadnotas`. Reads only.
class TfrmEmissaoBoletim : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmEmissaoBoletim(QWidget* parent = nullptr);

    QLineEdit* yearEdit() const { return year_; }
    QComboBox* classCombo() const { return classes_; }
    QComboBox* studentCombo() const { return students_; }
    ui::QueryModel* assessments() const { return assessments_; }
    ui::QueryModel* averages() const { return averages_; }
    QTableView* assessmentView() const { return assessmentView_; }
    QTableView* averageView() const { return averageView_; }

    void refreshClasses();    // class combo clicked
    void classChosen();       // class combo closed up: the students of the class and year
    void studentChosen();     // student combo closed up: assessments and averages
    void btnImprimirClick();  // "Imprimir"
    // Red rows: the row's grade below `mediabimestre`.
    bool assessmentIsLow(int row) const;
    bool averageIsLow(int row) const;

private:
    void buildLayout();
    bool readYear(int* year);
    int chosenClass() const;
    int chosenStudent() const;

    QLineEdit* year_ = nullptr;
    QComboBox* classes_ = nullptr;
    QComboBox* students_ = nullptr;
    QTableView* assessmentView_ = nullptr;
    QTableView* averageView_ = nullptr;
    ui::QueryModel* assessments_ = nullptr;
    ui::QueryModel* averages_ = nullptr;
    Fixed4 mediaBimestre_;
    int listedYear_ = 0;
};

}  // namespace tessaly::grades
