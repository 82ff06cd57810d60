#pragma once

#include "db/Database.h"
#include "grades/prints/RecoveryReport.h"
#include "ui/BaseWindow.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::prints {

// "Relação de Alunos Aprovados por Prêmio": one class's students of one discipline and year who passed
// by the prize, or did not, with a list print and a count per class. Reads only.
class TfrmRelAlunosPremio : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelAlunosPremio(QWidget* parent = nullptr);

    QComboBox* classCombo() const { return classes_; }
    QComboBox* disciplineCombo() const { return disciplines_; }
    QLineEdit* yearEdit() const { return year_; }
    QRadioButton* kindButton(RecoveryKind kind) const;
    ui::QueryModel* model() const { return model_; }

    void chooseClass(int index);
    void chooseDiscipline(int index);
    void chooseKind(RecoveryKind kind);
    void BuildPrizeOutcomeLists();
    void imprimirClick();   // "Imprimir"
    void sinteticoClick();  // "Sintético"

private:
    std::optional<RecoveryFilter> filter();
    QString disciplineName() const;
    void loadDisciplines();

    RecoveryKind kind_ = RecoveryKind::PrizePassed;
    QList<db::Row> classRows_;
    QList<db::Row> disciplineRows_;
    QComboBox* classes_ = nullptr;
    QComboBox* disciplines_ = nullptr;
    QLabel* className_ = nullptr;
    QLabel* disciplineLabel_ = nullptr;
    QLineEdit* year_ = nullptr;
    QRadioButton* passed_ = nullptr;
    QRadioButton* notPassed_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::grades::prints
