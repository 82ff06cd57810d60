/*
 * Builds a class's weekly timetable for a school year. The year field decides which classes are
 * offered, and the class combo decides which timetable is loaded into the grid. The slot, teacher,
 * discipline and checked weekday make up a lesson that InsertLesson stores. `slots_` and
 * `teachers_` are read by combo index in showSlot and showTeacher to fill the detail labels. After
 * each insert, delete or closing of the teacher-availability window, the grid is reloaded from the
 * database. `gridYear_` keeps the year the grid was loaded with, for deletes.
 */
#include "students/timetable/TfrmMontagemAulas.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/ListWindowParts.h"
#include "students/timetable/TfrmDisponibilidadeProfessor.h"
#include "students/timetable/TimetableWidgets.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::students {

TfrmMontagemAulas::TfrmMontagemAulas(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmMontagemAulas"));
    setWindowTitle(QStringLiteral("Montagem dos Horários das Aulas"));
    resize(1300, 700);
    AddExitButton(this, QStringLiteral("Sair [ESC]"));

    auto* layout = new QVBoxLayout(workArea());
    auto* form = new QGridLayout;
    auto label = [this](const QString& t) { return new QLabel(t, workArea()); };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(workArea());
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(220);
        return c;
    };
    // The year starts as the current calendar year.
    ano_ = new QLineEdit(QString::number(Clock::today().year()), workArea());
    ano_->setObjectName(QStringLiteral("edtAno"));
    ano_->setMaximumWidth(70);
    // Up to four digits are accepted, partial or empty ones too. SchoolYear decides whether the
    // text makes a usable year.
    ano_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), ano_));
    turmas_ = combo("cbTurmas");
    horarios_ = combo("cbHorarios");
    horarios_->setMinimumWidth(90);
    professores_ = combo("cbProfessor");
    disciplinas_ = combo("cbDisciplinas");
    inicio_ = label({});
    fim_ = label({});
    ch_ = label({});
    nome_ = label({});
    inicio_->setObjectName(QStringLiteral("lblInicio"));
    fim_->setObjectName(QStringLiteral("lblFim"));
    ch_->setObjectName(QStringLiteral("lblCH"));
    nome_->setObjectName(QStringLiteral("lblNome"));
    form->addWidget(label(QStringLiteral("Ano Letivo:")), 0, 0);
    form->addWidget(ano_, 0, 1, Qt::AlignLeft);
    form->addWidget(label(QStringLiteral("Turmas:")), 0, 2);
    form->addWidget(turmas_, 0, 3);
    form->addWidget(label(QStringLiteral("Horários:")), 1, 0);
    auto* slotRow = new QHBoxLayout;
    slotRow->addWidget(horarios_);
    slotRow->addWidget(label(QStringLiteral("Início")));
    slotRow->addWidget(inicio_);
    slotRow->addWidget(label(QStringLiteral("Fim")));
    slotRow->addWidget(fim_);
    slotRow->addWidget(label(QStringLiteral("C.H.")));
    slotRow->addWidget(ch_);
    slotRow->addStretch(1);
    form->addLayout(slotRow, 1, 1);
    form->addWidget(label(QStringLiteral("Professor(a):")), 1, 2);
    form->addWidget(professores_, 1, 3);
    form->addWidget(nome_, 1, 4);
    form->addWidget(label(QStringLiteral("Disciplinas:")), 2, 2);
    form->addWidget(disciplinas_, 2, 3);
    form->setColumnStretch(4, 1);
    layout->addLayout(form);

    QGroupBox* dayBox = nullptr;
    QHBoxLayout* dayRow = nullptr;
    // The weekday group's box and row come back through the out-parameters, and only the box is
    // placed. The checked button's id is used as the weekday of an insert.
    dia_ = NewWeekdayGroup(workArea(), &dayBox, &dayRow);
    layout->addWidget(dayBox);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, workArea());
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    auto* disponibilidade = button(QStringLiteral("Consultar Disponibilidade do Professor"), "btnDisponibilidade");
    inserir_ = button(QStringLiteral("Inserir"), "btnInserir");
    auto* mais = button(QStringLiteral("+"), "btnAumenta");
    mais->setToolTip(QStringLiteral("Aumenta o tamanho da grid"));
    auto* menos = button(QStringLiteral("-"), "btnDiminui");
    menos->setToolTip(QStringLiteral("Diminui o tamanho da grid"));
    auto* imprimir = button(QStringLiteral("Imprimir"), "btnImprimir");
    buttons->addStretch(1);
    layout->addLayout(buttons);

    grid_ = NewTimetableGrid(workArea(), [this](int row, int column) { deleteCell(row, column); });
    layout->addWidget(grid_, 1);

    // Finishing an edit of the year refills the classes and reloads the grid.
    ui::OnEditingFinished(ano_, this, [this] { yearChanged(); });
    connect(turmas_, &QComboBox::activated, this, &TfrmMontagemAulas::LoadClassTimetable);
    // currentIndexChanged also fires when a refill moves the index, so the slot labels follow it.
    connect(horarios_, &QComboBox::currentIndexChanged, this, &TfrmMontagemAulas::showSlot);
    connect(professores_, &QComboBox::currentIndexChanged, this, &TfrmMontagemAulas::showTeacher);
    connect(inserir_, &QPushButton::clicked, this, &TfrmMontagemAulas::btnInserirClick);
    connect(disponibilidade, &QPushButton::clicked, this, &TfrmMontagemAulas::btnDisponibilidadeClick);
    connect(imprimir, &QPushButton::clicked, this, &TfrmMontagemAulas::btnImprimirClick);
    connect(mais, &QPushButton::clicked, this, [this] { ResizeWeekdayColumns(grid_, 20); });
    connect(menos, &QPushButton::clicked, this, [this] { ResizeWeekdayColumns(grid_, -20); });

    // A click on a list re-reads it, so slots, teachers and disciplines added meanwhile on another
    // workstation are offered.
    RereadOnClick(horarios_, [this] { loadSlots(); });
    RereadOnClick(professores_, [this] { loadTeachers(); });
    RereadOnClick(disciplinas_, [this] { loadDisciplines(); });

    // Choices come first; yearChanged then fills the classes and loads the grid.
    loadChoices();
    yearChanged();
}

// With `tell` false it only parses. With true it also warns when the text is not a usable year,
// and returns nullopt either way.
std::optional<int> TfrmMontagemAulas::year(bool tell) {
    const auto y = SchoolYear(ano_->text());
    if (!y && tell)
        ui::Dialogs::warn(QStringLiteral("Informe o ano letivo com quatro dígitos."), ui::Dialogs::attention(), this);
    return y;
}

void TfrmMontagemAulas::loadChoices() {
    loadSlots();
    loadTeachers();
    loadDisciplines();
}

void TfrmMontagemAulas::loadSlots() {
    try {
        slots_ = LoadSlots(db::Database::main());
        QList<std::pair<QString, QVariant>> entries;
        // Each entry shows the start as HH:mm and carries `codhorario` as its key. Entries are
        // appended in `slots_` order, which showSlot relies on when it indexes by the combo
        // position.
        for (const Slot& s : slots_) entries.append({s.start.toString(QStringLiteral("HH:mm")), s.codhorario});
        RefillChoices(horarios_, entries);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Runs even after a failed load, so the labels match or are cleared.
    showSlot();
}

void TfrmMontagemAulas::loadTeachers() {
    try {
        // The returned rows are kept for showTeacher, which shows their "nome", while the combo
        // lists "nome2".
        teachers_ = FillChoices(professores_, db::Database::main(), TeacherChoicesSql(), {}, QStringLiteral("codfunc"),
                                QStringLiteral("nome2"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    showTeacher();
}

void TfrmMontagemAulas::loadDisciplines() {
    try {
        FillChoices(disciplinas_, db::Database::main(),
                    QStringLiteral("select coddisciplina, disciplina from caddisciplina order by disciplina, coddisciplina"),
                    {}, QStringLiteral("coddisciplina"), QStringLiteral("disciplina"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmMontagemAulas::showSlot() {
    const int i = horarios_->currentIndex();
    // The index may be -1 on an empty combo, or past `slots_` after a failed load; then the labels
    // are cleared.
    const bool ok = i >= 0 && i < slots_.size();
    inicio_->setText(ok ? slots_.at(i).start.toString(QStringLiteral("HH:mm")) : QString());
    fim_->setText(ok ? slots_.at(i).end.toString(QStringLiteral("HH:mm")) : QString());
    ch_->setText(ok ? QString::number(slots_.at(i).cargahoraria) : QString());
}

void TfrmMontagemAulas::showTeacher() {
    const int i = professores_->currentIndex();
    nome_->setText(i >= 0 && i < teachers_.size() ? teachers_.at(i).value("nome").toString() : QString());
}

void TfrmMontagemAulas::yearChanged() {
    const auto y = year(false);
    try {
        // An unreadable year queries the classes with ano 0.
        FillChoices(turmas_, db::Database::main(), YearClassesSql(), {{"ano", y.value_or(0)}},
                    QStringLiteral("codturmas"), QStringLiteral("turma"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The warning is given only for typed but unreadable text: "202" warns, while an empty field
    // stays silent.
    if (!y && !ano_->text().trimmed().isEmpty()) year(true);
    LoadClassTimetable();
}

void TfrmMontagemAulas::LoadClassTimetable() {
    const auto y = year(false);
    // Stored for deleteCell, so a year typed but not yet finished does not change which lessons a
    // delete targets.
    gridYear_ = y.value_or(0);
    try {
        shown_ = students::LoadClassTimetable(db::Database::main(), ChosenKey(turmas_), gridYear_);
        ShowTimetable(grid_, shown_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmMontagemAulas::btnInserirClick() {
    const auto y = year(true);
    if (!y) return;
    const int turma = ChosenKey(turmas_);
    // A key of 0 is treated as no choice in any of the four lists.
    if (turma == 0 || ChosenKey(horarios_) == 0 || ChosenKey(professores_) == 0 || ChosenKey(disciplinas_) == 0) {
        ui::Dialogs::warn(QStringLiteral("Escolha a turma, o horário, o(a) professor(a) e a disciplina."),
                          ui::Dialogs::attention(), this);
        return;
    }
    // Restored after the reload, so the same slot stays selected for the next insert.
    const int slotIndex = horarios_->currentIndex();
    try {
        const LessonResult result = InsertLesson(
            db::Database::main(),
            {turma, ChosenKey(disciplinas_), ChosenKey(professores_), ChosenKey(horarios_), dia_->checkedId(), *y},
            professores_->currentText());
        // An empty message means there is nothing to report.
        if (!result.message.isEmpty()) ui::Dialogs::info(result.message, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Reloads even after an error, so the grid shows what the database holds.
    LoadClassTimetable();
    horarios_->setCurrentIndex(slotIndex);
}

void TfrmMontagemAulas::deleteCell(int row, int column) {
    // The same guard as the teacher window: only weekday columns 1 to 7 and filled cells of a
    // loaded slot row.
    if (column < 1 || column > 7 || row < 0 || row >= shown_.slotRows.size() || shown_.cell(row, column).isEmpty()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja apagar esse registro?"), ui::Dialogs::attention(), this)) return;
    try {
        DeleteClassLesson(db::Database::main(), ChosenKey(turmas_), gridYear_, column, shown_.slotRows.at(row).codhorario);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    LoadClassTimetable();
}

void TfrmMontagemAulas::btnDisponibilidadeClick() {
    {
        TfrmDisponibilidadeProfessor teacherWeek(ano_->text().trimmed(), this);
        teacherWeek.exec();
    }
    // That window can delete lessons, so this class's grid is reloaded.
    LoadClassTimetable();
}

void TfrmMontagemAulas::btnImprimirClick() {
    // Prints `shown_` under the class combo's current text.
    const auto page = TimetablePrint(shown_, QStringLiteral("Turma: ") + turmas_->currentText());
    print::Preview(*page);
}

}  // namespace tessaly::students
