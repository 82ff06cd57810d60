/*
 * Maintains the supplier table cadfornec, keyed by codfornec, on top of the shared registry
 * window. The constructor sets the list columns, the name search and the data boxes. While a
 * record is being edited, eventFilter sends the leave events of four boxes to their exit checks:
 * the CNPJ and the CPF are checked by digit, and the two names must not be empty. checkRow checks
 * both names again at save. A delete goes through a payables-based refusal and then a question in
 * canDelete, and deleteRow repeats the refusal before the base class removes the row.
 */
#include "payables/TfrmCadastroFornecedores.h"

#include "core/TaxId.h"
#include "payables/PayableTitle.h"
#include "payables/RegistryParts.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/ShownValue.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tessaly::payables {

namespace {
// One mask shared by the boxes tel1, tel2, tel3 and telcontato, so all four phone boxes take the
// same shape.
const char* kPhoneMask = "(00)0000-0000";
}

TfrmCadastroFornecedores::TfrmCadastroFornecedores(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroFornecedores"));
    setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    // The key column set here is what keyColumn() returns later in canDelete and deleteRow to find
    // the supplier's payables.
    setTable(QStringLiteral("cadfornec"), QStringLiteral("codfornec"));
    resize(1100, 640);
    button(Button::New)->setText(QStringLiteral("&Novo [F1]"));
    button(Button::Edit)->setText(QStringLiteral("&Editar [F2]"));
    button(Button::Save)->setText(QStringLiteral("&Salvar [F5]"));
    button(Button::Cancel)->setText(QStringLiteral("&Cancelar [F6]"));
    button(Button::Delete)->setText(QStringLiteral("E&xcluir [F8]"));
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Dados"));

    // The list shows these columns, and the search field "fornecedor" matches from the start of
    // the name, so typing the first letters finds a supplier.
    setList({{"codfornec", QStringLiteral("Código")},
             ui::NameColumn("fornecedor", QStringLiteral("Fornecedor")),
             {"endereco", QStringLiteral("Endereço")},
             {"bairro", QStringLiteral("Bairro")},
             {"uf", QStringLiteral("UF")},
             {"cep", QStringLiteral("Cep")},
             {"cgc", QStringLiteral("Cnpj")},
             {"ie", QStringLiteral("Inscrição")},
             {"cpf", QStringLiteral("Cpf")},
             {"tel1", QStringLiteral("Telefone1")},
             {"tel2", QStringLiteral("Telefone2")},
             {"tel3", QStringLiteral("Fax")},
             {"contato", QStringLiteral("Contato")},
             {"telcontato", QStringLiteral("Tel.Contato")}},
            {QStringLiteral("fornecedor")}, ui::SearchMatch::StartsWith);
    // Ordering by name and then code keeps suppliers with equal names in a fixed order.
    listQuery().orderBy = QStringLiteral("fornecedor, codfornec");
    setSearchCaption(QStringLiteral("Digite o Nome do Fornecedor:"));
    // F8 is the way to delete: it acts once a supplier is shown.
    setDeleteWhen(DeleteWhen::RowShown);

    // The code is the key, so it is shown but never typed.
    addField(ui::Field::integer(QStringLiteral("codfornec")).label(QStringLiteral("Código:")).readOnly());
    addField(ui::Field::text(QStringLiteral("fornecedor"))
                 .label(QStringLiteral("Razão Social do Fornecedor:"))
                 .upper()
                 .maxLength(90)
                 .name(QStringLiteral("edtFornecedor")));
    addField(ui::Field::text(QStringLiteral("fantasia"))
                 .label(QStringLiteral("Nome Fantasia:"))
                 .upper()
                 .maxLength(50)
                 .name(QStringLiteral("edtFantasia")));
    addField(ui::Field::masked(QStringLiteral("cgc"), QStringLiteral("00.000.000/0000-00"))
                 .label(QStringLiteral("CNPJ:"))
                 .name(QStringLiteral("edtCnpj")));
    addField(ui::Field::text(QStringLiteral("ie")).label(QStringLiteral("Inscrição Estadual:")).maxLength(50));
    addField(ui::Field::masked(QStringLiteral("cpf"), QStringLiteral("000.000.000-00"))
                 .label(QStringLiteral("CPF:"))
                 .name(QStringLiteral("edtCpf")));
    addField(ui::Field::text(QStringLiteral("endereco")).label(QStringLiteral("Endereço:")).upper().maxLength(60));
    addField(ui::Field::text(QStringLiteral("bairro")).label(QStringLiteral("Bairro:")).upper().maxLength(50));
    addField(ui::Field::text(QStringLiteral("cidade")).label(QStringLiteral("Cidade:")).upper().maxLength(30));
    addField(ui::Field::text(QStringLiteral("uf")).label(QStringLiteral("UF")).upper().maxLength(2));
    addField(ui::Field::masked(QStringLiteral("cep"), QStringLiteral("00.000-000")).label(QStringLiteral("CEP:")));
    addField(ui::Field::masked(QStringLiteral("tel1"), QString::fromLatin1(kPhoneMask)).label(QStringLiteral("Telefone 1")));
    addField(ui::Field::masked(QStringLiteral("tel2"), QString::fromLatin1(kPhoneMask)).label(QStringLiteral("Telefone 2")));
    addField(ui::Field::masked(QStringLiteral("tel3"), QString::fromLatin1(kPhoneMask)).label(QStringLiteral("Fax:")));
    addField(ui::Field::text(QStringLiteral("contato")).label(QStringLiteral("Contato:")).upper().maxLength(50));
    addField(ui::Field::masked(QStringLiteral("telcontato"), QString::fromLatin1(kPhoneMask))
                 .label(QStringLiteral("Tel.Contato:")));

    // The registry's generic required-field text is cleared because nameExit and checkRow give
    // their own messages for the two names.
    texts().required.clear();
    texts().saved = QStringLiteral("Alteração gravada com sucesso");
    texts().deleteQuestion.clear();  // asked in canDelete, after the check of the payables
    texts().deleted = QStringLiteral("Forncedor excluído com sucesso!");

    // Only these four boxes get a filter, so only they run an exit check; the other boxes are left
    // without one.
    binder().widget(QStringLiteral("cgc"))->installEventFilter(this);
    binder().widget(QStringLiteral("cpf"))->installEventFilter(this);
    binder().widget(QStringLiteral("fornecedor"))->installEventFilter(this);
    binder().widget(QStringLiteral("fantasia"))->installEventFilter(this);
}

bool TfrmCadastroFornecedores::eventFilter(QObject* watched, QEvent* event) {
    // The checks run only while editing and only for the leave events that LeftByUser accepts.
    // Their results are ignored here and the event always goes on to the base class at the end; a
    // check that fails takes the focus back itself.
    if (isEditing() && LeftByUser(event)) {
        if (watched == binder().widget(QStringLiteral("cgc"))) edtCnpjExit();
        else if (watched == binder().widget(QStringLiteral("cpf"))) edtCpfExit();
        else if (watched == binder().widget(QStringLiteral("fornecedor"))) edtFornecedorExit();
        else if (watched == binder().widget(QStringLiteral("fantasia"))) edtFantasiaExit();
    }
    return ui::RegistryWindow::eventFilter(watched, event);
}

namespace {

// A blank id is skipped, and so is one left as it was stored (the save keeps it as it is); a partly
// typed or wrong one is reported and gets the focus back.
bool checkId(QWidget* window, QLineEdit* edit, bool (*valid)(const QString&), const QString& message) {
    // Thanks to the short circuit, valid is called only for an id that has typed characters and
    // was edited since it was shown. It gets the box's whole text, mask punctuation included, not
    // only the typed characters.
    const QString typed = TypedCharacters(edit);
    if (typed.isEmpty() || !ui::EditedSinceShown(edit) || valid(edit->text())) return true;
    // The message comes first and the focus goes back after it, so the user lands on the wrong id
    // once the dialog closes.
    ui::Dialogs::info(message, ui::Dialogs::attention(), window);
    ui::TakeFocusBack(edit);
    return false;
}

}  // namespace

bool TfrmCadastroFornecedores::edtCnpjExit() {
    return checkId(this, qobject_cast<QLineEdit*>(binder().widget(QStringLiteral("cgc"))), &IsValidCnpj,
                   QStringLiteral("Existe um erro do CNPJ informado"));
}

bool TfrmCadastroFornecedores::edtCpfExit() {
    return checkId(this, qobject_cast<QLineEdit*>(binder().widget(QStringLiteral("cpf"))), &IsValidCpf,
                   QStringLiteral("Existe um erro do CPF informado"));
}

namespace {
// nameExit and checkRow use the same two texts, so the warning on leaving a box and the warning at
// save read the same.
const char* const kNoSupplierName = "Não posso aceitar gravar sem que haja um nome de fornecedor informado.";
const char* const kNoTradeName = "Não posso aceitar gravar sem que haja um nome de fantasia informado.";
}  // namespace

// Leaving a name box empty warns at once and holds "Salvar" back; the last name box left decides.
bool TfrmCadastroFornecedores::nameExit(const QString& column, const char* message) {
    // If the cast finds no line edit, filled stays false, so the warning shows and Save is
    // disabled.
    auto* edit = qobject_cast<QLineEdit*>(binder().widget(column));
    const bool filled = edit && !edit->text().trimmed().isEmpty();
    if (!filled) ui::Dialogs::warn(QString::fromUtf8(message), ui::Dialogs::attention(), this);
    // Save follows the last name box left. For example, leaving fornecedor empty disables Save,
    // and then leaving a filled fantasia enables it again; checkRow still stops that save.
    button(Button::Save)->setEnabled(filled);
    return filled;
}

bool TfrmCadastroFornecedores::edtFornecedorExit() { return nameExit(QStringLiteral("fornecedor"), kNoSupplierName); }

bool TfrmCadastroFornecedores::edtFantasiaExit() { return nameExit(QStringLiteral("fantasia"), kNoTradeName); }

bool TfrmCadastroFornecedores::checkRow(db::Row& values, bool isNew) {
    (void)isNew;
    // The required columns are checked in this order and the first empty one stops the save. With
    // both names blank, only the supplier-name message appears and the focus goes to fornecedor.
    const struct {
        const char* column;
        const char* message;
    } names[] = {
        {"fornecedor", kNoSupplierName},
        {"fantasia", kNoTradeName},
    };
    for (const auto& n : names) {
        // The value comes from the row about to be saved and is trimmed, so a name of spaces only
        // counts as empty.
        if (!ui::RowValue(values, QString::fromLatin1(n.column)).toString().trimmed().isEmpty()) continue;
        ui::Dialogs::warn(QString::fromUtf8(n.message), ui::Dialogs::attention(), this);
        binder().widget(QString::fromLatin1(n.column))->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroFornecedores::canDelete(const db::Row& row) {
    // The supplier's code comes from the key column of the row being deleted.
    const qint64 code = ui::RowValue(row, keyColumn()).toLongLong();
    // MayDelete gets a lambda that computes the refusal from this supplier's payables; when it
    // answers false, nothing more is asked and nothing is deleted.
    if (!MayDelete(this, [&] { return SupplierDeleteRefusal(SupplierPayables(database(), code)); })) return false;
    // The confirmation is asked here because texts().deleteQuestion was cleared in the
    // constructor, so the base class asks nothing of its own.
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer excluir esse fornecedor?"), ui::Dialogs::attention(),
                          this)) {
        // Answering no first cancels an edit in progress, then reports the abort; returning false
        // keeps the row.
        if (isEditing()) btnCancelarClick();
        ui::Dialogs::info(QStringLiteral("Operação abortada com sucesso!"), ui::Dialogs::attention(), this);
        return false;
    }
    return true;
}

void TfrmCadastroFornecedores::deleteRow(const db::Row& row) {
    // Looked at again inside the delete's transaction: a payable written meanwhile still holds the supplier.
    CheckDeletion(SupplierDeleteRefusal(SupplierPayables(database(), ui::RowValue(row, keyColumn()).toLongLong())));
    // The row is removed by the base class only after the refusal has been computed again.
    ui::RegistryWindow::deleteRow(row);
}

}  // namespace tessaly::payables
