/*
 * Tests the profile and user registry windows, the login dialog and the action registry against
 * the fixture's database. makeProfile and makeUser create rows through the windows themselves, so
 * those rows go through the same save path as typed input. The tests check that the rights list
 * matches cadperfil's columns and the actions' rights, and that new users get defaults and a
 * hashed password. They also cover refused saves, profile codes no profile has, the locked
 * administrator, the bound list filter, and a first login that forces a new password and limits
 * the enabled actions.
 */
#include "SettingsFixture.h"

#include "core/Password.h"
#include "shell/Login.h"
#include "shell/ProfileRights.h"
#include "shell/SettingsWindows.h"
#include "shell/TLogin.h"
#include "shell/TfrmCadPerfil.h"
#include "shell/TfrmCadastroUsuario.h"
#include "ui/ActionRegistry.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "support/ModalKeys.h"
#include "support/Typing.h"

using namespace tessaly;
using shell::TfrmCadastroUsuario;
using shell::TfrmCadPerfil;
using test::SettingsFixture;

namespace {

using test::Retype;

// A profile made in the profiles window with the given rights checked.
int makeProfile(const QString& name, const QStringList& rights) {
    // Each right is clicked through its check box, found by column name. Because the save is
    // checked with EXPECT, a failure still returns whatever key the window holds.
    TfrmCadPerfil w;
    w.start();
    w.btnNovoClick();
    Retype(qobject_cast<QLineEdit*>(w.binder().widget("perfil")), name);
    for (const QString& r : rights) w.rightBox(r)->click();
    EXPECT_TRUE(w.btnSalvarClick());
    return w.currentKey().toInt();
}

// A user made in the users window, with the new-user defaults.
int makeUser(const QString& login, int profile) {
    // keyClicks types the login and profile code as keys, so the window's input handling applies
    // (the login is uppercased).
    TfrmCadastroUsuario w;
    w.start();
    w.btnNovoClick();
    QTest::keyClicks(w.edtLogin(), login);
    QTest::keyClicks(w.edtPerfil(), QString::number(profile));
    EXPECT_TRUE(w.btnSalvarClick());
    return w.currentKey().toInt();
}

}  // namespace

using UsersAndProfiles = SettingsFixture;

TEST_F(UsersAndProfiles, TheProfileWindowShowsEveryRightOfTheRegistry) {
    TfrmCadPerfil w;
    w.start();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Cadastro de Perfis"));
    ASSERT_EQ(w.rightsTabs()->count(), 4);
    EXPECT_EQ(w.rightsTabs()->tabText(1), QString::fromUtf8("Operações"));
    // The registry lists 90 rights.
    EXPECT_EQ(shell::ProfileRights().size(), 90);

    QSet<QString> columns;
    // Column names are lowercased on both sides because the rights use mixed case, such as
    // AlteraJuros.
    for (const auto& r : db().rows("select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA = database() "
                                   "and TABLE_NAME = 'cadperfil'"))
        columns.insert(r.value("COLUMN_NAME").toString().toLower());
    QSet<QString> shown;
    for (const shell::ProfileRight& r : shell::ProfileRights()) {
        // Each right must name a real column, appear once, and have a check box captioned with the
        // right's caption.
        EXPECT_TRUE(columns.contains(r.column.toLower())) << r.column.toStdString();
        EXPECT_FALSE(shown.contains(r.column.toLower())) << r.column.toStdString();
        shown.insert(r.column.toLower());
        ASSERT_NE(w.rightBox(r.column), nullptr);
        EXPECT_EQ(w.rightBox(r.column)->text(), r.caption);
    }
    // Every right an action reads has its check box, but for the two the window never showed.
    for (const ui::ActionDef& a : ui::ActionRegistry::actions()) {
        const QString c = a.rightsColumn.toLower();
        if (c.isEmpty() || c == "anhistcli" || c == "cadcurso") continue;
        EXPECT_TRUE(shown.contains(c)) << a.name.toStdString();
    }
    // The rights the login takes into the session are there too.
    for (const char* c : {"deletadisciplina", "alteranotas", "alterajuros"})
        EXPECT_TRUE(shown.contains(QLatin1String(c))) << c;
}

TEST_F(UsersAndProfiles, ANewProfileStoresItsNameAndItsChecks) {
    TfrmCadPerfil w;
    w.start();
    w.btnNovoClick();
    EXPECT_EQ(w.namePanelTitle()->text(), QString::fromUtf8("Inclusão de Perfil"));
    EXPECT_TRUE(w.rightBox("cadclient")->isEnabled());
    // A blank profile name is refused with the missing-fields message.
    EXPECT_FALSE(w.btnSalvarClick());  // the name is required
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Existem campos que faltam ser preenchidos, por favor, verique"));
    QTest::keyClicks(qobject_cast<QLineEdit*>(w.binder().widget("perfil")), "secretaria");
    w.rightBox("cadclient")->click();
    w.rightBox("AlteraJuros")->click();
    ASSERT_TRUE(w.btnSalvarClick());
    auto row = db().first("select * from cadperfil where codperfil = :c", {{"c", w.currentKey()}});
    ASSERT_TRUE(row);
    // The name is stored uppercased. Checked boxes store "S" and unchecked ones "N".
    EXPECT_EQ(row->value("perfil").toString(), "SECRETARIA");
    EXPECT_EQ(row->value("cadclient").toString(), "S");
    EXPECT_EQ(row->value("AlteraJuros").toString(), "S");
    EXPECT_EQ(row->value("cadusuario").toString(), "N");
    // After saving, the check boxes are disabled until editing starts again.
    EXPECT_FALSE(w.rightBox("cadclient")->isEnabled());

    // Editing changes the rights of that row only.
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Edit)->isEnabled());  // until a profile is chosen again
    ASSERT_TRUE(w.loadRow(w.currentKey()));
    w.btnAlterarClick();
    EXPECT_EQ(w.namePanelTitle()->text(), QString::fromUtf8("Alteração de Perfil"));
    w.rightBox("cadclient")->click();
    w.rightBox("rellivros")->click();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(db().scalar("select cadclient from cadperfil where perfil = 'SECRETARIA'").toString(), "N");
    EXPECT_EQ(db().scalar("select rellivros from cadperfil where perfil = 'SECRETARIA'").toString(), "S");
    // Editing the new profile leaves profile 1's rights as they were.
    EXPECT_EQ(db().scalar("select cadclient from cadperfil where codperfil = 1").toString(), "S");
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Delete)->isVisible());
}

TEST_F(UsersAndProfiles, ANewUserGetsTheDefaultsAndOnlyAHashOfTheDefaultPassword) {
    const int profile = makeProfile("PROFESSORES", {});
    TfrmCadastroUsuario w;
    w.start();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Cadastro de Usuários"));
    w.btnNovoClick();
    // A new user starts with department PROFESSOR, the default password masked in edtSenha, and
    // the first status button checked.
    EXPECT_EQ(qobject_cast<QLineEdit*>(w.binder().widget("depto"))->text(), "PROFESSOR");
    EXPECT_EQ(w.edtSenha()->text(), shell::DefaultPassword());
    EXPECT_EQ(w.edtSenha()->echoMode(), QLineEdit::Password);
    const auto status = w.binder().widget("status")->findChildren<QRadioButton*>();
    ASSERT_EQ(status.size(), 2);
    EXPECT_TRUE(status[0]->isChecked());

    QTest::keyClicks(w.edtLogin(), "maria");
    EXPECT_EQ(w.edtLogin()->text(), "MARIA");
    QTest::keyClicks(w.edtPerfil(), QString::number(profile));
    // Typing a profile code selects that profile's name in the combo.
    EXPECT_EQ(w.dbPerfil()->currentText(), "PROFESSORES");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Registro salvo com sucesso."));
    // Unlike the other registries, "Salvar" here leaves "Editar" enabled; captions take Alt.
    using B = ui::RegistryWindow::Button;
    EXPECT_TRUE(w.button(B::Edit)->isEnabled());
    EXPECT_EQ(w.button(B::New)->text(), "&Novo [F1]");
    EXPECT_EQ(w.button(B::Edit)->text(), "&Editar [F2]");
    EXPECT_EQ(w.button(B::Save)->text(), "&Salvar [F5]");
    EXPECT_EQ(w.button(B::Cancel)->text(), "&Cancelar [F6]");

    auto row = db().first("select * from cadusuario where login = 'MARIA'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("perfil").toString(), QString::number(profile));
    EXPECT_EQ(row->value("status").toString(), "S");
    EXPECT_EQ(row->value("depto").toString(), "PROFESSOR");
    EXPECT_EQ(row->value("codcaixa").toInt(), 1);
    // Only a hash is stored, and it verifies against the default password.
    const QString stored = row->value("senha").toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, shell::DefaultPassword()));
    // The stored password is never shown again.
    EXPECT_TRUE(w.edtSenha()->text().isEmpty());

    // Editing without typing a password keeps it; typing one replaces it.
    db().exec("update cadusuario set codcaixa = null where login = 'MARIA'");
    w.loadRow(row->value("codusur"));
    w.btnAlterarClick();
    Retype(qobject_cast<QLineEdit*>(w.binder().widget("depto")), "SECRETARIA");
    ASSERT_TRUE(w.btnSalvarClick());
    row = db().first("select * from cadusuario where login = 'MARIA'");
    // With the password box left empty, the stored hash is kept unchanged.
    EXPECT_EQ(row->value("senha").toString(), stored);
    EXPECT_EQ(row->value("depto").toString(), "SECRETARIA");
    EXPECT_EQ(row->value("codcaixa").toInt(), 1);  // an empty cash desk is written back as 1
    w.btnAlterarClick();
    QTest::keyClicks(w.edtSenha(), "abc12");
    ASSERT_TRUE(w.btnSalvarClick());
    const QString changed = db().scalar("select senha from cadusuario where login = 'MARIA'").toString();
    // A typed password replaces the hash, and the plain text does not appear in the stored value.
    EXPECT_TRUE(VerifyPassword(changed, "abc12"));
    EXPECT_FALSE(changed.contains("abc12"));
}

TEST_F(UsersAndProfiles, MissingFieldsAreMarkedAndNothingIsWritten) {
    TfrmCadastroUsuario w;
    w.start();
    w.btnNovoClick();
    // The department and password are cleared and the login is never typed, so three required
    // fields are empty.
    Retype(qobject_cast<QLineEdit*>(w.binder().widget("depto")), "");
    Retype(w.edtSenha(), "");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Existem campos que faltam ser preenchidos, por favor, verique"));
    // Empty required fields are marked by their base colour.
    EXPECT_EQ(w.edtLogin()->palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_EQ(w.edtSenha()->palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_TRUE(w.isEditing());
    // The table still holds a single row, so the refused save inserted nothing.
    EXPECT_EQ(count("cadusuario"), 1);
}

// A profile code that no profile has is stored as typed, by keys alone; that user's login is then refused
// as a wrong password is, also when the server would read the code as another profile's number.
TEST_F(UsersAndProfiles, AProfileCodeNoProfileHasIsStoredAsTypedAndItsLoginRefused) {
    using test::PressKey;
    using test::TypeKeys;
    const struct {
        const char* login;
        const char* code;
    } cases[] = {{"PEDRO", "77"}, {"PAULO", "1X"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        {
            TfrmCadastroUsuario w;
            w.show();
            // F1 starts a new record with focus in the login box; Return moves on to the password,
            // then to the profile code.
            PressKey(&w, Qt::Key_F1);
            ASSERT_EQ(w.focusWidget(), w.edtLogin());
            TypeKeys(&w, QString::fromLatin1(c.login));
            PressKey(&w, Qt::Key_Return);
            ASSERT_EQ(w.focusWidget(), w.edtSenha());  // the default password, kept
            PressKey(&w, Qt::Key_Return);
            ASSERT_EQ(w.focusWidget(), w.edtPerfil());
            // The code is typed in lowercase and stored as typed in uppercase. The combo finds no
            // matching profile, so its index stays -1.
            TypeKeys(&w, QString::fromLatin1(c.code).toLower());
            EXPECT_EQ(w.dbPerfil()->currentIndex(), -1);
            PressKey(&w, Qt::Key_F5);
            EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Registro salvo com sucesso."));
            EXPECT_FALSE(w.isEditing());
            const QVariant code = db().scalar("select codusur from cadusuario where login = :l", {{"l", c.login}});
            EXPECT_EQ(db().scalar("select perfil from cadusuario where codusur = :c", {{"c", code}}).toString(),
                      QString::fromLatin1(c.code));
            ASSERT_TRUE(w.loadRow(code));
            EXPECT_EQ(w.edtPerfil()->text(), QString::fromLatin1(c.code));
            EXPECT_EQ(w.dbPerfil()->currentIndex(), -1);
        }
        dialogs.clear();
        shell::TLogin login(db());
        login.show();
        QTest::keyClicks(login.ValorNome(), QString::fromLatin1(c.login));
        QTest::keyClick(login.ValorNome(), Qt::Key_Return);
        QTest::keyClicks(login.ValorSenha(), shell::DefaultPassword());
        QTest::keyClick(login.ValorSenha(), Qt::Key_Return);
        // The login is refused with the same text as a wrong password, no other dialog appears,
        // and no session starts.
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Senha ou login errado.")});
        EXPECT_NE(login.result(), QDialog::Accepted);
        EXPECT_FALSE(ui::Session::isLoggedIn());
    }
}

TEST_F(UsersAndProfiles, TheAdministratorCannotBeEdited) {
    TfrmCadastroUsuario w;
    w.start();
    // Row 1 is the administrator, loaded with an empty password box.
    ASSERT_TRUE(w.loadRow(1));
    EXPECT_EQ(w.edtLogin()->text(), "ADMIN");
    EXPECT_TRUE(w.edtSenha()->text().isEmpty());
    // F2 on the administrator shows a warning instead of starting editing, and Edit and the fields
    // stay disabled.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Não é possível alterar o usuário ADMIN."));
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("Atenção!"));
    EXPECT_FALSE(w.isEditing());
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Edit)->isEnabled());
    EXPECT_FALSE(w.binder().widget("RecebeTitPeloCaixa")->isEnabled());
}

TEST_F(UsersAndProfiles, TheListFilterIsBoundAndSkipsEmptyLogins) {
    // The third inserted row has an empty login.
    db().exec(
        "insert into cadusuario (login, perfil, status, depto) values ('MARIANA', '1', 'S', 'X'), "
        "('JOAO', '1', 'S', 'X'), ('', '1', 'S', 'X')");
    TfrmCadastroUsuario w;
    w.start();
    EXPECT_EQ(w.listModel()->rowCount(), 3);
    // "ari" matches only the login containing that substring.
    QTest::keyClicks(w.searchEdit(), "ari");
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    EXPECT_EQ(w.listModel()->value(0, "login").toString(), "MARIANA");
    // The list shows the stored profile code, not the profile's name.
    EXPECT_EQ(w.listModel()->value(0, "perfil").toString(), "1");  // the stored code
    // keyClicks appends to "ari", and the quoted text is matched as plain data: no row matches and
    // no error dialog appears.
    QTest::keyClicks(w.searchEdit(), "' or '1'='1");
    EXPECT_EQ(w.listModel()->rowCount(), 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(UsersAndProfiles, ANewUserWithOnlyStudentRightsLogsInChangesThePasswordAndSeesOnlyThat) {
    const int profile = makeProfile("ALUNOS", {"cadclient"});
    const int maria = makeUser("MARIA", profile);
    // A key above 1 shows that a new row was created and that it is not the administrator.
    ASSERT_GT(maria, 1);
    dialogs.clear();

    {
        shell::TLogin login(db());
        login.ValorNome()->setText("MARIA");
        login.ValorSenha()->setText(shell::DefaultPassword());
        // Two queued answers, both "nova1", are consumed by the two input prompts counted below;
        // the first prompt's caption is "NOVA SENHA".
        dialogs.answerInput("nova1");
        dialogs.answerInput("nova1");
        login.BitBtn1Click();
        EXPECT_EQ(login.result(), QDialog::Accepted);
    }
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.shown().at(0).caption, "NOVA SENHA");
    EXPECT_EQ(ui::Session::CurrentLogin(), "MARIA");
    EXPECT_EQ(ui::Session::CurrentUserCode(), QString::number(maria));

    const QString stored = db().scalar("select senha from cadusuario where codusur = :c", {{"c", maria}}).toString();
    EXPECT_TRUE(VerifyPassword(stored, "nova1"));

    // Only "Cadastro de Alunos" and the actions without a rights rule are enabled.
    QStringList enabled;
    for (const ui::ActionDef& a : ui::ActionRegistry::actions())
        if (ui::ActionRegistry::rightGranted(a, ui::Session::QueryLogin())) enabled << a.name;
    QStringList expected{"CadCliente"};
    for (const ui::ActionDef& a : ui::ActionRegistry::actions())
        if (a.rightsColumn.isEmpty()) expected << a.name;
    std::sort(enabled.begin(), enabled.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(enabled, expected);
    EXPECT_EQ(expected.size(), 18);

    // The next login takes the new password and no longer the default one.
    ui::Session::reset();
    dialogs.clear();
    {
        shell::TLogin login(db());
        login.ValorNome()->setText("MARIA");
        login.ValorSenha()->setText(shell::DefaultPassword());
        // The default password is now refused with the wrong-login message, and the new one is
        // accepted.
        login.BitBtn1Click();
        EXPECT_NE(login.result(), QDialog::Accepted);
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Senha ou login errado."));
        login.ValorSenha()->setText("nova1");
        login.BitBtn1Click();
        EXPECT_EQ(login.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ui::Session::CurrentLogin(), "MARIA");
}

TEST_F(UsersAndProfiles, TheWindowsOpenThroughTheirActions) {
    // After registration, each of the four actions must exist and have its window class
    // registered.
    shell::RegisterSettingsWindows();
    for (const char* action : {"CadParametro", "CadEmpresa", "CadUsuario", "CadPerfil"}) {
        const ui::ActionDef* def = ui::ActionRegistry::find(QLatin1String(action));
        ASSERT_NE(def, nullptr) << action;
        EXPECT_TRUE(ui::ActionRegistry::hasWindow(def->windowClass)) << action;
    }
}
