/*
 * Builds the student picker from the duplicate correction's picker definition, changing only the
 * title and the search caption, then hands it to the base picker and sizes the window.
 */
#include "students/library/TfrmProcAlunos.h"

#include "students/TfrmProcAluno2.h"

namespace tessaly::students {

ui::PickerDefinition TfrmProcAlunos::Definition() {
    // The same students as the duplicate correction's picker.
    ui::PickerDefinition d = TfrmProcAluno2::Definition();
    d.title = QStringLiteral("Procura Aluno");
    d.searchCaption = QStringLiteral("Digite o nome do(a) Aluno(a) desejado(a):");
    return d;
}

TfrmProcAlunos::TfrmProcAlunos(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmProcAlunos"));
    resize(560, 420);
}

}  // namespace tessaly::students
