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
    connect(buttons_.at(0), &QPushButton::clicked, this, &TfrmRelAlunosPremio::imprimirClick);
    connect(buttons_.at(1), &QPushButton::clicked, this, &TfrmRelAlunosPremio::sinteticoClick);
    showClasses([] { return PrizeOutcomeClasses(db::Database::main()); });
    loadDisciplines();
    BuildPrizeOutcomeLists();
}

std::optional<RecoveryFilter> TfrmRelAlunosPremio::filter() {
    const auto year = checkedYear();
    if (!year) return std::nullopt;
    const auto c = chosenClass();
    const auto d = chosenDiscipline();
    if (!c || !d) {
        model()->close();  // no class, or a class without grade rows: nothing to list
        return std::nullopt;
    }
    return RecoveryFilter{kind_, *year, *c, *d};
}

void TfrmRelAlunosPremio::loadDisciplines() {
    const auto c = chosenClass();
    showDisciplines([&] { return c ? ClassDisciplinesWithGrades(db::Database::main(), *c) : QList<db::Row>(); });
}

void TfrmRelAlunosPremio::BuildPrizeOutcomeLists() {
    if (const auto f = filter()) showListing(*f);
}

void TfrmRelAlunosPremio::imprimirClick() {
    BuildPrizeOutcomeLists();
    previewClassList(filter(), QStringLiteral("Não há alunos que passaram por prêmio ainda."));
}

}  // namespace tessaly::grades::prints
