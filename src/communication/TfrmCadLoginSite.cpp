#include "communication/TfrmCadLoginSite.h"

namespace tessaly::communication {

using ui::Field;

TfrmCadLoginSite::TfrmCadLoginSite(QWidget* parent) : RegistryWindow(parent) {
    setWindowTitle(QStringLiteral("Cadastro de Login do Site"));
    setTable(QStringLiteral("cadloginsite"), QStringLiteral("codusur"));
    setList({{"codusur", "Código"}, {"login", "Login"}, {"status", "Status"}, {"email", "e-mail"}}, {"login"},
            ui::SearchMatch::StartsWith);
    setDeleteWhen(DeleteWhen::Never);
    addField(Field::integer("codusur").label("Código:").readOnly());
    addField(Field::text("login").label("Login:").upper().maxLength(50).required());
    addField(Field::text("senha").label("Senha:").upper().password().maxLength(7).required());
    addField(Field::text("email").label("e-mail:").maxLength(100).required());
    addField(Field::radio("status", {{"Sim", "S"}, {"Não", "N"}}).label("Ativo:").initial("S"));
    texts().saved = QStringLiteral("Registro salvo com sucesso.");
    // One box missing: the login, password and e-mail boxes all turn aqua, the focus on the login.
    setMarkEveryRequired(true);
}

bool TfrmCadLoginSite::canEdit(const db::Row& row) { return row.value(QStringLiteral("codusur")).toInt() != 1; }

bool TfrmCadLoginSite::checkRow(db::Row& values, bool isNew) {
    (void)isNew;
    values[QStringLiteral("email")] = values.value(QStringLiteral("email")).toString().toLower();
    return true;
}

}  // namespace tessaly::communication
