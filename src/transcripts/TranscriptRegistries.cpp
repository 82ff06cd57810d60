/*
 * Two registry windows built on ui::RegistryWindow, one for schools (cadcolegio) and one for
 * transcript disciplines (caddisciplinahistorico), both registered by class name with the action
 * registry. Deleting in either window goes through a refusal text made by counting uses of the
 * code in other tables: canDelete asks first, and deleteRow locks the row, counts again and only
 * then calls the base delete. The school window also watches its CNPJ box: leaving the box checks
 * the digits and whether another school has the number, and enables or disables "Salvar". checkRow
 * repeats the uniqueness check at save time and stamps new rows with the date and the user.
 */
#include "transcripts/TranscriptRegistries.h"

#include "core/Clock.h"
#include "core/TaxId.h"
#include "db/Database.h"
#include "ui/ActionRegistry.h"
#include "ui/DeleteGuard.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace tessaly::transcripts {

namespace {

// Mask shared by the three phone boxes (tel1, tel2 and fax).
const char* const kPhoneMask = "!\\(99\\)0000-0000;1;_";

// Where a code is used: the statement counting its uses and the words naming them.
struct Use {
    const char* countSql;
    const char* what;
};

// Runs each count statement with the code bound to :c and keeps the words of every use whose count
// is above zero, in the order given. An empty result means nothing uses the code. Otherwise the
// text reads, for example, "Este colégio não pode ser excluído, pois está sendo usado em:
// dependências, cadastro de alunos." Errors from db.scalar are not caught here.
QString Refusal(db::Database& db, qint64 code, const QString& subject, std::initializer_list<Use> uses) {
    QStringList found;
    for (const Use& u : uses)
        if (db.scalar(QString::fromLatin1(u.countSql), {{"c", code}}).toLongLong() > 0) found << QString::fromUtf8(u.what);
    if (found.isEmpty()) return {};
    return subject + QStringLiteral(" não pode ser excluído, pois está sendo usado em: ") + found.join(QStringLiteral(", ")) +
           QStringLiteral(".");
}

// The school window passes true and the discipline window passes false. Exit reads "Sair [ESC]"
// either way.
void SetCommandCaptions(ui::RegistryWindow& w, bool withKeys) {
    using B = ui::RegistryWindow::Button;
    const struct {
        B which;
        const char* plain;
        const char* keyed;
    } captions[] = {
        {B::New, "Novo", "Novo [F1]"},         {B::Edit, "Editar", "Editar [F2]"},
        {B::Save, "Salvar", "Salvar [F5]"},    {B::Cancel, "Cancelar", "Cancelar [F6]"},
        {B::Delete, "Excluir", "Excluir [F8]"}, {B::Exit, "Sair [ESC]", "Sair [ESC]"},
    };
    for (const auto& c : captions) w.button(c.which)->setText(QString::fromLatin1(withKeys ? c.keyed : c.plain));
}

}  // namespace

// Four tables are checked, and their words appear in the message in this order.
QString SchoolDeleteRefusal(db::Database& db, qint64 codcolegio) {
    return Refusal(db, codcolegio, QStringLiteral("Este colégio"),
                   {{"select count(*) from cadhistorico where codcolegio = :c", "linhas de histórico escolar"},
                    {"select count(*) from caddependencia where codcolegio = :c", "dependências"},
                    {"select count(*) from cadparametos where codcolegio = :c", "parâmetros do sistema"},
                    {"select count(*) from cadcliente where codcolegio = :c", "cadastro de alunos"}});
}

// Three tables are checked: transcript lines, owed disciplines and the disciplines of the classes.
QString TranscriptDisciplineDeleteRefusal(db::Database& db, qint64 coddisciplinah) {
    return Refusal(db, coddisciplinah, QStringLiteral("Esta disciplina"),
                   {{"select count(*) from cadhistorico where coddisciplinah = :c", "linhas de histórico escolar"},
                    {"select count(*) from caddependencia where coddisciplinah = :c", "dependências"},
                    {"select count(*) from caddisciplina where coddisciplinah = :c", "disciplinas das turmas"}});
}

// ---------------------------------------------------------------------------------------------
TfrmCadastroColegio::TfrmCadastroColegio(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroColegio"));
    setWindowTitle(QStringLiteral("Cadastro de Colégios"));
    setTable(QStringLiteral("cadcolegio"), QStringLiteral("codcolegio"));
    resize(900, 600);
    SetCommandCaptions(*this, true);
    // The list shows code and name, and the search matches the start of the school name.
    setList({{"codcolegio", QStringLiteral("Código")}, {"colegio", QStringLiteral("Colégio")}}, {QStringLiteral("colegio")},
            ui::SearchMatch::StartsWith);
    listQuery().orderBy = QStringLiteral("colegio, codcolegio");
    // The list stays empty until something is typed in the search box.
    listQuery().build = [definition = listQuery()](const QString& text) {
        // The lambda captures a copy of the list query as it is at this point, so later changes to
        // listQuery() do not reach it. An empty search text turns the where clause into "1 = 0",
        // which returns no rows.
        ui::ListQuery typed = definition;
        if (text.isEmpty()) typed.where = QStringLiteral("1 = 0");
        return typed.statement(text);
    };
    setStartOnDetails(true);
    // F8 deletes the school shown, without a question.
    setDeleteWhen(DeleteWhen::RowShown);
    texts().deleteQuestion.clear();
    texts().required.clear();

    // Adds an upper-cased text field with the given maximum length.
    const auto upper = [this](const char* column, const char* caption, int length) {
        addField(ui::Field::text(QString::fromLatin1(column)).label(QString::fromUtf8(caption)).upper().maxLength(length));
    };
    addField(ui::Field::integer(QStringLiteral("codcolegio")).label(QStringLiteral("Código")).readOnly());
    addField(ui::Field::masked(QStringLiteral("cnpj"), QStringLiteral("99.999.999/9999-99;1;_"))
                 .label(QStringLiteral("CNPJ"))
                 .name(QStringLiteral("edtCnpj")));
    upper("colegio", "Colégio", 80);
    upper("endereco", "Endereco", 80);
    upper("complemento", "Complemento", 80);
    upper("bairro", "Bairro", 40);
    upper("cidade", "Cidade", 30);
    upper("uf", "UF", 2);
    addField(ui::Field::masked(QStringLiteral("cep"), QStringLiteral("99.999-999;1;_")).label(QStringLiteral("CEP")));
    addField(ui::Field::masked(QStringLiteral("tel1"), QString::fromLatin1(kPhoneMask)).label(QStringLiteral("Tel 2")));
    addField(ui::Field::masked(QStringLiteral("tel2"), QString::fromLatin1(kPhoneMask)).label(QStringLiteral("Tel. 2")));
    addField(ui::Field::masked(QStringLiteral("fax"), QString::fromLatin1(kPhoneMask)).label(QStringLiteral("Fax")));
    upper("secretario", "Secretário", 80);
    upper("diretor", "Diretor", 80);
    upper("email", "E-mail", 50);
    addField(ui::Field::date(QStringLiteral("dtcadastro")).label(QStringLiteral("Dt. Cadastro:")).readOnly());
    addField(ui::Field::text(QStringLiteral("usuario")).label(QStringLiteral("Usuário:")).readOnly());

    // Lets eventFilter see the CNPJ box's events. It must come after the addField calls, because
    // the box only exists once its field has been added.
    binder().widget(QStringLiteral("cnpj"))->installEventFilter(this);
}

// Fills the creation stamps. As the code here shows, it is called from checkRow only for new rows.
void TfrmCadastroColegio::newRowValues(db::Row& values) {
    values.insert(QStringLiteral("dtcadastro"), Clock::today());
    values.insert(QStringLiteral("usuario"), ui::Session::CurrentLogin());
    values.insert(QStringLiteral("codusuario"), ui::Session::CurrentUserCode().toInt());
}

bool TfrmCadastroColegio::eventFilter(QObject* watched, QEvent* event) {
    // The check runs only while editing and only when the user leaves the box, and its result is
    // ignored. The event is always passed on to the base filter.
    if (isEditing() && ui::LeftByUser(event) && watched == binder().widget(QStringLiteral("cnpj"))) edtCnpjExit();
    return ui::RegistryWindow::eventFilter(watched, event);
}

namespace {
const char* const kWrongCnpj = "Esse CNPJ está incorreto, por favor, verifique os números digitados.";
const char* const kCnpjTaken = "Este CNPJ informado já existe em outro cadastro de colégio existente.";

// The text as stored: nothing when only the mask's punctuation is there.
QString StoredCnpj(const QLineEdit* edit) {
    // A box holding only the mask, such as "__.___.___/____-__", gives an empty string. A box with
    // any digit is returned as typed, punctuation included, so it is stored and compared in that
    // form.
    const QString text = edit->text();
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits.isEmpty() ? QString() : text;
}
}  // namespace

// An empty CNPJ is never taken. `self` leaves the school's own row out of the count.
bool TfrmCadastroColegio::cnpjTaken(const QString& cnpj, qint64 self) {
    if (cnpj.isEmpty()) return false;
    return database()
               .scalar("select count(*) from cadcolegio where cnpj = :cnpj and codcolegio <> :self",
                       {{"cnpj", cnpj}, {"self", self}})
               .toLongLong() > 0;
}

bool TfrmCadastroColegio::edtCnpjExit() {
    const auto* edit = qobject_cast<QLineEdit*>(binder().widget(QStringLiteral("cnpj")));
    const QString cnpj = StoredCnpj(edit);
    // Nothing typed, or the CNPJ as it was stored left alone (or typed back), which the save keeps as it
    // is: nothing is checked and "Salvar" is offered.
    if (cnpj.isEmpty() || (state() == State::Editing && !ui::EditedSinceShown(edit))) {
        button(Button::Save)->setEnabled(true);
        return true;
    }
    // `ok` records wrong check digits, but the uniqueness check still runs. Save is enabled or
    // disabled from `taken` alone, so wrong digits only warn.
    bool ok = true;
    if (!IsValidCnpj(cnpj)) {
        ui::Dialogs::warn(QString::fromUtf8(kWrongCnpj), ui::Dialogs::attention(), this);
        ok = false;
    }
    bool taken = false;
    try {
        // The current key is used only when editing an existing school. Otherwise 0 is passed, and
        // every school counts.
        taken = cnpjTaken(cnpj, state() == State::Editing ? currentKey().toLongLong() : 0);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // On a database error the Save button is left as it was.
        return false;
    }
    if (taken) ui::Dialogs::warn(QString::fromUtf8(kCnpjTaken), ui::Dialogs::attention(), this);
    button(Button::Save)->setEnabled(!taken);
    return ok && !taken;
}

bool TfrmCadastroColegio::checkRow(db::Row& values, bool isNew) {
    // A CNPJ typed is looked at again at every save: F5 and a save reached any other way pass here
    // too. One left as stored is kept as it is ('', 'ISENTO', a number another school has as well).
    if (!isNew && !binder().changed(values, QStringLiteral("cnpj"))) return true;
    // Only uniqueness is checked here, not the check digits, and database errors are not caught.
    auto* box = qobject_cast<QLineEdit*>(binder().widget(QStringLiteral("cnpj")));
    const QString cnpj = StoredCnpj(box);
    // An empty CNPJ passes, because cnpjTaken returns false for it.
    if (cnpjTaken(cnpj, isNew ? 0 : currentKey().toLongLong())) {
        ui::Dialogs::warn(QString::fromUtf8(kCnpjTaken), ui::Dialogs::attention(), this);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A new school without one, or one emptied, has none.
    if (cnpj.isEmpty()) values.insert(QStringLiteral("cnpj"), QVariant());
    // The stamps are shown read-only, so the binder leaves them out of the row it saves.
    if (isNew) newRowValues(values);
    return true;
}

bool TfrmCadastroColegio::canDelete(const db::Row& row) {
    const qint64 code = ui::RowValue(row, keyColumn()).toLongLong();
    // canDelete answers through ui::MayDelete with the refusal text, and deleteRow repeats the
    // count after locking the row.
    return ui::MayDelete(this, [&] { return SchoolDeleteRefusal(database(), code); });
}

void TfrmCadastroColegio::deleteRow(const db::Row& row) {
    // "for update" locks the school row before the uses are counted again. The order is lock,
    // recount, base delete, so a use added after canDelete is still counted. The selected rows are
    // not read.
    database().exec("select codcolegio from cadcolegio where codcolegio = :c for update",
                    {{"c", ui::RowValue(row, keyColumn())}});
    ui::CheckDeletion(SchoolDeleteRefusal(database(), ui::RowValue(row, keyColumn()).toLongLong()));
    ui::RegistryWindow::deleteRow(row);
}

// ---------------------------------------------------------------------------------------------
TfrmCadDisciplinasHistorico::TfrmCadDisciplinasHistorico(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadDisciplinasHistorico"));
    setWindowTitle(QStringLiteral("Cadastro das Disciplinas para o Histórico"));
    setTable(QStringLiteral("caddisciplinahistorico"), QStringLiteral("coddisciplinah"));
    resize(760, 520);
    // Captions here carry no function keys.
    SetCommandCaptions(*this, false);
    setList({{"coddisciplinah", QStringLiteral("CÓDIGO")}, {"disciplinah", QStringLiteral("DISCIPLINA")}},
            {QStringLiteral("disciplinah")}, ui::SearchMatch::StartsWith);
    listQuery().orderBy = QStringLiteral("disciplinah, coddisciplinah");
    setDeleteWhen(DeleteWhen::RowShown);
    texts().deleteQuestion.clear();
    texts().required.clear();

    addField(ui::Field::integer(QStringLiteral("coddisciplinah")).label(QStringLiteral("CÓDIGO")).readOnly());
    addField(ui::Field::text(QStringLiteral("disciplinah")).label(QStringLiteral("DISCIPLINA")).upper().maxLength(30));
    QList<ui::Choice> groups;
    // Each group's value equals its caption. These are the strings GroupAbbreviation maps to NC
    // and PD; any other value prints as PR. The first group is the initial choice.
    for (const char* g : {"Base Nacional Comum", "Parte Diversificada", "Profissionalizante"})
        groups.append({QString::fromLatin1(g), QString::fromLatin1(g)});
    addField(ui::Field::radio(QStringLiteral("tipo"), groups).label(QStringLiteral("Tipo:")).initial(groups.first().value));
    // `ordem` orders columns within a group when the transcript columns are sorted.
    addField(ui::Field::integer(QStringLiteral("ordem")).label(QStringLiteral("ORDEM")));
}

bool TfrmCadDisciplinasHistorico::canDelete(const db::Row& row) {
    const qint64 code = ui::RowValue(row, keyColumn()).toLongLong();
    return ui::MayDelete(this, [&] { return TranscriptDisciplineDeleteRefusal(database(), code); });
}

void TfrmCadDisciplinasHistorico::deleteRow(const db::Row& row) {
    // Same pattern as the school delete: lock, recount, then the base delete.
    database().exec("select coddisciplinah from caddisciplinahistorico where coddisciplinah = :c for update",
                    {{"c", ui::RowValue(row, keyColumn())}});
    ui::CheckDeletion(TranscriptDisciplineDeleteRefusal(database(), ui::RowValue(row, keyColumn()).toLongLong()));
    ui::RegistryWindow::deleteRow(row);
}

// Each window is registered under its class name, with a factory that gives the owner as the
// parent.
void RegisterTranscriptRegistries() {
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroColegio"),
                                       [](QWidget* owner) { return new TfrmCadastroColegio(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCadDisciplinasHistorico"),
                                       [](QWidget* owner) { return new TfrmCadDisciplinasHistorico(owner); });
}

}  // namespace tessaly::transcripts
