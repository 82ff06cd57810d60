// Boxes checked as they are left, by keys: "Inclusão de Vales" (each box of a new voucher left empty
// or wrong says why once and gets the focus back; a voucher typed whole is saved) and the payables
// registries whose value, CNPJ or CPF is refused (once: "Cancelar" clicked afterwards does not say it
// again).
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "payables/TfrmCadastroContasAPagar.h"
#include "payables/TfrmCadastroFornecedores.h"
#include "payables/staff/TfrmCadastroDeFuncionarios.h"

#include "payables/staff/StaffVouchers.h"
#include "payables/staff/TfrmInclusaoVale.h"
#include "support/ModalKeys.h"
#include "ui/CodeField.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace tessaly::test {
namespace leaving_boxes {

using payables::TfrmInclusaoVale;

class LeavingBoxesKeys : public PayablesFixture {
protected:
    void SetUp() override {
        PayablesFixture::SetUp();
        startWithEmpty({"contaspagar", "cadfunc", "vale"});
        db().exec("insert into cadfunc (nome, ativo) values ('ANA SILVA', 'S')");
        ana = db().lastInsertId();
    }
    // The window as it opens, "Novo" pressed by Enter: the focus in the employee's code.
    void openNew(TfrmInclusaoVale& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* novo = w.findChild<QPushButton*>(QStringLiteral("btnNovo"));
        novo->setFocus(Qt::TabFocusReason);
        PressKey(&w, Qt::Key_Return);
        ASSERT_TRUE(w.isEntering());
        ASSERT_EQ(w.focusWidget(), w.edtCodFunc()->edit());
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    qint64 ana = 0;
};

TEST_F(LeavingBoxesKeys, EachBoxLeftEmptyOrWrongSaysWhyOnceAndKeepsTheFocus) {
    enum Box { Code, History, Due, Value };
    const struct {
        const char* what;
        Box box;
        const char* typed;  // into the box before leaving it
        int key;
        QString message;
    } cases[] = {
        {"empty code, Tab", Code, "", Qt::Key_Tab, QStringLiteral("Por favor, selecione um funcionário")},
        {"empty code, Enter", Code, "", Qt::Key_Return, QStringLiteral("Por favor, selecione um funcionário")},
        {"unknown code, Tab", Code, "999", Qt::Key_Tab,
         QStringLiteral("Funcionário inexistentente, por favor, verifique se digitou corretamente o código dele.")},
        {"unknown code, Enter", Code, "999", Qt::Key_Return,
         QStringLiteral("Funcionário inexistentente, por favor, verifique se digitou corretamente o código dele.")},
        {"empty history, Tab", History, "", Qt::Key_Tab, QStringLiteral("Por favor, digite um histórico")},
        {"blank history, Tab", History, "   ", Qt::Key_Tab, QStringLiteral("Por favor, digite um histórico")},
        {"empty due date, Tab", Due, "", Qt::Key_Tab, QStringLiteral("Por favor, informe um vencimento")},
        {"empty due date, Enter", Due, "", Qt::Key_Return, QStringLiteral("Por favor, informe um vencimento")},
        {"impossible due date, Tab", Due, "31022026", Qt::Key_Tab, QStringLiteral("Por favor, informe um vencimento")},
        {"empty value, Tab", Value, "", Qt::Key_Tab, payables::VoucherValueText()},
        {"empty value, Enter", Value, "", Qt::Key_Return, payables::VoucherValueText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmInclusaoVale w;
        openNew(w);
        QWidget* boxes[] = {w.edtCodFunc()->edit(), w.memHistorico(), w.edtDtVenc(), w.edtValor()};
        const char* good[] = {nullptr, "ADIANTAMENTO", "30062025", "150,50"};
        // The boxes before it filled as the clerk does, each left by Tab.
        for (int b = 0; b < c.box; ++b) {
            TypeKeys(&w, b == Code ? QString::number(ana) : QString::fromLatin1(good[b]));
            PressKey(&w, Qt::Key_Tab);
            settle();
            ASSERT_EQ(w.focusWidget(), boxes[b + 1]);
        }
        ui::ScriptedDialogs dialogs;
        TypeKeys(&w, QString::fromLatin1(c.typed));
        PressKey(&w, c.key);
        settle();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(w.focusWidget(), boxes[c.box]);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.isEntering());
    }
}

// The refusal as the clerk meets it, a real message box answered by Enter, then the voucher typed
// whole and saved by keys.
TEST_F(LeavingBoxesKeys, TheEmptyCodeIsRefusedOnceThenTheVoucherIsSaved) {
    TfrmInclusaoVale w;
    openNew(w);
    {
        ModalKeys modal;
        modal.box(QStringLiteral("Por favor, selecione um funcionário"));
        PressKey(&w, Qt::Key_Tab);
        settle();
        modal.expectDone();
        EXPECT_EQ(modal.seen(), QStringList{QStringLiteral("Por favor, selecione um funcionário")});
    }
    ASSERT_EQ(w.focusWidget(), w.edtCodFunc()->edit());
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, QString::number(ana));
    PressKey(&w, Qt::Key_Tab);
    TypeKeys(&w, "ADIANTAMENTO");
    PressKey(&w, Qt::Key_Tab);
    TypeKeys(&w, "30062025");
    PressKey(&w, Qt::Key_Return);
    TypeKeys(&w, "150,50");
    settle();
    ASSERT_EQ(w.focusWidget(), w.edtValor());
    ModalKeys modal;
    modal.box(QStringLiteral("Deseja gravar esse vale?"));
    modal.box(QStringLiteral("Vale gravado com sucesso!"));
    w.saveButton()->setFocus(Qt::TabFocusReason);
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(db().scalar("select count(*) from vale where codfunc = :f and valor = 150.5", {{"f", ana}}).toInt(), 1);
    EXPECT_FALSE(w.isEntering());
}

// A registry's box refused as it is left, by Tab and by Enter: one message, the focus back, the row
// still being entered.
TEST_F(LeavingBoxesKeys, RegistryBoxesRefusedAsTheyAreLeftKeepTheFocus) {
    const struct {
        const char* what;
        std::function<ui::RegistryWindow*()> make;
        const char* column;
        const char* typed;
        QString message;
    } windows[] = {
        {"payable's value", [] { return new payables::TfrmCadastroContasAPagar; }, "valor", "abc",
         payables::InvalidValueText()},
        {"supplier's CNPJ", [] { return new payables::TfrmCadastroFornecedores; }, "cgc", "11222333000182",
         QStringLiteral("Existe um erro do CNPJ informado")},
        {"supplier's CPF", [] { return new payables::TfrmCadastroFornecedores; }, "cpf", "11144477736",
         QStringLiteral("Existe um erro do CPF informado")},
        {"employee's CPF", [] { return new payables::TfrmCadastroDeFuncionarios; }, "cpf", "11144477736",
         QStringLiteral("CPF Inválido. Deseja corrigí-lo?")},
    };
    for (const auto& c : windows) {
        for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
            SCOPED_TRACE(std::string(c.what) + (key == Qt::Key_Tab ? " by Tab" : " by Enter"));
            std::unique_ptr<ui::RegistryWindow> w(c.make());
            w->show();
            QApplication::setActiveWindow(w.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            PressKey(w.get(), Qt::Key_F1);
            ASSERT_TRUE(w->isEditing());
            QWidget* box = w->binder().widget(QString::fromLatin1(c.column));
            box->setFocus(Qt::OtherFocusReason);
            ui::ScriptedDialogs dialogs;
            PressKey(w.get(), Qt::Key_Home);  // a masked box is typed from its start
            TypeKeys(w.get(), QString::fromLatin1(c.typed));
            PressKey(w.get(), key);
            settle();
            EXPECT_EQ(dialogs.texts(), QStringList{c.message});
            EXPECT_EQ(w->focusWidget(), box);
            EXPECT_TRUE(w->isEditing());
            // "Cancelar" clicked: the edit ends, and the refusal, said once for its key, is not said again.
            dialogs.clear();
            QTest::mouseClick(w->button(ui::RegistryWindow::Button::Cancel), Qt::LeftButton);
            settle();
            EXPECT_FALSE(dialogs.texts().contains(c.message)) << dialogs.texts().join(" | ").toStdString();
            EXPECT_FALSE(w->isEditing());
        }
    }
}

}  // namespace leaving_boxes
}  // namespace tessaly::test
