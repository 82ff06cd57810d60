#pragma once

#include "ui/BaseWindow.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades {

// "Manutenção de Freqüência Escolar": the students enrolled in a school year (by name, optionally of
// one class) and, for the one double-clicked, the days of that year with their kind, which the pop-up
// menu of the grid changes, and the counts of each kind.
class TfrmManutencaoFrequencia : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmManutencaoFrequencia(QWidget* parent = nullptr);

    // The student list of the year box, the name box and the class filter.
    void loadStudents();
    // Opens the details of the student list's row.
    void openStudent(int row);
    // Sets the kind of the chosen day ("FALTOU", "FALTA JUSTIFICADA" or "PRESENTE").
    void setKind(const QString& kind);

private:
    void loadClasses();
    void fixYear();
    void loadDays();

    QTabWidget* tabs_ = nullptr;
    QLineEdit* year_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* byClass_ = nullptr;
    QComboBox* classes_ = nullptr;
    QTableView* students_ = nullptr;
    ui::QueryModel* studentModel_ = nullptr;
    QLabel* student_ = nullptr;
    QLabel* class_ = nullptr;
    QLabel* shift_ = nullptr;
    QTableView* days_ = nullptr;
    ui::QueryModel* dayModel_ = nullptr;
    QMenu* kinds_ = nullptr;
    QLabel* present_ = nullptr;
    QLabel* absent_ = nullptr;
    QLabel* excused_ = nullptr;
    int codcli_ = 0;
    int openYear_ = 0;
};

}  // namespace tessaly::grades
