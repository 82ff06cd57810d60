/*
 * Sets up the course registry: the cadcurso table keyed by codcurso, a list searched by the start
 * of the course name, and the detail fields. Switching to the details tab while not editing shows
 * the course under the list cursor without choosing it. Before a deletion, canDelete asks
 * CourseInUse and refuses when the course is referenced or when the check itself fails.
 */
#include "students/TfrmCadastroCursos.h"

#include "students/ListWindowParts.h"
#include "students/SchoolYears.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::students {

TfrmCadastroCursos::TfrmCadastroCursos(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroCursos"));
    setWindowTitle(QStringLiteral("Cadastro de Cursos"));
    setTable(QStringLiteral("cadcurso"), QStringLiteral("codcurso"));
    CaptionsWithoutKeys(this);
    button(Button::Edit)->setText(QStringLiteral("Alterar"));
    button(Button::Exit)->setText(QStringLiteral("Sair"));
    setDeclinedDeleteEndsEdit(true);

    setList({{"codcurso", QStringLiteral("Código")},
             {"curso", QStringLiteral("Curso")},
             {"turno", QStringLiteral("Turno")},
             {"vagas", QStringLiteral("Vagas")}},
            {QStringLiteral("curso")}, ui::SearchMatch::StartsWith);
    // Equal course names are ordered by code.
    listQuery().orderBy = QStringLiteral("curso, codcurso");
    // Widths are given for the first three columns only.
    KeepColumnWidths(listView(), {70, 300, 80});
    searchLabel()->hide();
    searchEdit()->setPlaceholderText(QStringLiteral("DIGITE O NOME DO CURSO QUE DESEJA ENCONTRAR."));

    addField(ui::Field::integer(QStringLiteral("codcurso")).label(QStringLiteral("Código")).readOnly());
    addField(ui::Field::text(QStringLiteral("curso")).label(QStringLiteral("Curso:")).upper().maxLength(50));
    addField(ui::Field::integer(QStringLiteral("vagas")).label(QStringLiteral("Vagas Diponibilizadas:")));
    // The shift is stored as one letter; a new course starts on "M".
    addField(ui::Field::radio(QStringLiteral("turno"), {{QStringLiteral("Matutino"), QStringLiteral("M")},
                                                        {QStringLiteral("Vespetino"), QStringLiteral("V")},
                                                        {QStringLiteral("Noturno"), QStringLiteral("N")}})
                 .label(QStringLiteral("Turno do Curso:"))
                 .initial(QStringLiteral("M")));

    texts().deleteQuestion = QStringLiteral("Tem certeza de que deseja excluir esse curso?");
    texts().deleted = QStringLiteral("Registro excluído com sucesso");

    // Showing the details tab shows the course under the list cursor.
    connect(tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        // Other tabs are ignored, and so is any switch during an edit, so the record being edited
        // is not replaced.
        if (tabs()->widget(index) != detailPage() || isEditing()) return;
        const QModelIndex current = listView()->currentIndex();
        if (!current.isValid()) return;
        const QVariant key = listModel()->value(current.row(), QStringLiteral("codcurso"));
        // Shown, not chosen: only a double click or Enter enables "Alterar".
        if (key.isValid() && key != currentKey()) loadRow(key, false);
    });
}

bool TfrmCadastroCursos::canDelete(const db::Row& row) {
    try {
        // A course found in use is never deleted; the user gets the information dialog.
        if (CourseInUse(database(), row.value(QStringLiteral("codcurso")).toInt())) {
            ui::Dialogs::info(
                QStringLiteral(
                    "Esse registro não pode ser excluído pelo fato de estar contido em informações importantes."),
                ui::Dialogs::attention(), this);
            return false;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // A failed check refuses the deletion as well.
        return false;
    }
    // True only when the check ran and found the course unused.
    return true;
}

}  // namespace tessaly::students
