/*
 * Builds the class roll window: a school-year combo and a class chooser feed a two-column grid of
 * roll number and name, and three buttons print or export the list. The years are read once in the
 * constructor into years_, whose order matches the combo items, so a combo index is also an index
 * into years_. Choosing a year fills its labels, reloads the class chooser and empties the grid.
 * Choosing a class resets the order to roll number ascending and reloads. sortColumn_ and
 * descending_ are the state shared by listStudents, titleClick and the roll statement.
 */
#include "students/lists/TfrmRelAlunosTurma.h"

#include "core/Dates.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "students/lists/ListWindowHelpers.h"
#include "students/lists/StudentListPrints.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ShownValue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

TfrmRelAlunosTurma::TfrmRelAlunosTurma(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelAlunosTurma"));
    setWindowTitle(QStringLiteral("Relação de Alunos por Turma"));
    resize(820, 640);
    const auto buttons = addButtonRow(TopBarLayout(this),
                                      {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Todos"), QStringLiteral("btnTodos")},
                                       {QStringLiteral("Excel"), QStringLiteral("btnExcel")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                      3);
    buttons.at(3)->setToolTip(QStringLiteral("SAIR [ESC]"));
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelAlunosTurma::btnImprimirClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &TfrmRelAlunosTurma::btnTodosClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &TfrmRelAlunosTurma::btnExcelClick);
    connect(buttons.at(3), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    auto* choices = new QHBoxLayout;
    auto* yearPanel = new QGroupBox(QStringLiteral("PERÍODO LETIVO"), workArea());
    auto* yearForm = new QFormLayout(yearPanel);
    year_ = new QComboBox(yearPanel);
    year_->setObjectName(QStringLiteral("dblPeriodo"));
    yearNumber_ = new QLabel(yearPanel);
    yearText_ = new QLabel(yearPanel);
    yearStart_ = new QLabel(yearPanel);
    yearEnd_ = new QLabel(yearPanel);
    yearForm->addRow(year_);
    yearForm->addRow(QStringLiteral("Ano Letivo:"), yearNumber_);
    yearForm->addRow(QStringLiteral("Descrição:"), yearText_);
    yearForm->addRow(QStringLiteral("Início:"), yearStart_);
    yearForm->addRow(QStringLiteral("Fim:"), yearEnd_);
    auto* classPanel = new QGroupBox(QStringLiteral("TURMA"), workArea());
    auto* classForm = new QFormLayout(classPanel);
    class_ = new ClassChooser(ClassListKind::ByLevel, classPanel);
    className_ = new QLabel(classPanel);
    classShift_ = new QLabel(classPanel);
    classForm->addRow(class_);
    classForm->addRow(QStringLiteral("Turma:"), className_);
    classForm->addRow(QStringLiteral("Turno:"), classShift_);
    choices->addWidget(yearPanel, 1);
    choices->addWidget(classPanel, 1);
    layout->addLayout(choices);

    auto* listPanel = new QGroupBox(QStringLiteral("Relação de Alunos"), workArea());
    auto* listLayout = new QVBoxLayout(listPanel);
    model_ = new ui::QueryModel(this);
    grid_ = NewListGrid(listPanel, model_, {QStringLiteral("CHAMADA"), QStringLiteral("ALUNO")}, {90});
    ShowFirstColumns(grid_, 2);
    grid_->horizontalHeader()->setSectionsClickable(true);
    listLayout->addWidget(grid_);
    layout->addWidget(listPanel, 1);

    // QComboBox::activated fires only on a choice made by the user, not on setCurrentIndex, which
    // is why chooseYear calls yearChosen itself.
    connect(year_, &QComboBox::activated, this, &TfrmRelAlunosTurma::yearChosen);
    // A new class starts in roll-number order, ascending, with no sort arrow shown, whatever order
    // the previous class was in.
    connect(class_, &ClassChooser::chosen, this, [this] {
        sortColumn_ = RollColumn::Number;
        descending_ = false;
        grid_->horizontalHeader()->setSortIndicatorShown(false);
        listStudents();
    });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmRelAlunosTurma::titleClick);

    // On a database error years_ stays empty. The combo then has no items, year() returns 0, and
    // every button stops at the "Selecione o período letivo." warning.
    try {
        years_ = SchoolYearRows(db::Database::main());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    for (const db::Row& y : years_) year_->addItem(y.value(QStringLiteral("descricao")).toString());
    // No year is preselected, so the user must pick one before any class list or print.
    year_->setCurrentIndex(-1);
}

// Returns the codletivo of the selected combo item, or 0 when nothing is selected or the index
// falls outside years_. chosen() treats 0 as no year.
int TfrmRelAlunosTurma::year() const {
    const int i = year_->currentIndex();
    return i >= 0 && i < years_.size() ? years_.at(i).value(QStringLiteral("codletivo")).toInt() : 0;
}

// Linear search by codletivo. The first matching row wins, and it goes through yearChosen as a
// user choice would.
bool TfrmRelAlunosTurma::chooseYear(int year) {
    for (int i = 0; i < years_.size(); ++i) {
        if (years_.at(i).value(QStringLiteral("codletivo")).toInt() == year) {
            year_->setCurrentIndex(i);
            yearChosen();
            return true;
        }
    }
    return false;
}

void TfrmRelAlunosTurma::yearChosen() {
    const int i = year_->currentIndex();
    // With no valid selection an empty row is used, so the labels show empty values.
    const db::Row y = i >= 0 && i < years_.size() ? years_.at(i) : db::Row{};
    yearNumber_->setText(ui::StoredText(y.value(QStringLiteral("codletivo"))));
    yearText_->setText(y.value(QStringLiteral("descricao")).toString());
    yearStart_->setText(BrDate(y.value(QStringLiteral("inicio")).toDate()));
    yearEnd_->setText(BrDate(y.value(QStringLiteral("fim")).toDate()));
    // The class chooser is reloaded for the new year. The class labels and the grid are emptied so
    // they never show a class from the previous year.
    class_->load(year());
    className_->clear();
    classShift_->clear();
    model_->close();
}

void TfrmRelAlunosTurma::listStudents() {
    className_->setText(class_->turma());
    classShift_->setText(class_->turno());
    // Nothing more happens when the load fails. A load that succeeds with no rows gets an
    // explanatory message instead of a silent empty grid.
    if (!LoadGrid(grid_, model_, ClassRollStatement(year(), class_->codturma(), sortColumn_, descending_), this))
        return;
    if (model_->rowCount() == 0)
        ui::Dialogs::info(
            QStringLiteral("Não foram encontrados alunos matriculados nessa turma e nesse período letivo"),
            ui::Dialogs::attention(), this);
}

void TfrmRelAlunosTurma::titleClick(int column) {
    // Column 1 sorts by name and any other column by roll number. For example, clicking "ALUNO"
    // three times gives ascending, then descending, then ascending. Clicking "CHAMADA" after
    // "ALUNO" descending gives roll number ascending.
    const RollColumn clicked = column == 1 ? RollColumn::Name : RollColumn::Number;
    // The order turns descending only when the same column is clicked again while ascending. A
    // click on the other column always starts ascending.
    descending_ = clicked == sortColumn_ && !descending_;
    sortColumn_ = clicked;
    grid_->horizontalHeader()->setSortIndicatorShown(true);
    grid_->horizontalHeader()->setSortIndicator(column, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Without a class the new order is only recorded and shown on the header. Choosing a class
    // afterwards resets it to roll number ascending.
    if (class_->codturma() == 0) return;
    LoadGrid(grid_, model_, ClassRollStatement(year(), class_->codturma(), sortColumn_, descending_), this);
}

// The year is checked before the class, so only one warning is shown, and the class is checked
// only when needClass is set.
bool TfrmRelAlunosTurma::chosen(bool needClass) {
    if (year() == 0) {
        ui::Dialogs::warn(QStringLiteral("Selecione o período letivo."), ui::Dialogs::attention(), this);
        return false;
    }
    if (needClass && class_->codturma() == 0) {
        ui::Dialogs::warn(QStringLiteral("Selecione a turma."), ui::Dialogs::attention(), this);
        return false;
    }
    return true;
}

void TfrmRelAlunosTurma::btnImprimirClick() {
    if (!chosen(true)) return;
    // The rows are taken from the grid model, so the print follows the order currently shown and
    // the last class loaded.
    const QList<db::Row> students = ModelRows(model_);
    try {
        // A "yes" answer gives the page report with the year row and chosen class; "no" gives the
        // text print with the company row and the year number.
        if (ui::Dialogs::ask(QStringLiteral("Deseja imprimir em impressora jato de tinta ou laser?"),
                             ui::Dialogs::attention(), this)) {
            const int i = year_->currentIndex();
            // chosen(true) already required year() to be non-zero, which means the combo index is
            // valid here.
            print::Preview(ClassRollReport(i >= 0 ? years_.at(i) : db::Row{}, class_->current(), students));
        } else {
            print::Preview(ClassRollTextPrint(students, ListCompany(db::Database::main()), year()));
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelAlunosTurma::btnTodosClick() {
    if (!chosen(false)) return;
    try {
        db::Database& db = db::Database::main();
        const QList<db::Row> students = RowsOf(db, YearRollStatement(year()));
        print::Preview(AllClassesTextPrint(class_->classes(), students, ListCompany(db), year()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelAlunosTurma::btnExcelClick() {
    if (!chosen(true)) return;
    // The export uses the grid rows, and the file is named from the class and year, as in "Alunos
    // <turma> <ano>".
    SaveAndOpenSheet(ClassRollSheet(class_->turma(), year(), ModelRows(model_)),
                     QStringLiteral("Alunos %1 %2").arg(class_->turma()).arg(year()), this);
    // After the export the first row becomes current, when there is one.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

}  // namespace tessaly::students
