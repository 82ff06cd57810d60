/*
 * Tests of the student registry window, driven through its slot methods and through real mouse
 * clicks and key presses. Each test gets a freshly shown window after the fixture has emptied the
 * tables and fixed the clock and user. ScriptedDialogs records every message the window shows and
 * supplies queued Yes or No answers, so tests check both the wording and the flow. The cases cover
 * search, saving and CPF or name validation, two windows editing one row, copying guardian data,
 * e-mail case, refused deletes, occurrences, importing from a sibling, photos, side panels, failed
 * reads and printing.
 */
#include "StudentsFixture.h"
#include "support/ModalKeys.h"
#include "support/Typing.h"

#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/StudentImport.h"
#include "students/StudentPhoto.h"
#include "students/TfrmCadastroClientes.h"
#include "students/TfrmImportaDadosAlunos.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace tessaly;
using namespace tessaly::students;
using tessaly::test::StudentsFixture;

class RegistryTest : public StudentsFixture {
protected:
    // The window is created only after the fixture's SetUp, so it opens on the emptied tables with
    // the fixed date and user.
    void SetUp() override {
        StudentsFixture::SetUp();
        window = std::make_unique<TfrmCadastroClientes>();
        window->show();
    }
    void TearDown() override {
        // The window is destroyed before the fixture resets the clock and session, which reverses
        // the order of SetUp.
        window.reset();
        StudentsFixture::TearDown();
    }

    // EXPECT is used rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; the failure message names the missing box.
    QLineEdit* edit(const char* name) {
        auto* e = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    void fill(const char* name, const QString& text) {
        QLineEdit* e = edit(name);
        // Focus is given first so the retyped text reaches the box as a user's typing would.
        e->setFocus();
        test::Retype(e, text);
    }
    QPushButton* button(ui::RegistryWindow::Button b) { return window->button(b); }
    // Names are read from the list model's "cliente" column in row order, so the order the window
    // lists them in is part of what tests compare.
    QStringList listNames() {
        QStringList names;
        for (int i = 0; i < window->listModel()->rowCount(); ++i)
            names << window->listModel()->value(i, "cliente").toString();
        return names;
    }
    // The box is cleared first, so each search replaces the previous text instead of adding to it.
    void search(const QString& text) {
        window->searchEdit()->clear();
        test::TypeText(window->searchEdit(), text);
    }

    // Declared before window, so C++ destroys it after the window and it still exists for any
    // message shown while the window closes.
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmCadastroClientes> window;
};

TEST_F(RegistryTest, OpensOnTheListWithTheTabsInOrder) {
    EXPECT_EQ(window->windowTitle(), "Cadastro de Alunos");
    const QStringList tabs{"Detalhes",    "Detalhes dos Responsáveis",
                           "Observações", "Ocorrencias",
                           "Comunicados", QStringLiteral("Histórico Financeiro"),
                           "Listagem"};
    ASSERT_EQ(window->tabs()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(window->tabs()->tabText(i), tabs.at(i));
    EXPECT_EQ(window->tabs()->currentIndex(), TfrmCadastroClientes::Listagem);
    EXPECT_TRUE(button(ui::RegistryWindow::Button::New)->isEnabled());
    EXPECT_FALSE(button(ui::RegistryWindow::Button::Edit)->isEnabled());
    EXPECT_FALSE(button(ui::RegistryWindow::Button::Save)->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>("btnImportar")->isVisible());
    EXPECT_FALSE(window->findChild<QPushButton*>("btnFoto")->isEnabled());
    // Any unexpected message is joined into the failure output, so the reason a check failed is
    // visible.
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();
}

TEST_F(RegistryTest, SavesANewStudentAndFindsItAsTyped) {
    window->btnNovoClick();
    EXPECT_TRUE(window->findChild<QPushButton*>("btnImportar")->isVisible());
    fill("edtNome", QStringLiteral("joão d'ávila"));
    fill("edtCpf", "11144477735");
    fill("edtCidade", QStringLiteral("SÃO PAULO"));
    fill("edtmae", QStringLiteral("CONCEIÇÃO D'ÁVILA"));
    fill("edtpai", "PEDRO SOUZA");
    ASSERT_TRUE(window->btnSalvarClick()) << dialogs.texts().join(" | ").toStdString();
    const auto row = db().first("select * from cadcliente");
    ASSERT_TRUE(row);
    // The typed lower-case name is stored upper-case, the 11 CPF digits are stored as
    // "111.444.777-35", and the registration date comes from the fixed clock.
    EXPECT_EQ(row->value("cliente").toString(), QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(row->value("cpf").toString(), "111.444.777-35");
    EXPECT_EQ(row->value("dtcadastro").toDate(), QDate(2025, 3, 10));
    EXPECT_EQ(row->value("bolsista").toString(), "N");
    EXPECT_EQ(row->value("situacaocasal").toString(), "C");
    // These are the defaults a new student gets without any box for them being filled: bolsista
    // "N", situacaocasal "C" and codcolegio 0.
    EXPECT_EQ(row->value("codcolegio").toInt(), 0);
    EXPECT_FALSE(button(ui::RegistryWindow::Button::Save)->isEnabled());

    addStudent({{"cliente", "MARIA DA SILVA"}, {"mae", QStringLiteral("ANA CONCEIÇÃO")}});
    addStudent({{"cliente", "PAULO"}, {"pai", "JOAO PAULO"}});
    // Anywhere in the student's, the mother's or the father's name; case and accents do not matter.
    search("joao");
    // The search box turns the typed text to upper case.
    EXPECT_EQ(window->searchEdit()->text(), "JOAO");
    // "joao" matches JOÃO D'ÁVILA by the student's name and PAULO by the father "JOAO PAULO";
    // MARIA DA SILVA has neither.
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("JOÃO D'ÁVILA"), "PAULO"}));
    search(QStringLiteral("d'ávila"));
    EXPECT_EQ(listNames(), QStringList{QStringLiteral("JOÃO D'ÁVILA")});
    search(QStringLiteral("conceicao"));
    // "conceicao" matches JOÃO through the mother CONCEIÇÃO D'ÁVILA and MARIA through the mother
    // ANA CONCEIÇÃO.
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("JOÃO D'ÁVILA"), "MARIA DA SILVA"}));
    search("");
    // An empty search lists all three students.
    EXPECT_EQ(listNames().size(), 3);
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();

    // Double click: the student in the details, with the side panels.
    window->listView()->setCurrentIndex(window->listModel()->index(0, 0));
    ASSERT_TRUE(window->loadRow(window->listModel()->value(0, "codcli")));
    EXPECT_EQ(edit("edtNome")->text(), QStringLiteral("JOÃO D'ÁVILA"));
    // The code is shown padded with zeros to five digits; codcli 1, for example, shows as "00001".
    EXPECT_EQ(edit("edtCodigo")->text(), QString::number(row->value("codcli").toLongLong()).rightJustified(5, '0'));
    EXPECT_TRUE(button(ui::RegistryWindow::Button::Edit)->isEnabled());
}

// Two workstations open the same student; one changes the city, the other the neighbourhood.
TEST_F(RegistryTest, TwoWorkstationsChangingTwoFieldsKeepBoth) {
    const qint64 s = addStudent({{"cliente", "ANA"}, {"cidade", "VITORIA"}, {"bairro", "CENTRO"}});
    auto other = std::make_unique<TfrmCadastroClientes>();
    other->show();
    ASSERT_TRUE(window->loadRow(s));
    ASSERT_TRUE(other->loadRow(s));
    window->btnAlterarClick();
    other->btnAlterarClick();
    fill("edtCidade", "SERRA");
    auto* bairro = other->findChild<QLineEdit*>("edtBairro");
    ASSERT_NE(bairro, nullptr);
    bairro->setFocus();
    test::Retype(bairro, "PRAIA");
    // Both saves must succeed, and the row must then hold SERRA from the first window and PRAIA
    // from the second, with neither save overwriting the other's change.
    ASSERT_TRUE(window->btnSalvarClick()) << dialogs.texts().join(" | ").toStdString();
    ASSERT_TRUE(other->btnSalvarClick()) << dialogs.texts().join(" | ").toStdString();
    const auto row = db().first("select cidade, bairro from cadcliente where codcli = :c", {{"c", s}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("cidade").toString(), "SERRA");
    EXPECT_EQ(row->value("bairro").toString(), "PRAIA");
}

TEST_F(RegistryTest, DuplicateCpfIsRefusedAtSaveEvenAfterLeavingTheName) {
    // Two stored students already share this CPF before the new one is typed.
    addStudent({{"cliente", "ANA"}, {"cpf", "111.444.777-35"}});
    addStudent({{"cliente", "ANA B"}, {"cpf", "111.444.777-35"}});
    window->btnNovoClick();
    fill("edtNome", "ANA C");
    fill("edtCpf", "11144477735");
    // Leaving the CPF box finds the stored number, shows the warning and disables Salvar.
    window->edtCpfExit();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Este aluno já está cadastrado, não posso permitir que o adicione outra vez."));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
    EXPECT_FALSE(button(ui::RegistryWindow::Button::Save)->isEnabled());
    // Leaving the name box enables "Salvar" again; the save itself still refuses.
    window->edtNomeExit();
    EXPECT_TRUE(button(ui::RegistryWindow::Button::Save)->isEnabled());
    dialogs.clear();
    // The save runs the duplicate check again and refuses, so the row count stays at 2 and the
    // window remains in Inserting.
    EXPECT_FALSE(window->btnSalvarClick());
    EXPECT_EQ(
        dialogs.texts(),
        QStringList{QStringLiteral("Este aluno já está cadastrado, não posso permitir que o adicione outra vez.")});
    EXPECT_EQ(count("cadcliente"), 2);
    EXPECT_EQ(window->state(), ui::RegistryWindow::State::Inserting);

    // Another number goes through; an empty name does not.
    fill("edtCpf", "52998224725");
    // 52998224725 is held by nobody, so leaving the box enables Salvar again.
    window->edtCpfExit();
    EXPECT_TRUE(button(ui::RegistryWindow::Button::Save)->isEnabled());
    // A name of only spaces counts as empty and disables Salvar.
    fill("edtNome", "   ");
    window->edtNomeExit();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Não posso aceitar gravar sem que haja um nome de aluno informado."));
    EXPECT_FALSE(button(ui::RegistryWindow::Button::Save)->isEnabled());
    fill("edtNome", "ANA C");
    window->edtNomeExit();
    dialogs.clear();
    EXPECT_TRUE(window->btnSalvarClick()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(count("cadcliente"), 3);

    // Editing one of two students with the same number: the other one alone does not block.
    const qint64 ana = db().scalar("select codcli from cadcliente where cliente = 'ANA'").toLongLong();
    db().exec("update cadcliente set cpf = '' where cliente = 'ANA C'");
    ASSERT_TRUE(window->loadRow(ana));
    window->btnAlterarClick();
    fill("edtNome", "ANA A");
    EXPECT_TRUE(window->btnSalvarClick()) << dialogs.texts().join(" | ").toStdString();
}

// Three students stored with one CPF and one identity, one of them with notes of the column's length:
// chosen from the list (a click, Enter), "Editar" by F2, the CPF box passed through with Tab, F5
// saves it with no message; the stored values stay as they were.
TEST_F(RegistryTest, StoredNumbersOtherStudentsHaveDoNotHoldTheSaveBack) {
    // 1000 characters, as many as the column holds, 10 of them outside the 16-bit plane.
    const QString notes = QString(990, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F3E0").repeated(10);
    // 990 'x' plus 10 characters outside the 16-bit plane make 1000 characters but 1010 UTF-16
    // units in the QString. All three students share the same CPF and RG.
    const qint64 ana = addStudent({{"cliente", "ANA"}, {"cpf", "111.444.777-35"}, {"rg", "123"}, {"obs", notes}});
    addStudent({{"cliente", "BIA"}, {"cpf", "111.444.777-35"}, {"rg", "123"}});
    addStudent({{"cliente", "CAIO"}, {"cpf", "111.444.777-35"}, {"rg", "123"}});
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    search("ANA");
    ASSERT_EQ(listNames(), QStringList{"ANA"});
    // A click on column 1 of the only row, followed by Enter, opens ANA in the details.
    QTest::mouseClick(window->listView()->viewport(), Qt::LeftButton, {},
                      window->listView()->visualRect(window->listModel()->index(0, 1)).center());
    test::PressKey(window.get(), Qt::Key_Return);
    ASSERT_EQ(window->currentKey().toLongLong(), ana);
    test::PressKey(window.get(), Qt::Key_F2);
    ASSERT_TRUE(window->isEditing());
    // Each box is entered by a click and left by Tab, which runs its exit check. The numbers ANA
    // shares with BIA and CAIO must not disable Salvar.
    for (const char* box : {"edtCpf", "edtRG"}) {
        QTest::mouseClick(edit(box), Qt::LeftButton);
        ASSERT_EQ(window->focusWidget(), edit(box));
        test::PressKey(window.get(), Qt::Key_Tab);
    }
    EXPECT_TRUE(button(ui::RegistryWindow::Button::Save)->isEnabled());
    test::PressKey(window.get(), Qt::Key_F5);
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();
    const auto row = db().first("select cpf, rg, obs from cadcliente where codcli = :c", {{"c", ana}});
    EXPECT_EQ(row->value("cpf").toString(), "111.444.777-35");
    EXPECT_EQ(row->value("rg").toString(), "123");
    // The notes are compared whole, so the save must neither cut nor alter the characters beyond
    // the 16-bit plane.
    EXPECT_EQ(row->value("obs").toString(), notes);
}

TEST_F(RegistryTest, WrongParentCpfAsksAndYesClearsTheBox) {
    window->btnNovoClick();
    QLineEdit* mae = edit("edtCpfMae");
    fill("edtCpfMae", "11144477736");
    // The answer is queued before the exit call because the question is asked during that call.
    dialogs.answerYes();
    window->edtCpfMaeExit();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Este CPF está incorreto, por favor, reveja o número, quer tentar digitá-lo outra vez?"));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Question);
    // Answering Yes empties cpfmae in the window's binder.
    EXPECT_EQ(window->binder().value("cpfmae").toString(), "");
    // An incomplete number asks too; No keeps it.
    fill("edtCpfPai", "123");
    // "123" is too short to be valid, so the question is asked; No keeps the typed digits.
    dialogs.answerNo();
    window->edtCpfPaiExit();
    // Two questions so far: one for each wrong box.
    EXPECT_EQ(dialogs.count(), 2);
    EXPECT_TRUE(edit("edtCpfPai")->text().startsWith("123"));
    // A valid number and an empty box ask nothing.
    fill("edtCpfMae", "52998224725");
    window->edtCpfMaeExit();
    mae->clear();
    window->edtCpfMaeExit();
    // The count is still 2, since neither the valid number nor the emptied box asks anything.
    EXPECT_EQ(dialogs.count(), 2);
}

// By keys: a wrong parent's CPF left by Tab or by Enter asks once; Yes empties the box and gives it
// the focus back.
TEST_F(RegistryTest, WrongParentCpfLeftByKeysAsksOnceAndKeepsTheFocus) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->btnNovoClick();
    // The loop runs four times: each parent's CPF box left once by Tab and once by Enter.
    for (const char* name : {"edtCpfMae", "edtCpfPai"}) {
        for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
            SCOPED_TRACE(std::string(name) + (key == Qt::Key_Tab ? ", Tab" : ", Enter"));
            // The box is found first so the loop below can walk up through its ancestors, making
            // each one that is a tab page its tab widget's current page.
            QLineEdit* box = edit(name);
            // Its page of the guardians, on the details.
            for (QWidget* p = box; p; p = p->parentWidget())
                for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
                    if (tabs->indexOf(p) >= 0) tabs->setCurrentWidget(p);
            ASSERT_TRUE(box->isVisible());
            box->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(window->focusWidget(), box);
            // Messages from the previous run are dropped and a fresh Yes is queued.
            dialogs.clear();
            dialogs.answerYes();
            // Home moves the cursor to the start, so the eleven digits fill the box from its
            // beginning.
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClicks(box, "11144477736");
            QTest::keyClick(box, Qt::Key(key));
            // Several event passes let the key's handling, the focus change and the question
            // finish. Exactly one question is expected, even though the key and the loss of focus
            // both leave the box.
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            EXPECT_EQ(dialogs.texts(),
                      QStringList{QStringLiteral(
                          "Este CPF está incorreto, por favor, reveja o número, quer tentar digitá-lo outra vez?")});
            EXPECT_EQ(window->focusWidget(), box);
            // No digit may remain, whatever mask characters the box still shows.
            EXPECT_FALSE(box->text().contains(QRegularExpression(QStringLiteral("[0-9]"))));
        }
    }
}

TEST_F(RegistryTest, MotherDataFillsTheGuardian) {
    window->btnNovoClick();
    fill("edtNome", "LUCAS");
    fill("edtmae", QStringLiteral("MÁRCIA LIMA"));
    fill("edtenderecomae", "RUA A, 1");
    fill("edtbairromae", "CENTRO");
    fill("edtcidademae", "CAMPINAS");
    fill("edtcepmae", "13010000");
    fill("edtufmae", "SP");
    fill("edtCpfMae", "52998224725");
    fill("edtidentidademae", "12.345.678-9");
    fill("edttelmae", "19912345678");
    fill("edtdtnascimentomae", "02031985");
    fill("edtemailMae", "marcia@exemplo.com.br");
    fill("edtpai", "CARLOS LIMA");
    // Copies the mother's name, address, documents, phone, birth date and e-mail into the guardian
    // columns, with resp_parentesco "MÃE".
    window->DadosdaMe1Click();
    // Copies the student's own address, which was never filled, into the father's address.
    window->MesmoEndereo1Click();
    ASSERT_TRUE(window->btnSalvarClick()) << dialogs.texts().join(" | ").toStdString();
    const auto r = db().first("select * from cadcliente");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value("reponsavel").toString(), QStringLiteral("MÁRCIA LIMA"));
    EXPECT_EQ(r->value("resp_end").toString(), "RUA A, 1");
    EXPECT_EQ(r->value("resp_bairro").toString(), "CENTRO");
    EXPECT_EQ(r->value("resp_cidade").toString(), "CAMPINAS");
    // The stored values are formatted: "13010000" becomes "13.010-000", "19912345678" becomes
    // "(19)91234-5678" and "02031985" becomes 02/03/1985.
    EXPECT_EQ(r->value("resp_cep").toString(), "13.010-000");
    EXPECT_EQ(r->value("resp_uf").toString(), "SP");
    EXPECT_EQ(r->value("resp_cpf").toString(), "529.982.247-25");
    EXPECT_EQ(r->value("resp_rg").toString(), "12.345.678-9");
    EXPECT_EQ(r->value("resp_fone").toString(), "(19)91234-5678");
    EXPECT_EQ(r->value("resp_dtnascimento").toDate(), QDate(1985, 3, 2));
    EXPECT_EQ(r->value("emailResponsavel").toString(), "marcia@exemplo.com.br");
    EXPECT_EQ(r->value("resp_parentesco").toString(), QStringLiteral("MÃE"));
    // The father's address: the student's, which is empty.
    EXPECT_EQ(r->value("enderecopai").toString(), "");
}

// A student whose e-mails were stored with capitals, opened from the list: Editar and Salvar by
// their keys keep every e-mail as it was (the boxes show them in lower case); the student's e-mail
// typed with capitals is stored in lower case and the others still stay as they were.
TEST_F(RegistryTest, SaveKeepsTheStoredEmailsAndStoresATypedOneInLowerCase) {
    // All four e-mail columns are stored with mixed case, which the boxes will show in lower case.
    const db::Row stored{{"email", "Ana.Souza@Escola.com"},
                         {"emailPae", "Pai.Lima@Exemplo.Com.BR"},
                         {"emailMae", "Mae@Example.ORG"},
                         {"emailResponsavel", "Resp@Escola.COM.br"}};
    db::Row columns = stored;
    columns.insert("cliente", "ANA");
    const qint64 ana = addStudent(columns);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    search("ANA");
    ASSERT_EQ(listNames(), QStringList{"ANA"});
    QTabBar* tabs = window->tabs()->tabBar();
    // Two rounds on the same row: the first saves with nothing typed, the second after typing the
    // student's e-mail.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "nothing typed" : "the student's e-mail typed");
        // Each round starts back on the Listagem tab, so Enter opens the selected row.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TfrmCadastroClientes::Listagem).center());
        window->listView()->setFocus(Qt::OtherFocusReason);
        window->listView()->setCurrentIndex(window->listModel()->index(0, 0));
        test::PressKey(window.get(), Qt::Key_Return);
        ASSERT_EQ(edit("edtEmail")->text(), "ana.souza@escola.com");
        test::PressKey(window.get(), Qt::Key_F2);
        ASSERT_TRUE(button(ui::RegistryWindow::Button::Save)->isEnabled());
        if (round == 1) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TfrmCadastroClientes::Detalhes).center());
            QTest::mouseClick(edit("edtEmail"), Qt::LeftButton);
            ASSERT_EQ(window->focusWidget(), edit("edtEmail"));
            // Ctrl+A selects the whole box, so the typed address replaces the old one.
            test::PressKey(window.get(), Qt::Key_A, Qt::ControlModifier);
            test::TypeKeys(window.get(), "Nova@Escola.COM");
        }
        test::PressKey(window.get(), Qt::Key_F5);
        // Salvar turning disabled shows the save finished; if it did not, the messages explain
        // why.
        ASSERT_FALSE(button(ui::RegistryWindow::Button::Save)->isEnabled())
            << dialogs.texts().join(" | ").toStdString();
        db::Row expected = stored;
        if (round == 1) expected.insert("email", "nova@escola.com");
        const auto row = db().first("select * from cadcliente where codcli = :c", {{"c", ana}});
        ASSERT_TRUE(row);
        // Values are compared as std::string so a failure prints both readable values and the
        // column name.
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            EXPECT_EQ(row->value(it.key()).toString().toStdString(), it.value().toString().toStdString())
                << it.key().toStdString();
    }
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();
}

TEST_F(RegistryTest, DeleteIsRefusedWhileAReceivableExists) {
    const qint64 s = addStudent({{"cliente", "BEATRIZ"}});
    // One open title in currency 2 with no payment date.
    addTitle(s, "350.00", 2);
    ASSERT_TRUE(window->loadRow(s));
    window->btnAlterarClick();
    EXPECT_TRUE(button(ui::RegistryWindow::Button::Delete)->isEnabled());

    // Answering No cancels the delete, reports it as aborted and returns the window to Browsing.
    dialogs.answerNo();
    window->btnExcluirClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação abortada com sucesso."));
    EXPECT_EQ(window->state(), ui::RegistryWindow::State::Browsing);

    ASSERT_TRUE(window->loadRow(s));
    window->btnAlterarClick();
    dialogs.answerYes();
    window->btnExcluirClick();
    // The second-to-last message is the confirmation question and the last is the refusal caused
    // by the receivable.
    EXPECT_EQ(dialogs.shown().at(dialogs.count() - 2).text, "Tem certeza que deseja excluir esse aluno?");
    EXPECT_EQ(
        dialogs.last().text,
        QStringLiteral("Não posso apagar esse registro por haver contas a receber registradas neste código de aluno."));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_EQ(count("cadcliente"), 1);

    // With the receivables removed, the same delete goes through and the window returns to
    // Browsing.
    db().exec("delete from contasreceber");
    dialogs.answerYes();
    window->btnExcluirClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação concluída com sucesso."));
    EXPECT_EQ(count("cadcliente"), 0);
    EXPECT_EQ(window->state(), ui::RegistryWindow::State::Browsing);
}

TEST_F(RegistryTest, OccurrencesNeedAStudentAndFiveCharacters) {
    // With no student loaded, adding an occurrence is refused.
    window->btnInclOcorrClick();
    EXPECT_EQ(dialogs.last().text, "Selecione um aluno antes de prosseguir.");

    const qint64 s = addStudent({{"cliente", "CAIO"}});
    ASSERT_TRUE(window->loadRow(s));
    window->btnInclOcorrClick();
    auto* text = window->findChild<QPlainTextEdit*>("memOcorrencia");
    // The date and time come from the fixed clock, with the time shown to the minute only.
    EXPECT_EQ(window->findChild<QLineEdit*>("edtDataOcorrencia")->text(), "10/03/2025");
    EXPECT_EQ(window->findChild<QLineEdit*>("edtHoraOcorrencia")->text(), "09:30");
    // Trimmed, "  abcd  " has four characters, one short of the five needed, so nothing is stored.
    text->setPlainText("  abcd  ");
    window->btnSalOcorrClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O campo de ocorrências não pode ficar em branco"));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Information);
    EXPECT_EQ(count("ocorrencias"), 0);

    text->setPlainText("Brigou no recreio");
    window->findChild<QPlainTextEdit*>("memAplicacao")->setPlainText("Advertência");
    window->findChild<QCheckBox*>("chkAvisou")->setChecked(true);
    window->btnSalOcorrClick();
    const auto row = db().first("select * from ocorrencias");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("CodCli").toLongLong(), s);
    EXPECT_EQ(row->value("Data").toDate(), QDate(2025, 3, 10));
    // Only the first five characters are compared, since the stored time may also carry seconds.
    EXPECT_EQ(row->value("Hora").toString().left(5), "09:30");
    EXPECT_EQ(row->value("Avisou").toString(), "S");
    EXPECT_EQ(row->value("Usuario").toString(), "SECRETARIA");
    // The login and user code come from the session values set in the fixture's SetUp.
    EXPECT_EQ(row->value("CodUsuario").toInt(), 7);
    auto* grid = window->findChild<QTableView*>("DBGrid2");
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("memOcorrenciaAtual")->toPlainText(), "Brigou no recreio");

    // Edit it, then delete it.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // A double click loads the row for editing, so the next save updates it and the count stays at
    // 1.
    window->DBGrid2DblClick();
    text->setPlainText("Brigou no recreio com colegas");
    window->btnSalOcorrClick();
    EXPECT_EQ(db().scalar("select Ocorrencia from ocorrencias").toString(), "Brigou no recreio com colegas");
    EXPECT_EQ(count("ocorrencias"), 1);
    dialogs.answerYes();
    window->EXCLUIROCORRNCIA1Click();
    EXPECT_EQ(dialogs.last().text, "Deseja excluir esse registro");
    EXPECT_EQ(count("ocorrencias"), 0);
}

TEST_F(RegistryTest, ImportCopiesExactlyTheFamilyColumns) {
    db::Row sibling{{"cliente", "IRMAO MAIS VELHO"}};
    // Every text column the registry shows gets a value of its own.
    const QStringList texts{"endereco",    "cidade",     "bairro",        "uf",           "tel1",      "tel2",
                            "tel3",        "cep",        "nacionalidade", "naturalidade", "pai",       "cpfpai",
                            "enderecopai", "telpai",     "telcontatopai", "telemppai",    "ufpai",     "identidadepai",
                            "ceppai",      "contatopai", "empresapai",    "profissaopai", "mae",       "cpfmae",
                            "enderecomae", "telmae",     "telcontatomae", "telampmae",    "ufmae",     "identidademae",
                            "cepmae",      "contatomae", "empresamae",    "profissaomae", "bairromae", "cidademae",
                            "bairropai",   "cidadepai",  "emailMae",      "emailPae",     "numeromae", "numeropai",
                            "IMEIMae",     "IMEIPai",    "reponsavel",    "resp_end",     "resp_cpf"};
    // n is the column's 1-based position. Plain columns get their first eight letters in upper
    // case ("nacionalidade" becomes "NACIONAL"); tel1, the fifth, gets "(31)90005-0000"; cep, the
    // eighth, gets "30.008-000".
    int n = 0;
    for (const QString& c : texts) {
        ++n;
        QString value = c.toUpper().left(8);
        if (c.startsWith("uf"))
            value = QStringLiteral("MG");
        else if (c.startsWith("tel"))  // the phone boxes keep their mask
            value = QStringLiteral("(31)9%1-0000").arg(n, 4, 10, QLatin1Char('0'));
        else if (c.startsWith("cep"))
            value = QStringLiteral("30.%1-000").arg(n, 3, 10, QLatin1Char('0'));
        else if (c.startsWith("cpf"))
            value = c == "cpfpai" ? QStringLiteral("529.982.247-25") : QStringLiteral("111.444.777-35");
        sibling.insert(c, value);
    }
    // Set after the loop so it replaces the masked phone given to every "tel" column.
    sibling.insert("telemppai", "RAMAL 22");  // the father's work phone has no mask
    sibling.insert("situacaocasal", "D");
    sibling.insert("dtnascimentomae", QDate(1980, 1, 1));
    const qint64 from = addStudent(sibling);

    window->btnNovoClick();
    fill("edtNome", "IRMA MAIS NOVA");
    fill("edtTel3", "11900000003");
    fill("edtreponsavel", "AVO PATERNA");

    // The import window lists by the start of the name and hands the chosen code back.
    qint64 chosen = 0;
    // The callback receives the code of the row chosen in the picker.
    TfrmImportaDadosAlunos picker([&](qint64 codcli) { chosen = codcli; }, window.get());
    // Only the sibling's name starts with "IRMAO"; the new student has not been saved yet.
    picker.search("IRMAO");
    ASSERT_EQ(picker.model()->rowCount(), 1);
    picker.chooseRow(0);
    EXPECT_EQ(chosen, from);
    window->importFrom(chosen);
    ASSERT_TRUE(window->btnSalvarClick()) << dialogs.texts().join(" | ").toStdString();

    const auto saved = db().first("select * from cadcliente where cliente = 'IRMA MAIS NOVA'");
    ASSERT_TRUE(saved);
    // Every imported column must equal the sibling's value, and there must be exactly 33 of them.
    for (const QString& c : ImportedColumns())
        EXPECT_EQ(saved->value(c).toString(), sibling.value(c).toString()) << c.toStdString();
    EXPECT_EQ(ImportedColumns().size(), 33);
    // What is not imported keeps the value typed, or stays empty.
    EXPECT_EQ(saved->value("tel3").toString(), "(11)90000-0003");
    EXPECT_EQ(saved->value("reponsavel").toString(), "AVO PATERNA");
    // The sibling has values in these columns too, but they are not imported, so they stay empty,
    // and the mother's birth date stays null.
    for (const char* c : {"cep", "bairromae", "cidademae", "bairropai", "cidadepai", "emailMae", "emailPae",
                          "numeromae", "numeropai", "IMEIMae", "IMEIPai", "resp_end", "resp_cpf"})
        EXPECT_EQ(saved->value(c).toString(), "") << c;
    EXPECT_TRUE(saved->value("dtnascimentomae").isNull());
}

TEST_F(RegistryTest, PhotoIsStoredAtSaveAndShownAfterARestart) {
    // Two JPEG files, 40 and 70 pixels wide, so each shown photo can be told apart by its width.
    QTemporaryDir dir;
    QFile red(dir.path() + "/vermelha.jpg");
    ASSERT_TRUE(red.open(QIODevice::WriteOnly));
    red.write(jpegOf(Qt::red, 40));
    red.close();
    QFile blue(dir.path() + "/azul.jpg");
    ASSERT_TRUE(blue.open(QIODevice::WriteOnly));
    blue.write(jpegOf(Qt::blue, 70));
    blue.close();

    // A new student: the photo waits for the save; "Cancelar" drops it.
    window->btnNovoClick();
    fill("edtNome", "DUDA");
    window->choosePhotoFile(red.fileName());
    EXPECT_TRUE(window->hasPendingPhoto());
    EXPECT_EQ(window->shownPhoto().width(), 40);
    // Cancelar drops the pending photo, so nothing is stored.
    window->btnCancelarClick();
    EXPECT_EQ(count("cadfotoarquivo"), 0);

    window->btnNovoClick();
    fill("edtNome", "DUDA");
    // The chooser is replaced so btnFotoClick gets the red file without a dialog, then restored
    // straight after the click.
    const auto previous = TfrmCadastroClientes::setPhotoFileChooser([&](QWidget*) { return red.fileName(); });
    window->btnFotoClick();
    TfrmCadastroClientes::setPhotoFileChooser(previous);
    ASSERT_TRUE(window->btnSalvarClick()) << dialogs.texts().join(" | ").toStdString();
    const qint64 code = db().scalar("select codcli from cadcliente").toLongLong();
    EXPECT_EQ(count("cadfotoarquivo", "codcli = :c", {{"c", code}}), 1);

    // Another window (a restart) shows it; a cancelled dialog clears it until "Cancelar" brings it back.
    window = std::make_unique<TfrmCadastroClientes>();
    window->show();
    ASSERT_TRUE(window->loadRow(code));
    EXPECT_EQ(window->shownPhoto().width(), 40);
    window->btnAlterarClick();
    // An empty file name stands for a cancelled dialog: the photo is marked for removal and the
    // view is blank.
    window->choosePhotoFile(QString());
    EXPECT_TRUE(window->hasPendingPhoto());
    EXPECT_TRUE(window->shownPhoto().isNull());
    window->choosePhotoFile(blue.fileName());
    EXPECT_EQ(window->shownPhoto().width(), 70);
    window->btnCancelarClick();
    // Cancelar brings back the stored 40-wide photo, and the database copy is untouched.
    EXPECT_EQ(window->shownPhoto().width(), 40);
    EXPECT_EQ(StudentPhoto::load(db(), code).width(), 40);
    // Chosen and saved: replaced.
    ASSERT_TRUE(window->loadRow(code));
    window->btnAlterarClick();
    window->choosePhotoFile(blue.fileName());
    ASSERT_TRUE(window->btnSalvarClick());
    EXPECT_EQ(StudentPhoto::load(db(), code).width(), 70);
    EXPECT_EQ(count("cadfotoarquivo"), 1);
    // A cancelled dialog and "Salvar": removed.
    ASSERT_TRUE(window->loadRow(code));
    window->btnAlterarClick();
    window->choosePhotoFile(QString());
    ASSERT_TRUE(window->btnSalvarClick());
    EXPECT_TRUE(StudentPhoto::load(db(), code).isNull());
    EXPECT_TRUE(window->shownPhoto().isNull());
    // Not a picture: a message, nothing changes.
    ASSERT_TRUE(window->loadRow(code));
    window->btnAlterarClick();
    // A file that cannot be read as a picture gives a warning and leaves nothing pending.
    window->choosePhotoFile(dir.path() + "/inexistente.jpg");
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_FALSE(window->hasPendingPhoto());
}

TEST_F(RegistryTest, SidePanelsFollowTheClickedStudent) {
    const qint64 s = addStudent({{"cliente", "ELISA"}});
    addStudent({{"cliente", "FABIO"}});
    // Enrolments in 2024 (Aprovado) and 2025 (Cursando); the panel shows the earlier year as the
    // start and the current class as the status.
    addEnrolment(s, addClass("1º ANO A", 2024, "Matutino"), 2024, "Aprovado");
    addEnrolment(s, addClass("2º ANO A", 2025, "Vespertino"), 2025);
    // Three titles: 350.00 open, 120.00 open with a null currency, and 350.00 paid on 05/03/2025.
    // The open titles give two rows and 470,00; the paid one gives 350,00.
    addTitle(s, "350.00", 2);
    addTitle(s, "120.00", QVariant(QMetaType(QMetaType::Int)));
    addTitle(s, "350.00", 1, QDate(2025, 3, 5));
    window->refreshList();
    window->DBGrid1CellClick(0);
    EXPECT_EQ(window->selectedStudent(), s);
    EXPECT_EQ(window->findChild<QLabel*>("lblAlunoDesde")->text(), "Aluno Desde: 2024");
    EXPECT_EQ(window->findChild<QLabel*>("lblStatusAtual")->text(),
              QStringLiteral("CURSANDO SERIE: 2º ANO A NO TURNO: Vespertino"));
    EXPECT_EQ(window->findChild<QTableView*>("grdEmAberto")->model()->rowCount(), 2);
    EXPECT_EQ(window->findChild<QLabel*>("lblTotalEmAberto")->text(), "Total..........................: 470,00");
    // The count is shown with two digits, so 2 appears as "02".
    EXPECT_EQ(window->findChild<QLabel*>("lblQuantidadeEmAberto")->text(), "Quantidade de Registro: 02");
    EXPECT_EQ(window->findChild<QLabel*>("lblTotalQuitado")->text(), "Total..........................: 350,00");

    // Announcements of the clicked student.
    window->tabs()->setCurrentIndex(TfrmCadastroClientes::Comunicados);
    window->findChild<QPlainTextEdit*>("memComunicado")->setPlainText("Reunião de pais na sexta-feira.");
    // Inserting stores an active ('S') announcement for the clicked student and empties the memo.
    window->btnInserirComunicadoClick();
    EXPECT_EQ(count("cadcomunicado", "CodCli = :c and Ativo = 'S'", {{"c", s}}), 1);
    auto* grid = window->findChild<QTableView*>("DBGrid4");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_TRUE(window->findChild<QPlainTextEdit*>("memComunicado")->toPlainText().isEmpty());
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Toggling the selected announcement turns Ativo to 'N'.
    window->AtivarComunicadoClick();
    EXPECT_EQ(db().scalar("select Ativo from cadcomunicado").toString(), "N");
    dialogs.answerYes();
    window->ExcluirComunicadoClick();
    EXPECT_EQ(dialogs.last().text, "Excluir Comunicado?");
    EXPECT_EQ(count("cadcomunicado"), 0);

    // FABIO has no titles and no enrolment, so the grid is empty and the status label keeps its
    // empty fields.
    window->DBGrid1CellClick(1);
    EXPECT_EQ(window->findChild<QTableView*>("grdEmAberto")->model()->rowCount(), 0);
    EXPECT_EQ(window->findChild<QLabel*>("lblStatusAtual")->text(),
              QStringLiteral("ESTE ALUNO CURSOU A SERIE: \nNO TURNO: \nNO PERIODO: "));
}

TEST_F(RegistryTest, FailedReadsAreShownNotTakenForAnswers) {
    const qint64 s = addStudent({{"cliente", "ELISA"}, {"cpf", "111.444.777-35"}, {"rg", "RN 123"}});
    addTitle(s, "350.00", 2);
    window->refreshList();
    // A table the statement needs is out of reach for a moment.
    auto unreachable = [&](const char* table) {
        const QString name = QString::fromLatin1(table);
        db().exec("rename table " + name + " to " + name + "_fora");
        return std::shared_ptr<void>(nullptr, [this, name](void*) {
            db().exec("rename table " + name + "_fora to " + name);
        });
    };

    // The financial history: the panel says it could not be read, not that nothing is owed.
    {
        // The guard lives only inside this block, so the table is back before the checks below
        // run.
        const auto back = unreachable("contasreceber");
        window->DBGrid1CellClick(0);
    }
    // Exactly one error message is expected for the failed read, with the label reporting the
    // failure instead of a zero total.
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_EQ(window->findChild<QTableView*>("grdEmAberto")->model()->rowCount(), 0);
    EXPECT_EQ(window->findChild<QLabel*>("lblTotalEmAberto")->text(),
              QStringLiteral("Não foi possível ler estes dados do banco de dados."));
    dialogs.clear();
    // Once the table is back, the same click reads normally and shows the 350,00 open title with
    // no message.
    window->DBGrid1CellClick(0);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(window->findChild<QLabel*>("lblTotalEmAberto")->text(), "Total..........................: 350,00");

    // The CPF and RG checks of a number typed while editing: the error is shown, "Salvar" keeps its state.
    ASSERT_TRUE(window->loadRow(s));
    window->btnAlterarClick();
    fill("edtCpf", "52998224725");
    fill("edtRG", "RN 124");
    // Pointers to members let one loop run both exit checks against an unreachable cadcliente.
    for (auto check : {&TfrmCadastroClientes::edtCpfExit, &TfrmCadastroClientes::edtRGExit}) {
        dialogs.clear();
        {
            const auto back = unreachable("cadcliente");
            (window.get()->*check)();
        }
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
        // Salvar stays enabled, because the failed read is reported and not taken as a duplicate.
        EXPECT_TRUE(button(ui::RegistryWindow::Button::Save)->isEnabled());
    }
}

TEST_F(RegistryTest, PrintsTheStudentsTheSearchFinds) {
    addStudent({{"cliente", "ANA"}, {"cidade", "SANTOS"}, {"uf", "SP"}});
    addStudent({{"cliente", "BRUNO"}, {"mae", "ANA PAULA"}});
    addStudent({{"cliente", "CARLA"}});
    // "ANA" finds ANA by her name and BRUNO through his mother ANA PAULA; CARLA is not listed.
    search("ANA");
    print::CapturePrintSink capture;
    // The capture sink exists before printing, so the printed page can be read back.
    window->btnMapNotasClick();
    ASSERT_EQ(capture.count(), 1);
    const auto* page = capture.lastAs<print::TextPage>();
    ASSERT_NE(page, nullptr);
    const QStringList lines = page->pageText(0);
    EXPECT_TRUE(lines.at(2).endsWith("Impresso por: SECRETARIA"));
    EXPECT_EQ(lines.at(5).mid(7, 3), "ANA");
    EXPECT_TRUE(lines.at(6).startsWith("Bairro..:  / SANTOS-SP"));
    EXPECT_EQ(lines.at(8).mid(7, 5), "BRUNO");
    EXPECT_EQ(lines.at(11), "");
}
