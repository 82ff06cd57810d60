/*
 * Edits one row of contaspagar, identified by coddebito. Either constructor sets the id and the
 * callback, and then calls build and load in that order. build creates the two code fields, with
 * pickers and lookups, and binds the boxes in the form. load reads the row into the binder and
 * keeps it in shown_. Closing the window runs save through canClose. save reads the boxes, refuses
 * a changed value that is not valid, hands the changed columns and shown_ to SaveShownPayable,
 * reports the result and calls the callback. loaded_ and saved_ make a failed load skip writing
 * and keep a second close from writing again.
 */
#include "payables/TfrmEdicaoContPagar.h"

#include "payables/PayableTitle.h"
#include "payables/TfrmBuscaContaGerencial.h"
#include "payables/TfrmBuscaFornec.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::payables {

namespace {

// A code that names nobody (or none at all) opens the picker once the exit rule has run.
void PickWhenNotFound(ui::CodeField* field) {
    // The field's not-found step becomes opening its picker; the lambda captures the field
    // pointer, so each field opens its own picker.
    field->setNotFoundStep([field](const QString&) { field->openPicker(); });
}

}  // namespace

// The callback is moved in and may be empty; save calls it only when it is set.
TfrmEdicaoContPagar::TfrmEdicaoContPagar(qint64 coddebito, std::function<void(qint64)> edited, QWidget* parent)
    : ui::BaseWindow(parent), coddebito_(coddebito), edited_(std::move(edited)) {
    build();
    load();
}

TfrmEdicaoContPagar::TfrmEdicaoContPagar(QWidget* owner) : ui::BaseWindow(owner) {
    if (owner) {
        // An owner without a "coddebito" property gives an invalid QVariant, which converts to 0.
        coddebito_ = owner->property("coddebito").toLongLong();
        // The callback is made only when the owner declares the method; with a direct connection
        // it runs inside save, before the window closes.
        if (owner->metaObject()->indexOfMethod("payableEdited(qlonglong)") >= 0)
            edited_ = [owner](qint64 id) {
                QMetaObject::invokeMethod(owner, "payableEdited", Qt::DirectConnection, Q_ARG(qlonglong, id));
            };
    }
    build();
    load();
}

void TfrmEdicaoContPagar::build() {
    setObjectName(QStringLiteral("frmEdicaoContPagar"));
    setWindowTitle(QStringLiteral("Edição de Contas a Pagar"));
    addTitle(QStringLiteral("Edição de Contas a Pagar"));
    resize(720, 420);

    auto* outer = new QVBoxLayout(workArea());
    auto* form = new QFormLayout;
    outer->addLayout(form);

    supplier_ = new ui::CodeField(workArea());
    supplier_->edit()->setObjectName(QStringLiteral("edtCodFornec"));
    // The lookup binds the typed code to :codigo, and the named column is the text shown beside
    // the code.
    supplier_->setLookup(QStringLiteral("select codfornec, fornecedor from cadfornec where codfornec = :codigo"),
                         QStringLiteral("fornecedor"));
    supplier_->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmBuscaFornec>(p); });
    PickWhenNotFound(supplier_);
    account_ = new ui::CodeField(workArea());
    account_->edit()->setObjectName(QStringLiteral("edtCodConta"));
    account_->setLookup(QStringLiteral("select codconta, descricao from cadcontagerencial where codconta = :codigo"),
                        QStringLiteral("descricao"));
    account_->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmBuscaContaGerencial>(p); });
    PickWhenNotFound(account_);

    // Each field goes into the binder and then into the form with its label, so the order of the
    // add calls is the order of the form rows.
    auto add = [&](const ui::Field& f) {
        ui::Field& added = binder_.add(f);
        form->addRow(added.definition().label, added.widget());
    };
    add(ui::Field::code(QStringLiteral("codfornec"), supplier_).label(QStringLiteral("Cód. Fornecedor:")));
    add(ui::Field::date(QStringLiteral("dtlancamento")).label(QStringLiteral("Dt. Lançamento:")));
    add(ui::Field::date(QStringLiteral("dtvencimento")).label(QStringLiteral("Dt. Vencimento:")));
    add(ui::Field::date(QStringLiteral("dtpagamento")).label(QStringLiteral("Dt. Pagamento:")));
    add(ui::Field::money(QStringLiteral("valor")).label(QStringLiteral("Valor:")).name(QStringLiteral("edtValor")));
    add(ui::Field::money(QStringLiteral("vlpago")).label(QStringLiteral("Vl. Pago:")).name(QStringLiteral("edtVlPago")));
    add(ui::Field::text(QStringLiteral("historico")).label(QStringLiteral("Histórico")).upper().maxLength(500));
    add(ui::Field::code(QStringLiteral("codconta"), account_).label(QStringLiteral("Cod. Conta:")));
    add(ui::Field::integer(QStringLiteral("codbanco")).label(QStringLiteral("Cod. Caixa ou Banco da baixa:")));

    auto* buttons = new QHBoxLayout;
    outer->addStretch(1);
    outer->addLayout(buttons);
    const QList<QPushButton*> row = addButtonRow(buttons,
                                                 {{QStringLiteral("&Novo Fornecedor"), QStringLiteral("btnNovoFornecedor")},
                                                  {QStringLiteral("Nova Conta Gerencial"), QStringLiteral("btnNovaConta")},
                                                  {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                                 2);
    connect(row[0], &QPushButton::clicked, this, [this] {
        // Right after openWindow returns, a code already entered is looked up again quietly, so a
        // supplier just registered can be found without a message.
        ui::ActionRegistry::openWindow(QStringLiteral("TfrmCadastroFornecedores"), this);
        if (!supplier_->code().isEmpty()) supplier_->setCode(supplier_->code(), ui::CodeField::Check::Quiet);
    });
    connect(row[1], &QPushButton::clicked, this, [this] {
        // The same quiet lookup again, here for the management account code.
        ui::ActionRegistry::openWindow(QStringLiteral("TfrmCadastroContaGerencial"), this);
        if (!account_->code().isEmpty()) account_->setCode(account_->code(), ui::CodeField::Check::Quiet);
    });
    connect(row[2], &QPushButton::clicked, this, &TfrmEdicaoContPagar::btnSairClick);
}

void TfrmEdicaoContPagar::load() {
    try {
        const auto row = db::Database::main().first(QStringLiteral("select * from contaspagar where coddebito = :id"),
                                                    {{QStringLiteral("id"), coddebito_}});
        // A missing row leaves loaded_ false, so save returns true at once and the window closes
        // without writing; a database error does the same.
        if (!row) {
            ui::Dialogs::warn(QStringLiteral("Este lançamento não foi encontrado. Ele pode ter sido excluído."),
                              ui::Dialogs::attention(), this);
            return;
        }
        binder_.load(*row);
        // shown_ is what SaveShownPayable compares against, so it must be the row exactly as it
        // was loaded.
        shown_ = *row;
        loaded_ = true;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmEdicaoContPagar::save() {
    // Returning true lets the close go on; once saved_ is set, closing again writes nothing more.
    if (!loaded_ || saved_) return true;
    db::Row values;
    ui::RecordBinder::Problem problem;
    // When a box cannot be read, false keeps the window open through canClose, with the focus on
    // the box at fault.
    if (!binder_.read(values, &problem)) {
        ui::Dialogs::warn(problem.message, ui::Dialogs::attention(), this);
        if (problem.field && problem.field->widget()) problem.field->widget()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The columns whose boxes changed since the row was shown: a box left alone keeps its stored value,
    // NULL included, whatever it shows of it.
    const db::Row changed = binder_.changedValues(values);
    // The main window deletes payables of value zero: a value typed that is not above zero would lose
    // the title. A stored value left alone is not written, so it never stops the user leaving.
    if (changed.contains(QStringLiteral("valor")) &&
        !PayableValue(qobject_cast<QLineEdit*>(binder_.widget(QStringLiteral("valor")))->text())) {
        // For example, a value retyped as "0" is refused here, but a stored 0 left alone is not in
        // changed and passes.
        ui::Dialogs::info(InvalidValueText(), ui::Dialogs::attention(), this);
        binder_.widget(QStringLiteral("valor"))->setFocus(Qt::OtherFocusReason);
        return false;
    }
    try {
        // Written only over the title as it was shown: one paid, paid in part or changed elsewhere meanwhile
        // keeps what it holds, and what was typed stays in the boxes unless the clerk leaves without it.
        switch (SaveShownPayable(db::Database::main(), coddebito_, shown_, changed)) {
            // Saved goes on to the common end, which marks the save done and tells the opener.
            case EditResult::Saved:
                break;
            // A title that is gone only warns; the code then falls through to the common end, so
            // the window still closes and the opener is told.
            case EditResult::Gone:
                ui::Dialogs::warn(QStringLiteral("Este lançamento não foi encontrado. Ele pode ter sido excluído."),
                                  ui::Dialogs::attention(), this);
                break;
            case EditResult::ChangedMeanwhile:
                // When the title changed elsewhere, answering no returns false and the window
                // stays open with what was typed. Answering yes marks the save done and tells the
                // opener without writing anything.
                if (!ui::Dialogs::ask(EditChangedText(), ui::Dialogs::attention(), this, false)) return false;
                saved_ = true;
                if (edited_) edited_(coddebito_);
                return true;
        }
    } catch (const db::DbError& e) {
        // A database error keeps the window open, so the typed values are not lost.
        ui::Dialogs::dbError(e, this);
        return false;
    }
    saved_ = true;
    if (edited_) edited_(coddebito_);
    return true;
}

// Every close goes through save, so its false answer is the only thing that holds the window open.
bool TfrmEdicaoContPagar::canClose() { return save(); }

void TfrmEdicaoContPagar::btnSairClick() { close(); }

}  // namespace tessaly::payables
