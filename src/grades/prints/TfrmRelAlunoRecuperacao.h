#pragma once

#include "db/Database.h"
#include "grades/prints/RecoveryReport.h"
#include "ui/BaseWindow.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::prints {

// "Relação de Alunos em Recuperação": students in recovery or failed per class and discipline, with
// three printouts. Reads only.
class TfrmRelAlunoRecuperacao : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelAlunoRecuperacao(QWidget* parent = nullptr);

    QComboBox* classCombo() const { return classes_; }
    QComboBox* disciplineCombo() const { return disciplines_; }
    QCheckBox* allDisciplines() const { return allDisciplines_; }
    QLineEdit* yearEdit() const { return year_; }
    QRadioButton* kindButton(RecoveryKind kind) const;
    ui::QueryModel* model() const { return model_; }

    void chooseClass(int index);       // the class combo closed on a class
    void chooseDiscipline(int index);  // the discipline combo closed on a discipline
    void chooseKind(RecoveryKind kind);
    void loadClasses();      // the class combo pressed
    void loadDisciplines();  // the discipline combo pressed, "Mostar Todas as Disciplinas"
    void rebuildListing();
    void btnImprimirClick();
    void btnSinteticoClick();
    void btnMecanografiaClick();

private:
    // The filter of the window's choices; nullopt (message shown, lists emptied) for a bad year.
    std::optional<RecoveryFilter> filter(bool withChoices);
    QString disciplineName() const;

    RecoveryKind kind_ = RecoveryKind::Recuperacao;
    std::optional<RecoveryFilter> listed_;  // the filter of the last listing: "Mecanografia" runs over it
    QList<db::Row> classRows_;
    QList<db::Row> disciplineRows_;
    QComboBox* classes_ = nullptr;
    QComboBox* disciplines_ = nullptr;
    QLabel* className_ = nullptr;
    QLabel* disciplineLabel_ = nullptr;
    QCheckBox* allDisciplines_ = nullptr;
    QLineEdit* year_ = nullptr;
    QRadioButton* recovery_ = nullptr;
    QRadioButton* failed_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::grades::prints
