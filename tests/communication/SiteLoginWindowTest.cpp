// The site-login window as the office meets it: its five buttons, the inputs open at once for a new
// login, and the list that stays empty until something is typed in its search.
#include "communication/TfrmCadLoginSite.h"
#include "support/ModalKeys.h"
#include "support/SharedDatabaseTest.h"
#include "support/StoredBytes.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using tessaly::test::ModalKeys;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;
using Button = ui::RegistryWindow::Button;

namespace {

class SiteLoginWindow : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadloginsite"});
        db().exec("insert into cadloginsite (codusur, login, senha, email, status) values (1, 'ADMIN', 'X', 'a@b', 'S'), "
                  "(2, 'PAI.JOSE', 'Y', 'jose@c', 'S')");
    }
    // The captions of the visible buttons of the top bar, left to right.
    static QStringList captions(communication::TfrmCadLoginSite& w) {
        QStringList out;
        for (int i = 0; i < w.buttonBar()->count(); ++i)
            if (auto* b = qobject_cast<QPushButton*>(w.buttonBar()->itemAt(i)->widget()); b && !b->isHidden())
                out << b->text();
        return out;
    }
    // The login of `codusur` chosen as the office does: the tab "Listagem" clicked, a letter typed
    // in the search and taken back (the list then shows every login), Tab into the list, Down onto
    // the login and Enter, which shows it on "Detalhes".
    static void choose(communication::TfrmCadLoginSite& w, int codusur) {
        QTabBar* bar = w.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.tabs()->indexOf(w.listPage())).center());
        ASSERT_EQ(w.tabs()->currentWidget(), w.listPage());
        QTest::mouseClick(w.searchEdit(), Qt::LeftButton);
        ASSERT_EQ(w.focusWidget(), w.searchEdit());
        TypeKeys(&w, "A");
        PressKey(&w, Qt::Key_Backspace);
        PressKey(&w, Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.listView());
        for (int downs = 0;; ++downs) {
            const QModelIndex at = w.listView()->currentIndex();
            if (at.isValid() && w.listModel()->value(at.row(), "codusur").toInt() == codusur) break;
            ASSERT_LE(downs, w.listModel()->rowCount()) << "the login is not listed";
            PressKey(&w, Qt::Key_Down);
        }
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.tabs()->currentWidget(), w.detailPage());
        ASSERT_EQ(w.currentKey().toInt(), codusur);
    }
    static void open(communication::TfrmCadLoginSite& w) {
        w.resize(1366, 700);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QMap<QString, QString> stored(int codusur) {
        return test::RowBytes(db(), "cadloginsite", "codusur = :c", {{"c", codusur}});
    }
};

}  // namespace

TEST_F(SiteLoginWindow, OpensReadyForANewLoginWithAnEmptyList) {
    ModalKeys modal;
    communication::TfrmCadLoginSite w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(captions(w), QStringList({"Novo", "Alterar", "Cancelar", "Salvar", "Sair"}));
    for (Button b : {Button::New, Button::Edit, Button::Cancel, Button::Save, Button::Exit})
        EXPECT_TRUE(w.button(b)->isEnabled()) << int(b);
    EXPECT_EQ(w.tabs()->currentWidget(), w.detailPage());
    EXPECT_EQ(w.tabs()->tabText(0), QStringLiteral("Detalhes"));
    for (const char* column : {"login", "senha", "email"}) EXPECT_TRUE(w.binder().widget(column)->isEnabled()) << column;
    EXPECT_EQ(w.listModel()->rowCount(), 0);

    // "Alterar" has no login chosen: nothing happens; typing a login and "Salvar" stores it.
    w.button(Button::Edit)->click();
    EXPECT_TRUE(w.isOpening());
    ASSERT_EQ(w.focusWidget(), w.binder().widget("login"));
    TypeKeys(&w, "mae.ana");
    PressKey(&w, Qt::Key_Return);
    TypeKeys(&w, "segredo");
    PressKey(&w, Qt::Key_Return);
    TypeKeys(&w, "Mae.Ana@Escola.BR");
    modal.box("Registro salvo com sucesso.");
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    const auto row = db().first("select codusur, login, senha, email, status from cadloginsite where login = 'MAE.ANA'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("senha").toString(), "SEGREDO");
    EXPECT_EQ(row->value("email").toString(), "mae.ana@escola.br");
    EXPECT_EQ(row->value("status").toString(), "S");
    // Saved: the inputs close and only "Novo" and "Sair" stay on.
    EXPECT_FALSE(w.isOpening());
    EXPECT_FALSE(w.binder().widget("login")->isEnabled());
    EXPECT_FALSE(w.button(Button::Save)->isEnabled());
    EXPECT_TRUE(w.button(Button::New)->isEnabled());

    // The list fills as something is typed, and keeps listing once the box is emptied again.
    w.tabs()->setCurrentWidget(w.listPage());
    w.searchEdit()->setFocus();
    TypeKeys(&w, "PAI");
    EXPECT_EQ(w.listModel()->rowCount(), 1);
    PressKey(&w, Qt::Key_Backspace);
    PressKey(&w, Qt::Key_Backspace);
    PressKey(&w, Qt::Key_Backspace);
    EXPECT_EQ(w.listModel()->rowCount(), 3);
}

// "Cancelar" at the opening drops what was typed and leaves the window idle; nothing is stored.
TEST_F(SiteLoginWindow, CancelAtTheOpeningStoresNothing) {
    communication::TfrmCadLoginSite w;
    w.show();
    qobject_cast<QLineEdit*>(w.binder().widget("login"))->setText("RASCUNHO");
    w.button(Button::Cancel)->click();
    EXPECT_FALSE(w.isOpening());
    EXPECT_FALSE(w.binder().widget("login")->isEnabled());
    EXPECT_FALSE(w.button(Button::Save)->isEnabled());
    EXPECT_TRUE(w.button(Button::New)->isEnabled());
    EXPECT_EQ(count("cadloginsite"), 2);
}

// A stored login chosen from the list, "Alterar" and "Salvar" with nothing typed: every byte comes
// back, the e-mail's letter case, blanks and accents, a password longer than the box takes, a status
// the radio group does not offer.
TEST_F(SiteLoginWindow, ALoginSavedWithNothingTypedKeepsEveryByte) {
    const QString longLogin = QString::fromUtf8("JOSÉ  da Silva ") + QString(35, QLatin1Char('x'));
    const QString longEmail = QString::fromUtf8("Tia.Conceição.") + QString(79, QLatin1Char('A')) + "@e.COM";
    const struct {
        const char* what;
        QString login, senha, email;
        QVariant status;
    } cases[] = {
        {"e-mail in mixed case", "PAI.JOSE", "Y", "Pai.Jose@Escola.COM", "S"},
        {"blanks, accents, lower case", QString::fromUtf8("  mãe  ana "), "abc",
         QString::fromUtf8(" Mãe.Ana@Escola.com.BR "), "N"},
        {"full length, longer password, no status", longLogin, "senhalonga12", longEmail, QVariant()},
        {"status not in the list", "TIO", "T", "TIO@ESCOLA.COM", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from cadloginsite where codusur <> 1");
        db().exec("insert into cadloginsite (codusur, login, senha, email, status) values (2, :l, :s, :e, :st)",
                  {{"l", c.login}, {"s", c.senha}, {"e", c.email}, {"st", c.status}});
        const auto before = stored(2);
        ModalKeys modal;
        communication::TfrmCadLoginSite w;
        open(w);
        choose(w, 2);
        PressKey(&w, Qt::Key_F2);
        ASSERT_TRUE(w.isEditing());
        modal.box("Registro salvo com sucesso.");
        PressKey(&w, Qt::Key_F5);
        modal.expectDone();
        EXPECT_FALSE(w.isEditing());
        EXPECT_EQ(test::ChangedBytesText(before, stored(2)), "");
    }
}

// Another value edited: the stored e-mail stays as it was; an e-mail typed is stored in lower case.
TEST_F(SiteLoginWindow, OnlyATypedEmailIsStoredInLowerCase) {
    db().exec("update cadloginsite set email = 'Pai.Jose@Escola.COM' where codusur = 2");
    const auto before = stored(2);
    ModalKeys modal;
    communication::TfrmCadLoginSite w;
    open(w);
    choose(w, 2);
    PressKey(&w, Qt::Key_F2);
    ASSERT_EQ(w.focusWidget(), w.binder().widget("login"));
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.binder().widget("senha"));
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, "nova");
    modal.box("Registro salvo com sucesso.");
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_EQ(test::ChangedBytesText(before, stored(2)), "senha: 'Y' -> 'NOVA'");

    choose(w, 2);  // "Alterar" needs the login chosen again after a save
    PressKey(&w, Qt::Key_F2);
    ASSERT_TRUE(w.isEditing());
    PressKey(&w, Qt::Key_Return);
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.binder().widget("email"));
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, QString::fromUtf8("Mãe.Ana@Escola.COM"));
    modal.box("Registro salvo com sucesso.");
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_EQ(test::ChangedBytesText(before, stored(2)),
              "email: 'Pai.Jose@Escola.COM' -> 'mãe.ana@escola.com' | senha: 'Y' -> 'NOVA'");
}
