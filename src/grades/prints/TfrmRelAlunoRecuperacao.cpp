#include "grades/prints/TfrmRelAlunoRecuperacao.h"

#include "core/Clock.h"
#include "grades/prints/OutcomeListing.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QCheckBox>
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

TfrmRelAlunoRecuperacao::TfrmRelAlunoRecuperacao(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelAlunoRecuperacao"));
    setWindowTitle(QStringLiteral("Relação de Alunos em Recuperação"));
    resize(900, 640);
    addTitle(QStringLiteral("Relação de Alunos em Recuperação"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Sintético"), QStringLiteral("btnSintetico")},
                                       {QStringLiteral("Mecanografia"), QStringLiteral("btnMecanografia")},
                                       {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelAlunoRecuperacao::btnImprimirClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &TfrmRelAlunoRecuperacao::btnSinteticoClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &TfrmRelAlunoRecuperacao::btnMecanografiaClick);
    connect(buttons.at(3), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("Tipos de Alunos"), workArea());
    auto* kl = new QVBoxLayout(kinds);
    recovery_ = new QRadioButton(QStringLiteral("Recuperação"), kinds);
    failed_ = new QRadioButton(QStringLiteral("Reprovados"), kinds);
    recovery_->setChecked(true);
    kl->addWidget(recovery_);
    kl->addWidget(failed_);
    top->addWidget(kinds);
    auto* form = new QFormLayout;
    classes_ = new QComboBox(workArea());
    classes_->setObjectName(QStringLiteral("cbTurma"));
    classes_->setMinimumWidth(220);
    className_ = new QLabel(workArea());
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(classes_);
    classRow->addWidget(className_, 1);
    form->addRow(QStringLiteral("Selecione a Turma:"), classRow);
    disciplines_ = new QComboBox(workArea());
    disciplines_->setObjectName(QStringLiteral("cbDisciplina"));
    disciplines_->setMinimumWidth(220);
    disciplineLabel_ = new QLabel(workArea());
    auto* disciplineRow = new QHBoxLayout;
    disciplineRow->addWidget(disciplines_);
    disciplineRow->addWidget(disciplineLabel_, 1);
    form->addRow(QStringLiteral("Selecione a Disciplina:"), disciplineRow);
    allDisciplines_ = new QCheckBox(QStringLiteral("Mostar Todas as Disciplinas"), workArea());
    allDisciplines_->setObjectName(QStringLiteral("chkTodasDisciplinas"));
    form->addRow(QString(), allDisciplines_);
    year_ = new QLineEdit(QString::number(Clock::today().year()), workArea());
    year_->setObjectName(QStringLiteral("edtAnoLetivo"));
    year_->setMaxLength(4);
    year_->setMaximumWidth(80);
    students::TypeInUpperCase(year_);
    form->addRow(QStringLiteral("Ano Letivo:"), year_);
    top->addLayout(form, 1);
    layout->addLayout(top);

    model_ = new ui::QueryModel(this);
    grid_ = NewOutcomeGrid(workArea(), model_);
    layout->addWidget(grid_, 1);

    connect(classes_, qOverload<int>(&QComboBox::activated), this, &TfrmRelAlunoRecuperacao::chooseClass);
    connect(disciplines_, qOverload<int>(&QComboBox::activated), this, &TfrmRelAlunoRecuperacao::chooseDiscipline);
    connect(allDisciplines_, &QCheckBox::clicked, this, &TfrmRelAlunoRecuperacao::loadDisciplines);
    connect(recovery_, &QRadioButton::clicked, this, [this] { chooseKind(RecoveryKind::Recuperacao); });
    connect(failed_, &QRadioButton::clicked, this, [this] { chooseKind(RecoveryKind::Reprovados); });

    loadClasses();
    loadDisciplines();
}

QRadioButton* TfrmRelAlunoRecuperacao::kindButton(RecoveryKind kind) const {
    return kind == RecoveryKind::Recuperacao ? recovery_ : failed_;
}

std::optional<RecoveryFilter> TfrmRelAlunoRecuperacao::filter(bool withChoices) {
    const auto year = ParseYear(year_->text());
    if (!year) {
        ui::Dialogs::warn(YearRefusedMessage(), ui::Dialogs::attention(), this);
        classRows_.clear();
        classes_->clear();
        disciplineRows_.clear();
        disciplines_->clear();
        model_->close();
        return std::nullopt;
    }
    RecoveryFilter f;
    f.kind = kind_;
    f.year = *year;
    if (withChoices) {
        const int c = classes_->currentIndex();
        if (c >= 0 && c < classRows_.size()) f.codturma = classRows_.at(c).value(QStringLiteral("codturmas")).toInt();
        const int d = disciplines_->currentIndex();
        if (d >= 0 && d < disciplineRows_.size())
            f.coddisciplina = disciplineRows_.at(d).value(QStringLiteral("coddisciplina")).toInt();
    }
    return f;
}

QString TfrmRelAlunoRecuperacao::disciplineName() const {
    const int d = disciplines_->currentIndex();
    return d >= 0 && d < disciplineRows_.size() ? disciplineRows_.at(d).value(QStringLiteral("disciplina")).toString()
                                                : QString();
}

void TfrmRelAlunoRecuperacao::loadClasses() {
    const auto f = filter(false);
    if (!f) return;
    try {
        classRows_ = RecoveryClasses(db::Database::main(), *f);
    } catch (const db::DbError& e) {
        classRows_.clear();
        ui::Dialogs::dbError(e, this);
    }
    classes_->clear();
    for (const db::Row& r : classRows_) classes_->addItem(r.value(QStringLiteral("turma")).toString());
    className_->setText(classes_->currentText());
}

void TfrmRelAlunoRecuperacao::loadDisciplines() {
    auto f = filter(true);
    if (!f) return;
    try {
        disciplineRows_ = RecoveryDisciplines(db::Database::main(), *f, allDisciplines_->isChecked());
    } catch (const db::DbError& e) {
        disciplineRows_.clear();
        ui::Dialogs::dbError(e, this);
    }
    disciplines_->clear();
    for (const db::Row& r : disciplineRows_) disciplines_->addItem(r.value(QStringLiteral("disciplina")).toString());
    disciplineLabel_->setText(disciplines_->currentText());
}

void TfrmRelAlunoRecuperacao::chooseClass(int) {
    className_->setText(classes_->currentText());
    loadDisciplines();
    rebuildListing();
}

void TfrmRelAlunoRecuperacao::chooseDiscipline(int) {
    disciplineLabel_->setText(disciplines_->currentText());
    rebuildListing();
}

void TfrmRelAlunoRecuperacao::chooseKind(RecoveryKind kind) {
    kind_ = kind;
    kindButton(kind)->setChecked(true);
    rebuildListing();
}

void TfrmRelAlunoRecuperacao::rebuildListing() {
    const auto f = filter(true);
    if (!f) return;
    ShowOutcomeListing(model_, grid_, *f, this);
}

void TfrmRelAlunoRecuperacao::btnImprimirClick() {
    rebuildListing();
    const auto f = filter(true);
    if (!f) return;
    try {
        const auto page = RecoveryByClassPage(db::Database::main(), *f, disciplineName());
        if (!page) {
            ui::Dialogs::info(QStringLiteral("Não há alunos para listar."), ui::Dialogs::information(), this);
            return;
        }
        print::Preview(*page);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelAlunoRecuperacao::btnSinteticoClick() {
    const auto f = filter(true);
    if (!f) return;
    try {
        print::Preview(*RecoverySummaryPage(db::Database::main(), *f, disciplineName()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelAlunoRecuperacao::btnMecanografiaClick() {
    const auto f = filter(true);
    if (!f) return;
    try {
        print::Preview(*RecoveryCountsPage(db::Database::main(), *f, PrintStamp::now()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::grades::prints
