/*
 * Defines the management-account picker. A static definition names the table, the shown columns,
 * the search column and the key column, and the constructor passes that definition to the generic
 * Picker base.
 */
#include "payables/TfrmPesquisaContaGerencial.h"

namespace tessaly::payables {

ui::PickerDefinition TfrmPesquisaContaGerencial::pickerDefinition() {
    ui::PickerDefinition s;
    s.title = QStringLiteral("Pesquisa Conta Gerencial");
    s.searchCaption = QStringLiteral("Digite o nome da conta gerencial:");
    s.list.columns = {{"codconta", QStringLiteral("Código")}, {"descricao", QStringLiteral("Descrição")}};
    s.list.from = QStringLiteral("cadcontagerencial");
    s.list.searchColumns = {QStringLiteral("descricao")};
    s.list.match = ui::SearchMatch::StartsWith;
    s.list.orderBy = QStringLiteral("descricao, codconta");
    // Searching and ordering go by the description, but codconta is the key column.
    s.keyColumn = QStringLiteral("codconta");
    return s;
}

TfrmPesquisaContaGerencial::TfrmPesquisaContaGerencial(QWidget* parent) : ui::Picker(pickerDefinition(), parent) {
    setObjectName(QStringLiteral("frmPesquisaContaGerencial"));
}

}  // namespace tessaly::payables
