/*
 * Builds the widgets shared by the two outcome list windows, and the base window that drives them.
 * BuildOutcomeChoices creates the kind radios, the class and discipline combos with their name
 * labels, the year edit and the grid, and hands back pointers. OutcomeListWindow connects those
 * widgets to chooseClass, chooseDiscipline and chooseKind, which call into the subclass's
 * loadDisciplines and listStudents. Each combo is filled from a row list kept alongside it, so the
 * combo's index selects the row whose code is used. The listing and preview helpers catch
 * db::DbError, show it, and leave the grid empty or nothing previewed.
 */
#include "grades/prints/OutcomeListing.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/ListWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::grades::prints {

QTableView* NewOutcomeGrid(QWidget* parent, ui::QueryModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(grid);
    grid->setModel(model);
    // Column 3 is "Média", the fourth of the headers set in ShowOutcomeListing.
    grid->setItemDelegateForColumn(3, new ui::MoneyDelegate(grid));  // "##,##0.00"
    return grid;
}

namespace {
// A combo with the chosen name beside it, as one form row.
QHBoxLayout* OutcomeComboRow(QWidget* area, const QString& comboName, const QString& labelName, QComboBox*& combo,
                             QLabel*& label) {
    combo = new QComboBox(area);
    combo->setObjectName(comboName);
    combo->setMinimumWidth(220);
    label = new QLabel(area);
    label->setObjectName(labelName);
    auto* row = new QHBoxLayout;
    row->addWidget(combo);
    // The label takes the spare width, so the combo stays at its minimum of 220.
    row->addWidget(label, 1);
    return row;
}
}  // namespace

OutcomeChoices BuildOutcomeChoices(QWidget* area, ui::QueryModel* model, const OutcomeChoiceNames& names) {
    OutcomeChoices c;
    auto* layout = new QVBoxLayout(area);
    auto* top = new QHBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("Tipos de Alunos"), area);
    kinds->setObjectName(names.kindGroup);
    auto* kl = new QVBoxLayout(kinds);
    c.firstKind = new QRadioButton(names.firstKind, kinds);
    c.secondKind = new QRadioButton(names.secondKind, kinds);
    // The first kind starts checked, matching kind_, which the constructor sets to
    // texts.firstKind.
    c.firstKind->setChecked(true);
    kl->addWidget(c.firstKind);
    kl->addWidget(c.secondKind);
    top->addWidget(kinds);
    c.form = new QFormLayout;
    c.form->addRow(QStringLiteral("Selecione a Turma:"),
                   OutcomeComboRow(area, names.classCombo, names.className, c.classes, c.className));
    c.form->addRow(QStringLiteral("Selecione a Disciplina:"),
                   OutcomeComboRow(area, names.disciplineCombo, names.disciplineLabel, c.disciplines,
                                   c.disciplineLabel));
    // The year defaults to the current year and accepts at most four characters.
    c.year = new QLineEdit(QString::number(Clock::today().year()), area);
    c.year->setObjectName(names.year);
    c.year->setMaxLength(4);
    c.year->setMaximumWidth(80);
    students::TypeInUpperCase(c.year);
    c.form->addRow(QStringLiteral("Ano Letivo:"), c.year);
    top->addLayout(c.form, 1);
    layout->addLayout(top);
    c.grid = NewOutcomeGrid(area, model);
    layout->addWidget(c.grid, 1);
    return c;
}

void ShowOutcomeListing(ui::QueryModel* model, QTableView* grid, const RecoveryFilter& f, QWidget* parent) {
    const ListStatement listing = RecoveryListing(f);
    try {
        model->setHeaders({QStringLiteral("Aluno(a)"), QStringLiteral("Turma"), QStringLiteral("Turno"),
                           QStringLiteral("Média"), QStringLiteral("Nº Chamada")});
        // On a DbError the model is closed, so the grid shows no rows rather than stale ones.
        model->load(listing.sql, listing.params);
    } catch (const db::DbError& e) {
        model->close();
        ui::Dialogs::dbError(e, parent);
    }
    // Columns past the five headed ones are hidden. This also runs after a failed load.
    for (int c = 5; c < model->columnCount(); ++c) grid->setColumnHidden(c, true);
    grid->setColumnWidth(0, 320);
}

void PreviewOutcomePage(QWidget* parent, const std::function<std::unique_ptr<print::TextPage>()>& build,
                        const QString& nothing) {
    std::unique_ptr<print::TextPage> page;
    try {
        // A DbError from build stops here, after its dialog, and no preview is shown.
        page = build();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, parent);
        return;
    }
    if (page)
        print::Preview(*page);
    else if (!nothing.isEmpty())
        ui::Dialogs::info(nothing, ui::Dialogs::information(), parent);
}

OutcomeListWindow::OutcomeListWindow(const Texts& texts, QWidget* parent)
    : ui::BaseWindow(parent), kind_(texts.firstKind), firstKind_(texts.firstKind), secondKind_(texts.secondKind) {
    setObjectName(texts.objectName);
    setWindowTitle(texts.title);
    resize(900, 640);
    addTitle(texts.title);
    buttons_ = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()), texts.buttons);
    // The last button of the row is the one that closes the window.
    connect(buttons_.last(), &QPushButton::clicked, this, &QDialog::close);

    model_ = new ui::QueryModel(this);
    // This must follow the model's creation, because the grid is given model_.
    choices_ = BuildOutcomeChoices(workArea(), model_, texts.names);
    classes_ = choices_.classes;
    className_ = choices_.className;
    disciplines_ = choices_.disciplines;
    disciplineLabel_ = choices_.disciplineLabel;
    year_ = choices_.year;
    grid_ = choices_.grid;

    // activated fires only on a user's choice, so fillCombo's clear() and addItem() calls do not
    // re-enter these handlers.
    connect(classes_, qOverload<int>(&QComboBox::activated), this, &OutcomeListWindow::chooseClass);
    connect(disciplines_, qOverload<int>(&QComboBox::activated), this, &OutcomeListWindow::chooseDiscipline);
    connect(choices_.firstKind, &QRadioButton::clicked, this, [this] { chooseKind(firstKind_); });
    connect(choices_.secondKind, &QRadioButton::clicked, this, [this] { chooseKind(secondKind_); });
}

QRadioButton* OutcomeListWindow::kindButton(RecoveryKind kind) const {
    // Any kind other than firstKind_ maps to the second button.
    return kind == firstKind_ ? choices_.firstKind : choices_.secondKind;
}

void OutcomeListWindow::chooseClass(int) {
    className_->setText(classes_->currentText());
    // Students are listed only when loadDisciplines accepted the class.
    if (loadDisciplines()) listStudents();
}

void OutcomeListWindow::chooseDiscipline(int) {
    disciplineLabel_->setText(disciplines_->currentText());
    listStudents();
}

void OutcomeListWindow::chooseKind(RecoveryKind kind) {
    kind_ = kind;
    // Checking the button keeps the radios in step when chooseKind is called from code.
    kindButton(kind)->setChecked(true);
    listStudents();
}

std::optional<int> OutcomeListWindow::checkedYear() {
    const auto year = ParseYear(year_->text());
    if (!year) {
        ui::Dialogs::warn(YearRefusedMessage(), ui::Dialogs::attention(), this);
        // Closing the model empties the grid, so a refused year never leaves the previous listing
        // on screen.
        model_->close();
    }
    return year;
}

namespace {
std::optional<int> chosenCode(const QComboBox* combo, const QList<db::Row>& rows, const QString& column) {
    const int i = combo->currentIndex();
    // currentIndex is -1 for an empty combo, and that gives nullopt. This relies on fillCombo
    // adding exactly one item per row, in row order.
    if (i < 0 || i >= rows.size()) return std::nullopt;
    return rows.at(i).value(column).toInt();
}

void fillCombo(QComboBox* combo, QLabel* label, QList<db::Row>& rows, const QString& column,
               const std::function<QList<db::Row>()>& read, QWidget* parent) {
    try {
        rows = read();
    } catch (const db::DbError& e) {
        // After a failure, rows and combo are both empty, and the label is set to an empty name.
        rows.clear();
        ui::Dialogs::dbError(e, parent);
    }
    combo->clear();
    for (const db::Row& r : rows) combo->addItem(r.value(column).toString());
    label->setText(combo->currentText());
}
}  // namespace

std::optional<int> OutcomeListWindow::chosenClass() const {
    return chosenCode(classes_, classRows_, QStringLiteral("codturmas"));
}

std::optional<int> OutcomeListWindow::chosenDiscipline() const {
    return chosenCode(disciplines_, disciplineRows_, QStringLiteral("coddisciplina"));
}

QString OutcomeListWindow::disciplineName() const {
    const int d = disciplines_->currentIndex();
    return d >= 0 && d < disciplineRows_.size() ? disciplineRows_.at(d).value(QStringLiteral("disciplina")).toString()
                                                : QString();
}

void OutcomeListWindow::showClasses(const std::function<QList<db::Row>()>& read) {
    fillCombo(classes_, className_, classRows_, QStringLiteral("turma"), read, this);
}

void OutcomeListWindow::showDisciplines(const std::function<QList<db::Row>()>& read) {
    fillCombo(disciplines_, disciplineLabel_, disciplineRows_, QStringLiteral("disciplina"), read, this);
}

// Only the combos and their row lists are cleared. The name labels keep their text.
void OutcomeListWindow::clearChoices() {
    classRows_.clear();
    classes_->clear();
    disciplineRows_.clear();
    disciplines_->clear();
}

void OutcomeListWindow::showListing(const RecoveryFilter& f) { ShowOutcomeListing(model_, grid_, f, this); }

void OutcomeListWindow::previewClassList(const std::optional<RecoveryFilter>& f, const QString& nothing) {
    PreviewOutcomePage(
        this,
        [&]() -> std::unique_ptr<print::TextPage> {
            // A missing filter yields nullptr, so PreviewOutcomePage shows `nothing` instead of a
            // page.
            return f ? RecoveryByClassPage(db::Database::main(), *f, disciplineName()) : nullptr;
        },
        nothing);
}

void OutcomeListWindow::previewSummary() {
    const auto f = currentFilter();
    // currentFilter has already shown its own message. With no `nothing` text here, a page that is
    // not built shows nothing further.
    if (!f) return;
    PreviewOutcomePage(this, [&] { return RecoverySummaryPage(db::Database::main(), *f, disciplineName()); });
}

}  // namespace tessaly::grades::prints
