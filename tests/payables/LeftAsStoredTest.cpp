// Values left as they were stored, as the office meets them: a save is never refused over a value
// nobody typed (an account deleted since, a CPF another employee has as well), while the same value
// typed is still checked; and a text of characters outside the 16-bit plane is shown and saved whole.
// Key events and clicks through the real focus chain.
#include "PayablesFixture.h"

#include "payables/TfrmCadastroContasAPagar.h"
#include "payables/TfrmCadastroFornecedores.h"
#include "payables/staff/TfrmCadastroDeFuncionarios.h"
#include "support/ModalKeys.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tessaly;
using namespace tessaly::payables;
using test::PressKey;
using test::TypeKeys;
using ui::RegistryWindow;
using State = ui::RegistryWindow::State;

namespace tessaly::test {

namespace {

void show(RegistryWindow& w) {
    w.resize(1200, 700);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The list's tab clicked, `search` typed in its search box (when it has one), the row whose `column`
// holds `key` clicked and opened with Enter.
void choose(RegistryWindow& w, const char* column, qint64 key, const QString& search = {}) {
    QTabBar* bar = w.tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.tabs()->indexOf(w.listPage())).center());
    if (!search.isEmpty()) {
        QTest::mouseClick(w.searchEdit(), Qt::LeftButton);
        PressKey(&w, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(&w, search);
    }
    w.listModel()->fetchAll();
    int row = -1;
    for (int i = 0; i < w.listModel()->rowCount(); ++i)
        if (w.listModel()->value(i, QString::fromLatin1(column)).toLongLong() == key) row = i;
    ASSERT_GE(row, 0) << "the row is not listed";
    int shown = 0;
    while (w.listView()->isColumnHidden(shown)) ++shown;
    const QModelIndex index = w.listModel()->index(row, shown);
    w.listView()->scrollTo(index);
    QTest::mouseClick(w.listView()->viewport(), Qt::LeftButton, {}, w.listView()->visualRect(index).center());
    ASSERT_EQ(w.focusWidget(), w.listView());
    PressKey(&w, Qt::Key_Return);
    ASSERT_TRUE(w.hasRow());
    ASSERT_EQ(w.currentKey().toLongLong(), key);
}

// A click on the box, Ctrl+A and `text` typed over what it holds.
void retype(RegistryWindow& w, QWidget* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(w.focusWidget(), box) << box->objectName().toStdString();
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, text);
}

}  // namespace

// A payable whose account was deleted after it was entered: with only "Valor:" typed it saves, the
// account as it was stored. An account code typed that names no account is still refused.
TEST_F(PayablesFixture, APayableWhoseAccountIsGoneSavesWithOnlyItsValueTyped) {
    const qint64 supplier = addSupplier("GRAFICA BETA");
    const qint64 account = addAccount("IMPRESSOS");
    const qint64 id = addPayable(supplier, 0, account, "100.00", QDate(2025, 7, 1));
    db().exec("delete from cadcontagerencial where codconta = :c", {{"c", account}});

    ModalKeys modal;
    TfrmCadastroContasAPagar w;
    ASSERT_NO_FATAL_FAILURE(show(w));
    ASSERT_NO_FATAL_FAILURE(choose(w, "coddebito", id));
    PressKey(&w, Qt::Key_F2);
    ASSERT_EQ(w.state(), State::Editing);
    ASSERT_NO_FATAL_FAILURE(retype(w, w.binder().widget("valor"), QStringLiteral("175,50")));
    modal.box(QStringLiteral("O registro foi salvo com sucesso."));
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_EQ(w.state(), State::Browsing);
    EXPECT_EQ(payable(id).value("valor").toString(), "175.50");
    EXPECT_EQ(payable(id).value("codconta").toLongLong(), account);

    ASSERT_NO_FATAL_FAILURE(choose(w, "coddebito", id));
    PressKey(&w, Qt::Key_F2);
    ASSERT_NO_FATAL_FAILURE(retype(w, w.accountField()->edit(), QStringLiteral("98765")));
    modal.box(QStringLiteral("Por favor, verifique se algum campo ficou em sem ser preenchido."));
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_EQ(w.state(), State::Editing);
    EXPECT_EQ(payable(id).value("codconta").toLongLong(), account);
}

// An employee whose stored CPF another employee has as well: "Editar" and "Salvar" save it with
// nothing typed, also when the CPF box was passed through with Tab (no message, "Salvar" offered). The
// CPF of another employee typed is still refused.
TEST_F(PayablesFixture, AStoredCpfAnotherEmployeeHasDoesNotHoldTheSaveBack) {
    const auto employee = [this](const char* nome, const char* cpf) {
        db().exec("insert into cadfunc (nome, cpf, ativo) values (:n, :c, 'S')", {{"n", nome}, {"c", cpf}});
        return db().lastInsertId();
    };
    employee("MARIA", "529.982.247-25");
    const qint64 jose = employee("JOSE", "529.982.247-25");
    employee("ANA", "111.444.777-35");
    for (const bool throughTheBox : {false, true}) {
        SCOPED_TRACE(throughTheBox ? "the CPF box passed through" : "the CPF box not entered");
        ModalKeys modal;  // no box opens
        TfrmCadastroDeFuncionarios w;
        ASSERT_NO_FATAL_FAILURE(show(w));
        ASSERT_NO_FATAL_FAILURE(choose(w, "codfunc", jose, QStringLiteral("JOSE")));
        PressKey(&w, Qt::Key_F2);
        ASSERT_EQ(w.state(), State::Editing);
        if (throughTheBox) {
            QTest::mouseClick(w.binder().widget("cpf"), Qt::LeftButton);
            PressKey(&w, Qt::Key_Tab);
            EXPECT_TRUE(w.button(RegistryWindow::Button::Save)->isEnabled());
        }
        PressKey(&w, Qt::Key_F5);
        modal.expectDone();
        EXPECT_TRUE(modal.seen().isEmpty()) << modal.seen().join(" | ").toStdString();
        EXPECT_EQ(w.state(), State::Browsing);
    }
    ModalKeys modal;
    TfrmCadastroDeFuncionarios w;
    ASSERT_NO_FATAL_FAILURE(show(w));
    ASSERT_NO_FATAL_FAILURE(choose(w, "codfunc", jose, QStringLiteral("JOSE")));
    PressKey(&w, Qt::Key_F2);
    ASSERT_NO_FATAL_FAILURE(retype(w, w.binder().widget("cpf"), QStringLiteral("11144477735")));
    modal.box(QStringLiteral("Este CPF já foi informado anteriormente em um outro cadastro."));
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_EQ(w.state(), State::Editing);
    EXPECT_EQ(db().scalar("select cpf from cadfunc where codfunc = :f", {{"f", jose}}).toString(), "529.982.247-25");
}

// A supplier whose CNPJ was stored wrong by an older installation: the box passed through with Tab
// says nothing and does not take the focus back, F5 saves it as it was. Typed, a wrong CNPJ is reported.
TEST_F(PayablesFixture, AStoredWrongSupplierCnpjIsLeftAlone) {
    const qint64 supplier = addSupplier("PAPELARIA CENTRAL");
    db().exec("update cadfornec set cgc = '11.222.333/0001-82' where codfornec = :f", {{"f", supplier}});
    ModalKeys modal;  // no box opens but the save's
    TfrmCadastroFornecedores w;
    ASSERT_NO_FATAL_FAILURE(show(w));
    ASSERT_NO_FATAL_FAILURE(choose(w, "codfornec", supplier, QStringLiteral("PAPE")));
    PressKey(&w, Qt::Key_F2);
    QWidget* cnpj = w.binder().widget("cgc");
    QTest::mouseClick(cnpj, Qt::LeftButton);
    ASSERT_EQ(w.focusWidget(), cnpj);
    PressKey(&w, Qt::Key_Tab);
    QTest::qWait(20);  // a focus taken back would come now
    EXPECT_NE(w.focusWidget(), cnpj);
    modal.box(QStringLiteral("Alteração gravada com sucesso"));
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_EQ(modal.seen(), QStringList{"Alteração gravada com sucesso"});
    EXPECT_EQ(w.state(), State::Browsing);
    EXPECT_EQ(db().scalar("select cgc from cadfornec where codfornec = :f", {{"f", supplier}}).toString(),
              "11.222.333/0001-82");

    ASSERT_NO_FATAL_FAILURE(choose(w, "codfornec", supplier, QStringLiteral("PAPE")));
    PressKey(&w, Qt::Key_F2);
    ASSERT_NO_FATAL_FAILURE(retype(w, cnpj, QStringLiteral("11222333000183")));
    modal.box(QStringLiteral("Existe um erro do CNPJ informado"));
    PressKey(&w, Qt::Key_Tab);
    modal.expectDone();
    PressKey(&w, Qt::Key_F6);
}

// A supplier's district of 50 characters (the column's length), 10 of them outside the 16-bit plane:
// "Editar" shows it whole; the last letter taken back and another typed stores the 50 characters with
// the new one; a 51st character is not taken.
TEST_F(PayablesFixture, AFullLengthTextOfFourByteCharactersIsShownAndSavedWhole) {
    QString bairro;
    for (int i = 0; i < 50; ++i)
        bairro += i % 5 == 2 ? QString::fromUcs4(U"\U0001F3E0") : QString(QLatin1Char(char('A' + i % 26)));
    ASSERT_EQ(bairro.toUcs4().size(), 50);
    const qint64 supplier = addSupplier("PAPELARIA CENTRAL");
    db().exec("update cadfornec set bairro = :b where codfornec = :f", {{"b", bairro}, {"f", supplier}});

    ui::ScriptedDialogs dialogs;
    TfrmCadastroFornecedores w;
    ASSERT_NO_FATAL_FAILURE(show(w));
    ASSERT_NO_FATAL_FAILURE(choose(w, "codfornec", supplier, QStringLiteral("PAPE")));
    auto* box = qobject_cast<QLineEdit*>(w.binder().widget("bairro"));
    EXPECT_EQ(box->text(), bairro);
    PressKey(&w, Qt::Key_F2);
    ASSERT_EQ(w.state(), State::Editing);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(w.focusWidget(), box);
    PressKey(&w, Qt::Key_End);
    PressKey(&w, Qt::Key_Backspace);
    TypeKeys(&w, QStringLiteral("Z"));
    TypeKeys(&w, QStringLiteral("Y"));  // a 51st character
    const QString expected = bairro.left(bairro.size() - 1) + QLatin1Char('Z');
    EXPECT_EQ(box->text(), expected);
    PressKey(&w, Qt::Key_F5);
    EXPECT_EQ(w.state(), State::Browsing) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(db().scalar("select bairro from cadfornec where codfornec = :f", {{"f", supplier}}).toString(), expected);
}

}  // namespace tessaly::test
