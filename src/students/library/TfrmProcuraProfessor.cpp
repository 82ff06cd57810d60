#include "students/library/TfrmProcuraProfessor.h"

namespace tessaly::students {

ui::PickerDefinition TfrmProcuraProfessor::Definition() {
    ui::PickerDefinition d;
    d.title = QStringLiteral("Procura Professor");
    d.searchCaption = QStringLiteral("Digite o nome do(a) Funcionário(a) desejado(a):");
    d.keyColumn = QStringLiteral("codfunc");
    d.list.columns = {{"codfunc", QStringLiteral("Código")}, {"nome", QStringLiteral("Nome")}};
    d.list.from = QStringLiteral("cadfunc");
    d.list.where = QStringLiteral("ativo = 'S'");
    d.list.searchColumns = {QStringLiteral("nome")};
    d.list.match = ui::SearchMatch::StartsWith;
    d.list.orderBy = QStringLiteral("nome, codfunc");
    return d;
}

TfrmProcuraProfessor::TfrmProcuraProfessor(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmProcuraProfessor"));
    resize(560, 420);
}

}  // namespace tessaly::students
