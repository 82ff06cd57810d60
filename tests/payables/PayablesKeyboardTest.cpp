// Paying payables as the treasurer types it: key events through the real focus chain, the list's
// menu opened with Shift+F10, the partial-payment window and the boxes answered with keys.
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "payables/TfrmBaixaContasPagarParcial.h"
#include "payables/TfrmBaixaDeTituloAPagar.h"
#include "support/ClerkTimeouts.h"
#include "support/ModalKeys.h"
#include "support/Workstation.h"
#include "ui/RecordBinder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tessaly;
using namespace tessaly::payables;
using tessaly::test::ModalKeys;
using tessaly::test::PressMenuKey;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

namespace {

class PayablesKeyboardTest : public test::PayablesFixture {
protected:
    void SetUp() override {
        PayablesFixture::SetUp();
        const qint64 material = addAccount("MATERIAL");
        gamma = addPayable(addSupplier("PAPELARIA GAMA"), 0, material, "400.00", QDate(2025, 7, 10));
        alfa = addPayable(addSupplier("DISTRIBUIDORA ALFA"), 0, material, "100.00", QDate(2025, 6, 10));
    }
    // The browser as it opens; the supplier's name typed in the search, Enter on into the list,
    // Down onto the title, Shift+F10 and Down `item` times in the list's menu.
    void pointMenuAt(TfrmBaixaDeTituloAPagar& w, const QString& supplier, int item) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.focusWidget(), w.edtbusca());
        TypeKeys(&w, supplier);
        // Enter goes on through the tabs' bar to the list.
        for (int presses = 0; w.focusWidget() != w.activeView(); ++presses) {
            ASSERT_LT(presses, 3) << "Enter never reached the list";
            PressKey(&w, Qt::Key_Return);
        }
        PressKey(&w, Qt::Key_Down);
        PressKey(&w, Qt::Key_F10, Qt::ShiftModifier);
        for (int i = 0; i < item; ++i) PressMenuKey(Qt::Key_Down);
    }
    // "Edição de Contas a Pagar" at another workstation: the title's value changed.
    void changeValueElsewhere(qint64 coddebito, const char* valor) {
        const QString error = test::AtAnotherWorkstation(shared().name(), [&](db::Database& other) {
            ui::UpdateRow(other, QStringLiteral("contaspagar"), QStringLiteral("coddebito"), coddebito,
                          {{QStringLiteral("valor"), QString::fromLatin1(valor)}});
        });
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static std::string listedValue(TfrmBaixaDeTituloAPagar& w) {
        return Money::fromVariant(w.selectedRow().value("valor")).format().toStdString();
    }
    qint64 gamma = 0, alfa = 0;
};

}  // namespace

// A supplier's name typed in the search, Down to the list, and the first Enter opens the title's row:
// its commands ("Baixa Total", "Baixa Parcial") at the title.
TEST_F(PayablesKeyboardTest, ANameTypedDownAndTheFirstEnterOpenTheRow) {
    TfrmBaixaDeTituloAPagar w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.focusWidget(), w.edtbusca());
    TypeKeys(&w, "PAPELARIA");
    PressKey(&w, Qt::Key_Down);
    ASSERT_EQ(w.focusWidget(), w.activeView());
    EXPECT_EQ(w.selectedRow().value("coddebito").toLongLong(), gamma);
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), w.contextMenu()) << "the first Enter did not open the row";
    if (QApplication::activePopupWidget()) PressMenuKey(Qt::Key_Escape);
}

// "Baixa Parcial" of 150,00 on a title of 400,00: the amount, Enter through the payment means and
// the cash account to "Atualizar [F5]", Enter on it and on the boxes. The paid part is settled in
// cash, the balance stays open. The keyboard is back in the search: the next name typed searches.
TEST_F(PayablesKeyboardTest, PartialPaymentWithKeys) {
    ModalKeys modal;
    TfrmBaixaDeTituloAPagar w;
    modal.box("Baixar Parcial?");
    modal.window<TfrmBaixaContasPagarParcial>([](TfrmBaixaContasPagarParcial* p) {
        TypeKeys(p, "150,00");
        for (int i = 0; i < 6 && !qobject_cast<QPushButton*>(p->focusWidget()); ++i)
            PressKey(p, Qt::Key_Return);
        ASSERT_EQ(p->focusWidget(), p->findChild<QPushButton*>("btnProcessar"));
        PressKey(p, Qt::Key_Return);
    });
    modal.box("Deseja processar esse pagamento?");
    modal.box("Operação concluída com sucesso!!!");
    pointMenuAt(w, "GAMA", 2);  // "Baixa Total", "Baixa Parcial"
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    TypeKeys(&w, "DIST");
    EXPECT_EQ(w.edtbusca()->text(), QStringLiteral("DIST"));
    EXPECT_EQ(payable(gamma).value("vlpago").toString(), "150.00");
    EXPECT_EQ(payable(gamma).value("moeda").toString(), "1");
    EXPECT_FALSE(payable(gamma).value("dtpagamento").isNull());
    EXPECT_EQ(count("contaspagar", "valor = 250 and dtpagamento is null"), 1);
}

// "Baixa Total" from the menu, answered with Enter: the title is paid in full, and the keyboard is back
// in the search: the next name typed searches.
TEST_F(PayablesKeyboardTest, FullPaymentWithKeys) {
    ModalKeys modal;
    TfrmBaixaDeTituloAPagar w;
    modal.box("Baixar Despesa?");
    pointMenuAt(w, "ALFA", 1);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    TypeKeys(&w, "PAPEL");
    EXPECT_EQ(w.edtbusca()->text(), QStringLiteral("PAPEL"));
    EXPECT_EQ(payable(alfa).value("vlpago").toString(), "100.00");
    EXPECT_FALSE(payable(alfa).value("dtpagamento").isNull());
    EXPECT_TRUE(payable(gamma).value("dtpagamento").isNull());
}

// "Baixa Total" of a title whose value another workstation changed after the list showed it: nothing
// is paid, the treasurer is told, the list shows the new value on the same title, and the next
// "Baixa Total" pays that value.
TEST_F(PayablesKeyboardTest, FullPaymentOfATitleChangedElsewhereIsRefused) {
    ModalKeys modal;
    TfrmBaixaDeTituloAPagar w;
    modal.box("Baixar Despesa?");
    modal.box(FullChangedText());
    pointMenuAt(w, "A", 1);  // both titles listed, ALFA's first; Down onto GAMA's
    ASSERT_EQ(w.selectedRow().value("coddebito").toLongLong(), gamma);
    ASSERT_EQ(listedValue(w), "400,00");
    changeValueElsewhere(gamma, "800.00");
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_TRUE(payable(gamma).value("dtpagamento").isNull());
    EXPECT_TRUE(payable(gamma).value("vlpago").isNull());
    EXPECT_EQ(count("contaspagar", "dtpagamento is not null"), 0);
    EXPECT_EQ(w.selectedRow().value("coddebito").toLongLong(), gamma);
    EXPECT_EQ(listedValue(w), "800,00");

    modal.box("Baixar Despesa?");
    PressKey(&w, Qt::Key_F10, Qt::ShiftModifier);
    PressMenuKey(Qt::Key_Down);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(payable(gamma).value("vlpago").toString(), "800.00");
    EXPECT_TRUE(payable(alfa).value("dtpagamento").isNull());
}

using test::ClerkWithReadTimeout;

// "Baixa Total" on a server that keeps silent past the read timeout (slow, or hung: its update of the title
// outlasts it): the program gives the payment up inside its transaction and closes the connection, so the
// server rolls it back. The treasurer reads that nothing of it was recorded and that it can be tried
// again (the server's own words wait in the box's details), and nothing was, also once the server ends it.
// The next "Baixa Total" pays the title, once.
TEST_F(PayablesKeyboardTest, FullPaymentGivenUpOnASilentServerRecordsNothingAndTheNextOnePays) {
    ClerkWithReadTimeout clerk(db(), shared().name(), 2);
    const qint64 connection = clerk.db().scalar("select connection_id()").toLongLong();
    db().exec("create trigger zz_servidor_lento before update on contaspagar for each row set @lento = sleep(4)");
    struct DropTrigger {
        db::Database& db;
        ~DropTrigger() { db.exec("drop trigger if exists zz_servidor_lento"); }
    } dropTrigger{db()};

    const QString nothingRecorded = QStringLiteral(
        "O servidor do banco de dados demorou mais de 2 segundos para responder e esta operação foi interrompida. "
        "Nada dela foi gravado: tente novamente em instantes; se a demora continuar, procure o responsável pelo "
        "sistema.");
    ModalKeys modal;
    TfrmBaixaDeTituloAPagar w;
    modal.box("Baixar Despesa?");
    modal.when([&](QWidget* box) { return test::BoxText(box) == nothingRecorded; },
               [](QWidget* box) {
                   auto* message = qobject_cast<QMessageBox*>(box);
                   ASSERT_NE(message, nullptr);
                   EXPECT_TRUE(message->detailedText().startsWith("Erro 2013: "))
                       << message->detailedText().toStdString();
                   PressKey(box, Qt::Key_Return);
               },
               QStringLiteral("the box that says nothing was recorded"));
    pointMenuAt(w, "ALFA", 1);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(modal.seen().size(), 2) << modal.seen().join('|').toStdString();

    // The server ends the payment the program gave up before the title is read.
    ASSERT_TRUE(test::WaitForConnectionEnd(db(), connection)) << "the given-up payment never ended";
    db().exec("drop trigger zz_servidor_lento");
    EXPECT_TRUE(payable(alfa).value("dtpagamento").isNull());
    EXPECT_TRUE(payable(alfa).value("vlpago").isNull());

    modal.box("Baixar Despesa?");
    PressKey(&w, Qt::Key_F10, Qt::ShiftModifier);
    PressMenuKey(Qt::Key_Down);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(payable(alfa).value("vlpago").toString(), "100.00");
    EXPECT_FALSE(payable(alfa).value("dtpagamento").isNull());
    EXPECT_EQ(count("contaspagar", "dtpagamento is not null"), 1);
    EXPECT_EQ(count("contaspagar"), 2);
}

// "Baixa Parcial" of a title another workstation holds (its own payment of it under way), at the program's
// own timeouts (a read timeout of 3 s in tessaly.ini): the wait for the title ends as a lock conflict before
// the read timeout, the payment runs again, and the treasurer reads that another user is changing these
// records; the amount typed stays, nothing is written. Once the other workstation lets go, the next Enter
// pays it.
TEST_F(PayablesKeyboardTest, PartialPaymentOfAHeldTitleEndsInTheLocksSentenceAndLandsOnceLetGo) {
    ClerkWithReadTimeout clerk(db(), shared().name(), 3);
    std::unique_ptr<db::Database> other = secondConnection();
    other->begin();
    other->first("select coddebito from contaspagar where coddebito = :id for update", {{"id", gamma}});

    ModalKeys modal;
    TfrmBaixaDeTituloAPagar w;
    modal.box("Baixar Parcial?");
    modal.window<TfrmBaixaContasPagarParcial>([&](TfrmBaixaContasPagarParcial* p) {
        TypeKeys(p, "150,00");
        for (int i = 0; i < 6 && !qobject_cast<QPushButton*>(p->focusWidget()); ++i) PressKey(p, Qt::Key_Return);
        ASSERT_EQ(p->focusWidget(), p->btnProcessar());
        PressKey(p, Qt::Key_Return);  // the question, then the lock's sentence
        EXPECT_EQ(count("contaspagar"), 2);
        EXPECT_TRUE(payable(gamma).value("dtpagamento").isNull());
        EXPECT_EQ(p->Edit1()->text().toStdString(), "150,00");
        EXPECT_EQ(p->Edit2()->text().toStdString(), "250,00");
        other->rollback();
        ASSERT_EQ(p->focusWidget(), p->btnProcessar());
        PressKey(p, Qt::Key_Return);  // the question, then the success: the window closes
    });
    modal.box("Deseja processar esse pagamento?");
    modal.box(db::LockConflictMessage());
    modal.box("Deseja processar esse pagamento?");
    modal.box("Operação concluída com sucesso!!!");
    pointMenuAt(w, "GAMA", 2);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(payable(gamma).value("vlpago").toString(), "150.00");
    EXPECT_EQ(count("contaspagar", "valor = 250 and dtpagamento is null"), 1);
}

// "Baixa Parcial" of 150,00 on a title shown at 400,00 that another workstation changed to 300,00
// before "Atualizar [F5]": nothing is written; the window shows the new value, keeps the amount typed
// with the balance it now leaves, and the next Enter pays 150,00 and leaves 150,00 open.
TEST_F(PayablesKeyboardTest, PartialPaymentOfATitleChangedElsewhereKeepsWhatWasTyped) {
    ModalKeys modal;
    TfrmBaixaDeTituloAPagar w;
    modal.box("Baixar Parcial?");
    modal.window<TfrmBaixaContasPagarParcial>([this](TfrmBaixaContasPagarParcial* p) {
        TypeKeys(p, "150,00");
        for (int i = 0; i < 6 && !qobject_cast<QPushButton*>(p->focusWidget()); ++i) PressKey(p, Qt::Key_Return);
        ASSERT_EQ(p->focusWidget(), p->btnProcessar());
        EXPECT_EQ(p->Edit2()->text().toStdString(), "250,00");
        changeValueElsewhere(gamma, "300.00");
        PressKey(p, Qt::Key_Return);  // the question, then the refusal
        EXPECT_EQ(count("contaspagar"), 2);
        EXPECT_TRUE(payable(gamma).value("dtpagamento").isNull());
        EXPECT_EQ(p->findChild<QLabel*>("lblValor")->text().toStdString(), "300,00");
        EXPECT_EQ(p->Edit1()->text().toStdString(), "150,00");
        EXPECT_EQ(p->Edit2()->text().toStdString(), "150,00");
        ASSERT_EQ(p->focusWidget(), p->btnProcessar());
        PressKey(p, Qt::Key_Return);  // the question, then the success: the window closes
    });
    modal.box("Deseja processar esse pagamento?");
    modal.box(PartialChangedText());
    modal.box("Deseja processar esse pagamento?");
    modal.box("Operação concluída com sucesso!!!");
    pointMenuAt(w, "GAMA", 2);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(payable(gamma).value("vlpago").toString(), "150.00");
    EXPECT_EQ(count("contaspagar", "valor = 150 and dtpagamento is null"), 1);
}
