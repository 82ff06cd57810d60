/*
 * Sets up the cash accounts registry on the generic registry window: table, key, list columns and
 * ordering, and the edit fields. Deletion is checked twice. canDelete asks CashAccountInUse before
 * confirming and shows inUseText when it holds. deleteRow asks again and throws the same text, so
 * the base delete never runs.
 */
#include "cashdesk/TfrmCadastroBanco.h"

#include "cashdesk/ReceivingDesk.h"
#include "ui/Dialogs.h"

#include <QTabWidget>

namespace tessaly::cashdesk {

namespace {
// One text serves both the refusal dialog and the error thrown inside the delete.
QString inUseText() {
    return QStringLiteral(
        "Este registro não pode ser excluído por causa de existirem transações financeiras utilizando esse código.");
}
}  // namespace

TfrmCadastroBanco::TfrmCadastroBanco(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroBanco"));
    setWindowTitle(QStringLiteral("Cadastro de Banco"));
    setTable(QStringLiteral("cadbanco"), QStringLiteral("codbanco"));
    setDeleteWhen(DeleteWhen::RowShown);
    setStartOnDetails(true);
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes"));
    tabs()->setTabText(tabs()->indexOf(listPage()), QStringLiteral("Listagem"));
    texts().deleteQuestion = QStringLiteral("Tem certeza de que quer excluir esse registro?");

    setList({{"codbanco", QStringLiteral("Código")},
             {"banco", QStringLiteral("Banco / Caixa")},
             {"agencia", QStringLiteral("Agencia")},
             {"contacorrente", QStringLiteral("Num. Conta")},
             {"numbanco", QStringLiteral("Num. Banco")}},
            {QStringLiteral("banco")});
    // Rows with the same name fall back to their code, so the order is stable.
    listQuery().orderBy = QStringLiteral("banco, codbanco");

    // The code is shown but not typed; rows hold it as the key given to setTable.
    addField(ui::Field::integer(QStringLiteral("codbanco")).label(QStringLiteral("Código:")).readOnly());
    addField(ui::Field::text(QStringLiteral("banco")).label(QStringLiteral("Banco ou Caixa:")).upper().maxLength(50));
    addField(ui::Field::text(QStringLiteral("agencia")).label(QStringLiteral("Agencia:")).upper().maxLength(20));
    addField(ui::Field::text(QStringLiteral("contacorrente"))
                 .label(QStringLiteral("Número da Conta:"))
                 .upper()
                 .maxLength(25));
    addField(ui::Field::text(QStringLiteral("numbanco")).label(QStringLiteral("Número do Banco")).upper().maxLength(10));
}

bool TfrmCadastroBanco::canDelete(const db::Row& row) {
    try {
        if (CashAccountInUse(database(), row.value(QStringLiteral("codbanco")).toInt())) {
            ui::Dialogs::info(inUseText(), QStringLiteral("Informação."), this);
            return false;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmCadastroBanco::deleteRow(const db::Row& row) {
    // Looked at again inside the delete's transaction: a title written meanwhile still holds the account.
    if (CashAccountInUse(database(), row.value(QStringLiteral("codbanco")).toInt()))
        throw db::DbError(inUseText(), {}, {});
    // Reached only when the second check finds the account unused.
    RegistryWindow::deleteRow(row);
}

}  // namespace tessaly::cashdesk
