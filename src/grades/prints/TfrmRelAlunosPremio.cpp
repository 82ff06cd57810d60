#include "grades/prints/TfrmRelAlunosPremio.h"

#include "grades/prints/OutcomeListing.h"
#include "print/TextPage.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace tessaly::grades::prints {

TfrmRelAlunosPremio::TfrmRelAlunosPremio(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelAlunosPremio"));
    setWindowTitle(QStringLiteral("Relação de Alunos Aprovados por Prêmio"));
    resize(900, 640);
    addTitle(QStringLiteral("Relação de Alunos Aprovados por Prêmio"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Imprimir"), QStringLiteral("SpeedButton1")},
                                       {QStringLiteral("Sintético"), QStringLiteral("SpeedButton2")},
                                       {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelAlunosPremio::imprimirClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &TfrmRelAlunosPremio::sinteticoClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &QDialog::close);

    model_ = new ui::QueryModel(this);
    const OutcomeChoices c = BuildOutcomeChoices(
        workArea(), model_,
        {QStringLiteral("RadioGroup1"), QStringLiteral("Aprovados"), QStringLiteral("Não Aprovados"),
         QStringLiteral("DBLookupComboBox1"), QStringLiteral("DBText2"), QStringLiteral("DBLookupComboBox2"),
         QStringLiteral("DBText1"), QStringLiteral("edtAno")});
    passed_ = c.firstKind;
    notPassed_ = c.secondKind;
    classes_ = c.classes;
    className_ = c.className;
    disciplines_ = c.disciplines;
    disciplineLabel_ = c.disciplineLabel;
    year_ = c.year;
    grid_ = c.grid;

    connect(classes_, qOverload<int>(&QComboBox::activated), this, &TfrmRelAlunosPremio::chooseClass);
    connect(disciplines_, qOverload<int>(&QComboBox::activated), this, &TfrmRelAlunosPremio::chooseDiscipline);
    connect(passed_, &QRadioButton::clicked, this, [this] { chooseKind(RecoveryKind::PrizePassed); });
    connect(notPassed_, &QRadioButton::clicked, this, [this] { chooseKind(RecoveryKind::PrizeNotPassed); });

    try {
        classRows_ = PrizeOutcomeClasses(db::Database::main());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    for (const db::Row& r : classRows_) classes_->addItem(r.value(QStringLiteral("turma")).toString());
    className_->setText(classes_->currentText());
    loadDisciplines();
    BuildPrizeOutcomeLists();
}

QRadioButton* TfrmRelAlunosPremio::kindButton(RecoveryKind kind) const {
    return kind == RecoveryKind::PrizePassed ? passed_ : notPassed_;
}

std::optional<RecoveryFilter> TfrmRelAlunosPremio::filter() {
    const auto year = ParseYear(year_->text());
    if (!year) {
        ui::Dialogs::warn(YearRefusedMessage(), ui::Dialogs::attention(), this);
        model_->close();
        return std::nullopt;
    }
    const int c = classes_->currentIndex();
    const int d = disciplines_->currentIndex();
    if (c < 0 || c >= classRows_.size() || d < 0 || d >= disciplineRows_.size()) {
        model_->close();  // no class, or a class without grade rows: nothing to list
        return std::nullopt;
    }
    return RecoveryFilter{kind_, *year, classRows_.at(c).value(QStringLiteral("codturmas")).toInt(),
                          disciplineRows_.at(d).value(QStringLiteral("coddisciplina")).toInt()};
}

QString TfrmRelAlunosPremio::disciplineName() const { return disciplines_->currentText(); }

void TfrmRelAlunosPremio::loadDisciplines() {
    disciplineRows_.clear();
    const int c = classes_->currentIndex();
    if (c >= 0 && c < classRows_.size()) {
        try {
            disciplineRows_ = ClassDisciplinesWithGrades(db::Database::main(),
                                                         classRows_.at(c).value(QStringLiteral("codturmas")).toInt());
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    }
    disciplines_->clear();
    for (const db::Row& r : disciplineRows_) disciplines_->addItem(r.value(QStringLiteral("disciplina")).toString());
    disciplineLabel_->setText(disciplines_->currentText());
}

void TfrmRelAlunosPremio::chooseClass(int) {
    className_->setText(classes_->currentText());
    loadDisciplines();
    BuildPrizeOutcomeLists();
}

void TfrmRelAlunosPremio::chooseDiscipline(int) {
    disciplineLabel_->setText(disciplines_->currentText());
    BuildPrizeOutcomeLists();
}

void TfrmRelAlunosPremio::chooseKind(RecoveryKind kind) {
    kind_ = kind;
    kindButton(kind)->setChecked(true);
    BuildPrizeOutcomeLists();
}

void TfrmRelAlunosPremio::BuildPrizeOutcomeLists() {
    const auto f = filter();
    if (!f) return;
    ShowOutcomeListing(model_, grid_, *f, this);
}

void TfrmRelAlunosPremio::imprimirClick() {
    BuildPrizeOutcomeLists();
    const auto f = filter();
    PreviewOutcomePage(
        this,
        [&]() -> std::unique_ptr<print::TextPage> {
            return f ? RecoveryByClassPage(db::Database::main(), *f, disciplineName()) : nullptr;
        },
        QStringLiteral("Não há alunos que passaram por prêmio ainda."));
}

void TfrmRelAlunosPremio::sinteticoClick() {
    const auto f = filter();
    if (!f) return;
    PreviewOutcomePage(this, [&] { return RecoverySummaryPage(db::Database::main(), *f, disciplineName()); });
}

}  // namespace tessaly::grades::prints
