/*
 * Four list windows about students' families: the parents of a class, the mothers, the guardians
 * by name and the birth dates of a class. Each builds a button bar and a grid over a query model,
 * and fills the grid through LoadGrid with a statement built from its filters. Searches run on
 * opening (except for birth dates, which wait for a class), when a filter changes and, in most
 * windows, before printing, so the printed rows match the filters shown. Printing and the sheet
 * export both take the rows currently in the model.
 */
#include "students/lists/FamilyListWindows.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "students/lists/ListWindowHelpers.h"
#include "students/lists/StudentListPrints.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {

// False, after asking for it, when no class is chosen.
bool ClassChosen(ClassChooser* box, QWidget* parent) {
    // A class code above zero counts as chosen; zero or less means none, and the user is told to
    // pick one.
    if (box->codturma() > 0) return true;
    ui::Dialogs::warn(QStringLiteral("Selecione a turma."), ui::Dialogs::attention(), parent);
    return false;
}

// "Quantidade:" and "Qt. Alunos:" show the count with at least two digits.
QString CountText(int count) { return QString::number(count).rightJustified(2, QLatin1Char('0')); }

}  // namespace

// ---------------------------------------------------------------- parents

TfrmRelPais::TfrmRelPais(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelPais"));
    setWindowTitle(QStringLiteral("Relação de Pais"));
    resize(820, 600);
    const auto buttons = addButtonRow(TopBarLayout(this),
                                      {{QStringLiteral("Pesquisar [F5]"), QStringLiteral("btnPesquisar")},
                                       {QStringLiteral("Imprimir [F3]"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Excel"), QStringLiteral("btnExcel")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                      3);
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelPais::btnPesquisarClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &TfrmRelPais::btnImprimirClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &TfrmRelPais::btnExcelClick);
    connect(buttons.at(3), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    auto* choices = new QHBoxLayout;
    // The year box starts at the current year.
    year_ = NewYearBox(workArea(), Clock::today().year(), QStringLiteral("edtAno"));
    class_ = new ClassChooser(ClassListKind::Parents, workArea());
    className_ = new QLabel(workArea());
    choices->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), workArea()));
    choices->addWidget(year_);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("Turma:"), workArea()));
    choices->addWidget(class_);
    choices->addWidget(className_, 1);
    layout->addLayout(choices);
    model_ = new ui::QueryModel(this);
    grid_ = NewListGrid(workArea(), model_,
                        {QStringLiteral("CHAMADA"), QStringLiteral("MATRÍCULA"), QStringLiteral("ALUNO")}, {90, 100});
    ShowFirstColumns(grid_, 3);
    layout->addWidget(grid_, 1);

    // Changing the year reloads that year's classes before searching, so the class list and the
    // year always agree.
    connect(year_, &QSpinBox::editingFinished, this, [this] {
        class_->load(year_->value());
        btnPesquisarClick();
    });
    connect(class_, &ClassChooser::chosen, this, &TfrmRelPais::btnPesquisarClick);
    // Classes are loaded before the first search; that search may run with no class chosen yet.
    class_->load(year_->value());
    btnPesquisarClick();
}

void TfrmRelPais::btnPesquisarClick() {
    // The label next to the chooser shows the chosen class's name.
    className_->setText(class_->turma());
    LoadGrid(grid_, model_, ParentStatement(year_->value(), class_->codturma()), this);
}

void TfrmRelPais::btnImprimirClick() {
    // Printing needs a class, and searches again so the print matches the year and class shown.
    if (!ClassChosen(class_, this)) return;
    btnPesquisarClick();
    print::Preview(ParentsTextPrint(ModelRows(model_), class_->turma(), year_->value(), ui::Session::CurrentLogin(),
                                    Clock::now()));
}

void TfrmRelPais::btnExcelClick() {
    if (!ClassChosen(class_, this)) return;
    // The sheet takes the model's rows as they stand, without searching again; the file name
    // carries the class name and the year.
    SaveAndOpenSheet(ParentsSheet(ModelRows(model_), class_->turma(), year_->value()),
                     QStringLiteral("Pais %1 %2").arg(class_->turma()).arg(year_->value()), this);
}

// Only F5 and F3 are handled here; returning false leaves every other key, such as ESC, to the
// base window.
bool TfrmRelPais::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnPesquisarClick();
        return true;
    }
    if (event->key() == Qt::Key_F3) {
        btnImprimirClick();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- mothers

TfrmRelMaes::TfrmRelMaes(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelMaes"));
    setWindowTitle(QStringLiteral("Relação de Mães dos Alunos"));
    resize(1000, 600);
    const auto buttons = addButtonRow(TopBarLayout(this),
                                      {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                      1);
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelMaes::btnImprimirClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(workArea());
    model_ = new ui::QueryModel(this);
    grid_ = NewListGrid(workArea(), model_,
                        {QStringLiteral("Mãe"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
                         QStringLiteral("Cidade"), QStringLiteral("Fone"), QStringLiteral("Fone 2")},
                        {240, 230, 140, 110, 115});
    layout->addWidget(grid_, 1);
    // The mothers' list depends only on the current year, so it is loaded here and again before
    // printing.
    search();
}

void TfrmRelMaes::search() { LoadGrid(grid_, model_, MotherStatement(Clock::today().year()), this); }

void TfrmRelMaes::btnImprimirClick() {
    // A fresh search before printing picks up any change since the window opened.
    search();
    print::Preview(MothersTextPrint(ModelRows(model_), ui::Session::CurrentLogin(), Clock::now()));
}

// ---------------------------------------------------------------- guardians

TfrmRelResponsaveis::TfrmRelResponsaveis(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelResponsaveis"));
    setWindowTitle(QStringLiteral("Relação de Responsáveis"));
    resize(1100, 600);
    const auto buttons = addButtonRow(TopBarLayout(this),
                                      {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                      1);
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelResponsaveis::btnImprimirClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(workArea());
    auto* filters = new QHBoxLayout;
    name_ = new QLineEdit(workArea());
    name_->setObjectName(QStringLiteral("edtNome"));
    TypeInUpperCase(name_);
    year_ = NewYearBox(workArea(), Clock::today().year(), QStringLiteral("edtAno"));
    count_ = new QLabel(workArea());
    count_->setObjectName(QStringLiteral("lblQuantidade"));
    filters->addWidget(new QLabel(QStringLiteral("Digite o nome do(a) Responsável:"), workArea()));
    filters->addWidget(name_, 1);
    filters->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), workArea()));
    filters->addWidget(year_);
    filters->addWidget(new QLabel(QStringLiteral("Quantidade:"), workArea()));
    filters->addWidget(count_);
    layout->addLayout(filters);
    model_ = new ui::QueryModel(this);
    grid_ = NewListGrid(
        workArea(), model_,
        {QStringLiteral("Responsável"), QStringLiteral("Fone"), QStringLiteral("Endereço"), QStringLiteral("Cidade"),
         QStringLiteral("UF"), QStringLiteral("Bairro"), QStringLiteral("CEP"), QStringLiteral("CPF")},
        {250, 110, 220, 110, 40, 130, 90});
    ShowFirstColumns(grid_, 8);
    layout->addWidget(grid_, 1);
    // Focus starts in the name box, as the list follows what is typed there.
    name_->setFocus();
    // ui::FollowText ties the name box to search(), so the list follows the typed name.
    ui::FollowText(name_, [this] { search(); });
    // A new year searches again with the same name.
    connect(year_, &QSpinBox::editingFinished, this, &TfrmRelResponsaveis::search);
    search();
}

void TfrmRelResponsaveis::search() {
    LoadGrid(grid_, model_, GuardianStatement(year_->value(), name_->text()), this);
    // The count shown is FetchAll's result on the loaded model, padded to two digits.
    count_->setText(CountText(FetchAll(model_)));
}

void TfrmRelResponsaveis::btnImprimirClick() {
    // Every guardian of the year is printed.
    name_->blockSignals(true);
    name_->clear();
    name_->blockSignals(false);
    search();
    print::Preview(GuardiansTextPrint(ModelRows(model_), year_->value(), ui::Session::CurrentLogin(), Clock::now()));
}

// ---------------------------------------------------------------- birth dates

TfrmRelDtNascimento::TfrmRelDtNascimento(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelDtNascimento"));
    setWindowTitle(QStringLiteral("Relação de Data de Nascimento do Aluno"));
    resize(900, 600);
    const auto buttons = addButtonRow(TopBarLayout(this),
                                      {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                      1);
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelDtNascimento::btnImprimirClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(workArea());
    auto* choices = new QHBoxLayout;
    class_ = new ClassChooser(ClassListKind::ByLevel, workArea());
    series_ = new QLabel(workArea());
    shift_ = new QLabel(workArea());
    count_ = new QLabel(workArea());
    count_->setObjectName(QStringLiteral("lblQtAlunos"));
    choices->addWidget(new QLabel(QStringLiteral("Selecione a Turma Desejada:"), workArea()));
    choices->addWidget(class_);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("Série:"), workArea()));
    choices->addWidget(series_);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("Turno:"), workArea()));
    choices->addWidget(shift_);
    choices->addStretch(1);
    choices->addWidget(new QLabel(QStringLiteral("Qt. Alunos:"), workArea()));
    choices->addWidget(count_);
    layout->addLayout(choices);
    model_ = new ui::QueryModel(this);
    grid_ = NewListGrid(workArea(), model_,
                        {QStringLiteral("Num. Chamada"), QStringLiteral("Cód. Aluno"), QStringLiteral("Matrícula"),
                         QStringLiteral("Aluno"), QStringLiteral("Dt. Nascimento")},
                        {100, 90, 90, 400});
    // Column 4, the birth date, is drawn by a date delegate.
    grid_->setItemDelegateForColumn(4, new ui::DateDelegate(grid_));
    layout->addWidget(grid_, 1);
    connect(class_, &ClassChooser::chosen, this, &TfrmRelDtNascimento::listStudents);
    // Only the classes are loaded on opening; no students are listed until a class is chosen, and
    // the count starts at "00".
    class_->load(Clock::today().year());
    count_->setText(CountText(0));
}

void TfrmRelDtNascimento::listStudents() {
    series_->setText(class_->turma());
    shift_->setText(class_->turno());
    // The statement always uses the current year, since this window has no year box.
    LoadGrid(grid_, model_, BirthDateStatement(Clock::today().year(), class_->codturma()), this);
    count_->setText(CountText(FetchAll(model_)));
}

void TfrmRelDtNascimento::btnImprimirClick() {
    // The model's rows are printed as they are, without searching again, and only the class name
    // goes with them.
    if (ClassChosen(class_, this)) print::Preview(BirthDateTextPrint(ModelRows(model_), class_->turma()));
}

}  // namespace tessaly::students
