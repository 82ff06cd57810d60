#pragma once

#include "receivables/reports/Delinquency.h"
#include "ui/BaseWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Inadimplencia": the late open titles student by student, with the two delinquency prints. The
// prints use the period of the last list rebuild and ignore the name box.
class TfrmRelacaoInadimplencia : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelacaoInadimplencia(QWidget* parent = nullptr);

    // Rebuilds the list and its total; false (lists as they were) on a bad date or a server error.
    bool rebuildList();
    void btnAtualizarClick();
    void printByStudentClick();
    void printByGuardianClick();

    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QCheckBox* periodCheck() const { return byPeriod_; }
    QCheckBox* allClassesCheck() const { return allClasses_; }
    QComboBox* classList() const { return classes_; }
    QLineEdit* nameBox() const { return name_; }
    ui::QueryModel* model() const { return model_; }
    QLabel* totalLabel() const { return total_; }

private:
    void loadClasses();

    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* byPeriod_ = nullptr;
    QCheckBox* allClasses_ = nullptr;
    QComboBox* classes_ = nullptr;
    QLabel* className_ = nullptr;
    QLineEdit* name_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* total_ = nullptr;
    DelinquencyFilter last_;
};

}  // namespace tessaly::receivables
