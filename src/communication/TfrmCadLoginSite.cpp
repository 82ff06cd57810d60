#include "communication/TfrmCadLoginSite.h"

#include "core/Text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace tessaly::communication {

using ui::Field;

TfrmCadLoginSite::TfrmCadLoginSite(QWidget* parent) : RegistryWindow(parent) {
    setWindowTitle(QStringLiteral("Cadastro de Login do Site"));
    setTable(QStringLiteral("cadloginsite"), QStringLiteral("codusur"));
    setList({{"codusur", "Código"}, {"login", "Login"}, {"status", "Status"}, {"email", "e-mail"}}, {"login"},
            ui::SearchMatch::StartsWith);
    // Nothing is listed before the first letter is typed (an emptied box then lists every login).
    listQuery().build = [this](const QString& text) {
        QString sql = QStringLiteral("select codusur, login, status, email from cadloginsite where login like :login");
        if (!searched_) sql += QStringLiteral(" and 1 = 0");
        return std::make_pair(sql + QStringLiteral(" order by login"),
                              db::Params{{QStringLiteral("login"), LikeLiteral(text) + QLatin1Char('%')}});
    };
    connect(searchEdit(), &QLineEdit::textEdited, this, [this] { searched_ = true; });
    setDeleteWhen(DeleteWhen::Never);
    setStartOnDetails(true);
    addField(Field::integer("codusur").label("Código:").readOnly());
    addField(Field::text("login").label("Login:").upper().maxLength(50).required());
    addField(Field::text("senha").label("Senha:").upper().password().maxLength(7).required());
    addField(Field::text("email").label("e-mail:").maxLength(100).required());
    addField(Field::radio("status", {{"Sim", "S"}, {"Não", "N"}}).label("Ativo:").initial("S"));
    texts().saved = QStringLiteral("Registro salvo com sucesso.");
    // One box missing: the login, password and e-mail boxes all turn aqua, the focus on the login.
    setMarkEveryRequired(true);

    // "Novo", "Alterar", "Cancelar", "Salvar", "Sair".
    button(Button::New)->setText(QStringLiteral("Novo"));
    button(Button::Edit)->setText(QStringLiteral("Alterar"));
    button(Button::Save)->setText(QStringLiteral("Salvar"));
    button(Button::Cancel)->setText(QStringLiteral("Cancelar"));
    button(Button::Exit)->setText(QStringLiteral("Sair"));
    button(Button::Delete)->hide();
    buttonBar()->removeWidget(button(Button::Cancel));
    buttonBar()->insertWidget(buttonBar()->indexOf(button(Button::Save)), button(Button::Cancel));
    tabs()->tabBar()->moveTab(tabs()->indexOf(detailPage()), 0);  // "Detalhes", then "Listagem"
}

void TfrmCadLoginSite::showEvent(QShowEvent* event) {
    RegistryWindow::showEvent(event);
    if (opened_) return;
    opened_ = true;
    // Ready for a new login: empty inputs with their initial values, every button enabled.
    if (!isEditing() && !hasRow()) {
        opening_ = true;
        binder().loadNew();
        setState(State::Browsing);
        // The login box takes the focus once the window is up and active.
        QTimer::singleShot(0, this, [this] {
            if (QWidget* login = binder().widget(QStringLiteral("login")); opening_ && login) login->setFocus();
        });
    }
}

void TfrmCadLoginSite::endOpening() {
    if (!opening_) return;
    opening_ = false;
    setState(state());
}

// The opening state ends with "Novo" or "Alterar" (editing), with "Cancelar" (the empty detail) and
// with a row shown (after "Salvar", or chosen from the list); a refused "Salvar" keeps it.
void TfrmCadLoginSite::stateChanged() {
    if (!opening_) return;
    if (isEditing()) {
        opening_ = false;
        return;
    }
    for (Button b : {Button::New, Button::Edit, Button::Save, Button::Cancel, Button::Exit}) button(b)->setEnabled(true);
    binder().setEditable(true);
}

void TfrmCadLoginSite::rowShown(const db::Row& row) {
    (void)row;
    endOpening();  // a stored login is never changed by typing alone
}

// "Alterar" needs a login chosen from the list; the login of code 1 stays as it is.
bool TfrmCadLoginSite::canEdit(const db::Row& row) {
    return rowStored() && row.value(QStringLiteral("codusur")).toInt() != 1;
}

// An e-mail is stored in lower case as it is typed; a stored one nobody retyped stays as it was.
bool TfrmCadLoginSite::checkRow(db::Row& values, bool isNew) {
    (void)isNew;
    const QString email = QStringLiteral("email");
    if (binder().changed(values, email)) values.insert(email, values.value(email).toString().toLower());
    return true;
}

}  // namespace tessaly::communication
