/*
 * Tests the supplier, management-account and account-group registry windows: how each checks
 * input, saves and deletes against the database. Each test drives a window through its click
 * methods or keys (F1 new, F2 edit, F5 save, F8 delete). ScriptedDialogs captures every message
 * box so the test can read the texts and answer Yes or No. Row counts then prove what was or was
 * not written. Edit and delete are offered only in some window states, and after a cancelled
 * delete the row must be loaded again before editing. The last test uses a server trigger to force
 * a refused insert.
 */
#include "PayablesFixture.h"

#include "payables/TfrmCadastoGrupoContas.h"
#include "payables/TfrmCadastroContaGerencial.h"
#include "payables/TfrmCadastroFornecedores.h"
#include "ui/RecordBinder.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tessaly;
using namespace tessaly::payables;
using ui::RegistryWindow;
using ui::ScriptedDialogs;

namespace tessaly::test {

// Each case types one id and calls that box's exit handler directly, as leaving the field would; a
// rejected id returns false and shows an error naming CNPJ or CPF, while an accepted or blank one
// shows nothing.
TEST_F(PayablesFixture, SupplierIdsAreCheckedWhenLeft) {
    const struct {
        const char* column;
        const char* typed;
        bool accepted;
    } cases[] = {
        {"cgc", "11.222.333/0001-81", true},   // check digits right
        {"cgc", "11.222.333/0001-82", false},  // last digit changed
        {"cgc", "", true},                     // blank: skipped
        {"cgc", "1122233300", false},          // typed in part
        {"cpf", "529.982.247-25", true},
        {"cpf", "529.982.247-26", false},
        {"cpf", "100.000.001-08", true},   // first check digit 0 by the 10-or-11 rule
        {"cpf", "100.000.001-18", false},  // the same digit written as 1
        {"cpf", "456.456.456-00", true},   // both digits from the 10-or-11 rule
        {"cpf", "", true},
        {"cpf", "52998", false},
    };
    TfrmCadastroFornecedores w;
    w.show();
    // A single Novo serves every case, so each case only overwrites the one box it checks.
    w.btnNovoClick();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        // A fresh ScriptedDialogs per case, so empty() and last() see only the boxes this case
        // raised.
        ScriptedDialogs dialogs;
        QLineEdit* edit = lineEdit(w.binder(), c.column);
        edit->setText(QString::fromLatin1(c.typed));
        // The column chooses the handler: cgc goes to the CNPJ check, anything else to the CPF
        // check.
        const bool ok = QString::fromLatin1(c.column) == "cgc" ? w.edtCnpjExit() : w.edtCpfExit();
        EXPECT_EQ(ok, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(dialogs.empty());
        } else {
            EXPECT_EQ(dialogs.last().text, QString::fromLatin1(c.column) == "cgc" ? "Existe um erro do CNPJ informado"
                                                                                 : "Existe um erro do CPF informado");
        }
    }
}

TEST_F(PayablesFixture, SupplierNeedsBothNamesAndSavesTwinIds) {
    TfrmCadastroFornecedores w;
    w.show();
    const struct {
        const char* fornecedor;
        const char* fantasia;
        const char* message;
    } refusals[] = {
        {"", "ALFA", "Não posso aceitar gravar sem que haja um nome de fornecedor informado."},
        {"ALFA LTDA", "  ", "Não posso aceitar gravar sem que haja um nome de fantasia informado."},
    };
    // Each refusal makes Salvar return false with the message for the missing name; the second
    // case shows that a name of blanks counts as empty. Cancelar resets the window before the next
    // Novo.
    for (const auto& r : refusals) {
        ScriptedDialogs dialogs;
        w.btnNovoClick();
        lineEdit(w.binder(), "fornecedor")->setText(QString::fromUtf8(r.fornecedor));
        lineEdit(w.binder(), "fantasia")->setText(QString::fromUtf8(r.fantasia));
        EXPECT_FALSE(w.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(r.message));
        w.btnCancelarClick();
    }
    // Neither refused save wrote a row.
    EXPECT_EQ(count("cadfornec"), 0);
    {
        // Leaving a name box empty warns at once and holds "Salvar" back; the last name box left decides.
        ScriptedDialogs dialogs;
        w.btnNovoClick();
        EXPECT_FALSE(w.edtFornecedorExit());
        EXPECT_EQ(dialogs.last().text, "Não posso aceitar gravar sem que haja um nome de fornecedor informado.");
        EXPECT_FALSE(w.button(RegistryWindow::Button::Save)->isEnabled());
        // Fantasia is filled while fornecedor stays empty, yet leaving fantasia re-enables Salvar,
        // because only the last box left decides. The single dialog seen proves this exit warned
        // nothing.
        lineEdit(w.binder(), "fantasia")->setText("ALFA");
        EXPECT_TRUE(w.edtFantasiaExit());
        EXPECT_TRUE(w.button(RegistryWindow::Button::Save)->isEnabled());
        EXPECT_EQ(dialogs.shown().size(), 1);
        w.btnCancelarClick();
    }
    ScriptedDialogs dialogs;
    // The same CNPJ is saved twice and both saves succeed, so no uniqueness check on the id
    // applies; two rows end up sharing it.
    for (int i = 0; i < 2; ++i) {
        w.btnNovoClick();
        lineEdit(w.binder(), "fornecedor")->setText("ALFA LTDA");
        lineEdit(w.binder(), "fantasia")->setText("ALFA");
        lineEdit(w.binder(), "cgc")->setText("11.222.333/0001-81");
        EXPECT_TRUE(w.btnSalvarClick());
    }
    EXPECT_EQ(dialogs.last().text, "Alteração gravada com sucesso");
    EXPECT_EQ(count("cadfornec", "cgc = '11.222.333/0001-81'"), 2);
}

TEST_F(PayablesFixture, SupplierDeletionByF8) {
    const qint64 owing = addSupplier("GRAFICA BETA");
    const qint64 onlyProducts = addSupplier("PAPELARIA GAMA");
    addPayable(owing, 0, addAccount("IMPRESSOS"), "50.00", QDate(2025, 7, 1));
    db().exec("insert into cadprod (descricao, codfornec) values ('CADERNO', :f)", {{"f", onlyProducts}});
    TfrmCadastroFornecedores w;
    w.show();
    // Chosen, not editing: F8 acts.
    ASSERT_TRUE(w.loadRow(owing));
    EXPECT_TRUE(w.button(RegistryWindow::Button::Delete)->isEnabled());
    {
        ScriptedDialogs dialogs;
        // The owing supplier has a payable, so F8 shows one box saying it cannot be deleted, asks
        // no confirmation, and keeps the row.
        press(&w, Qt::Key_F8);
        EXPECT_EQ(dialogs.count(), 1);
        EXPECT_TRUE(dialogs.last().text.contains("não pode ser excluído"));
        EXPECT_EQ(count("cadfornec", "codfornec = :f", {{"f", owing}}), 1);
    }
    ASSERT_TRUE(w.loadRow(onlyProducts));
    {
        ScriptedDialogs dialogs;
        // A supplier referenced only by a product may be deleted; answering No to the confirmation
        // aborts with a second message and leaves the row.
        dialogs.answerNo();
        press(&w, Qt::Key_F8);
        EXPECT_EQ(dialogs.texts(), QStringList({"Tem certeza de que quer excluir esse fornecedor?", "Operação abortada com sucesso!"}));
        EXPECT_EQ(count("cadfornec", "codfornec = :f", {{"f", onlyProducts}}), 1);
    }
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        press(&w, Qt::Key_F8);
        EXPECT_EQ(dialogs.last().text, "Forncedor excluído com sucesso!");
        EXPECT_EQ(count("cadfornec", "codfornec = :f", {{"f", onlyProducts}}), 0);
        // The product keeps the code, as a department's products do.
        EXPECT_EQ(count("cadprod", "codfornec = :f", {{"f", onlyProducts}}), 1);
    }
    db().exec("delete from cadprod");
}

TEST_F(PayablesFixture, AccountTakesTheGroupChosen) {
    db().exec("insert into cadgrupoconta (descricao) values ('DESPESAS FIXAS'), ('RECEITAS')");
    const int receitas = db().scalar("select codgrupoconta from cadgrupoconta where descricao = 'RECEITAS'").toInt();
    TfrmCadastroContaGerencial w;
    w.show();
    ScriptedDialogs dialogs;
    w.btnNovoClick();
    const int index = w.groupChooser()->findText("RECEITAS");
    ASSERT_GE(index, 0);
    // Choosing by index fills the codgrupoconta box with the group's code, and the save writes
    // that box, as the last check confirms.
    w.chooseGroup(index);
    EXPECT_EQ(lineEdit(w.binder(), "codgrupoconta")->text(), QString::number(receitas));
    lineEdit(w.binder(), "descricao")->setText("MENSALIDADES");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Registro salvo com sucesso.");
    EXPECT_EQ(db().scalar("select codgrupoconta from cadcontagerencial where descricao = 'MENSALIDADES'").toInt(), receitas);
}

TEST_F(PayablesFixture, AccountDeletionRefusedWhileInUse) {
    const qint64 used = addAccount("MATERIAL");
    const qint64 free = addAccount("LIVRE");
    addPayable(addSupplier("GRAFICA BETA"), 0, used, "50.00", QDate(2025, 7, 1));
    TfrmCadastroContaGerencial w;
    w.show();
    ASSERT_TRUE(w.loadRow(used));
    // Editar first: deletion here is tried from the editing state.
    w.btnAlterarClick();
    {
        ScriptedDialogs dialogs;
        // The account is used by a payable, so deletion is refused with one message mentioning
        // contas a pagar and no confirmation.
        w.btnExcluirClick();
        EXPECT_EQ(dialogs.count(), 1);
        EXPECT_TRUE(dialogs.last().text.contains("contas a pagar"));
        EXPECT_EQ(count("cadcontagerencial", "codconta = :c", {{"c", used}}), 1);
    }
    {
        ScriptedDialogs dialogs;
        // Cancelar after the refusal still reports cancellation and leaves the editing state.
        w.btnCancelarClick();
        EXPECT_EQ(dialogs.texts(), QStringList{"Operação cancelada com sucesso."});
    }
    ASSERT_TRUE(w.loadRow(free));
    w.btnAlterarClick();
    {
        ScriptedDialogs dialogs;
        dialogs.answerNo();
        w.btnExcluirClick();
        EXPECT_EQ(dialogs.texts(), QStringList({"Tem certeza que quer excluir esse registro?", "Operação cancelada com sucesso."}));
    }
    ASSERT_TRUE(w.loadRow(free));  // "No" left the Salvar state: the row is chosen again
    w.btnAlterarClick();
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        w.btnExcluirClick();
        EXPECT_EQ(dialogs.last().text, "Registro excluído com sucesso.");
        EXPECT_EQ(count("cadcontagerencial", "codconta = :c", {{"c", free}}), 0);
    }
}

TEST_F(PayablesFixture, GroupIsEditedOnlyAfterEditar) {
    db().exec("insert into cadgrupoconta (descricao) values ('DESPESAS FIXAS')");
    const qint64 group = db().lastInsertId();
    const qint64 account = addAccount("ALUGUEL", int(group));
    TfrmCadastoGrupoContas w;
    w.show();
    ASSERT_TRUE(w.loadRow(group));
    // Both checks hold before F2: the box is disabled while Editar is enabled.
    EXPECT_FALSE(lineEdit(w.binder(), "descricao")->isEnabled());  // idle: typing cannot rewrite the group
    EXPECT_TRUE(w.button(RegistryWindow::Button::Edit)->isEnabled());
    press(&w, Qt::Key_F2);
    ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
    {
        ScriptedDialogs dialogs;
        dialogs.answerNo();
        w.btnExcluirClick();
        EXPECT_EQ(dialogs.texts(), QStringList({"Tem certeza de que quer excluir esse registro?", "Operação abortada com sucesso."}));
    }
    ASSERT_TRUE(w.loadRow(group));  // afterwards only Novo and Sair: the group is chosen again
    press(&w, Qt::Key_F2);
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        w.btnExcluirClick();
        EXPECT_EQ(dialogs.last().text, "Registro excluído com sucesso.");
    }
    EXPECT_EQ(count("cadgrupoconta"), 0);
    // Deleting the group leaves the account's codgrupoconta still holding the group's old code;
    // the account is neither cleared nor removed.
    EXPECT_EQ(db().scalar("select codgrupoconta from cadcontagerencial where codconta = :c", {{"c", account}}).toLongLong(),
              group);
}

// A save the server refuses (here a rule of the school's server, as a trigger): by keys, F1, the
// description, F5. The clerk reads the Portuguese sentence with the refusal's number; the server's
// own words, with the number, wait in the box's details for support; nothing typed is lost and the
// next F5, once the server takes it, saves.
TEST_F(PayablesFixture, ARefusedSaveKeepsTheServersWordsForSupport) {
    // Dropping first lets the create succeed even if an earlier run left the trigger behind.
    db().exec("drop trigger if exists recusa_grupo");
    db().exec(
        "create trigger recusa_grupo before insert on cadgrupoconta for each row "
        "signal sqlstate '45000' set message_text = 'Group rejected by a server rule'");
    // The destructor drops the trigger when the test's scope ends, even when an ASSERT returns
    // early, so later tests can insert groups.
    struct DropTrigger {
        db::Database& db;
        ~DropTrigger() { db.exec("drop trigger if exists recusa_grupo"); }
    } dropTrigger{db()};
    TfrmCadastoGrupoContas w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ScriptedDialogs dialogs;
    press(&w, Qt::Key_F1);
    ASSERT_EQ(w.state(), RegistryWindow::State::Inserting);
    QLineEdit* descricao = lineEdit(w.binder(), "descricao");
    descricao->setFocus(Qt::OtherFocusReason);
    // Typed in lower case; the check after the refusal expects the box to hold it in upper case.
    QTest::keyClicks(descricao, "despesas fixas");
    press(&w, Qt::Key_F5);
    // Exactly one box: the refusal must not be followed by a success message or a second error.
    ASSERT_EQ(dialogs.count(), 1) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_EQ(
        dialogs.last().text.toStdString(),
        "O servidor do banco de dados recusou esta operação (erro 1644). Se o erro continuar, informe o suporte.");
    EXPECT_EQ(dialogs.last().details.toStdString(), "Erro 1644: Group rejected by a server rule");
    // The window stays in Inserting with the text kept, so the next F5 resends the same record
    // without retyping.
    EXPECT_EQ(w.state(), RegistryWindow::State::Inserting);
    EXPECT_EQ(descricao->text(), "DESPESAS FIXAS");
    EXPECT_EQ(count("cadgrupoconta"), 0);

    // With the trigger gone, the same insert succeeds, and the success box carries no details.
    db().exec("drop trigger recusa_grupo");
    press(&w, Qt::Key_F5);
    EXPECT_EQ(dialogs.last().text, "Registro salvo com sucesso.");
    EXPECT_TRUE(dialogs.last().details.isEmpty());
    EXPECT_EQ(count("cadgrupoconta", "descricao = 'DESPESAS FIXAS'"), 1);
}

}  // namespace tessaly::test
