/*
 * Describes the supplier picker over cadfornec with code, trade-name and company-name columns and
 * a prefix search on the trade name. Rows are ordered by trade name and then by code, so suppliers
 * with equal names keep a fixed order, and codfornec is the key column.
 */
#include "students/TfrmProcFornec.h"

namespace tessaly::students {

ui::PickerSpec TfrmProcFornec::pickerSpec() {
    ui::PickerSpec s;
    s.title = QStringLiteral("Pesquisa Fornecedor");
    s.searchCaption = QStringLiteral("Digite o nome fantasia do Fornecedor desejado:");
    s.list.columns = {{"codfornec", QStringLiteral("Código")},
                      {"fantasia", QStringLiteral("Nome Fantasia")},
                      {"fornecedor", QStringLiteral("Fornecedor")}};
    s.list.from = QStringLiteral("cadfornec");
    s.list.searchColumns = {QStringLiteral("fantasia")};
    s.list.match = ui::SearchMatch::StartsWith;
    s.list.orderBy = QStringLiteral("fantasia, codfornec");
    s.keyColumn = QStringLiteral("codfornec");
    return s;
}

TfrmProcFornec::TfrmProcFornec(QWidget* parent) : ui::Picker(pickerSpec(), parent) {
    setObjectName(QStringLiteral("frmProcFornec"));
}

}  // namespace tessaly::students
