/*
 * Builds the user registry on the generic registry window, binding each field to a column of
 * `cadusuario`, with custom read and write functions for the password and the profile. The profile
 * has two linked controls, a code edit and a combo of `cadperfil` names; changing either updates
 * the other, and signal blockers stop each update from echoing back. The password is write-only:
 * checkRow drops an empty or unchanged value and stores the hash of a new one, and stateChanged
 * makes it required only while inserting. The drop-downs read their lists again on each mouse
 * press through the event filter.
 */
#include "shell/TfrmCadastroUsuario.h"

#include "core/Password.h"
#include "shell/Login.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>

namespace tessaly::shell {

namespace {
// Shown as the placeholder of the password box while editing, and its text width sets that box's
// width.
const char* const kKeepPassword = "(mantém a senha atual)";
// A blank line with code 0 comes first (ordem 0), then the named staff by name; code 0 is also the
// field's initial value, so "no staff" stays choosable.
const char* const kStaffList =
    "select codfunc, nome from (select 0 as codfunc, '' as nome, 0 as ordem union all "
    "select codfunc, nome, 1 from cadfunc where nome <> '') funcionarios order by ordem, nome";
// The line of the profile list whose code `code` names (a whole number, as the login reads it); -1 for
// none.
int ProfileIndex(const QComboBox* profiles, const QString& code) {
    // Only plain digits up to 18 characters are compared, which keeps toLongLong in range;
    // matching is by number, so "007" finds code 7, while "", "1a" or "-3" give -1, which leaves
    // the combo with nothing chosen.
    const QString digits = code.trimmed();
    if (digits.isEmpty() || digits.size() > 18) return -1;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    for (int i = 0; i < profiles->count(); ++i)
        if (profiles->itemData(i).toLongLong() == digits.toLongLong()) return i;
    return -1;
}

}  // namespace

TfrmCadastroUsuario::TfrmCadastroUsuario(QWidget* parent) : ui::RegistryWindow(parent) {
    using ui::Field;
    setObjectName(QStringLiteral("frmCadastroUsuario"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    resize(640, 520);
    setTable(QStringLiteral("cadusuario"), QStringLiteral("codusur"));
    listQuery().where = QStringLiteral("cadusuario.login <> ''");
    setList({{QStringLiteral("cadusuario.codusur"), QStringLiteral("Código"), ui::ColumnFormat::Code,
              QStringLiteral("0000")},
             {QStringLiteral("cadusuario.login"), QStringLiteral("Login")},
             {QStringLiteral("cadusuario.perfil"), QStringLiteral("Perfil")},
             {QStringLiteral("cadusuario.status"), QStringLiteral("Ativo")},
             {QStringLiteral("cadusuario.depto"), QStringLiteral("Departamento")}},
            {QStringLiteral("cadusuario.login")});
    setSearchCaption(QStringLiteral("Digite o nome do usuário desejado:"));
    setDeleteWhen(DeleteWhen::Never);
    button(Button::Delete)->hide();
    useAccelerators();
    setEditAfterSave(true);
    texts().saved = QStringLiteral("Registro salvo com sucesso.");

    addField(Field::integer(QStringLiteral("codusur"))
                 .label(QStringLiteral("Código"))
                 .picture(QStringLiteral("0000"))
                 .readOnly());

    // Kept as a member because its font metrics size the code, login and password boxes further
    // down.
    edtLogin_ = new QLineEdit;
    addField(
        Field::text(QStringLiteral("login"), edtLogin_)
            .label(QStringLiteral("Login"))
            .upper()
            .maxLength(kLoginNameMaxLength)
            .required()
            .name(QStringLiteral("edtLogin"))
            .hint(QStringLiteral("Aqui deve-se colocar o login do usuário, é interessante colocar somente um nome.")));

    // The password is written, never read back: a stored user shows an empty box.
    edtSenha_ = new QLineEdit;
    edtSenha_->setObjectName(QStringLiteral("edtSenha"));
    edtSenha_->setEchoMode(QLineEdit::Password);
    edtSenha_->setMaxLength(kLoginPasswordMaxLength);
    // The write function blanks the box for a stored row, so the loaded hash never appears; for a
    // row not yet stored it shows the given value, such as the default password put in by
    // newRowValues.
    addField(Field::custom(
                 QStringLiteral("senha"), edtSenha_, [this]() -> QVariant { return edtSenha_->text(); },
                 [this](const QVariant& value) { edtSenha_->setText(rowStored() ? QString() : value.toString()); })
                 .label(QStringLiteral("Senha")));

    // The profile: its code typed, or its name chosen. The code is stored as typed, also one that no
    // profile has (the login then refuses that user as it refuses a wrong password).
    edtPerfil_ = new QLineEdit;
    edtPerfil_->setMaximumWidth(90);
    detailForm()->addRow(QStringLiteral("Perfil"), edtPerfil_);
    addField(Field::custom(
                 QStringLiteral("perfil"), edtPerfil_, [this]() -> QVariant { return edtPerfil_->text().trimmed(); },
                 [this](const QVariant& value) {
                     // The first value shown loads the profile list, so the combo can show the
                     // name of the stored code.
                     if (!profilesLoaded_) loadProfiles();
                     const QString code = value.isNull() ? QString() : value.toString();
                     // Without the blocker the combo's index change would write the item's code
                     // over `code`, turning a stored "07" into "7".
                     const QSignalBlocker quiet(dbPerfil_);
                     dbPerfil_->setCurrentIndex(ProfileIndex(dbPerfil_, code));
                     edtPerfil_->setText(code);
                 })
                 .label(QStringLiteral("Perfil"))
                 .upper()
                 .maxLength(50)
                 .required()
                 .name(QStringLiteral("edtPerfil"))
                 .hint(QStringLiteral("Aqui seleciona-se um perfil de usuário para o caso do sistema ter limite de "
                                      "acesso por usuário.")));
    dbPerfil_ = new QComboBox;
    dbPerfil_->setObjectName(QStringLiteral("dbPerfil"));
    detailForm()->addRow(QStringLiteral("Descrição do Perfil"), dbPerfil_);
    addDataControl(dbPerfil_);
    // Index -1 (no match, or a cleared list) leaves the edit's text as it is.
    connect(dbPerfil_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) edtPerfil_->setText(dbPerfil_->itemData(index).toString());
    });
    // textEdited fires only for the user's typing, not for setText, so this does not run again
    // when the combo writes the edit.
    connect(edtPerfil_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QSignalBlocker quiet(dbPerfil_);
        dbPerfil_->setCurrentIndex(ProfileIndex(dbPerfil_, text));
    });

    addField(Field::text(QStringLiteral("depto"))
                 .label(QStringLiteral("Departamento"))
                 .upper()
                 .maxLength(50)
                 .required()
                 .initial(QStringLiteral("PROFESSOR"))
                 .name(QStringLiteral("edtDepto"))
                 .hint(QStringLiteral("Informa-se o departamento do usuário.")));
    addField(
        Field::radio(QStringLiteral("status"),
                     {{QStringLiteral("Sim"), QStringLiteral("S")}, {QStringLiteral("Não"), QStringLiteral("N")}})
            .label(QStringLiteral("Ativo"))
            .initial(QStringLiteral("S"))
            .name(QStringLiteral("rgpAtivo"))
            .hint(QStringLiteral("Caso o usuário não deva mais ter acesso ao sistema deve-se informar que ele está "
                                 "inativo.")));
    lbFunc_ = new QComboBox;
    addField(Field::lookup(QStringLiteral("CodFunc"), QString::fromUtf8(kStaffList), lbFunc_)
                 .label(QStringLiteral("Funcionário"))
                 .initial(0)
                 .name(QStringLiteral("lbFunc")));
    // Per-user permission flags, each a check field stored as a string that starts as "N".
    const struct {
        const char* column;
        const char* caption;
    } flags[] = {
        {"RecebeTitPeloCaixa", "Recebe Titulos Pelo Caixa"},
        {"EstornaPedido", "Extorna Pedido"},
        {"ExcluiPedido", "Excluir Pedido"},
        {"CancelaSangria", "Cancela Sangria"},
        {"CancelaAbastecimento", "Cancelar Abastecimento"},
        {"fechaCaixa", "Encerrar Caixa"},
    };
    for (const auto& f : flags)
        addField(
            Field::check(QLatin1String(f.column)).label(QString::fromUtf8(f.caption)).initial(QStringLiteral("N")));

    // Short values get boxes of their size.
    const int charWidth = edtLogin_->fontMetrics().averageCharWidth();
    // Room for about eight average characters plus 16 pixels of frame, enough for the four-digit
    // code.
    binder().widget(QStringLiteral("codusur"))->setMaximumWidth(charWidth * 8 + 16);
    edtLogin_->setMaximumWidth(charWidth * (kLoginNameMaxLength + 3) + 16);
    // Wide enough to show the whole placeholder, plus 24 pixels of frame.
    edtSenha_->setMaximumWidth(edtSenha_->fontMetrics().horizontalAdvance(QString::fromUtf8(kKeepPassword)) + 24);

    // Opening a drop-down reads its list again: profiles and staff added meanwhile appear.
    dbPerfil_->installEventFilter(this);
    lbFunc_->installEventFilter(this);

    // A missing staff record can be made without leaving the window.
    detailPage()->setToolTip(QStringLiteral("Clique com o botão direito do mouse e selecione a opção desejada"));
    detailPage()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's only item is disabled when the action `CadFuncionario` is not enabled.
    connect(detailPage(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* staff = menu.addAction(QStringLiteral("Cadastro de Funcionários"));
        staff->setEnabled(ui::ActionRegistry::isEnabled(QStringLiteral("CadFuncionario")));
        if (menu.exec(detailPage()->mapToGlobal(pos)) == staff) openStaffRegistry();
    });
}

TfrmCadastroUsuario::~TfrmCadastroUsuario() = default;

void TfrmCadastroUsuario::openStaffRegistry() {
    ui::ActionRegistry::trigger(QStringLiteral("CadFuncionario"), this);
    try {
        // Read again after trigger returns, so a staff record made there can be chosen in the
        // lookup.
        binder().refreshLookups();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmCadastroUsuario::loadProfiles() {
    // Set before the query so a failed read does not make every later value shown try again; on
    // failure the list stays empty and nothing is chosen.
    profilesLoaded_ = true;
    // Taken before clear so the profile of the typed code is chosen again in the new list.
    const QString code = edtPerfil_->text();
    const QSignalBlocker quiet(dbPerfil_);
    dbPerfil_->clear();
    try {
        QSqlQuery q = database().exec(QStringLiteral("select codperfil, perfil from cadperfil order by perfil"));
        while (q.next()) dbPerfil_->addItem(q.value(1).toString(), q.value(0));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    dbPerfil_->setCurrentIndex(ProfileIndex(dbPerfil_, code));
}

// A new row starts with the default password, which the password setter shows because the row is
// not yet stored.
void TfrmCadastroUsuario::newRowValues(db::Row& values) { values.insert(QStringLiteral("senha"), DefaultPassword()); }

bool TfrmCadastroUsuario::canEdit(const db::Row& row) {
    // Code 1 is refused with a message, and the Edit button is disabled as well, not just this one
    // attempt.
    if (row.value(QStringLiteral("codusur")).toInt() == 1) {
        ui::Dialogs::info(QStringLiteral("Não é possível alterar o usuário ADMIN."), QStringLiteral("Atenção!"), this);
        button(Button::Edit)->setEnabled(false);
        return false;
    }
    return true;
}

bool TfrmCadastroUsuario::checkRow(db::Row& values, bool isNew) {
    // take removes the password from the values to save, so the column is left as stored unless a
    // hash is put back below.
    const QString password = values.take(QStringLiteral("senha")).toString();
    // The box shows nothing of a stored password; reading back the untouched box can give the stored
    // value itself, which is kept as it is.
    const bool untouched = !isNew && password == currentRow().value(QStringLiteral("senha")).toString();
    // Example: editing a user with the box left empty saves no `senha`, so the stored hash stays;
    // an empty box on a new user returns false and saves nothing.
    if (password.trimmed().isEmpty() || untouched) {
        // A stored user keeps the password; a new one must have one (the required check asks).
        if (isNew) return false;
    } else {
        const QString hash = HashUserPassword(password);
        // An empty hash counts as a failure: the error is shown and the row is not saved.
        if (hash.isEmpty()) {
            ui::Dialogs::error(QStringLiteral("Não foi possível gravar a senha."), ui::Dialogs::attention(), this);
            return false;
        }
        values.insert(QStringLiteral("senha"), hash);
    }
    // The user's cash desk is not shown here: a new user, or one stored without it, gets desk 1.
    if (isNew || currentRow().value(QStringLiteral("codcaixa")).isNull()) values.insert(QStringLiteral("codcaixa"), 1);
    return true;
}

void TfrmCadastroUsuario::stateChanged() {
    // A new user must have a password; a stored one keeps it when the box stays empty.
    if (ui::Field* senha = binder().find(QStringLiteral("senha"))) senha->definition().required = state() == State::Inserting;
    if (edtSenha_)
        edtSenha_->setPlaceholderText(state() == State::Editing ? QString::fromUtf8(kKeepPassword) : QString());
}

bool TfrmCadastroUsuario::eventFilter(QObject* watched, QEvent* event) {
    // Runs on the press, before the combo opens its list, so the list shown is the one just read.
    if ((watched == dbPerfil_ || watched == lbFunc_) && event->type() == QEvent::MouseButtonPress) {
        if (watched == dbPerfil_) loadProfiles();
        try {
            binder().refreshLookups();
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    }
    // The press is handed on to the base filter, so the combo still opens as usual.
    return ui::RegistryWindow::eventFilter(watched, event);
}

}  // namespace tessaly::shell
