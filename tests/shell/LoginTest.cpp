#include "ShellFixture.h"

#include "core/Password.h"
#include "db/Schema.h"
#include "shell/Login.h"
#include "shell/ProgramStart.h"
#include "shell/TLogin.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include "support/Modal.h"
#include "support/WindowSystemInput.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <optional>

using namespace tessaly;
using shelltest::ShellSuite;

namespace logintest {

class Login : public ShellSuite {
protected:
    // Types into the login window as a user would and runs "OK" by Enter in the password box.
    static void typeLogin(shell::TLogin& w, const QString& name, const QString& password) {
        w.ValorNome()->clear();
        w.ValorSenha()->clear();
        QTest::keyClicks(w.ValorNome(), name);
        QTest::keyClick(w.ValorNome(), Qt::Key_Return);
        QTest::keyClicks(w.ValorSenha(), password);
        QTest::keyClick(w.ValorSenha(), Qt::Key_Return);
    }
};

}  // namespace logintest

using logintest::Login;

TEST_F(Login, GreetingFollowsTheHour) {
    const struct {
        QTime time;
        const char* greeting;
    } cases[] = {
        {QTime(0, 0), "Bom dia ANA !!!"},       {QTime(11, 59, 59), "Bom dia ANA !!!"},
        {QTime(12, 0), "Boa tarde ANA !!!"},    {QTime(18, 0), "Boa tarde ANA !!!"},
        {QTime(18, 0, 1), "Boa noite ANA !!!"}, {QTime(23, 59, 59), "Boa noite ANA !!!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::Greeting("ANA", c.time), QString::fromUtf8(c.greeting)) << c.time.toString().toStdString();
}

TEST_F(Login, ChecksTheHashAndRefusesWrongPasswordsAndInjectedNames) {
    // The administrator of the seed: the default password, hashed.
    EXPECT_TRUE(IsPasswordHash(storedPassword(1)));
    const auto admin = shell::FindLogin(db(), "ADMIN", "942");
    ASSERT_TRUE(admin.has_value());
    EXPECT_EQ(admin->text("codusur"), "1");
    EXPECT_EQ(admin->text("perfil"), "1");     // the user's column comes first
    EXPECT_EQ(admin->text("CadClient"), "S");  // profile columns, any letter case

    EXPECT_FALSE(shell::FindLogin(db(), "ADMIN", "943").has_value());
    EXPECT_FALSE(shell::FindLogin(db(), "' OR 1=1 #", "942").has_value());
    EXPECT_FALSE(shell::FindLogin(db(), "ADMIN", "' OR '1'='1").has_value());
    EXPECT_FALSE(shell::FindLogin(db(), "NINGUEM", "942").has_value());
}

// The profile code of a user is text: it names the profile of that number; anything else names none
// and the user is refused as a wrong password is, never given the profile the server would read.
TEST_F(Login, AProfileCodeNamesOnlyTheProfileOfItsNumber) {
    const struct {
        const char* code;
        bool logsIn;
    } cases[] = {{"1", true}, {"01", true}, {"77", false}, {"1X", false}, {"1.5", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int user = addUser("PERFILTESTE", shell::HashUserPassword("p1"));
        db().exec("update cadusuario set perfil = :p where codusur = :u", {{"p", c.code}, {"u", user}});
        const auto row = shell::FindLogin(db(), "PERFILTESTE", "p1");
        EXPECT_EQ(row.has_value(), c.logsIn);
        if (row) {
            EXPECT_EQ(row->text("codperfil"), "1");
        }
        db().exec("delete from cadusuario where codusur = :u", {{"u", user}});
    }
}

TEST_F(Login, AnUnknownNameTakesAsLongToRefuseAsAWrongPassword) {
    // The wait must not tell which of the two was wrong: every refusal computes one password hash of
    // the cost the stored ones have (~150 ms), where a name nobody has, or a password kept in an old
    // form, would otherwise be refused after one quick statement.
    const int clear = addUser("ANTIGA", "XYZ12");
    const QString storedCost = storedPassword(1).section(QLatin1Char('$'), 0, 3);
    ASSERT_TRUE(storedCost.startsWith(QLatin1String("$argon2id$"))) << storedCost.toStdString();
    const struct {
        const char* name;
        const char* wrong;
    } cases[] = {{"ADMIN", "its password"}, {"NINGUEM", "the name"}, {"ANTIGA", "its password, kept in clear"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": wrong " + c.wrong);
        const PasswordHashWork before = PasswordHashWorkSoFar();
        EXPECT_FALSE(shell::FindLogin(db(), c.name, "943").has_value());
        const PasswordHashWork after = PasswordHashWorkSoFar();
        EXPECT_EQ(after.computed - before.computed, 1);
        EXPECT_EQ(after.lastCost, storedCost);
    }
    EXPECT_FALSE(IsPasswordHash(storedPassword(clear)));  // a refusal stores nothing
    db().exec("delete from cadusuario where codusur = :c", {{"c", clear}});
}

TEST_F(Login, LegacyPasswordsLogInOnceAndAreThenStoredHashed) {
    // A password kept in clear (the users window stores it in upper case; the login box types
    // lower case and the old comparison ignored the case).
    const int clear = addUser("CLARA", "ABC12");
    ASSERT_TRUE(shell::FindLogin(db(), "CLARA", "abc12").has_value());
    EXPECT_TRUE(IsPasswordHash(storedPassword(clear)));
    EXPECT_TRUE(shell::FindLogin(db(), "CLARA", "abc12").has_value());
    EXPECT_FALSE(shell::FindLogin(db(), "CLARA", "abc13").has_value());

    // The AES form of an older database (whose column is latin1: the AES bytes do not fit utf8mb4).
    db().exec("alter table cadusuario modify senha varchar(255) character set latin1 default null");
    const int aes = addUser("CIFRADA", QVariant());
    db().exec("update cadusuario set senha = AES_ENCRYPT(:s, 7046) where codusur = :c", {{"s", "xyz"}, {"c", aes}});
    EXPECT_FALSE(shell::FindLogin(db(), "CIFRADA", "xyy").has_value());
    EXPECT_FALSE(IsPasswordHash(storedPassword(aes)));
    ASSERT_TRUE(shell::FindLogin(db(), "CIFRADA", "xyz").has_value());
    EXPECT_TRUE(IsPasswordHash(storedPassword(aes)));
    EXPECT_TRUE(shell::FindLogin(db(), "CIFRADA", "xyz").has_value());
    db().exec("alter table cadusuario modify senha varchar(255) character set utf8mb4 default null");
}

// An old database whose password column holds 50 characters: the upkeep widens it, so the hash
// written at the first login fits whole and the next login checks it.
TEST_F(Login, AnOldNarrowPasswordColumnIsWidenedForTheHash) {
    // The hashes of the suite's users do not fit the old column: set aside while it is narrow.
    const QList<db::Row> hashes = db().rows("select codusur, senha from cadusuario where length(senha) > 50");
    db().exec("update cadusuario set senha = null where length(senha) > 50");
    db().exec("alter table cadusuario modify senha varchar(50) default null");
    const int old = addUser("ANTIGA", "ABC12");
    const db::UpkeepReport report = db::RunSchemaUpkeep(db());
    for (const db::Row& r : hashes)
        db().exec("update cadusuario set senha = :s where codusur = :c",
                  {{"s", r.value("senha")}, {"c", r.value("codusur")}});
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
    EXPECT_EQ(db().scalar("select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS where "
                          "TABLE_SCHEMA = database() and TABLE_NAME = 'cadusuario' and COLUMN_NAME = 'senha'")
                  .toInt(),
              255);
    ASSERT_TRUE(shell::FindLogin(db(), "ANTIGA", "abc12").has_value());
    const QString hash = storedPassword(old);
    EXPECT_GT(hash.size(), 50);
    EXPECT_TRUE(VerifyPassword(hash, "abc12"));
    EXPECT_TRUE(shell::FindLogin(db(), "ANTIGA", "abc12").has_value());
    EXPECT_FALSE(shell::FindLogin(db(), "ANTIGA", "abc13").has_value());
}

TEST_F(Login, NewPasswordsMustFitTheLoginBox) {
    EXPECT_TRUE(shell::NewPasswordProblem("abc1234").isEmpty());
    EXPECT_FALSE(shell::NewPasswordProblem("abc12345").isEmpty());
    EXPECT_FALSE(shell::NewPasswordProblem("   ").isEmpty());
}

TEST_F(Login, SessionValuesComeFromTheJoinedRow) {
    const int profile = addProfile({{"AlteraJuros", "S"}, {"alteranotas", "N"}, {"DeletaDisciplina", "S"}});
    const int code = addUser("PROF", "p1", profile, "S", 7, QVariant());
    db().exec("update cadusuario set CancelaSangria = 'S', CancelaAbastecimento = 'N' where codusur = :c",
              {{"c", code}});
    const auto row = shell::FindLogin(db(), "PROF", "p1");
    ASSERT_TRUE(row.has_value());
    shell::FillSession(*row, "PROF");
    EXPECT_EQ(ui::Session::CurrentLogin(), "PROF");
    EXPECT_EQ(ui::Session::CurrentUserCode(), QString::number(code));
    EXPECT_EQ(ui::Session::CurrentProfileCode(), QString::number(profile));
    EXPECT_EQ(ui::Session::CurrentEmployeeCode(), "0");  // empty staff code
    EXPECT_EQ(ui::Session::CurrentCashDesk(), "7");
    EXPECT_EQ(ui::Session::CurrentMayChangeInterest(), "S");
    EXPECT_EQ(ui::Session::CurrentMayChangeGrades(), "N");
    EXPECT_EQ(ui::Session::CurrentMayDeleteDiscipline(), "S");
    EXPECT_EQ(ui::Session::CurrentMayCancelWithdrawal(), "S");
    EXPECT_EQ(ui::Session::CurrentMayCancelSupply(), "N");
    EXPECT_EQ(ui::Session::CashSessionOpen(), "S");
    EXPECT_TRUE(ui::Session::isLoggedIn());

    EXPECT_EQ(shell::BranchCode(db()), "1");
    db().exec("insert into cadempresa (fantasia) values ('FILIAL')");
    EXPECT_EQ(shell::BranchCode(db()), "2");
    db().exec("delete from cadempresa where fantasia = 'FILIAL'");

    EXPECT_EQ(shell::CashDeskPanelText(db(), "1"), QStringLiteral("Caixa de Movimentação: 1 - CAIXA"));
    EXPECT_EQ(shell::CashDeskPanelText(db(), "99"), "");
}

TEST_F(Login, PendingGradesOfTheCurrentBimester) {
    const QDate today(2024, 5, 10);
    db().exec(
        "update cadparametos set b1_inicio = '2024-02-01', b2_inicio = '2024-04-20', "
        "b3_inicio = '2024-07-20', b4_inicio = '2024-10-01'");
    ui::Session::write().CurrentEmployeeCode = "5";
    // No grade row at all: nothing is pending, and the columns of the second bimester are in force.
    EXPECT_FALSE(shell::CheckPendingGrades(db(), today));
    EXPECT_EQ(ui::Session::CurrentTermGradeColumns(), QStringList({"n1b2", "n2b2", "n3b2"}));

    // Before the first bimester the columns in force stay (empty at the first login).
    ui::Session::write().CurrentTermGradeColumns.clear();
    EXPECT_FALSE(shell::CheckPendingGrades(db(), QDate(2024, 1, 15)));
    EXPECT_TRUE(ui::Session::CurrentTermGradeColumns().isEmpty());

    // One enrolment of teacher 5 with a grade of the second bimester missing.
    db().exec("insert into cadcliente (codcli, cliente) values (900, 'ALUNO PENDENTE')");
    db().exec("insert into cadturmas (codturmas, turma) values (90, '5A')");
    db().exec("insert into caddisciplina (coddisciplina, disciplina) values (30, 'MATEMATICA')");
    db().exec("insert into cadfunc (codfunc, nome) values (5, 'PROFESSORA')");
    db().exec("insert into listadisciplina (CodDisplina, CodTurma, CodFunc) values (30, 90, 5)");
    db().exec(
        "insert into cadmatricula (codmatricula, codcli, codturma, status, periodoletivo) "
        "values (700, 900, 90, 'Cursando', 2024)");
    db().exec(
        "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, n1b2, n2b2, n3b2) "
        "values (900, 30, 90, 2024, 700, 7, 0, 8)");
    EXPECT_TRUE(shell::CheckPendingGrades(db(), today));
    EXPECT_EQ(shell::PendingGradesAtLogin().year, 2024);
    ui::Session::write().CurrentEmployeeCode = "0";
    EXPECT_FALSE(shell::CheckPendingGrades(db(), today));
    ui::Session::write().CurrentEmployeeCode = "5";
    db().exec("update notas set n2b2 = 6");
    EXPECT_FALSE(shell::CheckPendingGrades(db(), today));

    // A database without the grade table fails soft.
    db().exec("rename table notas to notas_fora");
    EXPECT_FALSE(shell::CheckPendingGrades(db(), today));
    db().exec("rename table notas_fora to notas");
    db().exec("delete from notas");
}

TEST_F(Login, WindowRefusesWrongPasswordsAndKeepsItsBoxes) {
    ui::ScriptedDialogs dialogs;
    shell::TLogin w(db());
    w.show();
    typeLogin(w, "admin", "943");
    EXPECT_EQ(w.ValorNome()->text(), "ADMIN");  // forced to upper case
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, "Senha ou login errado.");
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_TRUE(w.ValorSenha()->text().isEmpty());
    EXPECT_EQ(w.result(), 0);
    EXPECT_TRUE(w.isVisible());

    dialogs.clear();
    typeLogin(w, "' OR 1=1 #", "942");
    EXPECT_EQ(dialogs.texts(), QStringList{"Senha ou login errado."});
    EXPECT_FALSE(ui::Session::isLoggedIn());
}

TEST_F(Login, DefaultPasswordOffersAMaskedChange) {
    const int code = addUser("NOVATO", shell::HashUserPassword("942"));
    fixClock(QDate(2024, 3, 4), QTime(12, 0));
    {
        // Cancelling the first box logs in with the default password.
        ui::ScriptedDialogs dialogs;
        dialogs.cancelInput();
        shell::TLogin w(db());
        typeLogin(w, "NOVATO", "942");
        ASSERT_EQ(w.result(), QDialog::Accepted);
        ASSERT_GE(dialogs.count(), 1);
        EXPECT_EQ(dialogs.shown()[0].kind, ui::DialogKind::Password);
        EXPECT_EQ(dialogs.shown()[0].caption, "NOVA SENHA");
        EXPECT_EQ(dialogs.shown()[0].text, "Digite uma nova senha");
        EXPECT_EQ(w.display().greeting, "Boa tarde NOVATO !!!");
        EXPECT_EQ(w.display().userPanel, QStringLiteral(" Usuário:NOVATO - SECRETARIA"));
        EXPECT_EQ(w.display().cashDeskPanel, QStringLiteral("Caixa de Movimentação: 1 - CAIXA"));
        EXPECT_EQ(w.display().logoffCaption, "Logoff de: NOVATO");
        EXPECT_EQ(ui::Session::CurrentBranchCode(), "1");
    }
    {
        // Two different entries change nothing; a password too long for the login box is refused.
        ui::ScriptedDialogs dialogs;
        dialogs.answerInput("nova1");
        dialogs.answerInput("nova2");
        shell::TLogin w(db());
        typeLogin(w, "NOVATO", "942");
        EXPECT_TRUE(dialogs.contains(QStringLiteral("Mudança de senha não realizada.")));
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    {
        ui::ScriptedDialogs dialogs;
        dialogs.answerInput("comprida");
        shell::TLogin w(db());
        typeLogin(w, "NOVATO", "942");
        EXPECT_EQ(dialogs.count(), 2);  // the first box and the refusal: no second box
        EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Mudança de senha não realizada.")));
        EXPECT_TRUE(shell::FindLogin(db(), "NOVATO", "942").has_value());
    }
    {
        ui::ScriptedDialogs dialogs;
        dialogs.answerInput("Nova7");
        dialogs.answerInput("Nova7");
        shell::TLogin w(db());
        typeLogin(w, "NOVATO", "942");
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(IsPasswordHash(storedPassword(code)));
    EXPECT_FALSE(shell::FindLogin(db(), "NOVATO", "942").has_value());
    EXPECT_TRUE(shell::FindLogin(db(), "NOVATO", "nova7").has_value());  // as the login box types it
}

// The login has no frame: the window manager would place it without telling it where, and the boxes
// it opens would be centred over where it believes it is (the screen's corner). It places itself,
// before it appears, and its boxes open over it, where the user sees it.
TEST_F(Login, TheWindowPlacesItselfAndTheFirstLoginsPasswordBoxesOpenOverIt) {
    addUser("NOVATO", shell::HashUserPassword("942"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    test::SilentWindowManager manager;
    shell::TLogin w(db());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.testAttribute(Qt::WA_Moved));  // its place is the program's, not left to the manager
    EXPECT_LE((test::PlacedAt(&w).center() - screen.center()).manhattanLength(), 2) << text(test::PlacedAt(&w));

    QStringList captions;
    // Where the user sees a box: over the login, and so in the middle of the screen.
    auto over = [&](QWidget& box) {
        captions << box.windowTitle();
        const QPoint centre = test::PlacedAt(&box).center();
        EXPECT_TRUE(test::PlacedAt(&w).contains(centre))
            << qPrintable(box.windowTitle()) << " " << text(test::PlacedAt(&box)) << " over " << text(test::PlacedAt(&w));
        EXPECT_LE((centre - screen.center()).manhattanLength(), 4)
            << qPrintable(box.windowTitle()) << " " << text(test::PlacedAt(&box)) << " on " << text(screen);
    };
    auto typeIn = [&](QInputDialog& box, const QString& text) {
        over(box);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    // Two different entries: the first box, the second, then the refusal.
    std::optional<test::ModalWatch> second, refusal;
    test::ModalWatch first = test::WhenModal<QInputDialog>([&](QInputDialog& box) {
        second = test::WhenModal<QInputDialog>([&](QInputDialog& again) {
            refusal = test::WhenModal<QMessageBox>([&](QMessageBox& m) {
                over(m);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            typeIn(again, "nova2");
        });
        typeIn(box, "nova1");
    });
    typeLogin(w, "NOVATO", "942");
    EXPECT_TRUE(first.ran() && second && second->ran() && refusal && refusal->ran());
    EXPECT_EQ(captions, (QStringList{"NOVA SENHA", "NOVA SENHA", QStringLiteral("Atenção")}));

    // Opened again over the main window after a logoff, it is placed over that window.
    QWidget main;
    main.setGeometry(screen.left() + 40, screen.top() + 40, 900, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    shell::TLogin again(db(), &main);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_LE((test::PlacedAt(&again).center() - test::PlacedAt(&main).center()).manhattanLength(), 2)
        << text(test::PlacedAt(&again)) << " over " << text(test::PlacedAt(&main));
}

TEST_F(Login, InactiveUserAndUserWithoutCashDesk) {
    addUser("SEMCAIXA", "s1", 1, "S", QVariant());
    addUser("INATIVO", "i1", 1, "N", QVariant());
    {
        ui::ScriptedDialogs dialogs;
        shell::TLogin w(db());
        typeLogin(w, "SEMCAIXA", "s1");
        EXPECT_EQ(w.result(), QDialog::Accepted);
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Não há caixa de movimentação informado para este usuário. "
                                                      "Procure o responsável pelo sistema da loja."));
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
        EXPECT_TRUE(w.display().cashDeskPanel.isEmpty());
    }
    ui::Session::reset();
    {
        ui::ScriptedDialogs dialogs;
        shell::TLogin w(db());
        typeLogin(w, "INATIVO", "i1");
        EXPECT_EQ(w.result(), int(shell::TLogin::Refused));
        ASSERT_EQ(dialogs.count(), 2);  // the cash-desk warning first, then the refusal
        EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Login não autorizado"));
        EXPECT_EQ(dialogs.shown()[1].kind, ui::DialogKind::Error);
        EXPECT_EQ(dialogs.shown()[1].text,
                  QStringLiteral("Você está cadastrado no sistema, mas, não \rpossui autorização para usá-lo neste "
                                 "momento. \r\rConsulte o administrador do sistema."));
        EXPECT_FALSE(ui::Session::isLoggedIn());
    }
}

TEST_F(Login, EscapeCancels) {
    shell::TLogin w(db());
    w.show();
    QTest::keyClick(w.ValorNome(), Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(ui::Session::CurrentLogin(), QStringLiteral("Operação Cancelada"));
    EXPECT_EQ(ui::Session::CurrentUserCode(), "0");
}

TEST_F(Login, ReconnectsAClosedConnection) {
    db().close();
    ASSERT_FALSE(db().isOpen());
    ui::ScriptedDialogs dialogs;
    dialogs.cancelInput();
    shell::TLogin w(db());
    typeLogin(w, "ADMIN", "942");
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// The connection closed before the login cannot be made again (the password of tessaly.ini is
// wrong): the window says why in Portuguese, with the server's number; the driver's words wait in the
// box's details for support, never with the password; it logs in once the setting is right.
TEST_F(Login, AClosedConnectionThatCannotBeMadeAgainSaysWhyInPortuguese) {
    const QString right = db().settings().password;
    db().close();
    Settings::setValue("database/password", "senha-errada-5512");
    ui::ScriptedDialogs dialogs;
    dialogs.cancelInput();
    shell::TLogin w(db());
    typeLogin(w, "ADMIN", "942");
    EXPECT_FALSE(db().isOpen());
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    const QString text = dialogs.last().text;
    EXPECT_EQ(text.toStdString(), (shell::ConnectFailedMessage() + "\r\r" +
                                   QStringLiteral("O servidor do banco de dados %1 recusou o usuário \"%2\" ou a sua "
                                                  "senha (erro 1045). Confira o usuário e a senha configurados para "
                                                  "esta conexão.")
                                       .arg(db().settings().host, db().settings().user))
                                      .toStdString());
    EXPECT_FALSE(text.contains("Access denied") || text.contains("senha-errada")) << text.toStdString();
    const QString details = dialogs.last().details;
    EXPECT_TRUE(details.startsWith(QStringLiteral("Erro 1045: Access denied for user '%1'").arg(db().settings().user)))
        << details.toStdString();
    EXPECT_FALSE(details.contains("senha-errada")) << details.toStdString();

    Settings::setValue("database/password", right);
    typeLogin(w, "ADMIN", "942");
    QSettings(Settings::file(), QSettings::IniFormat).remove("database/password");
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}
