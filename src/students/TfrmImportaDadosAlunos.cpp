/*
 * Student picker for importing data: it takes the shared student picker definition with its own
 * title and prompt, and hands the chosen row's code to the import callback; when no callback is
 * given, the choice does nothing.
 */
#include "students/TfrmImportaDadosAlunos.h"

#include "receivables/StudentPicker.h"

namespace tessaly::students {

ui::PickerDefinition TfrmImportaDadosAlunos::Definition() {
    return receivables::StudentPickerDefinition(QStringLiteral("Importa Dados de Alunos"),
                                   QStringLiteral("Digite o nome do(a) Aluno(a) desejado(a):"));
}

TfrmImportaDadosAlunos::TfrmImportaDadosAlunos(std::function<void(qint64 codcli)> import, QWidget* parent)
    : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmImportaDadosAlunos"));
    onChosen([import = std::move(import)](const db::Row& row) {
        if (import) import(row.value(QStringLiteral("codcli")).toLongLong());
    });
}

}  // namespace tessaly::students
