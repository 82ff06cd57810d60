/*
 * Describes the school-year picker over cadperiodoletivo with code and description columns and
 * with start and end columns shown as dates. The search is a prefix match on the description. Rows
 * are ordered by code rather than by description, and codletivo is the key column.
 */
#include "students/TfrmProcuraPeriodo.h"

namespace tessaly::students {

ui::PickerDefinition TfrmProcuraPeriodo::pickerDefinition() {
    ui::PickerDefinition s;
    s.title = QStringLiteral("Procura período letivo");
    s.searchCaption = QStringLiteral("Digite o nome do período desejado:");
    s.list.columns = {{"codletivo", QStringLiteral("Código")},
                      {"descricao", QStringLiteral("Descrição")},
                      {"inicio", QStringLiteral("Início"), ui::ColumnFormat::Date},
                      {"fim", QStringLiteral("Fim"), ui::ColumnFormat::Date}};
    s.list.from = QStringLiteral("cadperiodoletivo");
    s.list.searchColumns = {QStringLiteral("descricao")};
    s.list.match = ui::SearchMatch::StartsWith;
    s.list.orderBy = QStringLiteral("codletivo");
    s.keyColumn = QStringLiteral("codletivo");
    return s;
}

TfrmProcuraPeriodo::TfrmProcuraPeriodo(QWidget* parent) : ui::Picker(pickerDefinition(), parent) {
    setObjectName(QStringLiteral("frmProcuraPeriodo"));
}

}  // namespace tessaly::students
