#include "students/TfrmImportaDadosAlunos.h"

#include "students/ListWindowParts.h"

namespace tessaly::students {

ui::PickerDefinition TfrmImportaDadosAlunos::Definition() {
    ui::PickerDefinition definition = StudentPickerDefinition(QStringLiteral("Importa Dados de Alunos"),
                                                  QStringLiteral("Digite o nome do(a) Aluno(a) desejado(a):"));
    definition.list.from = QStringLiteral("cadcliente");
    definition.list.searchColumns = {QStringLiteral("cliente")};
    definition.list.match = ui::SearchMatch::StartsWith;
    definition.list.orderBy = QStringLiteral("cliente, codcli");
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
