/*
 * Defines the account picker: codes and descriptions from cadcontagerencial ordered by code,
 * filtered by descriptions that contain the typed text, with codconta returned as the key; the
 * constructor only names the window and relabels its exit button.
 */
#include "payables/TfrmBuscaContaGerencial.h"

#include <QPushButton>

namespace tessaly::payables {

ui::PickerDefinition TfrmBuscaContaGerencial::pickerDefinition() {
    ui::PickerDefinition s;
    s.title = QStringLiteral("Buscar Conta Gerencial");
    s.searchCaption = QStringLiteral("Digite a descrição da conta gerencial:");
    s.list.columns = {{"codconta", QStringLiteral("Código")}, {"descricao", QStringLiteral("Descrição")}};
    s.list.from = QStringLiteral("cadcontagerencial");
    s.list.searchColumns = {QStringLiteral("descricao")};
    s.list.match = ui::SearchMatch::Contains;
    s.list.orderBy = QStringLiteral("codconta");
    s.keyColumn = QStringLiteral("codconta");
    return s;
}

TfrmBuscaContaGerencial::TfrmBuscaContaGerencial(QWidget* parent) : ui::Picker(pickerDefinition(), parent) {
    setObjectName(QStringLiteral("frmBuscaContaGerencial"));
    exitButton()->setText(QStringLiteral("Fecha&r [ESC]"));
}

}  // namespace tessaly::payables
