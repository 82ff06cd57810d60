#include "grades/prints/TfrmRelAlunoRecuperacao.h"

#include "grades/prints/OutcomeListing.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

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

    model_ = new ui::QueryModel(this);
    const OutcomeChoices c = BuildOutcomeChoices(
        workArea(), model_,
        {QString(), QStringLiteral("Recuperação"), QStringLiteral("Reprovados"), QStringLiteral("cbTurma"), QString(),
         QStringLiteral("cbDisciplina"), QString(), QStringLiteral("edtAnoLetivo")});
    recovery_ = c.firstKind;
    failed_ = c.secondKind;
    classes_ = c.classes;
    className_ = c.className;
    disciplines_ = c.disciplines;
    disciplineLabel_ = c.disciplineLabel;
    year_ = c.year;
    grid_ = c.grid;
    allDisciplines_ = new QCheckBox(QStringLiteral("Mostar Todas as Disciplinas"), workArea());
    allDisciplines_->setObjectName(QStringLiteral("chkTodasDisciplinas"));
    c.form->insertRow(2, QString(), allDisciplines_);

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
        listed_.reset();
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
    listed_ = f;
    if (!f) return;
    ShowOutcomeListing(model_, grid_, *f, this);
}

void TfrmRelAlunoRecuperacao::btnImprimirClick() {
    rebuildListing();
    const auto f = filter(true);
    if (!f) return;
    PreviewOutcomePage(
        this, [&] { return RecoveryByClassPage(db::Database::main(), *f, disciplineName()); },
        QStringLiteral("Não há alunos para listar."));
}

void TfrmRelAlunoRecuperacao::btnSinteticoClick() {
    const auto f = filter(true);
    if (!f) return;
    PreviewOutcomePage(this, [&] { return RecoverySummaryPage(db::Database::main(), *f, disciplineName()); });
}

void TfrmRelAlunoRecuperacao::btnMecanografiaClick() {
    // Over the classes of the last listing, with its filters; before any listing, the one of the choices.
    if (!listed_) rebuildListing();
    if (!listed_) return;
    const RecoveryFilter f = *listed_;
    PreviewOutcomePage(this, [&] { return RecoveryCountsPage(db::Database::main(), f, PrintStamp::now()); });
}

}  // namespace tessaly::grades::prints
