#include "receivables/StudentPicker.h"

namespace tessaly::receivables {

QString StudentPickerOrder() { return QStringLiteral("cadcliente.cliente, cadcliente.codcli"); }

ui::PickerDefinition StudentPickerDefinition(const QString& title, const QString& searchCaption) {
    ui::PickerDefinition definition;
    definition.title = title;
    definition.searchCaption = searchCaption;
    definition.list.columns = {
        {QStringLiteral("codcli"), QStringLiteral("Código"), ui::ColumnFormat::Code, QStringLiteral("00000")},
        {QStringLiteral("cliente"), QStringLiteral("Aluno(a)")}};
    definition.list.from = QStringLiteral("cadcliente");
    definition.list.searchColumns = {QStringLiteral("cliente")};
    definition.list.match = ui::SearchMatch::StartsWith;
    // Two students of the same name keep one order in every picker and every search: the server
    // gives rows of equal names in no fixed order once the list is sorted apart from its index.
    definition.list.orderBy = StudentPickerOrder();
    definition.keyColumn = QStringLiteral("codcli");
    return definition;
}

}  // namespace tessaly::receivables
