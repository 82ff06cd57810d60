/*
 * Sets up the registry of account groups over cadgrupoconta, keyed on codgrupoconta and ordered by
 * code, with the search box hidden and the rows in alternating colours. Deletion is asked in
 * canDelete rather than by the base window's question. When the user answers No there, the pending
 * changes are cancelled with confirmCancel kept quiet through quietCancel_, so only the "abortada"
 * message is shown.
 */
#include "payables/TfrmCadastoGrupoContas.h"

#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace tessaly::payables {

TfrmCadastoGrupoContas::TfrmCadastoGrupoContas(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastoGrupoContas"));
    setWindowTitle(QStringLiteral("Cadasto de Grupo de Contas Gerencial"));
    setTable(QStringLiteral("cadgrupoconta"), QStringLiteral("codgrupoconta"));
    setStartOnFirstRow(true);
    setList({{"codgrupoconta", QStringLiteral("Código")}, {"descricao", QStringLiteral("Descrição")}},
            {QStringLiteral("descricao")});
    listQuery().orderBy = QStringLiteral("codgrupoconta");
    listQuery().limit = 0;
    searchLabel()->hide();
    searchEdit()->hide();
    // Odd records (the first, third...) in white on grey, the others in black on white.
    ui::SetRowColours(listView(), {[](const QModelIndex& i) { return i.row() % 2 == 0 ? QColor(Qt::gray) : QColor(Qt::white); },
                                   [](const QModelIndex& i) { return i.row() % 2 == 0 ? QColor(Qt::white) : QColor(Qt::black); }});

    addField(ui::Field::integer(QStringLiteral("codgrupoconta")).label(QStringLiteral("Código:")).readOnly());
    // The description is kept in upper case and limited to 20 characters.
    addField(ui::Field::text(QStringLiteral("descricao")).label(QStringLiteral("Descrição:")).upper().maxLength(20));

    texts().saved = QStringLiteral("Registro salvo com sucesso.");
    texts().deleteQuestion.clear();  // asked in canDelete: No has a message of its own
    texts().deleted = QStringLiteral("Registro excluído com sucesso.");
}

bool TfrmCadastoGrupoContas::confirmCancel(bool isNew) {
    (void)isNew;
    // Always allows the cancel; it stays silent only while canDelete is cancelling.
    if (!quietCancel_) ui::Dialogs::info(QStringLiteral("Operação cancelada com sucesso."), ui::Dialogs::attention(), this);
    return true;
}

bool TfrmCadastoGrupoContas::canDelete(const db::Row& row) {
    (void)row;
    if (ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer excluir esse registro?"), ui::Dialogs::attention(), this))
        return true;
    // quietCancel_ is set only around this btnCancelarClick call, and confirmCancel says nothing
    // while it is set, so the user sees one message, not two.
    quietCancel_ = true;
    btnCancelarClick();  // the pending changes are discarded
    quietCancel_ = false;
    ui::Dialogs::info(QStringLiteral("Operação abortada com sucesso."), ui::Dialogs::attention(), this);
    return false;
}

}  // namespace tessaly::payables
