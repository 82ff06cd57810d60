#pragma once

#include "db/Database.h"
#include "grades/prints/RecoveryReport.h"
#include "ui/BaseWindow.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::prints {

// The grid of the outcome lists (recovery and prize): "Aluno(a)", "Turma", "Turno", "Média"
// ("##,##0.00"), "Nº Chamada".
QTableView* NewOutcomeGrid(QWidget* parent, ui::QueryModel* model);
// The choices both outcome windows share: a "Tipos de Alunos" group with two kinds, the class and
// discipline combos each with the chosen name beside it, "Ano Letivo:" and the grid below.
struct OutcomeChoiceNames {
    QString kindGroup, firstKind, secondKind, classCombo, className, disciplineCombo, disciplineLabel, year;
};
struct OutcomeChoices {
    QRadioButton* firstKind = nullptr;
    QRadioButton* secondKind = nullptr;
    QComboBox* classes = nullptr;
    QLabel* className = nullptr;
    QComboBox* disciplines = nullptr;
    QLabel* disciplineLabel = nullptr;
    QLineEdit* year = nullptr;
    QFormLayout* form = nullptr;  // rows: class, discipline, year
    QTableView* grid = nullptr;
};
OutcomeChoices BuildOutcomeChoices(QWidget* area, ui::QueryModel* model, const OutcomeChoiceNames& names);
// Lists the students of the filter in the grid; a failed statement is shown and leaves it empty.
void ShowOutcomeListing(ui::QueryModel* model, QTableView* grid, const RecoveryFilter& f, QWidget* parent);
// Builds a page of the outcome windows and shows its preview. A failed statement is shown; a page not
// built (nullptr: nobody to list) gets the information `nothing` when there is one.
void PreviewOutcomePage(QWidget* parent, const std::function<std::unique_ptr<print::TextPage>()>& build,
                        const QString& nothing = {});

// What the recovery list and the prize outcome list share: the choices above, the grid below, the
// buttons in the top bar, and the handlers that follow a choice. Each window keeps its own kinds,
// filter, lists of classes and disciplines, and texts.
class OutcomeListWindow : public ui::BaseWindow {
    Q_OBJECT
public:
    struct Texts {
        QString objectName, title;
        QList<RowButton> buttons;  // the top bar's, "Sair" last (it closes the window)
        OutcomeChoiceNames names;
        RecoveryKind firstKind, secondKind;
    };

    QComboBox* classCombo() const { return classes_; }
    QComboBox* disciplineCombo() const { return disciplines_; }
    QLineEdit* yearEdit() const { return year_; }
    QRadioButton* kindButton(RecoveryKind kind) const;
    ui::QueryModel* model() const { return model_; }

    void chooseClass(int index);       // the class combo closed on a class
    void chooseDiscipline(int index);  // the discipline combo closed on a discipline
    void chooseKind(RecoveryKind kind);

protected:
    OutcomeListWindow(const Texts& texts, QWidget* parent);

    // The filter of the window's choices; nullopt when nothing can be listed (a message was shown).
    virtual std::optional<RecoveryFilter> currentFilter() = 0;
    // False when a choice was refused (its message shown): nothing more follows the class chosen.
    virtual bool loadDisciplines() = 0;
    virtual void listStudents() = 0;

    // The year typed; nullopt (refusal shown, grid emptied) for a bad one. A handler checks it once:
    // whatever follows a refusal in the same handler goes without the year, and without a message.
    std::optional<int> checkedYear();
    std::optional<int> chosenClass() const;
    std::optional<int> chosenDiscipline() const;
    QString disciplineName() const;
    // Fills a combo with the rows `read` returns; a failed statement is shown and leaves it empty.
    void showClasses(const std::function<QList<db::Row>()>& read);
    void showDisciplines(const std::function<QList<db::Row>()>& read);
    void clearChoices();
    void showListing(const RecoveryFilter& f);
    // "Imprimir": the listing of the filter; without one, the information `nothing`.
    void previewClassList(const std::optional<RecoveryFilter>& f, const QString& nothing);
    // "Sintético".
    void previewSummary();

    RecoveryKind kind_;
    QList<QPushButton*> buttons_;
    OutcomeChoices choices_;

private:
    QList<db::Row> classRows_;
    QList<db::Row> disciplineRows_;
    RecoveryKind firstKind_, secondKind_;
    QComboBox* classes_ = nullptr;
    QComboBox* disciplines_ = nullptr;
    QLabel* className_ = nullptr;
    QLabel* disciplineLabel_ = nullptr;
    QLineEdit* year_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::grades::prints
