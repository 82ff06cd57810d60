/*
 * Describes the management-account picker over cadcontagerencial with code and description
 * columns, rows ordered by description, and codconta as the key column.
 */
#include "students/TfrmProcuraConta.h"

namespace tessaly::students {

ui::PickerDefinition TfrmProcuraConta::pickerDefinition() {
    ui::PickerDefinition s;
    s.title = QStringLiteral("Procura Conta Gerencial");
    s.searchCaption = QStringLiteral("Digite o nome da conta gerencial desejada:");
    s.list.columns = {{"codconta", QStringLiteral("Código")}, {"descricao", QStringLiteral("Descrição")}};
    s.list.from = QStringLiteral("cadcontagerencial");
    s.list.searchColumns = {QStringLiteral("descricao")};
    // Matches text anywhere in the description, not only at its start, so a word in the middle of
    // a description also finds the account.
    s.list.match = ui::SearchMatch::Contains;
    s.list.orderBy = QStringLiteral("descricao");
    s.keyColumn = QStringLiteral("codconta");
    return s;
}

TfrmProcuraConta::TfrmProcuraConta(QWidget* parent) : ui::Picker(pickerDefinition(), parent) {
    setObjectName(QStringLiteral("frmProcuraConta"));
}

}  // namespace tessaly::students
