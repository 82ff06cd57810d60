/*
 * Defines the supplier picker: code, name, trade name, CNPJ and phone from cadfornec ordered by
 * code, filtered by supplier names that contain the typed text, with codfornec returned as the
 * key; the constructor only names the window and relabels its exit button.
 */
#include "payables/TfrmBuscaFornec.h"

#include <QPushButton>

namespace tessaly::payables {

ui::PickerDefinition TfrmBuscaFornec::pickerDefinition() {
    ui::PickerDefinition s;
    s.title = QStringLiteral("Busca de Fornecedor");
    s.searchCaption = QStringLiteral("Digite o nome do fornecedor:");
    s.list.columns = {{"codfornec", QStringLiteral("Código")}, {"fornecedor", QStringLiteral("Nome")}, {"fantasia", QStringLiteral("Fantasia")}, {"cgc", QStringLiteral("CNPJ")}, {"tel1", QStringLiteral("Telefone")}};
    s.list.from = QStringLiteral("cadfornec");
    s.list.searchColumns = {QStringLiteral("fornecedor")};
    s.list.match = ui::SearchMatch::Contains;
    s.list.orderBy = QStringLiteral("codfornec");
    s.keyColumn = QStringLiteral("codfornec");
    return s;
}

TfrmBuscaFornec::TfrmBuscaFornec(QWidget* parent) : ui::Picker(pickerDefinition(), parent) {
    setObjectName(QStringLiteral("frmBuscaFornec"));
    exitButton()->setText(QStringLiteral("Fecha&r [ESC]"));
}

}  // namespace tessaly::payables
