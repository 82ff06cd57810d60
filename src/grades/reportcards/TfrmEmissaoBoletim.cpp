/*
 * Builds and drives a window that shows one student's assessments and averages for a school year
 * and class, and previews a printed report card. The constructor builds the widgets, reads the
 * bimester pass mark from the parameters row and fills the class combo. Choosing a class lists
 * that class's students for the typed year; choosing a student loads the two grids; "Imprimir"
 * queries the rows again and hands them to a page preview. Each of these steps first reads the
 * year and stops with a warning if IsLegacyYear rejects it. The pass mark `mediaBimestre_` is
 * shared by both grids' row-colour callbacks, which paint a row red when its grade is below it.
 */
#include "grades/reportcards/TfrmEmissaoBoletim.h"

#include "core/Clock.h"
#include "grades/DecimalColumnDelegate.h"
#include "grades/GradeRules.h"
#include "grades/reportcards/LegacyReportCard.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::grades {

TfrmEmissaoBoletim::TfrmEmissaoBoletim(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmEmissaoBoletim"));
    setWindowTitle(QStringLiteral("Emissão de Boletim"));
    resize(980, 640);
    buildLayout();
    const ui::NamedRow p = ui::Parameters::read();
    // The pass mark is read once here, so a parameter changed while the window is open is not seen
    // until it is opened again.
    mediaBimestre_ = GradeParameters::fromRow(p).mediaBimestre;
    // The tab "Boletim" is shown at once: an empty year becomes the current one.
    if (year_->text().isEmpty()) year_->setText(Clock::today().toString(QStringLiteral("yyyy")));
    // The combo is still empty here, so chosenClass() gives 0 and the list opens with no class
    // chosen unless a class has code 0.
    refreshClasses();
}

void TfrmEmissaoBoletim::buildLayout() {
    addTitle(QStringLiteral("Emissão de Boletim"));
    auto* outer = new QVBoxLayout(workArea());
    auto* tabs = new QTabWidget(workArea());
    outer->addWidget(tabs);
    auto* tab = new QWidget(tabs);
    tabs->addTab(tab, QStringLiteral("Boletim"));
    auto* v = new QVBoxLayout(tab);

    auto* top = new QHBoxLayout;
    v->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), tab));
    year_ = new QLineEdit(tab);
    year_->setObjectName(QStringLiteral("edtAno"));
    year_->setMaxLength(4);
    year_->setFixedWidth(70);
    top->addWidget(year_);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Selecione a Turma desejada:"), tab));
    classes_ = new QComboBox(tab);
    classes_->setObjectName(QStringLiteral("cbTurma"));
    classes_->setMinimumWidth(220);
    top->addWidget(classes_, 1);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Selecione o(a) Aluno(a) desejado(a):"), tab));
    students_ = new QComboBox(tab);
    students_->setObjectName(QStringLiteral("cbAluno"));
    students_->setMinimumWidth(260);
    top->addWidget(students_, 1);

    assessments_ = new ui::QueryModel(this);
    assessments_->setHeaders({QStringLiteral("Bimestre"), QStringLiteral("Disciplina"), QStringLiteral("Nota"),
                              QStringLiteral("Turno"), QStringLiteral("Dt. Avaliação")});
    assessmentView_ = new QTableView(tab);
    assessmentView_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(assessmentView_);
    assessmentView_->setModel(assessments_);
    // Delegate columns follow the header order: 2 is "Nota" and 4 is "Dt. Avaliação".
    assessmentView_->setItemDelegateForColumn(2, new DecimalColumnDelegate(2, assessmentView_));
    assessmentView_->setItemDelegateForColumn(4, new ui::DateDelegate(assessmentView_));
    v->addWidget(assessmentView_, 3);

    auto* box = new QGroupBox(QStringLiteral("M é d i a s"), tab);
    auto* bl = new QVBoxLayout(box);
    averages_ = new ui::QueryModel(this);
    averages_->setHeaders({QStringLiteral("Bimestre"), QStringLiteral("Disciplina"), QStringLiteral("Qt. Avaliações"),
                           QStringLiteral("Total Pontos"), QStringLiteral("Média")});
    averageView_ = new QTableView(box);
    averageView_->setObjectName(QStringLiteral("DBGrid2"));
    ui::SetupGrid(averageView_);
    averageView_->setModel(averages_);
    // Columns 2, 3 and 4 are "Qt. Avaliações", "Total Pontos" and "Média".
    averageView_->setItemDelegateForColumn(2, new DecimalColumnDelegate(1, averageView_));
    averageView_->setItemDelegateForColumn(3, new DecimalColumnDelegate(2, averageView_));
    averageView_->setItemDelegateForColumn(4, new DecimalColumnDelegate(2, averageView_));
    bl->addWidget(averageView_);
    v->addWidget(box, 2);

    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    buttons->addStretch(1);
    auto* print = new QPushButton(QStringLiteral("Imprimir"), tab);
    print->setObjectName(QStringLiteral("btnImprimir"));
    print->setAutoDefault(false);
    auto* exit = new QPushButton(QStringLiteral("Sair"), tab);
    exit->setObjectName(QStringLiteral("btnSair"));
    exit->setAutoDefault(false);
    buttons->addWidget(print);
    buttons->addWidget(exit);

    // Each callback returns red for a row under the pass mark and an invalid QColor for any other
    // row.
    ui::SetRowColours(assessmentView_, ui::RowColours{{}, [this](const QModelIndex& i) {
                                                          return assessmentIsLow(i.row()) ? QColor(Qt::red) : QColor();
                                                      }});
    ui::SetRowColours(averageView_, ui::RowColours{{}, [this](const QModelIndex& i) {
                                                       return averageIsLow(i.row()) ? QColor(Qt::red) : QColor();
                                                   }});
    // `activated` fires only on a user's choice, so the clear() and setCurrentIndex() calls below
    // never re-enter these slots.
    connect(classes_, qOverload<int>(&QComboBox::activated), this, &TfrmEmissaoBoletim::classChosen);
    connect(students_, qOverload<int>(&QComboBox::activated), this, &TfrmEmissaoBoletim::studentChosen);
    connect(print, &QPushButton::clicked, this, &TfrmEmissaoBoletim::btnImprimirClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmEmissaoBoletim::refreshClasses() {
    // The chosen class code is kept across the clear, so a refresh keeps the same class chosen
    // while it still exists.
    const int chosen = chosenClass();
    classes_->clear();
    try {
        for (const db::Row& r :
             db::Database::main().rows(QStringLiteral("select codturmas, turma from cadturmas order by turma")))
            classes_->addItem(r.value("turma").toString(), r.value("codturmas"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    const int i = classes_->findData(chosen);
    // findData gives -1 for a code no longer listed, which leaves no class chosen.
    classes_->setCurrentIndex(i >= 0 ? i : -1);
}

// `*year` is written only when the text passes; on failure the user is warned and the field gets
// the focus.
bool TfrmEmissaoBoletim::readYear(int* year) {
    if (!IsLegacyYear(year_->text())) {
        ui::Dialogs::warn(QStringLiteral("Informe o ano letivo com quatro dígitos."), ui::Dialogs::attention(), this);
        year_->setFocus();
        return false;
    }
    *year = year_->text().trimmed().toInt();
    return true;
}

int TfrmEmissaoBoletim::chosenClass() const {
    // 0 stands for "nothing chosen" and is passed on to the queries as it is.
    return classes_->currentIndex() < 0 ? 0 : classes_->currentData().toInt();
}
int TfrmEmissaoBoletim::chosenStudent() const {
    return students_->currentIndex() < 0 ? 0 : students_->currentData().toInt();
}

void TfrmEmissaoBoletim::classChosen() {
    // The student list and both grids are emptied before the year is checked, so a rejected year
    // or a failed query leaves no rows of the previous class.
    students_->clear();
    assessments_->close();
    averages_->close();
    int year = 0;
    if (!readYear(&year)) return;
    try {
        for (const db::Row& r :
             db::Database::main().rows(LegacyStudentsSql(), {{"ano", year}, {"turma", chosenClass()}}))
            students_->addItem(r.value("cliente").toString(), r.value("codcli"));
        listedYear_ = year;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // No student is preselected, so studentChosen runs only when the user picks one.
    students_->setCurrentIndex(-1);
}

void TfrmEmissaoBoletim::studentChosen() {
    int year = 0;
    // The year is read again from the field, so it is its current text that is used, not the one
    // the student list was built with.
    if (!readYear(&year)) return;
    const db::Params p{{"ano", year}, {"turma", chosenClass()}, {"codcli", chosenStudent()}};
    try {
        assessments_->load(LegacyAssessmentsSql(), p);
        // The grid shows the first five columns; the others feed the card.
        for (int c = 5; c < assessments_->columnCount(); ++c) assessmentView_->setColumnHidden(c, true);
        // The averages are looked up by year and student only; the class is not part of this
        // query.
        averages_->load(LegacyAveragesSql(), {{"ano", year}, {"codcli", chosenStudent()}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmEmissaoBoletim::assessmentIsLow(int row) const {
    return Fixed4::fromVariant(assessments_->value(row, QStringLiteral("nota"))) < mediaBimestre_;
}

bool TfrmEmissaoBoletim::averageIsLow(int row) const {
    return Fixed4::fromVariant(averages_->value(row, QStringLiteral("media"))) < mediaBimestre_;
}

// The rows are queried again through LegacyAssessments and LegacyAverages rather than taken from
// the grids.
void TfrmEmissaoBoletim::btnImprimirClick() {
    int year = 0;
    if (!readYear(&year)) return;
    try {
        db::Database& db = db::Database::main();
        const db::Row company =
            db.first(QStringLiteral("select * from cadempresa order by 1 limit 1")).value_or(db::Row());
        const int codcli = chosenStudent();
        const QList<LegacyAssessment> rows =
            codcli ? LegacyAssessments(db, year, chosenClass(), codcli) : QList<LegacyAssessment>();
        const QList<LegacyAverage> avgs = codcli ? LegacyAverages(db, year, codcli) : QList<LegacyAverage>();
        print::Preview(LegacyCardPage(company, rows, avgs));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::grades
