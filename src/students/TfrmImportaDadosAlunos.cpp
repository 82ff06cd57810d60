#include "students/TfrmImportaDadosAlunos.h"

namespace tessaly::students {

ui::PickerSpec TfrmImportaDadosAlunos::Definition() {
    ui::PickerSpec definition;
    definition.title = QStringLiteral("Importa Dados de Alunos");
    definition.searchCaption = QStringLiteral("Digite o nome do(a) Aluno(a) desejado(a):");
    definition.list.columns = {
        {QStringLiteral("codcli"), QStringLiteral("Código"), ui::ColumnFormat::Code, QStringLiteral("00000")},
        {QStringLiteral("cliente"), QStringLiteral("Aluno(a)")}};
    definition.list.from = QStringLiteral("cadcliente");
    definition.list.searchColumns = {QStringLiteral("cliente")};
    definition.list.match = ui::SearchMatch::StartsWith;
    definition.list.orderBy = QStringLiteral("cliente, codcli");
    definition.keyColumn = QStringLiteral("codcli");
    return definition;
}

TfrmImportaDadosAlunos::TfrmImportaDadosAlunos(std::function<void(qint64 codcli)> import, QWidget* parent)
    : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmImportaDadosAlunos"));
    onChosen([import = std::move(import)](const db::Row& row) {
        if (import) import(row.value(QStringLiteral("codcli")).toLongLong());
    });
}

}  // namespace tessaly::students
