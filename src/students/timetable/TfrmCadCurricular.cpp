/*
 * Builds the timetable editor for classes. "Listagem" lists the classes of a typed school year; a
 * double click or the list key opens one in "Detalhes", where seven day tabs show its lessons and
 * a lesson is added from a time-slot, subject and teacher code plus a weekday. The three picker
 * definitions supply the code fields' search lists. openClass_ and openYear_, set by openWeek, are
 * the state every day query, insert and delete uses; insertion is refused while openClass_ is 0.
 * After an insert all seven days are reloaded, after a delete only that day. A one-second timer
 * keeps a clock label in the top bar.
 */
#include "students/timetable/TfrmCadCurricular.h"

#include "core/Clock.h"
#include "students/ListWindowParts.h"
#include "students/timetable/Timetable.h"
#include "students/timetable/TimetableWidgets.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ShownValue.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::students {

// Picker over every time slot in code order. Start and end times are formatted as hours and
// minutes and keep their column names through the "as" aliases.
ui::PickerDefinition TfrmProcHorario() {
    ui::PickerDefinition pickerDef;
    pickerDef.title = QStringLiteral("Procura Horário");
    pickerDef.searchCaption = QStringLiteral("Selecione o Horário desejado:");
    pickerDef.list.columns = {{QStringLiteral("codhorario"), QStringLiteral("Código")},
                         {QStringLiteral("time_format(horainicial, '%H:%i') as horainicial"), QStringLiteral("Início")},
                         {QStringLiteral("time_format(horafinal, '%H:%i') as horafinal"), QStringLiteral("Fim")},
                         {QStringLiteral("cargahoraria"), QStringLiteral("C.H.")}};
    pickerDef.list.from = QStringLiteral("cadhorarios");
    pickerDef.list.orderBy = QStringLiteral("codhorario");
    pickerDef.keyColumn = QStringLiteral("codhorario");
    return pickerDef;
}

// Picker over subjects, searched by the start of the name and ordered by name then code, so
// subjects with the same name keep a fixed order.
ui::PickerDefinition TfrmProcDisciplina2() {
    ui::PickerDefinition pickerDef;
    pickerDef.title = QStringLiteral("Procura Disciplina");
    pickerDef.searchCaption = QStringLiteral("Digite o nome disciplina desejada:");
    pickerDef.list.columns = {{QStringLiteral("coddisciplina"), QStringLiteral("Código")},
                         {QStringLiteral("disciplina"), QStringLiteral("Disciplina")}};
    pickerDef.list.from = QStringLiteral("caddisciplina");
    pickerDef.list.searchColumns = {QStringLiteral("disciplina")};
    pickerDef.list.match = ui::SearchMatch::StartsWith;
    pickerDef.list.orderBy = QStringLiteral("disciplina, coddisciplina");
    pickerDef.keyColumn = QStringLiteral("coddisciplina");
    return pickerDef;
}

// Picker over teachers limited to professor = 'S' and ativo = 'S', the same filter as the teacher
// code lookup, so it offers only codes that lookup accepts.
ui::PickerDefinition TfrmProcProfessor() {
    ui::PickerDefinition pickerDef;
    pickerDef.title = QStringLiteral("Procurar Professor");
    pickerDef.searchCaption = QStringLiteral("Digite o nome do professor desejado:");
    pickerDef.list.columns = {{QStringLiteral("codfunc"), QStringLiteral("Código")},
                         {QStringLiteral("nome"), QStringLiteral("Professor")}};
    pickerDef.list.from = QStringLiteral("cadfunc");
    pickerDef.list.where = QStringLiteral("professor = 'S' and ativo = 'S'");
    pickerDef.list.searchColumns = {QStringLiteral("nome")};
    pickerDef.list.match = ui::SearchMatch::StartsWith;
    pickerDef.list.orderBy = QStringLiteral("nome, codfunc");
    pickerDef.keyColumn = QStringLiteral("codfunc");
    return pickerDef;
}

namespace {
// Builds a code field: the edit box gets the object name; sql looks the typed code up through the
// :codigo parameter; description names the column shown next to it; question is asked when the
// code is not found, before offering the picker.
ui::CodeField* NewCode(QWidget* parent, const char* name, const QString& sql, const QString& description,
                       const QString& question, const ui::PickerDefinition& picker) {
    auto* field = new ui::CodeField(parent);
    field->edit()->setObjectName(QString::fromLatin1(name));
    field->edit()->setMaximumWidth(70);
    field->setLookup(sql, description);
    field->setNotFoundQuestion(question);
    field->setPicker(picker);
    return field;
}
}  // namespace

TfrmCadCurricular::TfrmCadCurricular(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmCadCurricular"));
    setWindowTitle(QStringLiteral("Cadastro de Grade Curricular"));
    resize(1000, 680);
    AddExitButton(this, QStringLiteral("Sair"));
    clock_ = new QLabel(topBar());
    clock_->setObjectName(QStringLiteral("lblHora"));
    // The clock is placed first in the top bar, before the exit button.
    qobject_cast<QBoxLayout*>(topBar()->layout())->insertWidget(0, clock_);
    auto* clockTimer = new QTimer(this);
    clockTimer->setObjectName(QStringLiteral("Timer1"));
    connect(clockTimer, &QTimer::timeout, this, &TfrmCadCurricular::refreshClock);
    // Ticks every 1000 ms. The direct call fills the label at once instead of leaving it empty for
    // the first second.
    clockTimer->start(1000);
    refreshClock();
    const QString year = QString::number(Clock::today().year());
    // Lets 0 to 4 digits be typed, so an incomplete year can be entered. SchoolYear decides later
    // whether the text is a valid year.
    auto yearValidator = [](QLineEdit* e) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), e));
        e->setMaximumWidth(70);
    };

    tabs_ = new QTabWidget(workArea());
    (new QVBoxLayout(workArea()))->addWidget(tabs_);

    auto* listPage = new QWidget(tabs_);
    auto* listLayout = new QVBoxLayout(listPage);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), listPage));
    // Both year boxes start at the current year.
    letivo_ = new QLineEdit(year, listPage);
    letivo_->setObjectName(QStringLiteral("edtLetivo"));
    yearValidator(letivo_);
    yearRow->addWidget(letivo_);
    yearRow->addStretch(1);
    listLayout->addLayout(yearRow);
    classModel_ = new ui::QueryModel(this);
    classView_ = NewListGrid(listPage, classModel_,
                             {QStringLiteral("Cód Turma"), QStringLiteral("Turma"), QStringLiteral("Turno"),
                              QStringLiteral("Série")},
                             {80, 260, 120});
    listLayout->addWidget(classView_, 1);

    auto* detailPage = new QWidget(tabs_);
    auto* detail = new QVBoxLayout(detailPage);
    auto* classBox = new QGroupBox(QStringLiteral("Dados da Turma"), detailPage);
    auto* classRow = new QHBoxLayout(classBox);
    // Adds a caption label and a bold value label to the class row and returns the value label for
    // openWeek to fill.
    auto addShown = [&](const QString& caption, const QString& name) {
        classRow->addWidget(new QLabel(caption, classBox));
        auto* l = new QLabel(classBox);
        l->setObjectName(name);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        classRow->addWidget(l);
        classRow->addSpacing(16);
        return l;
    };
    codigo_ = addShown(QStringLiteral("Código:"), QStringLiteral("lblCodigo"));
    turma_ = addShown(QStringLiteral("Turma:"), QStringLiteral("lblTurma"));
    turno_ = addShown(QStringLiteral("Turno:"), QStringLiteral("lblTurno"));
    serie_ = addShown(QStringLiteral("Série:"), QStringLiteral("lblSerie"));
    classRow->addStretch(1);
    detail->addWidget(classBox);

    auto* entry = new QGridLayout;
    // The lookup row also carries horafinal and cargahoraria, which the found handler below copies
    // into the end and workload labels.
    hora_ = NewCode(detailPage, "edtCodHora",
                    QStringLiteral("select codhorario, time_format(horainicial, '%H:%i') as horainicial, "
                                   "time_format(horafinal, '%H:%i') as horafinal, cargahoraria from cadhorarios "
                                   "where codhorario = :codigo"),
                    QStringLiteral("horainicial"),
                    QStringLiteral("Não foi encontrado esse horário em nossos registros.Deseja procurar em uma lista agora?"),
                    TfrmProcHorario());
    disc_ = NewCode(detailPage, "edtCodDisc",
                    QStringLiteral("select coddisciplina, disciplina from caddisciplina where coddisciplina = :codigo"),
                    QStringLiteral("disciplina"),
                    QStringLiteral("Não foi encontrada essa disciplina em nossos registros.Deseja procurar em uma lista agora?"),
                    TfrmProcDisciplina2());
    func_ = NewCode(detailPage, "edtCodFunc",
                    QStringLiteral("select codfunc, nome from cadfunc where codfunc = :codigo and professor = 'S' "
                                   "and ativo = 'S'"),
                    QStringLiteral("nome"),
                    QStringLiteral("Não foi encontrado código desse professor em nossos registros.Deseja procurar em "
                                   "uma lista agora?"),
                    TfrmProcProfessor());
    fim_ = new QLabel(detailPage);
    ch_ = new QLabel(detailPage);
    entry->addWidget(new QLabel(QStringLiteral("Horário:"), detailPage), 0, 0);
    entry->addWidget(hora_, 0, 1);
    auto* slotInfo = new QHBoxLayout;
    slotInfo->addWidget(new QLabel(QStringLiteral("Final"), detailPage));
    slotInfo->addWidget(fim_);
    slotInfo->addWidget(new QLabel(QStringLiteral("C.H."), detailPage));
    slotInfo->addWidget(ch_);
    slotInfo->addStretch(1);
    entry->addLayout(slotInfo, 0, 2);
    entry->addWidget(new QLabel(QStringLiteral("Disciplina:"), detailPage), 1, 0);
    entry->addWidget(disc_, 1, 1, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("Professor(a):"), detailPage), 2, 0);
    entry->addWidget(func_, 2, 1, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), detailPage), 3, 0);
    anoLetivo_ = new QLineEdit(year, detailPage);
    anoLetivo_->setObjectName(QStringLiteral("edtAnoLetivo"));
    yearValidator(anoLetivo_);
    entry->addWidget(anoLetivo_, 3, 1);
    entry->setColumnStretch(2, 1);
    detail->addLayout(entry);

    QGroupBox* dayBox = nullptr;
    QHBoxLayout* dayRow = nullptr;
    // NewWeekdayGroup also hands back its group box and row layout through the two pointers, so
    // the insert button can be placed inside the same box.
    dia_ = NewWeekdayGroup(detailPage, &dayBox, &dayRow);
    auto* inserir = new QPushButton(QStringLiteral("Inserir Aula"), dayBox);
    inserir->setObjectName(QStringLiteral("btnInserirAula"));
    inserir->setAutoDefault(false);
    dayRow->addStretch(1);
    dayRow->addWidget(inserir);
    detail->addWidget(dayBox);

    week_ = new QTabWidget(detailPage);
    const QStringList dayTabs{QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"),
                              QStringLiteral("Quarta"),  QStringLiteral("Quinta"),  QStringLiteral("Sexta"),
                              QStringLiteral("Sábado")};
    // Tab i holds weekday numdia = i + 1, from "Domingo" as 1 to "Sábado" as 7. dayModels_ and
    // dayViews_ use the same order, so day numdia is always at index numdia - 1.
    for (int i = 0; i < 7; ++i) {
        auto* model = new ui::QueryModel(this);
        // The first, untitled column is 0 wide and hidden after each load. It carries the lesson
        // id that deletion reads.
        auto* view = NewListGrid(week_, model,
                                 {QString(), QStringLiteral("Disciplina"), QStringLiteral("Início"),
                                  QStringLiteral("Fim"), QStringLiteral("C.H."), QStringLiteral("Professor")},
                                 {0, 220, 70, 70, 50}, QStringLiteral("DBGrid%1").arg(i + 2));
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        const int numdia = i + 1;
        // The menu appears only over a row. The captured numdia and row tell excluirDisciplina
        // which day's model and line to delete.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view, numdia](const QPoint& at) {
            const QModelIndex index = view->indexAt(at);
            if (!index.isValid()) return;
            QMenu menu(view);
            QAction* excluir = menu.addAction(QStringLiteral("Excluir Disciplina"));
            if (menu.exec(view->viewport()->mapToGlobal(at)) == excluir) excluirDisciplina(numdia, index.row());
        });
        week_->addTab(view, dayTabs.at(i));
        dayViews_.append(view);
        dayModels_.append(model);
    }
    detail->addWidget(week_, 1);

    tabs_->addTab(listPage, QStringLiteral("Listagem"));
    tabs_->addTab(detailPage, QStringLiteral("Detalhes"));
    // The window opens on "Detalhes", although no class is open until one is chosen from the list.
    tabs_->setCurrentWidget(detailPage);

    // Leaving the year box reloads the class list for the year typed.
    connect(letivo_, &QLineEdit::editingFinished, this, &TfrmCadCurricular::loadClasses);
    connect(classView_, &QTableView::doubleClicked, this, &TfrmCadCurricular::openWeek);
    connect(inserir, &QPushButton::clicked, this, &TfrmCadCurricular::btnInserirAulaClick);
    // A found slot fills its end time and workload. A code that is not found clears both, so they
    // never describe a previous slot.
    connect(hora_, &ui::CodeField::found, this, [this](const db::Row& r) {
        fim_->setText(r.value("horafinal").toString());
        ch_->setText(ui::StoredText(r.value("cargahoraria")));
    });
    connect(hora_, &ui::CodeField::notFound, this, [this] {
        fim_->clear();
        ch_->clear();
    });
    // Text that SchoolYear rejects is replaced by the current year, so the box never stays on an
    // invalid value.
    connect(anoLetivo_, &QLineEdit::editingFinished, this, [this] {
        if (!SchoolYear(anoLetivo_->text())) anoLetivo_->setText(QString::number(Clock::today().year()));
    });
    loadClasses();
}

void TfrmCadCurricular::refreshClock() { clock_->setText(Clock::now().toString(QStringLiteral("HH:mm:ss"))); }

void TfrmCadCurricular::loadClasses() {
    try {
        // :ano is the typed year, or 0 when the text is not a valid year. The order puts the
        // classes in grade and series order, then by name.
        classModel_->load(QStringLiteral("select codturmas, turma, turno, serie, codperiodoletivo from cadturmas "
                                         "where codperiodoletivo = :ano order by grauhistorico, seriehistorico, turma, "
                                         "codturmas"),
                          {{"ano", SchoolYear(letivo_->text()).value_or(0)}});
        // codperiodoletivo, column 4, is hidden but still read by openWeek to set openYear_.
        classView_->setColumnHidden(4, true);
        // The first class becomes current, at the name column, so a list key or double click can
        // open it straight away.
        if (classModel_->rowCount() > 0) classView_->setCurrentIndex(classModel_->index(0, 1));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmCadCurricular::openWeek() {
    const QModelIndex index = classView_->currentIndex();
    if (!index.isValid()) return;
    const db::Row row = classModel_->rowAt(index.row());
    // openClass_ and openYear_ bind the day queries and are checked by btnInserirAulaClick before
    // any insert.
    openClass_ = row.value("codturmas").toInt();
    openYear_ = row.value("codperiodoletivo").toInt();
    codigo_->setText(ui::StoredText(row.value("codturmas")));
    turma_->setText(row.value("turma").toString());
    turno_->setText(row.value("turno").toString());
    serie_->setText(ui::StoredText(row.value("serie")));
    tabs_->setCurrentIndex(1);
    // Every open starts on the "Domingo" tab, and all seven days are reloaded for the new class.
    week_->setCurrentIndex(0);
    for (int d = 1; d <= 7; ++d) loadDay(d);
}

void TfrmCadCurricular::loadDay(int numdia) {
    try {
        // Inner joins leave out any lesson whose subject, time slot or teacher row is missing.
        // Lessons are listed in slot code order, and aulas.id goes in the hidden first column.
        dayModels_.at(numdia - 1)->load(
            QStringLiteral("select aulas.id, caddisciplina.disciplina, time_format(cadhorarios.horainicial, '%H:%i') "
                           "as horainicial, time_format(cadhorarios.horafinal, '%H:%i') as horafinal, "
                           "cadhorarios.cargahoraria, cadfunc.nome from aulas "
                           "join caddisciplina on caddisciplina.coddisciplina = aulas.coddisciplina "
                           "join cadhorarios on cadhorarios.codhorario = aulas.codhorario "
                           "join cadfunc on cadfunc.codfunc = aulas.codfuncionario "
                           "where aulas.numdia = :d and aulas.codturma = :c and aulas.anoletivo = :y "
                           "order by aulas.codhorario"),
            {{"d", numdia}, {"c", openClass_}, {"y", openYear_}});
        dayViews_.at(numdia - 1)->setColumnHidden(0, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// The checks run in order and the first failure warns and stops: open class, slot, subject,
// teacher, a valid year, then a year equal to the open class's year.
void TfrmCadCurricular::btnInserirAulaClick() {
    const auto warn = [this](const QString& text) { ui::Dialogs::warn(text, ui::Dialogs::attention(), this); };
    if (openClass_ == 0) return warn(QStringLiteral("Abra a grade de uma turma na listagem antes de inserir aulas."));
    if (!hora_->isFound()) return warn(QStringLiteral("Informe um horário cadastrado."));
    if (!disc_->isFound()) return warn(QStringLiteral("Informe uma disciplina cadastrada."));
    if (!func_->isFound()) return warn(QStringLiteral("Informe um(a) professor(a) cadastrado(a)."));
    const auto year = SchoolYear(anoLetivo_->text());
    if (!year) return warn(QStringLiteral("Informe o ano letivo com quatro dígitos."));
    // A lesson is stored only for the open class's own year. For example, a class of year N with N
    // + 1 typed is refused with a message naming the class and year N.
    if (*year != openYear_)
        return warn(QStringLiteral("A turma %1 é do ano letivo %2.").arg(turma_->text()).arg(openYear_));
    // The checked weekday id gives both the stored day and the tab shown, so the new lesson
    // appears on the visible tab.
    const int numdia = dia_->checkedId();
    week_->setCurrentIndex(numdia - 1);
    try {
        const LessonResult result =
            InsertLesson(db::Database::main(),
                         {openClass_, disc_->code().toInt(), func_->code().toInt(), hora_->code().toInt(), numdia, *year},
                         func_->row()->value("nome").toString());
        // InsertLesson may report a message even without throwing, and it is shown only when not
        // empty.
        if (!result.message.isEmpty()) ui::Dialogs::info(result.message, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // All seven days are reloaded, even after an error.
    for (int d = 1; d <= 7; ++d) loadDay(d);
}

void TfrmCadCurricular::excluirDisciplina(int numdia, int row) {
    ui::QueryModel* model = dayModels_.value(numdia - 1);
    // A stale day or row index does nothing, and deletion always asks for confirmation first.
    if (!model || row < 0 || row >= model->rowCount()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que deseja excluir essa disciplina?"), ui::Dialogs::attention(),
                          this))
        return;
    try {
        // The lesson is deleted by the hidden id column, then only that day is reloaded, even
        // after an error.
        DeleteLesson(db::Database::main(), model->value(row, "id").toLongLong());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    loadDay(numdia);
}

bool TfrmCadCurricular::handleKey(QKeyEvent* event) {
    // While the class list has focus, keys go to HandleListKey with openWeek as the action to run;
    // otherwise the base window handles them.
    if (classView_->hasFocus()) return HandleListKey(event, classView_, [this] { openWeek(); });
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::students
