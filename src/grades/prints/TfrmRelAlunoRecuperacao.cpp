/*
 * Configures the shared outcome-list window for students in recovery or failed, and adds a "Mostar
 * Todas as Disciplinas" box that reloads the discipline list. filter() turns the checked year, and
 * optionally the class and discipline choices, into a RecoveryFilter. listed_ keeps the filter of
 * the last listing for "Mecanografia", and the constructor fills classes before disciplines.
 */
#include "grades/prints/TfrmRelAlunoRecuperacao.h"

#include "print/TextPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>

namespace tessaly::grades::prints {

TfrmRelAlunoRecuperacao::TfrmRelAlunoRecuperacao(QWidget* parent)
    : OutcomeListWindow({QStringLiteral("frmRelAlunoRecuperacao"),
                         QStringLiteral("Relação de Alunos em Recuperação"),
                         {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                          {QStringLiteral("Sintético"), QStringLiteral("btnSintetico")},
                          {QStringLiteral("Mecanografia"), QStringLiteral("btnMecanografia")},
                          {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                         {QString(), QStringLiteral("Recuperação"), QStringLiteral("Reprovados"),
                          QStringLiteral("cbTurma"), QString(), QStringLiteral("cbDisciplina"), QString(),
                          QStringLiteral("edtAnoLetivo")},
                         RecoveryKind::Recuperacao,
                         RecoveryKind::Reprovados},
                        parent) {
    // buttons_ follows the order given above: 0 is Imprimir, 1 Sintético and 2 Mecanografia; Sair
    // is not connected here.
    connect(buttons_.at(0), &QPushButton::clicked, this, &TfrmRelAlunoRecuperacao::btnImprimirClick);
    connect(buttons_.at(1), &QPushButton::clicked, this, &TfrmRelAlunoRecuperacao::btnSinteticoClick);
    connect(buttons_.at(2), &QPushButton::clicked, this, &TfrmRelAlunoRecuperacao::btnMecanografiaClick);
    allDisciplines_ = new QCheckBox(QStringLiteral("Mostar Todas as Disciplinas"), workArea());
    allDisciplines_->setObjectName(QStringLiteral("chkTodasDisciplinas"));
    // The checkbox is inserted as the third row of the choices form.
    choices_.form->insertRow(2, QString(), allDisciplines_);
    connect(allDisciplines_, &QCheckBox::clicked, this, &TfrmRelAlunoRecuperacao::loadDisciplines);

    loadClasses();
    loadDisciplines();
}

std::optional<RecoveryFilter> TfrmRelAlunoRecuperacao::filter(bool withChoices) {
    const auto year = checkedYear();
    // A refused year also forgets the last listing, so "Mecanografia" cannot run over an older
    // filter.
    if (!year) {
        clearChoices();
        listed_.reset();
        return std::nullopt;
    }
    RecoveryFilter f;
    f.kind = kind_;
    f.year = *year;
    // Without choices the filter carries only kind and year; an unchosen class or discipline
    // leaves that member as RecoveryFilter sets it.
    if (withChoices) {
        if (const auto c = chosenClass()) f.codturma = *c;
        if (const auto d = chosenDiscipline()) f.coddisciplina = *d;
    }
    return f;
}

void TfrmRelAlunoRecuperacao::loadClasses() {
    // Classes are read with kind and year only, so the current class and discipline choices do not
    // narrow them.
    const auto f = filter(false);
    if (!f) return;
    showClasses([&] { return RecoveryClasses(db::Database::main(), *f); });
}

bool TfrmRelAlunoRecuperacao::loadDisciplines() {
    const auto f = filter(true);
    // Returns false only for a refused year.
    if (!f) return false;
    showDisciplines([&] { return RecoveryDisciplines(db::Database::main(), *f, allDisciplines_->isChecked()); });
    return true;
}

void TfrmRelAlunoRecuperacao::rebuildListing() {
    const auto f = filter(true);
    // listed_ takes the new filter, or nullopt after a refused year.
    listed_ = f;
    if (f) showListing(*f);
}

void TfrmRelAlunoRecuperacao::btnImprimirClick() {
    // Printing always relists from the current choices first, so listed_ matches the printed list.
    rebuildListing();
    if (listed_) previewClassList(listed_, QStringLiteral("Não há alunos para listar."));
}

void TfrmRelAlunoRecuperacao::btnMecanografiaClick() {
    // Over the classes of the last listing, with its filters; before any listing, the one of the choices.
    if (!listed_) rebuildListing();
    if (!listed_) return;
    const RecoveryFilter f = *listed_;
    // The filter is copied before the preview, and the stamp is taken when the page is built.
    PreviewOutcomePage(this, [&] { return RecoveryCountsPage(db::Database::main(), f, PrintStamp::now()); });
}

}  // namespace tessaly::grades::prints
