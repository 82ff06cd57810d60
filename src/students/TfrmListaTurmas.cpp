/*
 * Lists the classes of a school year, filtered by level, by shift and by whether they belong to
 * the teacher, and opens the discipline assignment for the chosen class. The constructor builds a
 * year box that starts at the current year, three radio groups and a grid. It wires the search
 * button, the end of year editing, a click in any group and F5 to pesquisar(). pesquisar() turns
 * the checked button ids into the level, shift name and selection passed to the query builders.
 * openClass() passes the teacher and the current row's class code and caption to a modal
 * TfrmListaDisciplinasDisponiveis.
 */
#include "students/TfrmListaTurmas.h"

#include "core/Clock.h"
#include "students/ListWindowParts.h"
#include "students/TfrmListaDisciplinasDisponiveis.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {
// Builds a titled box with one radio button per item. Each button's id is its item index, so
// checkedId() maps straight to a list position. The first button is checked so that each group
// starts with a selection. items must not be empty, since button(0) is used.
QButtonGroup* listaTurmasRadioGroup(QWidget* parent, QHBoxLayout* row, const QString& title, const QStringList& items) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    row->addWidget(box);
    return group;
}

// Shift names in the order of the Turno group's ids; pesquisar() sends the entry for the checked
// id as the shift filter.
const QString kListaTurmasShifts[] = {QStringLiteral("Matutino"), QStringLiteral("Vespertino"),
                                      QStringLiteral("Noturno")};
}  // namespace

TfrmListaTurmas::TfrmListaTurmas(int teacher, const QString& teacherName, QWidget* parent)
    : ui::BaseWindow(parent), teacher_(teacher), teacherName_(teacherName) {
    setObjectName(QStringLiteral("frmListaTurmas"));
    setWindowTitle(QStringLiteral("Lista de Turmas"));
    resize(640, 480);
    exit_ = AddExitButton(this, QStringLiteral("Sair [ESC]"));

    auto* layout = new QVBoxLayout(workArea());
    // Shows the teacher as "code - name".
    auto* who = new QLabel(QStringLiteral("%1 - %2").arg(teacher_).arg(teacherName_), workArea());
    who->setObjectName(QStringLiteral("lblProfessor"));
    QFont bold = who->font();
    bold.setBold(true);
    who->setFont(bold);
    layout->addWidget(who);

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), workArea()));
    ano_ = new QLineEdit(QString::number(Clock::today().year()), workArea());
    ano_->setObjectName(QStringLiteral("edtAno"));
    ano_->setMaximumWidth(90);
    // Accepts zero to four digits, so the box may be left empty; pesquisar() then searches with
    // year 0.
    ano_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), ano_));
    yearRow->addWidget(ano_);
    yearRow->addStretch(1);
    pesquisar_ = new QPushButton(QStringLiteral("Pesquisar"), workArea());
    pesquisar_->setObjectName(QStringLiteral("btnPesquisar"));
    // With autoDefault off, the button does not become the dialog's default when it has focus, so
    // Enter is not turned into a click on it.
    pesquisar_->setAutoDefault(false);
    yearRow->addWidget(pesquisar_);
    layout->addLayout(yearRow);

    auto* radios = new QHBoxLayout;
    filtro_ = listaTurmasRadioGroup(workArea(), radios, QStringLiteral("Filtro:"),
                                    {QStringLiteral("Ensino Fundamental"), QStringLiteral("Ensino Médio")});
    turno_ = listaTurmasRadioGroup(workArea(), radios, QStringLiteral("Turno:"),
                                   {kListaTurmasShifts[0], kListaTurmasShifts[1], kListaTurmasShifts[2]});
    turmas_ = listaTurmasRadioGroup(workArea(), radios, QStringLiteral("Turmas:"),
                                    {QStringLiteral("Todas as Turmas"), QStringLiteral("Turmas do Professor"),
                                     QStringLiteral("Turmas Disponíveis")});
    layout->addLayout(radios);

    model_ = new ui::QueryModel(this);
    view_ = NewListGrid(workArea(), model_,
                        {QStringLiteral("CÓDIGO"), QStringLiteral("TURMA"), QStringLiteral("TURNO")}, {70, 260});
    view_->setToolTip(QStringLiteral("Dê um duplo clique ou um enter sobre a turma desejada"));
    layout->addWidget(view_, 1);

    connect(pesquisar_, &QPushButton::clicked, this, &TfrmListaTurmas::pesquisar);
    // editingFinished fires on Enter or when the box loses focus, so leaving the year box also
    // reruns the search.
    connect(ano_, &QLineEdit::editingFinished, this, &TfrmListaTurmas::pesquisar);
    for (QButtonGroup* g : {filtro_, turno_, turmas_})
        connect(g, &QButtonGroup::idClicked, this, &TfrmListaTurmas::pesquisar);
    connect(view_, &QTableView::doubleClicked, this, &TfrmListaTurmas::openClass);
    pesquisar();
}

void TfrmListaTurmas::pesquisar() {
    // Only id 1 means Médio; any other id, including -1, means Fundamental.
    const ClassLevel level = filtro_->checkedId() == 1 ? ClassLevel::Medio : ClassLevel::Fundamental;
    // qBound keeps the index inside the three-entry array; an id of -1 from an unchecked group
    // picks Matutino.
    const QString shift = kListaTurmasShifts[qBound(0, turno_->checkedId(), 2)];
    // Id 1 picks the teacher's classes, id 2 the available ones, and anything else all classes.
    const ClassSelection selection = turmas_->checkedId() == 1   ? ClassSelection::TeacherClasses
                                     : turmas_->checkedId() == 2 ? ClassSelection::Available
                                                                 : ClassSelection::All;
    try {
        model_->load(TeacherClassesSql(selection),
                     TeacherClassesParams(teacher_, ano_->text().trimmed().toInt(), level, shift));
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmListaTurmas::openClass() {
    const QModelIndex index = view_->currentIndex();
    // Both checks guard against an empty list or a missing current row.
    if (!index.isValid() || model_->rowCount() == 0) return;
    TfrmListaDisciplinasDisponiveis disciplines(
        teacher_, teacherName_, model_->value(index.row(), QStringLiteral("codturmas")).toInt(),
        model_->value(index.row(), QStringLiteral("turma")).toString() + QStringLiteral(" - ") +
            model_->value(index.row(), QStringLiteral("turno")).toString(),
        this);
    disciplines.exec();
}

bool TfrmListaTurmas::handleKey(QKeyEvent* event) {
    const int key = event->key();
    // The keypad flag is masked out so that it does not stop the F5 match.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_F5 && mods == Qt::NoModifier) {
        pesquisar();
        return true;
    }
    // All other keys go to the shared list handling, with openClass as the action.
    return HandleListKey(event, view_, [this] { openClass(); });
}

}  // namespace tessaly::students
