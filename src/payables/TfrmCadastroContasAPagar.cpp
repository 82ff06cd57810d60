/*
 * Provides the edit window for payable titles in contaspagar, keyed on coddebito, which opens on
 * its details page. Its list shows only unpaid titles joined to their supplier and ordered by due
 * date. The supplier and account are CodeFields with a lookup query and a picker, and the value
 * box is watched through the event filter so edtValorExit runs when the user leaves it. Editing
 * and deleting first read afresh whether the title is still open. Saving an existing title locks
 * it with LockOpen, and deleting goes through DeleteOpen; both throw a DbError with the refusal
 * text when the title is already paid.
 */
#include "payables/TfrmCadastroContasAPagar.h"

#include "core/Clock.h"
#include "payables/PayableTitle.h"
#include "payables/RegistryParts.h"
#include "payables/TfrmPesquisaContaGerencial.h"
#include "payables/TfrmPesquisaFornecedores.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/ShownValue.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace tessaly::payables {

namespace {

// Leaving a code box empty opens its picker (once the exit rule has run).
void PickWhenLeftEmpty(ui::CodeField* field) {
    // Only the code "0" opens the picker; any other code that finds nothing is left to the field
    // and to checkRow.
    field->setNotFoundStep([field](const QString& code) {
        if (code == QLatin1String("0")) field->openPicker();
    });
}

}  // namespace

TfrmCadastroContasAPagar::TfrmCadastroContasAPagar(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroContasAPagar"));
    setWindowTitle(QStringLiteral("Contas a Pagar"));
    setTable(QStringLiteral("contaspagar"), QStringLiteral("coddebito"));
    setStartOnDetails(true);
    // Renames the list tab to "Relação".
    tabs()->setTabText(tabs()->indexOf(listPage()), QStringLiteral("Relação"));

    setList({{"contaspagar.coddebito", QStringLiteral("Lançamento")},
             {"contaspagar.dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
             {"contaspagar.codfornec", QStringLiteral("Código")},
             {"cadfornec.fornecedor", QStringLiteral("Fornecedor")},
             {"contaspagar.valor", QStringLiteral("Valor"), ui::ColumnFormat::Money},
             {"contaspagar.vldesconto", QStringLiteral("Desconto"), ui::ColumnFormat::Money},
             {"contaspagar.vljuros", QStringLiteral("Juros"), ui::ColumnFormat::Money}},
            {QStringLiteral("cadfornec.fornecedor")});
    listQuery().from = QStringLiteral("contaspagar inner join cadfornec on cadfornec.codfornec = contaspagar.codfornec");
    // Paid titles have dtpagamento set, so only open titles appear in the list.
    listQuery().where = QStringLiteral("contaspagar.dtpagamento is null");
    listQuery().orderBy = QStringLiteral("contaspagar.dtvencimento, contaspagar.coddebito");
    listQuery().limit = 0;
    searchLabel()->hide();
    searchEdit()->hide();

    resize(900, 560);
    supplier_ = new ui::CodeField;
    // Novo starts on the supplier: the code box takes the focus it is given.
    supplier_->setFocusPolicy(Qt::StrongFocus);
    supplier_->edit()->setObjectName(QStringLiteral("edtCodFornec"));
    // The typed code is bound to :codigo, and the fornecedor column of the found row is shown
    // beside the box.
    supplier_->setLookup(QStringLiteral("select codfornec, fornecedor from cadfornec where codfornec = :codigo"),
                         QStringLiteral("fornecedor"));
    supplier_->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmPesquisaFornecedores>(p); });
    PickWhenLeftEmpty(supplier_);
    account_ = new ui::CodeField;
    account_->setFocusPolicy(Qt::StrongFocus);
    account_->edit()->setObjectName(QStringLiteral("edtContaGerencial"));
    account_->setLookup(QStringLiteral("select codconta, descricao from cadcontagerencial where codconta = :codigo"),
                        QStringLiteral("descricao"));
    account_->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmPesquisaContaGerencial>(p); });
    PickWhenLeftEmpty(account_);

    addField(ui::Field::integer(QStringLiteral("coddebito")).label(QStringLiteral("Código")).readOnly());
    addField(ui::Field::date(QStringLiteral("dtlancamento")).label(QStringLiteral("Data Lançamento:")).readOnly());
    addField(ui::Field::code(QStringLiteral("codfornec"), supplier_).label(QStringLiteral("Código Fornecedor:")).required());
    addField(ui::Field::code(QStringLiteral("codconta"), account_).label(QStringLiteral("Conta Gerencial:")).required());
    addField(ui::Field::text(QStringLiteral("historico"))
                 .label(QStringLiteral("Histórico:"))
                 .maxLength(300)
                 .required()
                 .name(QStringLiteral("edtHistorico")));
    addField(ui::Field::date(QStringLiteral("dtvencimento"))
                 .label(QStringLiteral("Dt. Vencimento:"))
                 .required()
                 .name(QStringLiteral("edtVencimento")));
    addField(ui::Field::money(QStringLiteral("valor")).label(QStringLiteral("Valor:")).required().name(QStringLiteral("edtValor")));
    // The value box is watched so the exit rule can run when the user leaves it.
    binder().widget(QStringLiteral("valor"))->installEventFilter(this);

    texts().required = QStringLiteral("Por favor, verifique se algum campo ficou em sem ser preenchido.");
    texts().saved = QStringLiteral("O registro foi salvo com sucesso.");
    texts().deleteQuestion.clear();  // asked in canDelete, after the test of the payment
    texts().deleted = QStringLiteral("Registro excluído com sucesso.");
}

bool TfrmCadastroContasAPagar::eventFilter(QObject* watched, QEvent* event) {
    // The check runs only while editing and only when LeftByUser accepts the event; the base
    // filter always runs afterwards, whatever edtValorExit returns.
    if (watched == binder().widget(QStringLiteral("valor")) && isEditing() && LeftByUser(event)) edtValorExit();
    return ui::RegistryWindow::eventFilter(watched, event);
}

// Returns true for a value PayableValue accepts. When editing a stored title, an untouched box is
// also accepted even if invalid. Any other case shows InvalidValueText and takes the focus back,
// so an invalid value typed into a new title keeps the user in the box.
bool TfrmCadastroContasAPagar::edtValorExit() {
    auto* edit = qobject_cast<QLineEdit*>(binder().widget(QStringLiteral("valor")));
    if (PayableValue(edit->text())) return true;
    // A stored value left alone is kept as it is: the box is not held over it.
    if (state() == State::Editing && !ui::EditedSinceShown(edit)) return true;
    ui::Dialogs::info(InvalidValueText(), ui::Dialogs::attention(), this);
    ui::TakeFocusBack(edit);
    return false;
}

void TfrmCadastroContasAPagar::newRowValues(db::Row& values) {
    // Fills the entry date shown on a new title; saveRow sets it again at save time.
    values.insert(QStringLiteral("dtlancamento"), Clock::today());
}

// Editing is refused both on a database error and when IsOpen reports the title paid, the latter
// with PaidRefusalText.
bool TfrmCadastroContasAPagar::canEdit(const db::Row& row) {
    try {
        // Read afresh: the title may have been paid elsewhere since it was chosen.
        if (IsOpen(database(), ui::RowValue(row, keyColumn()).toLongLong())) return true;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    ui::Dialogs::error(PaidRefusalText(), QStringLiteral("Atenção!"), this);
    return false;
}

bool TfrmCadastroContasAPagar::checkRow(db::Row& values, bool isNew) {
    // What the user typed is checked; a value left as it was stored is kept as it is (a supplier or an
    // account deleted since, a value entered elsewhere), so a title is never held back over it.
    const auto typed = [&](const char* column) { return isNew || binder().changed(values, QString::fromLatin1(column)); };
    // A code typed that names nobody counts as an empty field: the title would drop out of every list.
    QList<const ui::Field*> unknown;
    // Unknown codes are marked missing and reported with the same text as empty required fields.
    if (typed("codfornec") && !supplier_->isFound()) unknown << binder().find(QStringLiteral("codfornec"));
    if (typed("codconta") && !account_->isFound()) unknown << binder().find(QStringLiteral("codconta"));
    if (!unknown.isEmpty()) {
        binder().markMissing(unknown);
        ui::Dialogs::info(texts().required, ui::Dialogs::attention(), this);
        return false;
    }
    // The value is checked only when typed, so a stored value is never held back here.
    if (typed("valor") && !PayableValue(qobject_cast<QLineEdit*>(binder().widget(QStringLiteral("valor")))->text())) {
        ui::Dialogs::info(InvalidValueText(), ui::Dialogs::attention(), this);
        binder().widget(QStringLiteral("valor"))->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmCadastroContasAPagar::saveRow(db::Row& values, bool isNew) {
    if (isNew) {
        // A new title takes today's entry date at the moment of saving, with interest and discount
        // starting at zero.
        values.insert(QStringLiteral("dtlancamento"), Clock::today());
        values.insert(QStringLiteral("vljuros"), 0);
        values.insert(QStringLiteral("vldesconto"), 0);
        ui::RegistryWindow::saveRow(values, isNew);
        return;
    }
    // The row stays locked until the commit: a payment elsewhere waits, or came first and refuses.
    if (!LockOpen(database(), currentKey().toLongLong())) throw db::DbError(PaidRefusalText(), {}, {});
    ui::RegistryWindow::saveRow(values, isNew);
}

bool TfrmCadastroContasAPagar::confirmCancel(bool isNew) {
    (void)isNew;
    // The message is skipped while canDelete cancels the pending changes, so only its "abortada"
    // message shows.
    if (!quietCancel_)
        ui::Dialogs::info(QStringLiteral("Procedimento cancelado com sucesso."), QStringLiteral("Atenção!"), this);
    return true;
}

bool TfrmCadastroContasAPagar::canDelete(const db::Row& row) {
    try {
        // A title already paid is refused before the question is asked.
        if (!IsOpen(database(), ui::RowValue(row, keyColumn()).toLongLong())) {
            ui::Dialogs::error(PaidDeleteRefusalText(), ui::Dialogs::attention(), this);
            return false;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (ui::Dialogs::ask(QStringLiteral("Tem certeza de que deseja excluir o lançamento?"), ui::Dialogs::attention(), this))
        return true;
    // quietCancel_ is set only around this call, so confirmCancel stays silent during it.
    quietCancel_ = true;
    btnCancelarClick();  // the pending changes are discarded
    quietCancel_ = false;
    ui::Dialogs::info(QStringLiteral("A operação foi abortada com sucesso."), ui::Dialogs::attention(), this);
    return false;
}

// Replaces the base delete entirely: the row goes only through DeleteOpen, and a false result
// throws the paid-title refusal.
void TfrmCadastroContasAPagar::deleteRow(const db::Row& row) {
    if (!DeleteOpen(database(), ui::RowValue(row, keyColumn()).toLongLong()))
        throw db::DbError(PaidDeleteRefusalText(), {}, {});
}

}  // namespace tessaly::payables
