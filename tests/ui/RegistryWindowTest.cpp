/*
 * Drives a RegistryWindow subclass over scratch tables that SetUp creates in a test database. Each
 * test shows the window and works it through keys or the btn…Click methods. It then checks the
 * state, the enabled buttons, the widget texts and the stored rows. As the tests use them, F1
 * starts a new row, F2 edits, F5 saves, F6 cancels, F8 deletes and Escape leaves. ScriptedDialogs
 * records every message shown and gives the Yes or No answers queued with answerYes and answerNo.
 * Further tests cover the two insert styles, validation, CodeField lookups with their Picker,
 * keystroke search, two windows editing one row and saves that meet a held row lock.
 */
#include "support/ClerkTimeouts.h"
#include "support/TestDatabase.h"
#include "support/WindowSystemInput.h"
#include "support/Workstation.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::ui;

namespace {

// A registry window over a scratch table, written the way the program's windows are.
class TfrmTesteCadastro : public RegistryWindow {
public:
    // The default style, AppendUntilSaved, stores nothing until Salvar; InsertAtNew stores the row
    // as soon as Novo is pressed.
    explicit TfrmTesteCadastro(InsertStyle style = InsertStyle::AppendUntilSaved) {
        setWindowTitle("Cadastro de Teste");
        setTable("teste_cadastro", "codigo");
        setInsertStyle(style);
        // List columns carry a display format; the second argument names the searched column,
        // which the search tests match anywhere in nome.
        setList({{"codigo", "Código", ColumnFormat::Code, "0000"},
                 {"nome", "Nome"},
                 {"valor", "Valor", ColumnFormat::Money}},
                {"nome"});
        setSearchCaption("Digite o nome desejado:");
        // The message shown after each successful save, which the tests compare against.
        texts().saved = "Registro salvo com sucesso.";

        // Read-only key shown with four digits, so the first stored row shows "0001".
        addField(Field::integer("codigo").label("Código").readOnly().picture("0000"));
        addField(Field::text("nome").label("Nome:").upper().required().maxLength(50));
        addField(Field::masked("cpf", "000.000.000-00;1;_").label("CPF:"));
        addField(Field::money("valor").label("Valor:"));
        addField(Field::date("nascimento").label("Nascimento:"));
        addField(Field::check("ativo").label("Ativo").initial("S"));
        addField(Field::radio("turno", {{"Matutino", "M"}, {"Vespertino", "V"}, {"Noturno", "N"}})
                     .label("Turno")
                     .initial("M"));
        // The combo lists descricao and stores codgrupo, so choosing the second group stores 2.
        addField(Field::lookup("codgrupo", "select codgrupo, descricao from teste_grupo order by descricao")
                     .label("Grupo:"));
        // The code field looks up cliente by :codigo, asks the not-found question, and opens the
        // picker defined below when the answer is Yes.
        aluno = new CodeField;
        aluno->edit()->setObjectName("edtCodAluno");
        aluno->setLookup("select codcli, cliente from teste_aluno where codcli = :codigo", "cliente");
        aluno->setNotFoundQuestion("Não foi encontrado esse aluno em nossos registros. Deja procurar em uma lista?");
        PickerDefinition picker;
        picker.title = "Procura de Aluno";
        picker.searchCaption = "Digite o nome do Aluno:";
        // StartsWith on cliente, ordered by cliente, makes a search for "mar" find only the names
        // that begin with it.
        picker.list.columns = {{"codcli", "Código", ColumnFormat::Code, "00000"}, {"cliente", "Aluno"}};
        picker.list.from = "teste_aluno";
        picker.list.searchColumns = {"cliente"};
        picker.list.match = SearchMatch::StartsWith;
        picker.list.orderBy = "cliente";
        picker.keyColumn = "codcli";
        aluno->setPicker(picker);
        // Left untouched, this column is stored as null.
        addField(Field::code("codcli", aluno).label("Aluno:"));
        addField(Field::memo("obs").label("Observações:"));
    }

    // Public so the tests can reach the code field and the count of saves.
    CodeField* aluno = nullptr;
    int saves = 0;

protected:
    // Adds obs = "novo" to every new row: InsertAtNew stores it on Novo, the append style stores
    // it on Salvar.
    void newRowValues(db::Row& values) override { values.insert("obs", "novo"); }
    // Returning false keeps the window browsing after F2, with the message shown in place of
    // editing.
    bool canEdit(const db::Row& row) override {
        if (row.value("nome").toString() == "ADMIN") {
            Dialogs::info("Não é possível alterar o usuário ADMIN.", "Atenção!");
            return false;
        }
        return true;
    }
    // Refuses the name before anything is written, and the window stays in Inserting.
    bool checkRow(db::Row& values, bool) override {
        if (values.value("nome").toString() == "PROIBIDO") {
            Dialogs::info("Nome proibido.");
            return false;
        }
        return true;
    }
    // The count goes up only after the base save returns.
    void saveRow(db::Row& values, bool isNew) override {
        RegistryWindow::saveRow(values, isNew);
        ++saves;
    }
};

}  // namespace

class RegistryWindowTest : public ::testing::Test {
protected:
    // Tables are created for each test. InnoDB gives the row locks the lock test holds with "for
    // update". The unique key on nome makes a duplicate name fail with server error 1062.
    void SetUp() override {
        auto& d = t.db();
        d.exec("create table teste_grupo (codgrupo int primary key, descricao varchar(50)) engine=InnoDB");
        d.exec("insert into teste_grupo values (1, 'PRIMEIRO'), (2, 'SEGUNDO')");
        d.exec("create table teste_aluno (codcli int auto_increment primary key, cliente varchar(60)) engine=InnoDB");
        d.exec("insert into teste_aluno (cliente) values ('ANA LIMA'), ('MARIA SOUZA'), ('MARCOS REIS')");
        d.exec(
            "create table teste_cadastro (codigo int auto_increment primary key, nome varchar(50) not null,"
            " cpf varchar(14), valor decimal(15,2), nascimento date, ativo char(1), turno char(1),"
            " codgrupo int, codcli int, obs text, unique key uk_nome (nome)) engine=InnoDB");
    }

    // Counts the stored rows directly, so the checks do not depend on what the window shows.
    int count() { return t.db().scalar("select count(*) from teste_cadastro").toInt(); }

    // Keys go to the focused widget when it belongs to this window, and to the window otherwise,
    // so shortcuts reach the right window when two are open.
    static void press(QWidget* window, int key) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window) target = window;
        QTest::keyClick(target, Qt::Key(key));
    }

    // Waiting until the window is active makes the later focus changes and key clicks land in it.
    static void show(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Gives nullptr when the column's widget is not a QLineEdit.
    static QLineEdit* edit(RegistryWindow& w, const char* column) {
        return qobject_cast<QLineEdit*>(w.binder().widget(column));
    }

    // selectAll makes the typed text replace what the box held, as a user retyping a field.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    test::TestDatabase t{false};
};

namespace {

using B = RegistryWindow::Button;

// One letter per enabled button, read in Button order 0 to 5: Novo, Editar, Salvar, Cancelar,
// Excluir, Sair.
QString enabledButtons(RegistryWindow& w) {
    QString out;
    const char* names[] = {"N", "E", "S", "C", "X", "Q"};
    for (int i = 0; i < 6; ++i)
        if (w.button(B(i))->isEnabled()) out += names[i];
    return out;
}

}  // namespace

TEST_F(RegistryWindowTest, KeysActOnlyWhileTheirButtonIsEnabled) {
    ScriptedDialogs dialogs;
    TfrmTesteCadastro w;
    show(&w);
    EXPECT_EQ(w.tabs()->currentWidget(), w.listPage());
    EXPECT_EQ(enabledButtons(w), "NQ");  // Novo, Sair
    EXPECT_FALSE(w.binder().widget("nome")->isEnabled());

    // F2, F5 and F8 are ignored while their buttons are disabled.
    press(&w, Qt::Key_F2);  // Editar is off: nothing happens
    press(&w, Qt::Key_F5);
    press(&w, Qt::Key_F8);
    EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);

    press(&w, Qt::Key_F1);
    EXPECT_EQ(w.state(), RegistryWindow::State::Inserting);
    EXPECT_EQ(enabledButtons(w), "SC");
    EXPECT_EQ(w.tabs()->currentWidget(), w.detailPage());
    EXPECT_TRUE(w.binder().widget("nome")->isEnabled());
    // codigo is read-only, so focus goes to nome, the first editable field.
    EXPECT_EQ(QApplication::focusWidget(), w.binder().widget("nome"));  // first editable field
    // Escape and F1 do nothing while a row is being edited.
    press(&w, Qt::Key_Escape);                                          // Sair is off while editing
    press(&w, Qt::Key_F1);
    EXPECT_TRUE(w.isVisible());
    w.close();  // closing is refused while editing, too
    EXPECT_TRUE(w.isVisible());

    // The upper rule turns the typed "admin" into "ADMIN", which canEdit refuses later.
    QTest::keyClicks(QApplication::focusWidget(), "admin");
    press(&w, Qt::Key_F5);
    EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
    EXPECT_EQ(dialogs.texts(), QStringList{"Registro salvo com sucesso."});
    EXPECT_EQ(enabledButtons(w), "NQ");  // "Editar" waits until a row is chosen again
    EXPECT_EQ(edit(w, "codigo")->text(), "0001");
    EXPECT_EQ(edit(w, "nome")->text(), "ADMIN");
    press(&w, Qt::Key_F2);
    EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);

    // Key 1 is the auto-increment key of the only row.
    ASSERT_TRUE(w.loadRow(1));
    EXPECT_EQ(enabledButtons(w), "NEQ");
    press(&w, Qt::Key_F2);  // the window's own refusal
    EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
    EXPECT_EQ(dialogs.last().text, "Não é possível alterar o usuário ADMIN.");
    EXPECT_EQ(dialogs.last().caption, "Atenção!");

    // Renaming the row in the table lets canEdit allow the edit.
    t.db().exec("update teste_cadastro set nome = 'BETO'");
    ASSERT_TRUE(w.loadRow(1));
    press(&w, Qt::Key_F2);
    EXPECT_EQ(w.state(), RegistryWindow::State::Editing);
    EXPECT_EQ(enabledButtons(w), "SCX");  // Excluir while a stored row is edited
    type(edit(w, "nome"), "CARLOS");
    // F6 cancels and reloads the stored row, dropping the typed "CARLOS".
    press(&w, Qt::Key_F6);  // Cancelar: the stored row comes back
    EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
    EXPECT_EQ(edit(w, "nome")->text(), "BETO");
    EXPECT_EQ(enabledButtons(w), "NQ");

    ASSERT_TRUE(w.loadRow(1));
    press(&w, Qt::Key_F2);
    // The answer is queued before F8, so the delete question gets No and the row stays.
    dialogs.answerNo();
    press(&w, Qt::Key_F8);  // No to the question: nothing deleted, still editing
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(w.state(), RegistryWindow::State::Editing);
    dialogs.answerYes();
    press(&w, Qt::Key_F8);
    EXPECT_EQ(dialogs.last().text, "Deseja realmente excluir este registro?");
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(enabledButtons(w), "NQ");
    EXPECT_EQ(edit(w, "nome")->text(), "");

    // Escape leaves now that the window is browsing again.
    press(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// A hidden Delete button is still enabled, yet F8 shows no question and deletes nothing.
TEST_F(RegistryWindowTest, TheKeyOfAHiddenButtonDoesNothing) {
    ScriptedDialogs dialogs;
    t.db().exec("insert into teste_cadastro (nome) values ('ANA')");
    TfrmTesteCadastro w;
    w.button(B::Delete)->hide();  // windows without "Excluir"
    show(&w);
    ASSERT_TRUE(w.loadRow(1));
    press(&w, Qt::Key_F2);
    ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
    EXPECT_TRUE(w.button(B::Delete)->isEnabled());
    dialogs.answerYes();
    press(&w, Qt::Key_F8);
    EXPECT_TRUE(dialogs.empty());  // not even the question
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(w.state(), RegistryWindow::State::Editing);
}

TEST_F(RegistryWindowTest, AppendStyleStoresEveryKindOfField) {
    ScriptedDialogs dialogs;
    TfrmTesteCadastro w;
    show(&w);
    w.btnNovoClick();
    EXPECT_EQ(count(), 0);  // nothing stored before Salvar
    // Initial values of a new row.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(w.binder().widget("ativo"))->isChecked());
    auto radios = w.binder().widget("turno")->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    EXPECT_TRUE(radios[0]->isChecked());

    // Typed in lower case and stored upper-cased; the mask stores the CPF with its punctuation,
    // and "1.234,56" is stored as 1234.56.
    type(edit(w, "nome"), "joana d'arc");
    type(edit(w, "cpf"), "12345678901");
    type(edit(w, "valor"), "1.234,56");
    // Digits typed into the date box fill it as 29/02/2012.
    type(edit(w, "nascimento"), "29022012");
    qobject_cast<QCheckBox*>(w.binder().widget("ativo"))->setChecked(false);
    radios[2]->setChecked(true);
    auto* grupo = qobject_cast<QComboBox*>(w.binder().widget("codgrupo"));
    ASSERT_EQ(grupo->count(), 2);
    grupo->setCurrentIndex(grupo->findText("SEGUNDO"));
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(w.saves, 1);

    auto row = t.db().first("select * from teste_cadastro");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("nome").toString(), "JOANA D'ARC");
    EXPECT_EQ(row->value("cpf").toString(), "123.456.789-01");  // stored with its punctuation
    EXPECT_EQ(row->value("valor").toString(), "1234.56");
    EXPECT_EQ(row->value("nascimento").toDate(), QDate(2012, 2, 29));
    EXPECT_EQ(row->value("ativo").toString(), "N");
    EXPECT_EQ(row->value("turno").toString(), "N");
    EXPECT_EQ(row->value("codgrupo").toInt(), 2);
    EXPECT_EQ(row->value("obs").toString(), "novo");  // from the newRowValues hook
    EXPECT_TRUE(row->value("codcli").isNull());

    // The list follows the change; the money column shows ",0.00".
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    // The Money list column is drawn by MoneyDelegate, which shows the stored 1234.56 as
    // "1.234,56".
    const QModelIndex valor = w.listModel()->index(0, w.listModel()->columnOf("valor"));
    EXPECT_EQ(w.listView()->itemDelegateForIndex(valor)->metaObject()->className(),
              std::string("tessaly::ui::MoneyDelegate"));
    EXPECT_EQ(FormatMoney(valor.data()), "1.234,56");

    // Shown again from the table as it was typed.
    w.btnNovoClick();
    w.btnCancelarClick();
    EXPECT_EQ(edit(w, "nome")->text(), "");
    // Choosing a list row and pressing Return opens the detail page with that row.
    w.listView()->setCurrentIndex(w.listModel()->index(0, 1));
    w.listView()->setFocus();
    press(&w, Qt::Key_Return);
    EXPECT_EQ(w.tabs()->currentWidget(), w.detailPage());
    EXPECT_EQ(edit(w, "valor")->text(), "1.234,56");
    EXPECT_EQ(edit(w, "nascimento")->text(), "29/02/2012");
    EXPECT_EQ(edit(w, "cpf")->text(), "123.456.789-01");
    EXPECT_EQ(grupo->currentText(), "SEGUNDO");
    EXPECT_TRUE(radios[2]->isChecked());
    EXPECT_TRUE(w.button(B::Edit)->isEnabled());
}

// Covers InsertAtNew, which stores the row on Novo and deletes it again on Cancelar.
TEST_F(RegistryWindowTest, InsertAtNewStoresAtOnceAndCancelDeletes) {
    ScriptedDialogs dialogs;
    // nome is made nullable because this style inserts the row before a name is typed.
    t.db().exec("alter table teste_cadastro modify nome varchar(50) null");
    TfrmTesteCadastro w(RegistryWindow::InsertStyle::InsertAtNew);
    show(&w);

    w.btnNovoClick();
    EXPECT_EQ(count(), 1);  // stored with its initial values
    // ativo and turno take their initials, S and M, and obs takes "novo" from the hook.
    EXPECT_EQ(t.db().scalar("select concat(ativo, turno, obs) from teste_cadastro").toString(), "SMnovo");
    EXPECT_EQ(edit(w, "codigo")->text(), "0001");
    EXPECT_EQ(w.state(), RegistryWindow::State::Inserting);
    EXPECT_FALSE(w.button(B::Delete)->isEnabled());
    // Cancelar after an InsertAtNew Novo deletes the row it inserted.
    w.btnCancelarClick();
    EXPECT_EQ(count(), 0);  // no orphan row
    EXPECT_FALSE(w.hasRow());

    w.btnNovoClick();
    type(edit(w, "nome"), "PEDRO");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(t.db().scalar("select nome from teste_cadastro").toString(), "PEDRO");

    // Cancelar of an edit keeps the stored row.
    ASSERT_TRUE(w.loadRow(w.currentKey()));
    w.btnAlterarClick();
    ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
    w.btnCancelarClick();
    EXPECT_EQ(count(), 1);
}

TEST_F(RegistryWindowTest, RequiredFieldsAndChecksRefuseTheSave) {
    ScriptedDialogs dialogs;
    TfrmTesteCadastro w;
    show(&w);
    w.btnNovoClick();
    // Only valor is filled, so the required nome is missing.
    type(edit(w, "valor"), "10,00");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Existem campos que faltam ser preenchidos, por favor, verique");
    EXPECT_EQ(dialogs.last().caption, "Atenção");
    EXPECT_EQ(dialogs.last().kind, DialogKind::Information);
    EXPECT_EQ(w.state(), RegistryWindow::State::Inserting);
    EXPECT_EQ(QApplication::focusWidget(), w.binder().widget("nome"));
    // A missing field is marked with the tessalyMark property, which a successful save clears to
    // an invalid colour.
    EXPECT_EQ(w.binder().widget("nome")->property("tessalyMark").value<QColor>(), QColor(0, 255, 255));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(w.saves, 0);

    // Once nome is filled, the window's own checkRow refuses the name.
    type(edit(w, "nome"), "PROIBIDO");  // the window's own check
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Nome proibido.");
    EXPECT_EQ(w.state(), RegistryWindow::State::Inserting);

    // Money with three decimals, letters in money, an impossible date and a partial date are each
    // refused with a message naming the field.
    struct BadInput {
        const char* column;
        QString text;
        QString message;
    } bad[] = {
        {"valor", "12,345", "Valor inválido no campo \"Valor\"."},
        {"valor", "abc", "Valor inválido no campo \"Valor\"."},
        {"nascimento", "31022024", "Data inválida no campo \"Nascimento\"."},
        {"nascimento", "1202", "Data inválida no campo \"Nascimento\"."},
    };
    type(edit(w, "nome"), "VALIDO");
    for (const BadInput& b : bad) {
        // Each round resets the other field to a valid value, so the message comes from the one
        // bad field.
        type(edit(w, "valor"), "1,00");
        edit(w, "nascimento")->clear();
        type(edit(w, b.column), b.text);
        EXPECT_FALSE(w.btnSalvarClick()) << b.text.toStdString();
        EXPECT_EQ(dialogs.last().text, b.message);
        // Focus moves to the field that was refused.
        EXPECT_EQ(QApplication::focusWidget(), w.binder().widget(b.column));
    }
    EXPECT_EQ(count(), 0);
    // An empty date is accepted, so the save goes through.
    edit(w, "nascimento")->clear();
    EXPECT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(w.binder().widget("nome")->property("tessalyMark").value<QColor>(), QColor());
}

TEST_F(RegistryWindowTest, AFailedSaveKeepsWhatWasTyped) {
    ScriptedDialogs dialogs;
    // A stored row with this name makes the new row break the unique key.
    t.db().exec("insert into teste_cadastro (nome) values ('ANA')");
    TfrmTesteCadastro w;
    show(&w);
    w.btnNovoClick();
    type(edit(w, "nome"), "ANA");
    type(edit(w, "cpf"), "98765432100");
    type(edit(w, "valor"), "-7,5");
    EXPECT_FALSE(w.btnSalvarClick());
    // The server error shows as an Error dialog, and the typed values stay in the form.
    EXPECT_EQ(dialogs.last().kind, DialogKind::Error);
    // In Portuguese, with the server's number for support (its own words go to the log).
    EXPECT_EQ(dialogs.last().text, "Já existe um registro com este código (erro 1062).");
    EXPECT_EQ(w.state(), RegistryWindow::State::Inserting);
    EXPECT_EQ(enabledButtons(w), "SC");
    EXPECT_EQ(edit(w, "nome")->text(), "ANA");
    EXPECT_EQ(edit(w, "cpf")->text(), "987.654.321-00");
    EXPECT_EQ(edit(w, "valor")->text(), "-7,5");
    EXPECT_EQ(count(), 1);

    type(edit(w, "nome"), "ANA CLARA");
    ASSERT_TRUE(w.btnSalvarClick());
    // The typed "-7,5" is stored as -7.50.
    EXPECT_EQ(t.db().scalar("select valor from teste_cadastro where nome = 'ANA CLARA'").toString(), "-7.50");

    // The same on an update: the edit stays open with the typed text.
    ASSERT_TRUE(w.loadRow(w.currentKey()));
    w.btnAlterarClick();
    type(edit(w, "nome"), "ANA");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(w.state(), RegistryWindow::State::Editing);
    EXPECT_EQ(edit(w, "nome")->text(), "ANA");
}

TEST_F(RegistryWindowTest, CodeFieldAsksAndItsPickerFillsIt) {
    ScriptedDialogs dialogs;
    TfrmTesteCadastro w;
    show(&w);
    w.btnNovoClick();
    type(edit(w, "nome"), "ALUNO TESTE");
    CodeField* aluno = w.aluno;

    // Empty code: "0", not found, the question; No leaves it.
    aluno->edit()->setFocus();
    // No is queued before focus leaves the box, so the not-found question gets it.
    dialogs.answerNo();
    // Focus leaving with TabFocusReason runs the field's rule: an empty code becomes "0", which is
    // not found, so the question is asked.
    edit(w, "cpf")->setFocus(Qt::TabFocusReason);  // leaving the box (as Tab does) runs its rule
    EXPECT_EQ(aluno->code(), "0");
    EXPECT_EQ(dialogs.last().text, "Não foi encontrado esse aluno em nossos registros. Deja procurar em uma lista?");
    EXPECT_EQ(dialogs.last().caption, "Atenção");
    EXPECT_EQ(dialogs.last().kind, DialogKind::Question);

    // A known code: its description, no question.
    const int shown = dialogs.count();
    aluno->edit()->setFocus();
    aluno->edit()->setText("1");
    edit(w, "cpf")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(aluno->description()->text(), "ANA LIMA");
    EXPECT_EQ(dialogs.count(), shown);

    // An unknown code, Yes: the picker opens; its choice fills the box and is checked again.
    bool pickerSeen = false;
    // The picker runs modally and blocks the code below, so this callback, queued for when events
    // run, drives it from inside.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<Picker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        pickerSeen = true;
        QApplication::setActiveWindow(picker);
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
        EXPECT_EQ(picker->windowTitle(), "Procura de Aluno");
        EXPECT_EQ(picker->model()->rowCount(), 3);
        // The search box upper-cases what is typed and keeps the names starting with it.
        QTest::keyClicks(picker->searchEdit(), "mar");  // typed in upper case, start of the name
        EXPECT_EQ(picker->searchEdit()->text(), "MAR");
        ASSERT_EQ(picker->model()->rowCount(), 2);
        EXPECT_EQ(picker->model()->value(0, "cliente").toString(), "MARCOS REIS");
        // Row 1 is the second match in cliente order, whose code is 2 as checked below.
        picker->view()->setCurrentIndex(picker->model()->index(1, 0));
        picker->view()->setFocus();
        QTest::keyClick(picker->view(), Qt::Key_Return);
        // If the picker is still open, Enter did not choose; closing it ends the modal wait, so
        // the test fails without hanging.
        if (picker->isVisible()) {
            ADD_FAILURE() << "Enter did not choose";
            picker->close();
        }
    });
    aluno->edit()->setFocus();
    aluno->edit()->setText("99");
    dialogs.answerYes();
    edit(w, "cpf")->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(pickerSeen);
    EXPECT_EQ(aluno->code(), "2");
    EXPECT_EQ(aluno->description()->text(), "MARIA SOUZA");
    EXPECT_TRUE(aluno->isFound());

    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(t.db().scalar("select codcli from teste_cadastro").toInt(), 2);
    // Shown again from the table with its description, without any question.
    const int before = dialogs.count();
    // Loading a stored code fills the description without asking anything.
    w.loadRow(w.currentKey());
    EXPECT_EQ(aluno->description()->text(), "MARIA SOUZA");
    EXPECT_EQ(dialogs.count(), before);
}

TEST_F(RegistryWindowTest, SearchRunsOneStatementPerKeystrokeAndTheListReachesItsLastRow) {
    ScriptedDialogs dialogs;
    // MariaDB's sequence table gives a thousand padded names, enough rows for the list to fetch in
    // steps.
    t.db().exec("insert into teste_cadastro (nome) select concat('NOME ', lpad(seq, 4, '0')) from seq_1_to_1000");
    t.db().exec("insert into teste_cadastro (nome) values ('ZECA'), ('ZELIA'), ('JOSE ZEFERINO')");
    TfrmTesteCadastro w;
    show(&w);
    // The list query has no LIMIT; its rows arrive through canFetchMore and fetchMore.
    EXPECT_FALSE(w.listModel()->lastSql().contains("LIMIT"));
    // Scrolling down fetches on: the last student is reached.
    QTableView* view = w.listView();
    // At most 20 rounds of scrolling, each fetching more, until the model has every row.
    for (int i = 0; i < 20 && w.listModel()->canFetchMore(); ++i) {
        view->scrollToBottom();
        QApplication::processEvents();
    }
    ASSERT_EQ(w.listModel()->rowCount(), 1003);
    EXPECT_EQ(w.listModel()->value(1002, "nome").toString(), "ZELIA");

    w.searchEdit()->setFocus();
    // The lower-case key shows upper-cased, and the three names holding a Z match.
    QTest::keyClick(w.searchEdit(), 'z');
    EXPECT_EQ(w.searchEdit()->text(), "Z");
    EXPECT_EQ(w.listModel()->rowCount(), 3);  // anywhere in the name
    QTest::keyClick(w.searchEdit(), 'e');
    QTest::keyClick(w.searchEdit(), 'l');
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    EXPECT_EQ(w.listModel()->value(0, "nome").toString(), "ZELIA");
    // The search text is bound as a parameter with % on each side.
    EXPECT_EQ(w.listModel()->lastParams().value("busca0").toString(), "%ZEL%");

    // Bound as a parameter, this text is only compared against names, and no name matches it.
    w.searchEdit()->setText("' or 1=1 #");  // bound, so only a text that no name has
    EXPECT_EQ(w.listModel()->rowCount(), 0);

    // "%" and "_" typed are plain text, not wildcards ("NOME 10", "NOME 20"... hold a "0" too).
    t.db().exec("insert into teste_cadastro (nome) values ('DESCONTO 100% ZERO'), ('PONTO_E')");
    // Only the literal "0%" matches; a wildcard % would also match the names holding a 0.
    w.searchEdit()->setText("0%");
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    EXPECT_EQ(w.listModel()->value(0, "nome").toString(), "DESCONTO 100% ZERO");
    w.searchEdit()->setText("_E");
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    EXPECT_EQ(w.listModel()->value(0, "nome").toString(), "PONTO_E");
    EXPECT_TRUE(dialogs.empty());
}

// Keys that reach the program together (a barcode reader's burst the window system queued while the
// program was busy) are searched once, for the whole text: the list follows the text, not each key.
TEST_F(RegistryWindowTest, ABurstOfKeysIsSearchedOnceForTheWholeText) {
    ScriptedDialogs dialogs;
    t.db().exec("insert into teste_cadastro (nome) values ('ZECA'), ('ZELIA'), ('JOSE ZEFERINO'), ('ANA')");
    TfrmTesteCadastro w;
    show(&w);
    w.searchEdit()->setFocus();
    QStringList searches;
    // The trace collects the busca0 value of each list query, giving one entry per search run.
    t.db().setStatementTrace([&](const QString& sql, const db::Params& params, bool) {
        if (sql.contains(QLatin1String("teste_cadastro")) && params.contains(QStringLiteral("busca0")))
            searches << params.value(QStringLiteral("busca0")).toString();
    });
    // The four keys are queued in the window system and delivered together, as a burst of input.
    for (const char c : {'z', 'e', 'l', 'i'})
        test::QueueKey(w.searchEdit(), Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QLatin1Char(c)));
    test::TakeQueuedInput();
    // The wait lets any deferred search run before the trace is read.
    QTest::qWait(50);
    t.db().setStatementTrace({});
    EXPECT_EQ(w.searchEdit()->text(), "ZELI");
    // One search for the whole text "ZELI", not one per key.
    EXPECT_EQ(searches.join(", ").toStdString(), "%ZELI%");
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    EXPECT_EQ(w.listModel()->value(0, "nome").toString(), "ZELIA");
    EXPECT_TRUE(dialogs.empty());
}

// Two workstations edit the same row: each save writes only what its user changed.
TEST_F(RegistryWindowTest, TwoEditsOfOneRowKeepBothChangesAndASaveOfADeletedRowSaysSo) {
    ScriptedDialogs dialogs;
    t.db().exec("insert into teste_cadastro (nome, cpf, valor) values ('ANA', '123.456.789-01', 10)");
    TfrmTesteCadastro first;
    TfrmTesteCadastro second;
    show(&first);
    show(&second);
    // Both windows load and edit row 1 before either one saves.
    for (TfrmTesteCadastro* w : {&first, &second}) {
        ASSERT_TRUE(w->loadRow(1));
        w->btnAlterarClick();
        ASSERT_EQ(w->state(), RegistryWindow::State::Editing);
    }
    type(edit(first, "nome"), "ANA MARIA");
    ASSERT_TRUE(first.btnSalvarClick());
    type(edit(second, "valor"), "20,00");
    // The second save writes only valor, so the first window's name and the untouched cpf stay as
    // stored.
    ASSERT_TRUE(second.btnSalvarClick());
    auto row = t.db().first("select nome, valor, cpf from teste_cadastro where codigo = 1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("nome").toString(), "ANA MARIA");
    EXPECT_EQ(row->value("valor").toString(), "20.00");
    EXPECT_EQ(row->value("cpf").toString(), "123.456.789-01");

    // Saved without a change, and saved again with the value already stored: found, no message.
    ASSERT_TRUE(second.loadRow(1));
    second.btnAlterarClick();
    EXPECT_TRUE(second.btnSalvarClick());
    ASSERT_TRUE(second.loadRow(1));
    second.btnAlterarClick();
    t.db().exec("update teste_cadastro set valor = 30 where codigo = 1");
    type(edit(second, "valor"), "30,00");
    EXPECT_TRUE(second.btnSalvarClick());
    EXPECT_FALSE(dialogs.contains("O registro foi excluído por outro usuário."));

    // Deleted by the other workstation while being edited: the message, still editing, nothing lost.
    for (const char* typed : {"BEATRIZ", ""}) {
        SCOPED_TRACE(typed);
        t.db().exec("delete from teste_cadastro");
        // The row is recreated with key 1, so loadRow(1) works in each round.
        t.db().exec("insert into teste_cadastro (codigo, nome) values (1, 'ANA')");
        ASSERT_TRUE(first.loadRow(1));
        first.btnAlterarClick();
        if (*typed) type(edit(first, "nome"), typed);
        t.db().exec("delete from teste_cadastro where codigo = 1");
        EXPECT_FALSE(first.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, "O registro foi excluído por outro usuário.");
        // The refused save keeps the window editing with whatever the form held.
        EXPECT_EQ(first.state(), RegistryWindow::State::Editing);
        EXPECT_EQ(edit(first, "nome")->text(), *typed ? typed : "ANA");
        EXPECT_EQ(count(), 0);
        // Cancelar ends the edit before the next round loads the row again.
        first.btnCancelarClick();
    }
}

// "Salvar [F5]" and "Excluir [F8]" of a row another workstation holds, at the program's own timeouts (a read
// timeout of 3 s in tessaly.ini, whose lock wait is shorter): the wait ends as a lock conflict, the save
// runs again with what was typed, and lands once the row is let go; the clerk reads no conflict.
TEST_F(RegistryWindowTest, ASaveOrADeleteMetByAHeldRowRunsAgainAndLands) {
    ScriptedDialogs dialogs;
    t.db().exec("insert into teste_cadastro (nome, valor) values ('ANA', 10), ('BETO', 20)");
    // A second connection with a 3-second read timeout; its connection id is passed to the holder
    // below.
    test::ClerkWithReadTimeout clerk(t.db(), t.name(), 3);
    const qint64 clerkId = clerk.db().scalar("select connection_id()").toLongLong();
    TfrmTesteCadastro w;
    show(&w);
    ASSERT_TRUE(w.loadRow(1));
    press(&w, Qt::Key_F2);
    ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
    type(edit(w, "nome"), "ANA MARIA");
    {
        // Another connection takes the row lock with "for update"; the block ends the holder
        // before the checks run.
        const auto other = test::HoldUntilWaitedTwice(
            t.name(), "select codigo from teste_cadastro where codigo = 1 for update", {}, clerkId);
        press(&w, Qt::Key_F5);
        // Waits up to 15000 ms for the holder to finish.
        ASSERT_TRUE(other->finished(15000));
    }
    EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
    // The clerk saw only the saved message, and the save landed once with the typed name.
    EXPECT_EQ(dialogs.texts(), QStringList{"Registro salvo com sucesso."});
    EXPECT_EQ(t.db().scalar("select nome from teste_cadastro where codigo = 1").toString(), "ANA MARIA");
    EXPECT_EQ(w.saves, 1);

    ASSERT_TRUE(w.loadRow(2));
    press(&w, Qt::Key_F2);
    ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
    ASSERT_EQ(enabledButtons(w), "SCX");
    {
        const auto other = test::HoldUntilWaitedTwice(
            t.name(), "select codigo from teste_cadastro where codigo = 2 for update", {}, clerkId);
        dialogs.answerYes();
        press(&w, Qt::Key_F8);
        ASSERT_TRUE(other->finished(15000));
    }
    // No lock-conflict message was shown, and the delete of row 2 landed, leaving one row.
    EXPECT_FALSE(dialogs.contains(db::LockConflictMessage()));
    EXPECT_EQ(count(), 1);
}

// After Novo, Salvar, Cancelar and a declined Excluir, per kind of window.
TEST_F(RegistryWindowTest, ButtonStatesFollowTheWindowsKind) {
    ScriptedDialogs dialogs;
    t.db().exec("insert into teste_cadastro (nome) values ('ANA')");
    // The two flags set each window's behaviour; the strings are the enabledButtons results
    // expected after each step.
    struct Case {
        const char* name;
        bool editAfterSave;
        bool declinedDeleteEnds;
        const char* afterNew, *afterSave, *afterCancel, *afterDeclinedDelete;
    } cases[] = {
        {"default", false, false, "SC", "NQ", "NQ", "SCX"},
        {"Editar stays after Salvar", true, false, "SC", "NEQ", "NQ", "SCX"},
        {"a declined Excluir ends the edit", false, true, "SC", "NQ", "NQ", "NQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmTesteCadastro w;
        w.setEditAfterSave(c.editAfterSave);
        w.setDeclinedDeleteEndsEdit(c.declinedDeleteEnds);
        show(&w);
        w.btnNovoClick();
        EXPECT_EQ(enabledButtons(w), c.afterNew);
        type(edit(w, "nome"), "NOVO");
        ASSERT_TRUE(w.btnSalvarClick());
        EXPECT_EQ(enabledButtons(w), c.afterSave);
        ASSERT_TRUE(w.loadRow(1));
        w.btnAlterarClick();
        w.btnCancelarClick();
        EXPECT_EQ(enabledButtons(w), c.afterCancel);
        ASSERT_TRUE(w.loadRow(1));
        w.btnAlterarClick();
        type(edit(w, "nome"), "OUTRO");
        // No is queued, so Excluir asks and deletes nothing.
        dialogs.answerNo();
        w.btnExcluirClick();
        EXPECT_EQ(enabledButtons(w), c.afterDeclinedDelete);
        // Neither the declined delete nor the unsaved "OUTRO" changes the stored name.
        EXPECT_EQ(t.db().scalar("select nome from teste_cadastro where codigo = 1").toString(), "ANA");
        // The windows that are still editing are cancelled, so no edit stays open.
        if (w.isEditing()) w.btnCancelarClick();
        // Deleting the row saved as "NOVO" leaves only the first row, so the next case's "NOVO"
        // does not break the unique key.
        t.db().exec("delete from teste_cadastro where nome = 'NOVO'");
    }
}
