/*
 * Defines the supplier picker. A static definition lists code, company name and trade name from
 * cadfornec and searches and orders by company name, and the constructor passes it to the generic
 * Picker base.
 */
#include "payables/TfrmPesquisaFornecedores.h"

namespace tessaly::payables {

ui::PickerDefinition TfrmPesquisaFornecedores::pickerDefinition() {
    ui::PickerDefinition s;
    s.title = QStringLiteral("Pesquisa de Fornecedor");
    s.searchCaption = QStringLiteral("Digite o nome do fornecedor:");
    s.list.columns = {{"codfornec", QStringLiteral("Código")}, {"fornecedor", QStringLiteral("Fornecedor")}, {"fantasia", QStringLiteral("Fantasia")}};
    s.list.from = QStringLiteral("cadfornec");
    // The trade name (fantasia) is listed but is not a search column, so only fornecedor is
    // matched from its start.
    s.list.searchColumns = {QStringLiteral("fornecedor")};
    s.list.match = ui::SearchMatch::StartsWith;
    s.list.orderBy = QStringLiteral("fornecedor, codfornec");
    s.keyColumn = QStringLiteral("codfornec");
    return s;
}

TfrmPesquisaFornecedores::TfrmPesquisaFornecedores(QWidget* parent) : ui::Picker(pickerDefinition(), parent) {
    setObjectName(QStringLiteral("frmPesquisaFornecedores"));
}

}  // namespace tessaly::payables
