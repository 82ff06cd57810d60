// The site-login window as the office meets it: its five buttons, the inputs open at once for a new
// login, and the list that stays empty until something is typed in its search.
#include "communication/TfrmCadLoginSite.h"
#include "support/ModalKeys.h"
#include "support/SharedDatabaseTest.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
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
