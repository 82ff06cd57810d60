/*
 * Describes a picker over caddisciplina with code and description columns, a prefix search on the
 * discipline name, rows ordered by name, and coddisciplina as the key column. The constructor
 * hands this definition to ui::Picker.
 */
#include "students/TfrmProcDisciplina.h"

namespace tessaly::students {

ui::PickerDefinition TfrmProcDisciplina::pickerDefinition() {
    ui::PickerDefinition s;
    s.title = QStringLiteral("Procura Disciplina");
    s.searchCaption = QStringLiteral("Digite o nome da disciplina desejada:");
    s.list.columns = {{"coddisciplina", QStringLiteral("Código")}, {"disciplina", QStringLiteral("Descrição")}};
    s.list.from = QStringLiteral("caddisciplina");
    s.list.searchColumns = {QStringLiteral("disciplina")};
    s.list.match = ui::SearchMatch::StartsWith;
    s.list.orderBy = QStringLiteral("disciplina");
    s.keyColumn = QStringLiteral("coddisciplina");
    return s;
}

TfrmProcDisciplina::TfrmProcDisciplina(QWidget* parent) : ui::Picker(pickerDefinition(), parent) {
    setObjectName(QStringLiteral("frmProcDisciplina"));
}

}  // namespace tessaly::students
