/*
 * Describes the supplier picker as data: the key column, three listed columns, the table, a
 * starts-with search on the trade name and the order. The constructor passes that definition to
 * the base picker, sizes the window and keeps the widths of the first two columns.
 */
#include "students/library/TfrmProcFornec.h"

#include "students/ListWindowParts.h"

namespace tessaly::students {

ui::PickerDefinition TfrmProcFornec::Definition() {
    ui::PickerDefinition d;
    d.title = QStringLiteral("Pesquisa Fornecedor");
    d.searchCaption = QStringLiteral("Digite o nome fantasia do Fornecedor desejado:");
    d.keyColumn = QStringLiteral("codfornec");
    d.list.columns = {{"codfornec", QStringLiteral("Código")},
                      {"fantasia", QStringLiteral("Nome Fantasia")},
                      {"fornecedor", QStringLiteral("Fornecedor")}};
    d.list.from = QStringLiteral("cadfornec");
    d.list.searchColumns = {QStringLiteral("fantasia")};
    d.list.match = ui::SearchMatch::StartsWith;
    // Ties on the trade name fall back to the code, so suppliers with the same name keep a fixed
    // order.
    d.list.orderBy = QStringLiteral("fantasia, codfornec");
    return d;
}

TfrmProcFornec::TfrmProcFornec(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmProcFornec"));
    resize(640, 420);
    KeepColumnWidths(view(), {70, 220});
}

}  // namespace tessaly::students
