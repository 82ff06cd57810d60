// The cash desk's windows driven the way a cashier drives them: key events through the real focus
// chain, modal windows and boxes answered with keys too, from opening to the stored rows.
#include "CashDeskFixture.h"

#include "cashdesk/TfrmBaixaComJuros.h"
#include "cashdesk/TfrmParcelamentoCaixa.h"
#include "cashdesk/TfrmQuitarParcial.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/TfrmRelMensalidadeAluno.h"
#include "cashdesk/TfrmRelPedidoItens.h"
#include "cashdesk/TfrmSangria.h"
#include "print/PrintSink.h"
#include "receivables/SalePlan.h"
#include "support/ModalKeys.h"
#include "support/Workstation.h"
#include "ui/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tessaly;
using namespace tessaly::cashdesk;
using tessaly::test::ModalKeys;
using tessaly::test::PressMenuKey;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

class CashDeskKeyboardTest : public test::CashDeskFixture {
protected:
    void TearDown() override {
        desk.reset();
        CashDeskFixture::TearDown();
    }
    void openDesk() {
        test::OpenDeskActive(desk);
    }
    void pointMenuAt(DeskTab tab, const QString& student, int item) {
        test::PointDeskMenuAt(desk.get(), tab, student, item);
    }
    std::unique_ptr<TfrmRecebimentoCaixa> desk;
};

// A partial payment of 300,00 on a title of 750,00, by keys only, in both windows: the amount
// typed, Enter (the remainder is shown and the focus goes to "Processar Recebimento"), Enter on
// it, Enter on "Sim" and on the closing box. The paid part is settled in cash, the rest stays open.
// The keyboard is back in the list's search: the next student's name typed searches.
TEST_F(CashDeskKeyboardTest, PartialPaymentIsMadeWithKeysAlone) {
    struct Case {
        const char* name;
        DeskTab tab;
        int moeda;
    };
    for (const Case& c : {Case{"mensalidade", DeskTab::Tuition, kBooklet}, Case{"venda", DeskTab::Sales, kCheque}}) {
        SCOPED_TRACE(c.name);
        const qint64 other = addStudent("ANA SOUZA");
        const qint64 student = addStudent("BIA LIMA");
        addTitle(other, "120.00", today(), c.moeda);
        const qint64 title = addTitle(student, "750.00", today(), c.moeda, "4/10");
        ModalKeys modal;
        openDesk();
        modal.window<TfrmQuitarParcial>([](TfrmQuitarParcial* w) {
            EXPECT_EQ(w->focusWidget(), w->receivedBox());
            TypeKeys(w, "300,00");
            PressKey(w, Qt::Key_Return);
            EXPECT_EQ(w->remainderLabel()->text(), QStringLiteral("450"));
            ASSERT_EQ(w->focusWidget(), w->processButton());
            PressKey(w, Qt::Key_Return);  // the question and the closing box open from here
        });
        modal.box("Deseja processar esse recebimento?");
        modal.box("Operação concluída com sucesso!!!");
        pointMenuAt(c.tab, "BIA", 2);  // "Quitar", "Quitar Parcial"
        PressMenuKey(Qt::Key_Return);
        modal.expectDone();
        TypeKeys(desk.get(), "ANA");
        EXPECT_EQ(desk->searchBox(c.tab)->text(), QStringLiteral("ANA"));

        EXPECT_EQ(column(title, "vlliq"), QStringLiteral("300.00"));
        EXPECT_EQ(column(title, "dtquitacao"), today().toString(Qt::ISODate));
        EXPECT_EQ(column(title, "moeda"), QString::number(kCash));
        EXPECT_EQ(count("contasreceber",
                        QStringLiteral("codcli = %1 and vlliq = 450 and dtquitacao is null and parcela = '4/10' "
                                       "and moeda = %2")
                            .arg(student)
                            .arg(c.moeda)),
                  1);
        desk.reset();
        db().exec("delete from contasreceber");
        db().exec("delete from cadcliente");
    }
}

// In the tuition and the sales lists, a student's name typed in the search, Down to the list, and the
// first Enter opens the row: the booklet's instalments, the sale's items.
TEST_F(CashDeskKeyboardTest, ANameTypedDownAndTheFirstEnterOpenTheRow) {
    const qint64 ana = addStudent("ANA SOUZA");
    const qint64 bia = addStudent("BIA LIMA");
    addTitle(ana, "120.00", today());
    addTitle(bia, "750.00", today(), kBooklet, "4/10", 41);
    addTitle(ana, "80.00", today(), kCheque, "1/1", 50);
    addTitle(bia, "90.00", today(), kCheque, "1/1", 51);
    openDesk();
    for (const DeskTab tab : {DeskTab::Tuition, DeskTab::Sales}) {
        SCOPED_TRACE(tab == DeskTab::Tuition ? "tuition" : "sales");
        if (tab == DeskTab::Sales) PressKey(desk.get(), Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(desk->focusWidget(), desk->searchBox(tab));
        TypeKeys(desk.get(), "BIA");
        PressKey(desk.get(), Qt::Key_Down);
        ASSERT_EQ(desk->focusWidget(), desk->grid(tab));
        QString opened;
        ModalKeys modal;
        auto read = [&](QWidget* w) {
            opened = QString::fromLatin1(w->metaObject()->className()) + " " +
                     desk->rowAt(tab, desk->grid(tab)->currentIndex().row()).value("cliente").toString();
            PressKey(w, Qt::Key_Escape);
        };
        if (tab == DeskTab::Tuition)
            modal.window<TfrmRelMensalidadeAluno>(read);
        else
            modal.window<TfrmRelPedidoItens>(read);
        PressKey(desk.get(), Qt::Key_Return);
        modal.expectDone();
        EXPECT_EQ(opened, tab == DeskTab::Tuition ? "tessaly::cashdesk::TfrmRelMensalidadeAluno BIA LIMA"
                                                  : "tessaly::cashdesk::TfrmRelPedidoItens BIA LIMA");
    }
}

// Enter and Tab both compute the remainder; an amount that is no partial payment keeps the focus
// in the box (after the warning) and the button off.
TEST_F(CashDeskKeyboardTest, PartialPaymentBoxRunsItsCheckOnEnterAndTab) {
    const qint64 student = addStudent("BIA LIMA");
    const qint64 codrec = addTitle(student, "750.00", today());
    openDesk();
    const DeskTitle title = DeskTitle::fromRow(desk->rowAt(DeskTab::Tuition, 0));
    ASSERT_EQ(title.codrec, codrec);
    desk.reset();
    ModalKeys modal;
    TfrmQuitarParcial w(title, false, {});
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.focusWidget(), w.receivedBox());

    modal.box("Não posso receber um valor menor ou igual a zero. Por favor, corrija o valor recebido.");
    TypeKeys(&w, "750");
    PressKey(&w, Qt::Key_Tab);
    modal.expectDone();
    EXPECT_FALSE(w.processButton()->isEnabled());
    EXPECT_EQ(w.focusWidget(), w.receivedBox());

    w.receivedBox()->selectAll();
    TypeKeys(&w, "1.000");
    modal.box("Não posso receber um valor menor ou igual a zero. Por favor, corrija o valor recebido.");
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();

    w.receivedBox()->selectAll();
    TypeKeys(&w, "749,99");
    PressKey(&w, Qt::Key_Tab);
    EXPECT_EQ(w.remainderLabel()->text(), QStringLiteral("0,01"));
    EXPECT_EQ(w.focusWidget(), w.processButton());
    EXPECT_EQ(modal.seen().size(), 2);  // no box for the good amount, and none twice
}

// "Quitar" and "Quitar com Juros" from the desk's menu, answered with keys: the full payoff of a
// title due today, and the payoff with late charges of an overdue one (Enter from the discount
// box reaches "Processar Recebimento").
TEST_F(CashDeskKeyboardTest, FullAndInterestPayoffsWithKeys) {
    const qint64 bia = addStudent("BIA LIMA");
    const qint64 caio = addStudent("CAIO REIS");
    const qint64 dueToday = addTitle(bia, "180.00", today());
    const qint64 overdue = addTitle(caio, "300.00", today().addDays(-1));
    ModalKeys modal;
    openDesk();
    // Yesterday may lie in last year, before the period the desk opens with.
    desk->fromDate(DeskTab::Tuition)->setDate(today().addYears(-1));

    modal.box("Deseja baixar esse título?");
    modal.box("Imprimir Recibo?", {Qt::Key_Escape});  // no receipt
    modal.box("Título baixado com sucesso.");
    pointMenuAt(DeskTab::Tuition, "BIA", 1);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(column(dueToday, "dtquitacao"), today().toString(Qt::ISODate));
    EXPECT_EQ(column(dueToday, "vlliq"), QStringLiteral("180.00"));

    // The title has left the list: the keyboard is back in the search (it still holds "BIA", selected),
    // where CAIO's name is typed.
    ASSERT_EQ(desk->focusWidget(), desk->searchBox(DeskTab::Tuition));
    modal.window<TfrmBaixaComJuros>([](TfrmBaixaComJuros* w) {
        ASSERT_EQ(w->focusWidget(), w->discountBox());
        PressKey(w, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(w, "0,70");
        PressKey(w, Qt::Key_Return);
        ASSERT_EQ(w->focusWidget(), w->processButton());
        PressKey(w, Qt::Key_Return);
        // Paid: the button is off and the focus waits on "Sair" (Esc does not close this window).
        EXPECT_FALSE(w->processButton()->isEnabled());
        ASSERT_EQ(w->focusWidget(), w->findChild<QPushButton*>("btnSair"));
        PressKey(w, Qt::Key_Return);
        EXPECT_FALSE(w->isVisible());
    });
    modal.box("Deseja processar o recebimento deste título com juros?");
    modal.box("Título baixado com sucesso!!!");
    pointMenuAt(DeskTab::Tuition, "CAIO", 3);  // "Quitar com Juros"
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(column(overdue, "dtquitacao"), today().toString(Qt::ISODate));
    EXPECT_EQ(column(overdue, "vldesc"), QStringLiteral("0.70"));
}

// A withdrawal typed from top to bottom: the destination employee chosen by its first letter, the
// value, the history, the cashier employee, Tab on to "Sair", Enter on it and on "Sim": the entry
// is stored and its receipt printed.
TEST_F(CashDeskKeyboardTest, WithdrawalWithKeys) {
    for (const char* t : {"cadsangria", "cadabastecimento", "cadmovimento"}) db().exec(QStringLiteral("delete from ") + t);
    db().exec("update cadfunc set ativo = 'S' where codfunc = 3");
    db().exec("insert into cadfunc (codfunc, nome, ativo) values (4, 'JOÃO GERENTE', 'S')");
    ui::Session::write().CurrentBranchCode = QStringLiteral("1");
    print::CapturePrintSink capture;
    ModalKeys modal;
    TfrmSangria w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.focusWidget(), w.cmbOutroFuncionario());
    TypeKeys(&w, "J");
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.edtValor());
    TypeKeys(&w, "50,00");
    PressKey(&w, Qt::Key_Return);
    TypeKeys(&w, "deposito");
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.cmbFuncionarioCaixa());
    TypeKeys(&w, "M");
    QPushButton* sair = w.findChild<QPushButton*>("btnSair");
    // On past the cheque controls and their list (a list keeps its Enter) with Tab.
    for (int presses = 0; w.focusWidget() != sair; ++presses) {
        ASSERT_LT(presses, 10) << "Tab never reached \"Sair\"";
        PressKey(&w, Qt::Key_Tab);
    }
    modal.box("Deseja salvar esta sangria?");
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_FALSE(w.isVisible());
    const auto row = db().first("select Valor, Historico, CodFuncDest, CodFuncCaixa, cheque from cadsangria");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("Valor").toString(), QStringLiteral("50.00"));
    EXPECT_EQ(row->value("Historico").toString(), QStringLiteral("DEPOSITO"));
    EXPECT_EQ(row->value("CodFuncDest").toInt(), 4);
    EXPECT_EQ(row->value("CodFuncCaixa").toInt(), 3);
    EXPECT_EQ(capture.count(), 1);
}

// The plan of a sale of 300,00 in two instalments: value, due date, number and means with Enter,
// Enter on "&Adicionar" twice, then Shift+Tab to "Sair" and Enter: two titles of the order.
TEST_F(CashDeskKeyboardTest, PaymentPlanWithKeys) {
    db().exec("delete from cadformapag");
    receivables::SaleForPlan sale;
    sale.codcli = addStudent("JOÃO DA SILVA");
    sale.cliente = QStringLiteral("JOÃO DA SILVA");
    sale.total = Money::fromCents(30000);
    sale.numped = db().exec("insert into pedido (codcli, dtpedido, vltotal, vlliquido, codusur) values (:c, :d, 300, 300, '7')",
                            {{"c", sale.codcli}, {"d", today()}})
                      .lastInsertId()
                      .toLongLong();
    ModalKeys modal;
    TfrmParcelamentoCaixa w(sale);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QDate first = today().addDays(10);
    for (const char* value : {"100,00", "200,00"}) {
        SCOPED_TRACE(value);
        if (w.focusWidget() != w.valueBox()) {
            for (int presses = 0; w.focusWidget() != w.valueBox(); ++presses) {
                ASSERT_LT(presses, 10);
                PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
            }
        }
        PressKey(&w, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(&w, QString::fromLatin1(value));
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.dueBox());
        if (w.countLabel()->text() == QStringLiteral("00")) {  // the first due date is typed
            PressKey(&w, Qt::Key_Home);
            TypeKeys(&w, first.toString(QStringLiteral("ddMMyyyy")));
        }
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.numberBox());
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.meansList());
        TypeKeys(&w, "CH");  // CHEQUE
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.findChild<QPushButton*>("btnAdicionar"));
        PressKey(&w, Qt::Key_Return);
    }
    EXPECT_EQ(w.balanceLabel()->text(), QStringLiteral("0,00"));
    QPushButton* sair = w.findChild<QPushButton*>("btnSair");
    for (int presses = 0; w.focusWidget() != sair; ++presses) {
        ASSERT_LT(presses, 10) << "Shift+Tab never reached \"Sair\"";
        PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
    }
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_FALSE(w.isVisible()) << modal.seen().join(" | ").toStdString();
    EXPECT_TRUE(w.converted());
    EXPECT_EQ(count("contasreceber", QStringLiteral("numped = %1 and moeda = %2").arg(sale.numped).arg(kCheque)), 2);
    EXPECT_EQ(db().scalar("select dtvencimento from contasreceber where numped = :n and vlliq = 200", {{"n", sale.numped}})
                  .toDate(),
              first.addMonths(1));
}

// Tab from the "até" box reaches the next field, where a Down leaves the date as it was and reads
// nothing again; Shift+Tab goes back to the first date, where Up still changes the part the cursor
// is in.
TEST_F(CashDeskKeyboardTest, TabLeavesTheDueDateBoxes) {
    const qint64 ana = addStudent("ANA SOUZA");
    addTitle(ana, "300.00", today());
    openDesk();
    QDateEdit* to = desk->toDate(DeskTab::Tuition);
    QDateEdit* from = desk->fromDate(DeskTab::Tuition);
    const QDate until = to->date();
    to->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(desk->focusWidget(), to);
    const qint64 before = db().statementCount();
    PressKey(desk.get(), Qt::Key_Tab);
    ASSERT_NE(desk->focusWidget(), to);
    EXPECT_NE(qobject_cast<QDateEdit*>(desk->focusWidget()), from);
    PressKey(desk.get(), Qt::Key_Down);
    EXPECT_EQ(to->date(), until);
    EXPECT_EQ(db().statementCount(), before) << "the list was read again";
    to->setFocus(Qt::TabFocusReason);
    PressKey(desk.get(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(desk->focusWidget(), from);
    const QDate since = from->date();
    const QDateTimeEdit::Section part = from->currentSection();
    PressKey(desk.get(), Qt::Key_Up);
    EXPECT_EQ(from->date(), part == QDateTimeEdit::YearSection    ? since.addYears(1)
                            : part == QDateTimeEdit::MonthSection ? since.addMonths(1)
                                                                  : since.addDays(1));
    EXPECT_EQ(to->date(), until);
}

// A payment means registered at another workstation while the desk is open: the next read of the
// list (a due date changed by keys) lists its titles and the tab's total counts them. The desk's
// parameters stay as they were at opening.
TEST_F(CashDeskKeyboardTest, AMeansRegisteredWhileTheDeskIsOpenIsListedAfterADateChange) {
    const qint64 ana = addStudent("ANA SOUZA");
    const qint64 bia = addStudent("BIA LIMA");
    addTitle(ana, "100.00", today());
    openDesk();
    ASSERT_EQ(desk->rowCount(DeskTab::Tuition), 1);
    ASSERT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), QStringLiteral("100,00"));

    // The other workstation: a second booklet means, a title of BIA in it, and the cash means changed.
    const QDate due = today();
    const QString error = test::AtAnotherWorkstation(shared().name(), [&](db::Database& other) {
        other.exec("insert into cadmoeda (codmoeda, moeda, tipo) values (9, 'CARNÊ BANCO', 'CN')");
        other.exec(
            "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, moeda, "
            "moedaorig, acertado, codusur) values (41, :c, '1/10', 250, :f, :d, 9, '9', 'S', 7)",
            {{"c", bia}, {"f", due}, {"d", due}});
        other.exec("update cadparametos set moedadinheiro = 4");
    });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(desk->rowCount(DeskTab::Tuition), 1) << "nothing is read until the cashier asks";

    // From the search box back to "até", its year one up.
    QDateEdit* until = desk->toDate(DeskTab::Tuition);
    for (int presses = 0; !until->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != until;
         ++presses) {
        ASSERT_LT(presses, 12) << "Shift+Tab never reached \"até\"";
        PressKey(desk.get(), Qt::Key_Tab, Qt::ShiftModifier);
    }
    PressKey(desk.get(), Qt::Key_End);
    PressKey(desk.get(), Qt::Key_Up);
    ASSERT_EQ(until->date(), QDate(today().year() + 1, 12, 31));
    ASSERT_EQ(desk->rowCount(DeskTab::Tuition), 2);
    EXPECT_EQ(desk->rowAt(DeskTab::Tuition, 1).value("cliente").toString(), QStringLiteral("BIA LIMA"));
    EXPECT_EQ(desk->rowAt(DeskTab::Tuition, 1).value("moeda").toString(), QStringLiteral("CARNÊ BANCO"));
    EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), QStringLiteral("350,00"));

    // "Quitar" on it still settles in the cash means of the opening.
    for (int presses = 0; QApplication::focusWidget() != desk->searchBox(DeskTab::Tuition); ++presses) {
        ASSERT_LT(presses, 12) << "Tab never reached the search";
        PressKey(desk.get(), Qt::Key_Tab);
    }
    ModalKeys modal;
    modal.box("Deseja baixar esse título?");
    modal.box("Imprimir Recibo?", {Qt::Key_Escape});
    modal.box("Título baixado com sucesso.");
    pointMenuAt(DeskTab::Tuition, "BIA", 1);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(db().scalar("select moeda from contasreceber where codcli = :c", {{"c", bia}}).toInt(), kCash);
    EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), QStringLiteral("100,00"));
    db().exec("delete from cadmoeda where codmoeda = 9");
}

// "Imprimir" takes no key of its own: Tab reaches it from the list as it reaches the desk's other
// controls, and Enter on it prints the list of the tab.
TEST_F(CashDeskKeyboardTest, TabReachesTheListPrintout) {
    addTitle(addStudent("ANA SOUZA"), "100.00", today());
    openDesk();
    print::CapturePrintSink capture;
    QWidget* imprimir = desk->findChild<QPushButton*>(QStringLiteral("btnImprimir"));
    ASSERT_TRUE(imprimir);
    for (int presses = 0; QApplication::focusWidget() != imprimir; ++presses) {
        ASSERT_LT(presses, 20) << "Tab never reached \"Imprimir\"";
        PressKey(desk.get(), Qt::Key_Tab);
    }
    PressKey(desk.get(), Qt::Key_Return);
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.lastText().contains(QStringLiteral("ANA SOUZA")));
    EXPECT_TRUE(desk->isVisible());
}
