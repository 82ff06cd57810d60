/*
 * Shows one teacher's lessons of a school year as a weekday grid, read from the database for the
 * teacher chosen in the combo box. The year is handed in by the opener and cannot be edited.
 * Choosing a teacher reloads the grid, and re-reading the teacher list on a click reloads it only
 * when the chosen key has changed. The grid's cell callback asks, deletes that lesson by teacher,
 * loaded year, weekday column and slot code, and reloads. Printing uses `shown_`, the grid data as
 * last loaded.
 */
#include "students/timetable/TfrmDisponibilidadeProfessor.h"

#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/ListWindowParts.h"
#include "students/timetable/TimetableWidgets.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::students {

TfrmDisponibilidadeProfessor::TfrmDisponibilidadeProfessor(const QString& year, QWidget* parent)
    : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmDisponibilidadeProfessor"));
    setWindowTitle(QStringLiteral("Disponibilidade do Professor"));
    // Takes the opener's size when there is one, else 1300x700.
    resize(parent ? parent->size() : QSize(1300, 700));
    AddExitButton(this, QStringLiteral("Sair [ESC]"));

    auto* layout = new QVBoxLayout(workArea());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), workArea()));
    ano_ = new QLineEdit(year, workArea());
    ano_->setObjectName(QStringLiteral("edtAno"));
    ano_->setReadOnly(true);
    ano_->setMaximumWidth(70);
    row->addWidget(ano_);
    row->addWidget(new QLabel(QStringLiteral("Professor(a):"), workArea()));
    professores_ = new QComboBox(workArea());
    professores_->setObjectName(QStringLiteral("cbProfessor"));
    professores_->setMinimumWidth(260);
    row->addWidget(professores_);
    auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, workArea());
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    auto* mais = button(QStringLiteral("+"), "btnAumenta");
    mais->setToolTip(QStringLiteral("Aumenta o tamanho da grid"));
    auto* menos = button(QStringLiteral("-"), "btnDiminui");
    menos->setToolTip(QStringLiteral("Diminui o tamanho da grid"));
    auto* imprimir = button(QStringLiteral("Imprimir"), "btnImprimir");
    row->addStretch(1);
    layout->addLayout(row);
    // The grid reports the row and column of the cell acted on to deleteCell.
    grid_ = NewTimetableGrid(workArea(), [this](int r, int c) { deleteCell(r, c); });
    layout->addWidget(grid_, 1);

    connect(professores_, &QComboBox::activated, this, &TfrmDisponibilidadeProfessor::LoadTeacherTimetable);
    connect(mais, &QPushButton::clicked, this, [this] { ResizeWeekdayColumns(grid_, 20); });
    connect(menos, &QPushButton::clicked, this, [this] { ResizeWeekdayColumns(grid_, -20); });
    connect(imprimir, &QPushButton::clicked, this, &TfrmDisponibilidadeProfessor::btnImprimirClick);
    // A click on the teacher list re-reads the teachers.
    // The grid follows the chosen teacher, should the one shown be gone.
    RereadOnClick(professores_, [this] {
        // The key is taken before the re-read so that an unchanged choice costs no grid reload.
        const int shown = ChosenKey(professores_);
        loadTeachers();
        if (ChosenKey(professores_) != shown) LoadTeacherTimetable();
    });
    // Teachers are filled first, because the timetable load reads the chosen teacher's key.
    loadTeachers();
    LoadTeacherTimetable();
}

void TfrmDisponibilidadeProfessor::loadTeachers() {
    try {
        FillChoices(professores_, db::Database::main(), TeacherChoicesSql(), {}, QStringLiteral("codfunc"),
                    QStringLiteral("nome2"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmDisponibilidadeProfessor::LoadTeacherTimetable() {
    // A year SchoolYear cannot read becomes 0 and is still used for the load. It is kept in
    // `gridYear_` so that a delete uses the year the grid was drawn with.
    gridYear_ = SchoolYear(ano_->text()).value_or(0);
    try {
        // The qualified name calls the free loader, not this member of the same name.
        shown_ = students::LoadTeacherTimetable(db::Database::main(), ChosenKey(professores_), gridYear_);
        ShowTimetable(grid_, shown_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmDisponibilidadeProfessor::deleteCell(int row, int column) {
    // Only columns 1 to 7 are passed on as the weekday, the row must index `shown_.slotRows`, and
    // empty cells are ignored, so nothing is asked for a cell that holds no lesson.
    if (column < 1 || column > 7 || row < 0 || row >= shown_.slotRows.size() || shown_.cell(row, column).isEmpty()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja apagar esse registro?"), ui::Dialogs::attention(), this)) return;
    try {
        // The slot code comes from the row of `shown_`, the data the grid was drawn from.
        DeleteTeacherLesson(db::Database::main(), ChosenKey(professores_), gridYear_, column,
                            shown_.slotRows.at(row).codhorario);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Reloads even after a failed delete, so the grid shows what the database holds.
    LoadTeacherTimetable();
}

void TfrmDisponibilidadeProfessor::btnImprimirClick() {
    const auto page = TimetablePrint(shown_, QStringLiteral("Professor(a): ") + professores_->currentText());
    print::Preview(*page);
}

}  // namespace tessaly::students
