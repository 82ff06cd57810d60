/*
 * Configures the shared outcome-list window for students who passed, or did not pass, by the
 * prize. Classes are read without a year, and disciplines follow the chosen class. A listing needs
 * a checked year plus a class and a discipline; without the latter two the grid is emptied. The
 * constructor fills classes, then disciplines, then the list, since each step reads the choices
 * the previous one set.
 */
#include "grades/prints/TfrmRelAlunosPremio.h"

#include "print/TextPage.h"
#include "ui/Grid.h"

#include <QPushButton>

namespace tessaly::grades::prints {

TfrmRelAlunosPremio::TfrmRelAlunosPremio(QWidget* parent)
    : OutcomeListWindow({QStringLiteral("frmRelAlunosPremio"),
                         QStringLiteral("Relação de Alunos Aprovados por Prêmio"),
                         {{QStringLiteral("Imprimir"), QStringLiteral("SpeedButton1")},
                          {QStringLiteral("Sintético"), QStringLiteral("SpeedButton2")},
                          {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                         {QStringLiteral("RadioGroup1"), QStringLiteral("Aprovados"), QStringLiteral("Não Aprovados"),
                          QStringLiteral("DBLookupComboBox1"), QStringLiteral("DBText2"),
                          QStringLiteral("DBLookupComboBox2"), QStringLiteral("DBText1"), QStringLiteral("edtAno")},
                         RecoveryKind::PrizePassed,
                         RecoveryKind::PrizeNotPassed},
                        parent) {
    // Index 0 is Imprimir and 1 is Sintético; Sair, the third, is not connected here.
    connect(buttons_.at(0), &QPushButton::clicked, this, &TfrmRelAlunosPremio::imprimirClick);
    connect(buttons_.at(1), &QPushButton::clicked, this, &TfrmRelAlunosPremio::sinteticoClick);
    showClasses([] { return PrizeOutcomeClasses(db::Database::main()); });
    loadDisciplines();
    BuildPrizeOutcomeLists();
}

std::optional<RecoveryFilter> TfrmRelAlunosPremio::filter(int year) {
    const auto c = chosenClass();
    const auto d = chosenDiscipline();
    if (!c || !d) return std::nullopt;  // no class, or a class without grade rows: nothing to list
    return RecoveryFilter{kind_, year, *c, *d};
}

std::optional<RecoveryFilter> TfrmRelAlunosPremio::currentFilter() {
    // A refused year yields nullopt without reading the class and discipline choices.
    const auto year = checkedYear();
    return year ? filter(*year) : std::nullopt;
}

void TfrmRelAlunosPremio::showFilter(const std::optional<RecoveryFilter>& f) {
    if (f)
        showListing(*f);
    else
        model()->close();
}

bool TfrmRelAlunosPremio::loadDisciplines() {
    const auto c = chosenClass();
    // With no class chosen the discipline list is emptied; the result is true in every case.
    showDisciplines([&] { return c ? ClassDisciplinesWithGrades(db::Database::main(), *c) : QList<db::Row>(); });
    return true;
}

void TfrmRelAlunosPremio::BuildPrizeOutcomeLists() {
    // After a refused year the grid is left untouched.
    if (const auto year = checkedYear()) showFilter(filter(*year));
}

void TfrmRelAlunosPremio::imprimirClick() {
    // A refused year is all this key says: nothing is listed, nothing is printed.
    const auto year = checkedYear();
    if (!year) return;
    const auto f = filter(*year);
    // The grid is rebuilt or emptied first. The filter then goes to the preview as it is, which is
    // nullopt when the class or discipline is missing.
    showFilter(f);
    previewClassList(f, QStringLiteral("Não há alunos que passaram por prêmio ainda."));
}

}  // namespace tessaly::grades::prints
