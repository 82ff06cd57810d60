/*
 * Fills the grade hub's year combo from the period table, then the class combo for the chosen
 * year, then the student grid for the chosen class, each step feeding the next. yearRows_ and
 * classRows_ hold the rows behind the two combos, so currentYear() and currentClass() read them by
 * combo index and give 0 or an empty row when the index is out of range. A built student list
 * records the year and class it was built for in listYear_ and listClass_. selection() hands those
 * on instead of the combos, and refreshCount() shows a label when they differ. moveStudent() and
 * selectStudent() move the grid's current row, clamped to the list's ends.
 */
#include "grades/TfrmManutencaoNotas.h"

#include "core/Clock.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace tessaly::grades {

// The hub's selection: the school year, its classes, the class's students and the move between them.

void TfrmManutencaoNotas::loadYears() {
    try {
        yearRows_ = db::Database::main().rows(
            QStringLiteral("select codletivo, descricao, inicio, fim from cadperiodoletivo order by codletivo desc"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    years_->clear();
    int current = 0;
    for (int i = 0; i < yearRows_.size(); ++i) {
        years_->addItem(yearRows_.at(i).value(QStringLiteral("descricao")).toString());
        // The current index starts at 0, the highest code under the descending order, and moves to
        // the row whose codletivo equals today's year; with no match the first row stays chosen.
        if (yearRows_.at(i).value(QStringLiteral("codletivo")).toInt() == Clock::today().year()) current = i;
    }
    // With no years the class combo, the labels and the student list are left untouched.
    if (yearRows_.isEmpty()) return;
    years_->setCurrentIndex(current);
    showYearLabels();
    loadClasses();
    // Runs the class choice for whatever loadClasses left current; an empty class list gives index
    // -1, which chooseClass turns into an empty row.
    chooseClass(classes_->currentIndex());
}

void TfrmManutencaoNotas::showYearLabels() {
    const int i = years_->currentIndex();
    // An out-of-range index gives an empty row, so all four labels go blank.
    const db::Row r = i >= 0 && i < yearRows_.size() ? yearRows_.at(i) : db::Row{};
    yearLabel_->setText(ui::StoredText(r.value(QStringLiteral("codletivo"))));
    descriptionLabel_->setText(r.value(QStringLiteral("descricao")).toString());
    startLabel_->setText(ui::FormatDate(r.value(QStringLiteral("inicio"))));
    endLabel_->setText(ui::FormatDate(r.value(QStringLiteral("fim"))));
}

void TfrmManutencaoNotas::loadClasses() {
    // Cleared first, so a failing query leaves no classes from the previous year behind.
    classRows_.clear();
    const int year = currentYear();
    try {
        db::Database& db = db::Database::main();
        const ListStatement own = HubClassList(year, check(QStringLiteral("chkInfantil"))->isChecked());
        classRows_ = db.rows(own.sql, own.params);
        // The fallback list is asked for only when the list for the chkInfantil setting comes back
        // empty.
        if (classRows_.isEmpty()) {
            const ListStatement fallback = HubFallbackClassList(year);
            classRows_ = db.rows(fallback.sql, fallback.params);
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    classes_->clear();
    for (const db::Row& r : classRows_) classes_->addItem(r.value(QStringLiteral("turma")).toString());
    if (!classRows_.isEmpty()) classes_->setCurrentIndex(0);
}

void TfrmManutencaoNotas::chooseYear(int index) {
    if (index < 0 || index >= yearRows_.size()) return;
    showYearLabels();
    loadClasses();
    // The student list stays as it is until a class is chosen; what is done with it goes on with the
    // year and class it was built for (selection()), and the window says which they are.
    refreshCount();
}

void TfrmManutencaoNotas::chooseClass(int index) {
    const db::Row cls = index >= 0 && index < classRows_.size() ? classRows_.at(index) : db::Row{};
    serieLabel_->setText(cls.value(QStringLiteral("turma")).toString());
    turnoLabel_->setText(cls.value(QStringLiteral("turno")).toString());
    // Outside today's year only a user whose grade flag is "S" goes on. The serie and turno labels
    // have already changed by then, while the student list keeps the earlier class, which
    // refreshCount() flags.
    if (currentYear() != Clock::today().year() && ui::Session::CurrentMayChangeGrades() != QLatin1String("S")) {
        // The choice stops here: the student list stays as it was.
        ui::Dialogs::warn(QStringLiteral("Você não tem permissão para alterar notas fora do período letivo"),
                          ui::Dialogs::attention(), this);
        refreshCount();
        return;
    }
    button(QStringLiteral("btnRecuperacao"))->setEnabled(true);
    int disciplines = 0;
    if (!cls.isEmpty()) {
        try {
            disciplines = db::Database::main()
                              .scalar(QStringLiteral("select count(*) from disciplinas d join caddisciplina c "
                                                     "on c.coddisciplina = d.coddisciplina where d.codturma = :t"),
                                      {{QStringLiteral("t"), cls.value(QStringLiteral("codturmas"))}})
                              .toInt();
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    }
    // Zero also results when there is no class or the count failed; this only informs, and the
    // list is still rebuilt.
    if (disciplines == 0)
        ui::Dialogs::info(
            QStringLiteral("Não existem disciplinas cadastradas nessa turma. Por favor, cadastre-as antes de "
                           "continuar"),
            ui::Dialogs::attention(), this);
    rebuildStudents(StudentListKind::Class);
    // These buttons work on a class, so they follow whether one is chosen.
    for (const char* name :
         {"btnClassificacao", "btnRecuperacaoSemestral", "btnMapaNotas", "btnRelacaoNotas", "btnBlocoNotas"})
        button(QString::fromLatin1(name))->setEnabled(!cls.isEmpty());
    if (students_->rowCount() > 0) {
        button(QStringLiteral("btnChecarDisciplinas"))->setEnabled(true);
    } else {
        ui::Dialogs::info(
            QStringLiteral("Não foram encontrados alunos matriculados nessa turma e nesse período letivo"),
            ui::Dialogs::attention(), this);
    }
}

void TfrmManutencaoNotas::rebuildStudents(StudentListKind kind) {
    listStudents(kind, check(QStringLiteral("chkTransferidos"))->isChecked());
}

void TfrmManutencaoNotas::listStudents(StudentListKind kind, bool showTransferred) {
    const db::Row cls = currentClass();
    // Without a class or a year there is nothing to list, and the kept stamp is dropped too.
    if (cls.isEmpty() || currentYear() == 0) {
        emptyStudents();
        return;
    }
    studentList_ = HubStudentList(currentYear(), cls.value(QStringLiteral("codturmas")).toInt(), kind, showTransferred);
    listYear_ = currentYear();
    listClass_ = cls;
    try {
        students_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("ALUNO"), QStringLiteral("CHAMADA"),
                               QStringLiteral("TURMA"), QStringLiteral("ANO"), QStringLiteral("MATRÍCULA"),
                               QStringLiteral("SITUAÇÃO")});
        students_->load(studentList_.sql, studentList_.params);
    } catch (const db::DbError& e) {
        students_->close();
        ui::Dialogs::dbError(e, this);
    }
    // CHAMADA, CÓDIGO, MATRÍCULA, ALUNO.
    QHeaderView* header = studentView_->horizontalHeader();
    // Logical columns 3, 4 and 6 are TURMA, ANO and SITUAÇÃO under the headers set above.
    for (int logical : {3, 4, 6}) studentView_->setColumnHidden(logical, true);
    // visualIndex is looked up for each move because the first move shifts the others: CHAMADA
    // goes from visual 2 to 0, then MATRÍCULA, now still at visual 5, goes to 2.
    header->moveSection(header->visualIndex(2), 0);
    header->moveSection(header->visualIndex(5), 2);
    // Widths take logical indices: 2 is CHAMADA, 0 CÓDIGO, 5 MATRÍCULA.
    studentView_->setColumnWidth(2, 70);
    studentView_->setColumnWidth(0, 70);
    studentView_->setColumnWidth(5, 90);
    if (students_->rowCount() > 0) selectStudent(0);
    refreshCount();
}

void TfrmManutencaoNotas::emptyStudents() {
    students_->close();
    studentList_ = {};
    listYear_ = 0;
    listClass_.clear();
    refreshCount();
}

void TfrmManutencaoNotas::refreshCount() {
    // The count is zero-padded to two digits, so 7 students show as "07".
    countLabel_->setText(QStringLiteral("Qt. Alunos: %1").arg(students_->rowCount(), 2, 10, QLatin1Char('0')));
    // A list kept from an earlier choice says whose it is.
    const QString code = QStringLiteral("codturmas");
    // Kept means a list exists and either its year or its class code differs from the combos'
    // current choice.
    const bool kept =
        !studentList_.isEmpty() && (listYear_ != currentYear() || listClass_.value(code) != currentClass().value(code));
    auto* origin = findChild<QLabel*>(QStringLiteral("lblListaMantida"));
    origin->setText(kept ? QStringLiteral("Lista de alunos do ano letivo %1, turma %2")
                               .arg(listYear_)
                               .arg(listClass_.value(QStringLiteral("turma")).toString())
                         : QString());
    origin->setVisible(kept);
}

void TfrmManutencaoNotas::toggleRecoveryButton() {
    QPushButton* b = button(QStringLiteral("btnRecuperacao"));
    // The flag flips before the rebuild: the first click lists the recovery kind and relabels the
    // button to offer all students again.
    recoveryListed_ = !recoveryListed_;
    rebuildStudents(recoveryListed_ ? StudentListKind::RecoveryButton : StudentListKind::AllCurrent);
    b->setText(recoveryListed_ ? QStringLiteral("Mostrar Todos os Alunos")
                               : QStringLiteral("Mostrar Alunos em Recuperação"));
}

int TfrmManutencaoNotas::currentYear() const {
    const int i = years_->currentIndex();
    return i >= 0 && i < yearRows_.size() ? yearRows_.at(i).value(QStringLiteral("codletivo")).toInt() : 0;
}

db::Row TfrmManutencaoNotas::currentClass() const {
    const int i = classes_->currentIndex();
    return i >= 0 && i < classRows_.size() ? classRows_.at(i) : db::Row{};
}

void TfrmManutencaoNotas::selectStudent(int row) {
    if (row < 0 || row >= students_->rowCount()) return;
    // The current index is put on column 1, ALUNO, and the whole row is selected as well.
    studentView_->setCurrentIndex(students_->index(row, 1));
    studentView_->selectRow(row);
}

HubSelection TfrmManutencaoNotas::selection() const {
    HubSelection s;
    // A list kept from an earlier choice (a year chosen since, a class choice refused) goes on with the
    // year and class it lists: a student is never opened, checked or printed under a year or a class
    // of which he is not a student.
    const bool listKept = !studentList_.isEmpty();
    // With no list built, the combos' current year and class are used.
    s.year = listKept ? listYear_ : currentYear();
    s.classRow = listKept ? listClass_ : currentClass();
    const int row = studentRow();
    if (row >= 0) s.student = students_->rowAt(row);
    s.studentList = studentList_;
    // Read from the checkbox now, which may differ from the setting the list was built with.
    s.showTransferred = check(QStringLiteral("chkTransferidos"))->isChecked();
    return s;
}

int TfrmManutencaoNotas::studentRow() const {
    const QModelIndex i = studentView_->currentIndex();
    // -1 when the view has no valid current index or its row lies past the model's count.
    return i.isValid() && i.row() < students_->rowCount() ? i.row() : -1;
}

int TfrmManutencaoNotas::studentCount() const { return students_->rowCount(); }

bool TfrmManutencaoNotas::moveStudent(StudentMove move) {
    const int n = students_->rowCount();
    if (n == 0) return false;
    // With no current row this is -1. Previous then gives max(0, -2) = 0 and Next gives min(n-1,
    // 0) = 0, so both land on the first row.
    int row = studentRow();
    switch (move) {
        case StudentMove::First:
            row = 0;
            break;
        case StudentMove::Previous:
            row = qMax(0, row - 1);
            break;
        case StudentMove::Next:
            row = qMin(n - 1, row + 1);
            break;
        case StudentMove::Last:
            row = n - 1;
            break;
    }
    selectStudent(row);
    return true;
}

QList<StudentRef> TfrmManutencaoNotas::listedStudents() const {
    QList<StudentRef> out;
    // One reference per grid row, in grid order, pairing codcli with codmatricula.
    for (int r = 0; r < students_->rowCount(); ++r)
        out << StudentRef{students_->value(r, QStringLiteral("codcli")).toInt(),
                          students_->value(r, QStringLiteral("codmatricula")).toInt()};
    return out;
}

}  // namespace tessaly::grades
