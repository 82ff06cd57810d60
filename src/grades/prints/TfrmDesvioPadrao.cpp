/*
 * Shows the standard deviation of one school year's bimester averages in two tabs. One tab lists
 * classes and the other lists students, and each has four bimester options, a print button and a
 * grid over its own query model. The constructor fills both grids at once, and a bimester click
 * reruns only that tab's listing. Each listing checks the year through year() and stores it in
 * listedYear_. The prints and the drill-downs then use that year together with the bimester option
 * checked at that moment. Double-click or Enter on a row reads that row's detail and opens it in a
 * modal DrillDown, whose "Imprimir" previews the same rows.
 */
#include "grades/prints/TfrmDesvioPadrao.h"

#include "core/Clock.h"
#include "grades/GradeWindows.h"
#include "grades/prints/DeviationAnalysis.h"
#include "grades/prints/RecoveryReport.h"
#include "grades/prints/RowsModel.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::grades::prints {

namespace {

// Decimals as the server returned them, with a comma and a fixed number of places.
class DecimalDelegate : public QStyledItemDelegate {
public:
    DecimalDelegate(int decimals, QObject* parent) : QStyledItemDelegate(parent), decimals_(decimals) {}
    // The locale Qt passes is ignored: the text comes from DecimalText with this delegate's fixed
    // number of places.
    QString displayText(const QVariant& value, const QLocale&) const override { return DecimalText(value, decimals_); }

protected:
    // The base class fills the option from the model first; the alignment is then forced to the
    // right so decimals line up whatever the model reports.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    int decimals_;
};

// A drill-down: labels over a read-only list, "Imprimir" and "Sair".
class DrillDown : public ui::BaseWindow {
public:
    // Each string in labels becomes its own line above the grid. fields picks the columns of rows
    // in that order and headers titles them. decimals is read by the same column position: a
    // negative entry keeps the default display, and any other entry installs a DecimalDelegate
    // with that many places.
    DrillDown(const QString& name, const QString& caption, const QStringList& labels, const QList<db::Row>& rows,
              const QStringList& fields, const QStringList& headers, const QList<int>& decimals,
              std::function<void()> print, QWidget* parent)
        : ui::BaseWindow(parent) {
        setObjectName(name);
        setWindowTitle(caption);
        resize(760, 520);
        addTitle(caption);
        const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                          {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                           {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
        // The print callback is moved into the connection, so it runs on every click of "Imprimir"
        // while the window is open.
        connect(buttons.at(0), &QPushButton::clicked, this, std::move(print));
        connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::close);
        auto* layout = new QVBoxLayout(workArea());
        for (const QString& l : labels) layout->addWidget(new QLabel(l, workArea()));
        auto* table = new QTableView(workArea());
        ui::SetupGrid(table);
        auto* model = new RowsModel(RowTable::fromRows(rows, fields), headers, table);
        table->setModel(model);
        // With openClass's {-1, 6, 2, 6}, the discipline column keeps the default text, the
        // average and the deviation get six places, and the points get two.
        for (int c = 0; c < decimals.size(); ++c)
            if (decimals.at(c) >= 0) table->setItemDelegateForColumn(c, new DecimalDelegate(decimals.at(c), table));
        table->setColumnWidth(0, 300);
        layout->addWidget(table, 1);
    }
};

}  // namespace

TfrmDesvioPadrao::TfrmDesvioPadrao(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmDesvioPadrao"));
    setWindowTitle(QStringLiteral("Análise de Desvio Padrão"));
    resize(900, 620);
    addTitle(QStringLiteral("Análise de Desvio Padrão"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), topBar()));
    // The year box starts at the current year, so the two listings at the end of the constructor
    // have a four-digit year to read.
    year_ = new QLineEdit(QString::number(Clock::today().year()), topBar());
    year_->setObjectName(QStringLiteral("edtAno"));
    year_->setMaxLength(4);
    year_->setMaximumWidth(70);
    students::TypeInUpperCase(year_);
    bar->addWidget(year_);
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, &QDialog::close);
    // Leaving the box only normalizes its text through yearLeft; the grids are listed again only
    // when a bimester option is clicked.
    connect(year_, &QLineEdit::editingFinished, this, &TfrmDesvioPadrao::yearLeft);

    auto* layout = new QVBoxLayout(workArea());
    auto* tabs = new QTabWidget(workArea());
    layout->addWidget(tabs);
    // Builds one tab and hands back its radio buttons, grid and model through the reference
    // parameters. classTab picks whether the buttons and the print key drive the class list or the
    // student list.
    const auto makeTab = [&](const QString& caption, const QString& group, QList<QRadioButton*>& options,
                             QTableView*& grid, ui::QueryModel*& model, const QString& hint, bool classTab) {
        auto* page = new QWidget(tabs);
        auto* pl = new QVBoxLayout(page);
        auto* top = new QHBoxLayout;
        auto* box = new QGroupBox(QStringLiteral("Filtros"), page);
        box->setObjectName(group);
        auto* gl = new QGridLayout(box);
        for (int k = 1; k <= 4; ++k) {
            auto* r = new QRadioButton(BimesterCaption(k), box);
            // Bimesters 1 to 4 fill a two-by-two grid: k = 3 gives row (3 - 1) / 2 = 1 and column
            // (3 - 1) % 2 = 0.
            gl->addWidget(r, (k - 1) / 2, (k - 1) % 2);
            options << r;
            // A click relists the tab, and the listing reads the chosen bimester back from
            // whichever option is checked, not from the signal.
            connect(r, &QRadioButton::clicked, this,
                    classTab ? &TfrmDesvioPadrao::listClasses : &TfrmDesvioPadrao::listStudents);
        }
        // Bimester 1 is the starting choice, matching the fallback of bimester() when no option is
        // checked.
        options.first()->setChecked(true);
        top->addWidget(box);
        auto* print = new QPushButton(QStringLiteral("Imprimir"), page);
        // Keeps the print button from becoming the dialog's default button, so Enter is left to
        // the grid handling in handleKey.
        print->setAutoDefault(false);
        connect(print, &QPushButton::clicked, this,
                classTab ? &TfrmDesvioPadrao::printClasses : &TfrmDesvioPadrao::printStudents);
        top->addWidget(print);
        top->addStretch(1);
        pl->addLayout(top);
        // The model is owned by the window and the grid by the tab page; the same hint text serves
        // as tooltip and as a label under the grid.
        model = new ui::QueryModel(this);
        grid = new QTableView(page);
        ui::SetupGrid(grid);
        grid->setModel(model);
        grid->setToolTip(hint);
        pl->addWidget(grid, 1);
        auto* hintLabel = new QLabel(hint, page);
        hintLabel->setWordWrap(true);
        pl->addWidget(hintLabel);
        tabs->addTab(page, caption);
    };
    makeTab(QStringLiteral("Por Turma"), QStringLiteral("RadioGroup1"), classOptions_, classGrid_, classes_,
            QStringLiteral("Dê um duplo clique ou enter sobre a turma desejada e visualize as disciplinas desta turma"),
            true);
    makeTab(QStringLiteral("Por Aluno"), QStringLiteral("RadioGroup2"), studentOptions_, studentGrid_, students_,
            QStringLiteral("Dê um duplo clique ou um enter para visualizar a média do aluno desejado."), false);
    // Double-click passes only the row; Enter reaches the same methods through handleKey.
    connect(classGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { openClass(i.row()); });
    connect(studentGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { openStudent(i.row()); });

    // Both lists are filled on opening with bimester 1 and the year in the box.
    listClasses();
    listStudents();
}

QRadioButton* TfrmDesvioPadrao::bimesterOption(bool classTab, int bimester) const {
    // QList::value returns a null pointer for a bimester outside 1..4 instead of failing.
    return (classTab ? classOptions_ : studentOptions_).value(bimester - 1);
}

int TfrmDesvioPadrao::bimester(bool classTab) const {
    // The first checked option decides, as its position plus one; with none checked the answer is
    // 1.
    const auto& options = classTab ? classOptions_ : studentOptions_;
    for (int k = 0; k < options.size(); ++k)
        if (options.at(k)->isChecked()) return k + 1;
    return 1;
}

void TfrmDesvioPadrao::yearLeft() {
    // The text is trimmed before counting, so " 24 " counts as two characters and is replaced by
    // the current year. Four or more characters stay as typed and are judged by ParseYear.
    if (year_->text().trimmed().size() < 4) year_->setText(QString::number(Clock::today().year()));
}

std::optional<int> TfrmDesvioPadrao::year() {
    yearLeft();
    const auto y = ParseYear(year_->text());
    // A year ParseYear refuses shows a warning and empties both grids, not only the one being
    // listed; callers stop on nullopt.
    if (!y) {
        ui::Dialogs::warn(YearRefusedMessage(), ui::Dialogs::attention(), this);
        classes_->close();
        students_->close();
    }
    return y;
}

void TfrmDesvioPadrao::listClasses() {
    const auto y = year();
    if (!y) return;
    // listedYear_ is set before the query runs, so it holds the new year even when the load
    // throws; the class and student listings share this one field.
    listedYear_ = *y;
    const ListStatement s = ClassDeviations(*y, bimester(true));
    try {
        classes_->setHeaders({QStringLiteral("Código"), QStringLiteral("Turma"), QStringLiteral("Desvio")});
        classes_->load(s.sql, s.params);
    } catch (const db::DbError& e) {
        classes_->close();
        ui::Dialogs::dbError(e, this);
    }
    // Only Turma and Desvio stay visible: column 0, the code, and every column from the fourth on
    // are hidden.
    classGrid_->setColumnHidden(0, true);
    for (int c = 3; c < classes_->columnCount(); ++c) classGrid_->setColumnHidden(c, true);
    // Deviations show six decimal places.
    classGrid_->setItemDelegateForColumn(2, new DecimalDelegate(6, classGrid_));
    classGrid_->setColumnWidth(1, 320);
}

void TfrmDesvioPadrao::listStudents() {
    const auto y = year();
    if (!y) return;
    listedYear_ = *y;
    const ListStatement s = StudentDeviations(*y, bimester(false));
    try {
        students_->setHeaders({QStringLiteral("Turma"), QStringLiteral("Desvio"), QStringLiteral("Média"),
                               QStringLiteral("Pontos"), QStringLiteral("Qtde"), QStringLiteral("Aluno(a)")});
        students_->load(s.sql, s.params);
    } catch (const db::DbError& e) {
        students_->close();
        ui::Dialogs::dbError(e, this);
    }
    // From column 2 on, only column 5 stays visible. With the six headers set above, Média, Pontos
    // and Qtde are hidden and Aluno(a) is shown; Turma and Desvio in columns 0 and 1 are not
    // touched.
    for (int c = 2; c < students_->columnCount(); ++c) studentGrid_->setColumnHidden(c, c != 5);
    QHeaderView* header = studentGrid_->horizontalHeader();
    // The student column is moved to the first visual place, giving Aluno(a), Turma, Desvio. The
    // widths below still use logical indexes: 5 for the student and 0 for the class.
    header->moveSection(header->visualIndex(5), 0);
    studentGrid_->setItemDelegateForColumn(1, new DecimalDelegate(6, studentGrid_));
    studentGrid_->setColumnWidth(5, 320);
    studentGrid_->setColumnWidth(0, 200);
}

void TfrmDesvioPadrao::printClasses() {
    // fetchAll runs before rowCount, so the copy is taken after the model has fetched its rows.
    // The subtitle joins the caption of the bimester checked now with listedYear_.
    classes_->fetchAll();
    QList<db::Row> rows;
    for (int r = 0; r < classes_->rowCount(); ++r) rows << classes_->rowAt(r);
    print::Preview(
        *DeviationPage(DeviationPrint::Classes, rows,
                       {BimesterCaption(bimester(true)) + QStringLiteral(" - ") + QString::number(listedYear_)}));
}

void TfrmDesvioPadrao::printStudents() {
    students_->fetchAll();
    QList<db::Row> rows;
    for (int r = 0; r < students_->rowCount(); ++r) rows << students_->rowAt(r);
    print::Preview(
        *DeviationPage(DeviationPrint::Students, rows,
                       {BimesterCaption(bimester(false)) + QStringLiteral(" - ") + QString::number(listedYear_)}));
}

QList<db::Row> TfrmDesvioPadrao::disciplineList(int row) const {
    // A row outside the class list gives an empty list without a query. The read uses listedYear_,
    // the class tab's checked bimester and the row's codturmas; a database error reaches the
    // caller as db::DbError.
    if (row < 0 || row >= classes_->rowCount()) return {};
    const ListStatement s =
        DisciplineDeviations(listedYear_, bimester(true), classes_->value(row, QStringLiteral("codturmas")).toInt());
    return db::Database::main().rows(s.sql, s.params);
}

QList<db::Row> TfrmDesvioPadrao::averagesList(int row) const {
    // Same guard as disciplineList; the student's class, client and enrolment codes all come from
    // the chosen row of the student list.
    if (row < 0 || row >= students_->rowCount()) return {};
    const ListStatement s =
        StudentBimesterAverages(listedYear_, bimester(false), students_->value(row, QStringLiteral("codturma")).toInt(),
                                students_->value(row, QStringLiteral("codcli")).toInt(),
                                students_->value(row, QStringLiteral("codmatricula")).toInt());
    return db::Database::main().rows(s.sql, s.params);
}

void TfrmDesvioPadrao::openClass(int row) {
    if (row < 0 || row >= classes_->rowCount()) return;  // an empty list ignores the choice
    try {
        // The rows are read before the window is built, so a database error shows a message and no
        // drill-down opens.
        const QList<db::Row> rows = disciplineList(row);
        const QString turma = classes_->value(row, QStringLiteral("turma")).toString();
        // subtitles holds the class line and the bimester-and-year line. The labels repeat them,
        // and the print lambda captures them and rows by value, so the printout matches what is
        // shown.
        const QStringList subtitles{
            QStringLiteral("Turma: ") + turma,
            BimesterCaption(bimester(true)) + QStringLiteral("   -   Ano Letivo: ") + QString::number(listedYear_)};
        DrillDown view(
            QStringLiteral("frmDesvioDisciplinas"), QStringLiteral("Devio Padrão por Disciplinas"),
            {QStringLiteral("Turma: ") + turma, subtitles.at(1)}, rows,
            {QStringLiteral("disciplina"), QStringLiteral("media"), QStringLiteral("pontos"), QStringLiteral("desvio")},
            {QStringLiteral("Disciplina"), QStringLiteral("Média"), QStringLiteral("Pontos"), QStringLiteral("Desvio")},
            {-1, 6, 2, 6},
            [rows, subtitles] { print::Preview(*DeviationPage(DeviationPrint::Disciplines, rows, subtitles)); }, this);
        RunModal(view);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmDesvioPadrao::openStudent(int row) {
    if (row < 0 || row >= students_->rowCount()) return;
    try {
        const QList<db::Row> rows = averagesList(row);
        const QString name = students_->value(row, QStringLiteral("cliente")).toString();
        const QString turma = students_->value(row, QStringLiteral("turma")).toString();
        // Three subtitles go to the printout, but only the name and period lines are shown as
        // labels; the class line appears only on the printed page.
        const QStringList subtitles{
            name, QStringLiteral("Período: %1  -  %2").arg(listedYear_).arg(BimesterCaption(bimester(false))),
            QStringLiteral("Turma: ") + turma};
        // Averages show two decimal places, while the discipline column keeps the default display.
        DrillDown view(
            QStringLiteral("frmVisualizaBoletim"), QStringLiteral("Boletim"),
            {QStringLiteral("Aluno(a): ") + name, subtitles.at(1)}, rows,
            {QStringLiteral("disciplina"), QStringLiteral("media")},
            {QStringLiteral("Disciplina"), QStringLiteral("Média")}, {-1, 2},
            [rows, subtitles] { print::Preview(*DeviationPage(DeviationPrint::StudentAverages, rows, subtitles)); },
            this);
        RunModal(view);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmDesvioPadrao::handleKey(QKeyEvent* event) {
    // Return and Enter open the current row of whichever grid has focus; without a current row the
    // row is -1 and the open call returns at once. Other keys, and Enter elsewhere, go to the base
    // window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (classGrid_->hasFocus()) {
            openClass(classGrid_->currentIndex().row());
            return true;
        }
        if (studentGrid_->hasFocus()) {
            openStudent(studentGrid_->currentIndex().row());
            return true;
        }
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::grades::prints
