/*
 * Shows the hub's current student's grade lines in two table views that share one QueryModel: the
 * first shows only the discipline name, the second shows the name, four bimester marks, recovery,
 * average and situation. The constructor builds the widgets and links the two views so their
 * current rows follow each other. It then calls LoadStudentDisciplines, which sets the employee
 * filter and the student header before reloadLines fills the model. reloadLines runs again after a
 * click on the recovery checkbox, after a removal from the popup menu and before the "Boletim"
 * print, so each of these paths re-reads the lines from the database. Enter in the second grid, or
 * a double-click in either grid, calls ChooseGradeEntryWindow for the line that is current in the
 * second grid.
 */
#include "grades/TfrmRelDisciplinas.h"

#include "core/Clock.h"
#include "grades/DisciplineChooser.h"
#include "grades/GradeStore.h"
#include "grades/GradeWindows.h"
#include "grades/GradeWords.h"
#include "grades/TfrmManutencaoNotas.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace tessaly::grades {

TfrmRelDisciplinas::TfrmRelDisciplinas(HubNavigator& hub, QWidget* parent)
    : ui::BaseWindow(parent), hub_(hub), selection_(hub.selection()) {
    setObjectName(QStringLiteral("frmRelDisciplinas"));
    setWindowTitle(QStringLiteral("Relação de Disciplinas"));
    resize(1040, 560);
    addTitle(QStringLiteral("Relação de Disciplinas"));
    // "Sair [ESC]" as every window has it (Esc, or a click); "Boletim" comes after the grid in the
    // Tab order.
    QPushButton* exit = addExitButton();
    auto* card = new QPushButton(QStringLiteral("Boletim"), topBar());
    card->setObjectName(QStringLiteral("btnBoletim"));
    card->setAutoDefault(false);
    // Inserting at Sair's own index in the top bar's box layout puts "Boletim" immediately before
    // Sair.
    qobject_cast<QBoxLayout*>(topBar()->layout())->insertWidget(topBar()->layout()->indexOf(exit), card);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    connect(card, &QPushButton::clicked, this, &TfrmRelDisciplinas::printReportCardClick);

    auto* layout = new QVBoxLayout(workArea());
    auto* who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("Aluno:"), workArea()));
    studentLabel_ = new QLabel(workArea());
    studentLabel_->setObjectName(QStringLiteral("lblAluno"));
    QFont bold = studentLabel_->font();
    bold.setBold(true);
    studentLabel_->setFont(bold);
    who->addWidget(studentLabel_, 1);
    recoveryOnly_ = new QCheckBox(QStringLiteral("Somente as Disciplinas de Recuperação"), workArea());
    recoveryOnly_->setObjectName(QStringLiteral("chkRecuperacao"));
    who->addWidget(recoveryOnly_);
    layout->addLayout(who);

    lines_ = new ui::QueryModel(this);
    auto* grids = new QHBoxLayout;
    grid1_ = new QTableView(workArea());
    grid1_->setObjectName(QStringLiteral("DBGrid1"));
    grid2_ = new QTableView(workArea());
    grid2_->setObjectName(QStringLiteral("DBGrid2"));
    for (QTableView* g : {grid1_, grid2_}) {
        ui::SetupGrid(g);
        g->setTabKeyNavigation(false);  // Tab goes from grid to grid: Enter in the second one opens the entry
        g->setModel(lines_);
        // Both grids are moved to the clicked row before opening, because currentLine reads only
        // grid2_; without this, a double-click in grid1_ would open whatever row grid2_ had.
        connect(g, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
            grid1_->setCurrentIndex(lines_->index(i.row(), 2));
            grid2_->setCurrentIndex(lines_->index(i.row(), 2));
            ChooseGradeEntryWindow();
        });
    }
    // Both grids show the one list: moving in either moves the other, so Enter in the second grid
    // opens the line the user sees chosen in both.
    for (QTableView* g : {grid1_, grid2_}) {
        QTableView* other = g == grid1_ ? grid2_ : grid1_;
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, other](const QModelIndex& current) {
                    // The row check ends the echo: setting the other grid's current index fires
                    // its own currentRowChanged, which finds the rows already equal and stops.
                    if (!current.isValid() || other->currentIndex().row() == current.row()) return;
                    // The discipline column is used because it is the only column grid1_ shows.
                    const int name = lines_->columnOf(QStringLiteral("disciplina"));
                    other->setCurrentIndex(lines_->index(current.row(), name));
                });
    }
    // grid1_ is capped at 240 pixels and grid2_ gets stretch 1, so the wide marks grid takes the
    // remaining width.
    grid1_->setMaximumWidth(240);
    grids->addWidget(grid1_);
    grids->addWidget(grid2_, 1);
    layout->addLayout(grids, 1);
    // Only grid2_ has the removal menu, and both actions act on currentLine, which is grid2_'s
    // current row.
    grid2_->setContextMenuPolicy(Qt::CustomContextMenu);
    popup_ = new QMenu(this);
    connect(popup_->addAction(QStringLiteral("Retirar esta disciplina do boletim desta TURMA")), &QAction::triggered,
            this, &TfrmRelDisciplinas::removeFromClass);
    connect(popup_->addAction(QStringLiteral("Retirar esta disciplina SOMENTE DESTE ALUNO")), &QAction::triggered, this,
            &TfrmRelDisciplinas::removeFromStudent);
    connect(grid2_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(grid2_->viewport()->mapToGlobal(at)); });
    // clicked is used rather than toggled, so only a user click on the box reloads the list, not a
    // programmatic setChecked.
    connect(recoveryOnly_, &QCheckBox::clicked, this, [this] { reloadLines(); });
    // The window opens on the grid whose Enter opens the grades, at its first line; Tab goes on to
    // "Boletim", the recovery filter and the first grid.
    setTabOrder(grid2_, card);
    setTabOrder(card, recoveryOnly_);
    setTabOrder(recoveryOnly_, grid1_);

    LoadStudentDisciplines();
    grid2_->setFocus();
}

// If the student query fails, the error is shown and reloadLines still runs, with employee_ and
// student_ keeping their earlier values.
void TfrmRelDisciplinas::LoadStudentDisciplines() {
    studentLabel_->setText(selection_.studentName());
    studentList_ = selection_.studentList;
    try {
        db::Database& db = db::Database::main();
        const QString employee = ui::Session::CurrentEmployeeCode();
        // The list is narrowed to the logged-in employee only when that employee has assignments
        // in the selected year; any other user gets an empty employee_ and sees every discipline.
        employee_ = TeacherHasAssignments(db, employee, selection_.year) ? employee : QString();
        const ListStatement who = ChooserStudent(selection_);
        // When no student row comes back, student_ becomes an empty db::Row instead of keeping
        // stale data.
        student_ = db.first(who.sql, who.params).value_or(db::Row{});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    reloadLines();
    // An empty list under a teacher filter means none of this class's disciplines belong to that
    // teacher, so the user is told why nothing is shown.
    if (!employee_.isEmpty() && lines_->rowCount() == 0)
        ui::Dialogs::info(QStringLiteral("Você não tem acesso suficiente para modificar as notas desta turma"),
                          ui::Dialogs::attention(), this);
}

void TfrmRelDisciplinas::reloadLines() {
    // In recovery mode, studentList_ is switched to the recovery students; otherwise it goes back
    // to the selection's list. Entry windows read it through studentList().
    const bool recovery = recoveryOnly_->isChecked();
    // The recovery filter lists every discipline in recovery, the teacher's or not.
    const ListStatement s = ChooserDisciplines(selection_, recovery ? QString() : employee_, recovery);
    lines_->setHeaders({});
    try {
        lines_->load(s.sql, s.params);
        if (recovery) {
            studentList_ = ChooserRecoveryStudents(selection_);
        } else {
            studentList_ = selection_.studentList;
        }
    } catch (const db::DbError& e) {
        // After a failed load, the model is closed, so the column loop below sees whatever columns
        // the closed model reports.
        lines_->close();
        ui::Dialogs::dbError(e, this);
    }
    const QStringList shown{QStringLiteral("disciplina"), QStringLiteral("m1"),      QStringLiteral("m2"),
                            QStringLiteral("m3"),         QStringLiteral("m4"),      QStringLiteral("recuperacao"),
                            QStringLiteral("media"),      QStringLiteral("situacao")};
    const QStringList titles{QStringLiteral("DISCIPLINA"), QStringLiteral("1º BIM."), QStringLiteral("2º BIM."),
                             QStringLiteral("3º BIM."),    QStringLiteral("4º BIM."), QStringLiteral("REC."),
                             QStringLiteral("MÉDIA"),      QStringLiteral("SITUAÇÃO")};
    // Each model column is looked up by field name in shown. For example, "m3" gives at 3: it is
    // hidden in grid1_, shown in grid2_ with the title "3º BIM." and given the MoneyDelegate.
    // "disciplina" (at 0) is the only column grid1_ shows. A field missing from shown, such as
    // "codturma", gives -1 and is hidden in both grids.
    for (int c = 0; c < lines_->columnCount(); ++c) {
        const int at = shown.indexOf(lines_->record().fieldName(c));
        grid1_->setColumnHidden(c, at != 0);
        grid2_->setColumnHidden(c, at < 0);
        if (at >= 0) lines_->setHeaderData(c, Qt::Horizontal, titles.at(at));
        // Positions 1 to 6 are the four bimesters, recovery and average; name and situation keep
        // the default delegate. The delegates are installed only on the first load that has
        // columns, because decorated_ is set below.
        if (!decorated_ && at >= 1 && at <= 6) grid2_->setItemDelegateForColumn(c, new ui::MoneyDelegate(grid2_));
    }
    // This replaces the "DISCIPLINA" title the loop just set, so the name column reads
    // "Disciplina".
    lines_->setHeaderData(lines_->columnOf(QStringLiteral("disciplina")), Qt::Horizontal, QStringLiteral("Disciplina"));
    for (int c = 0; c < lines_->columnCount(); ++c) grid2_->setColumnWidth(c, 62);
    grid2_->setColumnWidth(lines_->columnOf(QStringLiteral("disciplina")), 170);
    // A line in recovery is red, whichever spelling stored it.
    if (!decorated_ && lines_->columnCount() > 0) {
        decorated_ = true;
        // The row colouring is installed once. It reads each row's "situacao" text from the model
        // at paint time, so it stays correct after later reloads.
        ui::SetRowColours(grid2_, ui::RowColours{{}, [this](const QModelIndex& i) {
                                                     return DisciplineLineColour(
                                                         lines_->value(i.row(), QStringLiteral("situacao")).toString());
                                                 }});
    }
    // Both grids start on the first line in the name column, which is visible in both.
    if (lines_->rowCount() > 0) {
        grid1_->setCurrentIndex(lines_->index(0, lines_->columnOf(QStringLiteral("disciplina"))));
        grid2_->setCurrentIndex(lines_->index(0, lines_->columnOf(QStringLiteral("disciplina"))));
    }
}

db::Row TfrmRelDisciplinas::currentLine() const {
    const QModelIndex i = grid2_->currentIndex();
    // The row bound guards against a current index left over from before a reload that returned
    // fewer rows. No current line gives an empty db::Row.
    if (!i.isValid() || i.row() >= lines_->rowCount()) return {};
    return lines_->rowAt(i.row());
}

void TfrmRelDisciplinas::ChooseGradeEntryWindow() {
    const GradeParameters p = ReadGradeParameters(db::Database::main());
    // The grades:: qualifier calls the namespace function of the same name, not this member, which
    // would otherwise hide it. Whether a line is chosen and the grade parameters, read fresh on
    // each call, decide which entry window, if any, applies.
    const GradeEntryWindow window = grades::ChooseGradeEntryWindow(!currentLine().isEmpty(), p);
    if (window == GradeEntryWindow::None) return;
    const QString windowClass = EntryWindowClass(window);
    // The chosen kind is opened by class name through the registry. A kind with no registered
    // window produces a notice instead of opening anything.
    if (!ui::ActionRegistry::hasWindow(windowClass)) {
        ui::Dialogs::info(QStringLiteral("O lançamento de notas desta forma ainda não está disponível nesta versão."),
                          ui::Dialogs::attention(), this);
        return;
    }
    ui::ActionRegistry::openWindow(windowClass, this);
}

bool TfrmRelDisciplinas::handleKey(QKeyEvent* event) {
    // Enter opens the grades only while grid2_ has focus; any other key or focus returns false and
    // is left unhandled here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && grid2_->hasFocus()) {
        ChooseGradeEntryWindow();
        return true;
    }
    return false;
}

void TfrmRelDisciplinas::removeFromClass() { removeDiscipline(true); }
void TfrmRelDisciplinas::removeFromStudent() { removeDiscipline(false); }

void TfrmRelDisciplinas::removeDiscipline(bool wholeClass) {
    const db::Row line = currentLine();
    // Nothing happens without a current line. The refusal check uses the line's school year,
    // today's date and the session's delete permission, and any message it returns stops the
    // removal.
    if (line.isEmpty()) return;
    const int year = line.value(QStringLiteral("codperiodoletivo")).toInt();
    if (const auto refusal =
            DisciplineRemovalRefusal(year, Clock::today(), ui::Session::CurrentMayDeleteDiscipline())) {
        ui::Dialogs::warn(*refusal, ui::Dialogs::attention(), this);
        return;
    }
    if (!ui::Dialogs::ask(wholeClass ? QStringLiteral("Deseja excluir esta disciplinha desta turma?")
                                     : QStringLiteral("Deseja excluir esta disciplinha desse ALUNO?"),
                          ui::Dialogs::attention(), this))
        return;
    try {
        std::optional<std::pair<int, int>> student;
        // Leaving student empty removes the discipline for the whole class; filling it with the
        // student's codcli and codmatricula limits the removal to this student.
        if (!wholeClass) student = std::make_pair(selection_.codcli(), selection_.codmatricula());
        RemoveDisciplineRows(db::Database::main(), line.value(QStringLiteral("codperiodo")).toInt(),
                             line.value(QStringLiteral("codturma")).toInt(),
                             line.value(QStringLiteral("coddisciplina")).toInt(), student);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The list is reloaded whether the delete succeeded or raised a database error.
    reloadLines();
}

void TfrmRelDisciplinas::printReportCardClick() {
    // The lines and the student header are re-read before printing. The report takes exactly the
    // model's rows, so with the recovery box checked it lists only the recovery disciplines.
    reloadLines();
    try {
        db::Database& db = db::Database::main();
        const ListStatement who = ChooserStudent(selection_);
        student_ = db.first(who.sql, who.params).value_or(db::Row{});
        QList<db::Row> rows;
        for (int r = 0; r < lines_->rowCount(); ++r) rows << lines_->rowAt(r);
        const auto report = BuildReportCard(student_, rows, ReadReportCardCompany(db));
        print::Preview(*report);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::grades
