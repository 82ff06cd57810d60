/*
 * Describes the course or grade picker over cadprod with a prefix search on description, rows
 * ordered by description, and codprod as the key column.
 */
#include "students/TfrmProcuraSerie.h"

namespace tessaly::students {

ui::PickerDefinition TfrmProcuraSerie::pickerDefinition() {
    ui::PickerDefinition s;
    s.title = QStringLiteral("Procura Série / Curso");
    s.searchCaption = QStringLiteral("Digite o nome do curso ou série desejada:");
    s.list.columns = {{"codprod", QStringLiteral("Código")}, {"descricao", QStringLiteral("Descrição")}};
    s.list.from = QStringLiteral("cadprod");
    // This fixed condition applies together with the typed search, so only rows with revenda 'C'
    // are ever listed.
    s.list.where = QStringLiteral("revenda = 'C'");
    s.list.searchColumns = {QStringLiteral("descricao")};
    s.list.match = ui::SearchMatch::StartsWith;
    s.list.orderBy = QStringLiteral("descricao");
    s.keyColumn = QStringLiteral("codprod");
    return s;
}

TfrmProcuraSerie::TfrmProcuraSerie(QWidget* parent) : ui::Picker(pickerDefinition(), parent) {
    setObjectName(QStringLiteral("frmProcuraSerie"));
}

}  // namespace tessaly::students
