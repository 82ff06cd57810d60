/*
 * Drives the cash-movement windows against the fixture database: the withdrawal window
 * TfrmSangria, the supply window TfrmAbastecimento and the cheque picker TfrmBuscaCheque55.
 * ScriptedDialogs stands in for the user and CapturePrintSink for the printer. Each test calls a
 * window's widgets and slot methods directly, then checks the rows written, the last dialog text
 * and the printed page. An answer to a confirmation must be queued on `dialogs` before the click
 * that asks for it; otherwise the window cannot proceed to the save.
 */
#include "CashDeskFixture.h"

#include "cashdesk/CashMovements.h"
#include "cashdesk/TfrmBuscaCheque55.h"
#include "cashdesk/TfrmSangria.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "support/RoundTrips.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

// Gives every test empty movement tables and a known staff list, so row counts and combo contents
// start from a fixed state.
class CashMovementWindowsTest : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        // Clears the withdrawal, supply and journal tables, so every `count(...)` check starts at
        // zero.
        for (const char* t : {"cadsangria", "cadabastecimento", "cadmovimento"}) db().exec(QStringLiteral("delete from ") + t);
        db().exec("update cadfunc set ativo = 'S' where codfunc = 3");
        // Employee 4 is active and 5 is inactive. The first test expects the "other employee"
        // combo to list a blank plus active staff only, so 5 must stay out of it.
        db().exec("insert into cadfunc (codfunc, nome, ativo) values (4, 'JOÃO GERENTE', 'S'), (5, 'ANTIGO', 'N')");
        // The windows read the branch from the session, so it is set before any window is built.
        ui::Session::write().CurrentBranchCode = QStringLiteral("1");
    }
    // Adds a student with a cheque title of `value` due today. It then stamps the cheque number,
    // which the withdrawal receipt prints, and returns the title's codrec.
    qint64 cheque(const QString& student, const char* value, const char* number) {
        const qint64 c = addTitle(addStudent(student), value, today(), kCheque, "1");
        db().exec("update contasreceber set NumCheque = :n where codrec = :c", {{"n", number}, {"c", c}});
        return c;
    }
};

TEST_F(CashMovementWindowsTest, ChequeWithdrawalSavesAtSairAndPrintsItsCheques) {
    const qint64 a = cheque("ANA", "150.00", "1234"), b = cheque("BIA", "80.00", "77");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    TfrmSangria w;
    w.show();
    EXPECT_EQ(count("cadsangria"), 0);  // nothing is written at opening
    EXPECT_EQ(w.cmbOutroFuncionario()->count(), 3);  // "", the active staff only
    EXPECT_FALSE(w.edtCodRec()->isEnabled());
    // Checking the cheque box switches the window to cheque mode: the code field opens and the
    // value field closes, because the value then comes from the held cheques.
    w.chkCheque()->click();
    EXPECT_TRUE(w.edtCodRec()->isEnabled());
    EXPECT_FALSE(w.edtValor()->isEnabled());
    w.edtCodRec()->setText(QString::number(a));
    w.edtCodRecExit();
    // Holding b a second time does not duplicate it: a (150,00) plus b (80,00) gives the 230,00
    // total.
    w.holdCheque(b);
    w.holdCheque(b);  // held once
    EXPECT_EQ(w.heldCheques().size(), 2);
    EXPECT_EQ(w.lblTotalCheques()->text(), QStringLiteral("Total dos cheques: 230,00"));
    // Held cheques stay unlinked in contasreceber until the save, so an abandoned window leaves no
    // trace.
    EXPECT_EQ(count("contasreceber", "codsangria <> 0"), 0);  // linked only at the save

    CashMovementWindow::chooseEmployee(w.cmbOutroFuncionario(), 4);
    w.edtHistorico()->setText("DEPOSITO");
    // A destination employee is chosen but no cashier, so the save is refused and the window stays
    // open.
    w.btnSairClick();  // cheques out with no cashier employee
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Não foi informado o Funcionário do Caixa a quem foi retirada a sangria"));
    EXPECT_TRUE(w.isVisible());
    CashMovementWindow::chooseEmployee(w.cmbFuncionarioCaixa(), 3);
    // Queues the Yes for the save confirmation that the next Sair asks.
    dialogs.answerYes();
    w.btnSairClick();
    EXPECT_FALSE(w.isVisible());
    const auto row = db().first("select CodSangria, Valor, cheque, CodFuncDest, CodFuncCaixa from cadsangria");
    ASSERT_TRUE(row);
    // The stored value is the cheque sum, 150.00 + 80.00 = 230.00, and the save links both cheques
    // and writes one journal row of 230.
    EXPECT_EQ(row->value("Valor").toString(), QStringLiteral("230.00"));
    EXPECT_EQ(row->value("cheque").toString(), QStringLiteral("S"));
    EXPECT_EQ(count("contasreceber", "codsangria = :s", {{"s", row->value("CodSangria")}}), 2);
    EXPECT_EQ(count("cadmovimento", "CodSangria = :s and VlLiquido = 230", {{"s", row->value("CodSangria")}}), 1);
    ASSERT_EQ(capture.count(), 1);
    const auto* receipt = capture.lastAs<print::TextPage>();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->title(), QStringLiteral("Impressão de Sangria"));
    const QStringList lines = receipt->pageText(0);
    EXPECT_TRUE(lines.at(1).contains("S A N G R I A") || lines.at(1).contains("SANGRIA"));
    // The employee name is printed without accents: JOÃO becomes JOAO.
    EXPECT_TRUE(lines.at(4).startsWith("Funcionario de Destino: JOAO GERENTE"));
    EXPECT_TRUE(lines.at(7).startsWith("RELACAO DE CHEQUE(S):"));
    // Cheque numbers are zero-padded to six digits: 1234 prints as 001234 and 77 as 000077.
    EXPECT_TRUE(lines.at(10).startsWith("001234        ANA"));
    EXPECT_TRUE(lines.at(10).endsWith("150,00"));
    EXPECT_TRUE(lines.at(11).startsWith("000077        BIA"));
    EXPECT_TRUE(lines.at(14).startsWith("Histórico:") || lines.at(14).startsWith("Historico:"));
    EXPECT_TRUE(lines.at(20).startsWith("Valor: 230,00"));
    EXPECT_TRUE(lines.at(21).startsWith("(duzentos e trinta reais)"));
}

TEST_F(CashMovementWindowsTest, AWithdrawalLeftUnsavedOrLosingItsChequeWritesNothing) {
    const qint64 a = cheque("ANA", "150.00", "1"), b = cheque("BIA", "80.00", "2");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    {
        TfrmSangria w;
        w.chkCheque()->click();
        w.holdCheque(a);
        CashMovementWindow::chooseEmployee(w.cmbFuncionarioCaixa(), 3);
        // Answering No to the save prompt must write neither a withdrawal row nor any cheque link.
        dialogs.answerNo();
        w.btnSairClick();
        EXPECT_EQ(count("cadsangria"), 0);
        EXPECT_EQ(count("contasreceber", "codsangria <> 0"), 0);
    }
    // Another withdrawal takes cheque b while this window holds it: the save is refused naming it,
    // and the window keeps the other cheque.
    TfrmSangria w;
    w.show();
    w.chkCheque()->click();
    w.holdCheque(a);
    w.holdCheque(b);
    CashMovementWindow::chooseEmployee(w.cmbFuncionarioCaixa(), 3);
    // A separate save takes cheque b directly while the window still holds it, as another
    // cashier's withdrawal would.
    ASSERT_TRUE(SaveWithdrawal(db(), {4, 3, "OUTRA", Money(), true, {b}}, {kUser, "MARIA", kDesk, 1}).saved());
    dialogs.answerYes();
    w.btnSairClick();
    EXPECT_TRUE(w.isVisible());
    // The refusal names the taken cheque, and the window drops only that cheque from its list.
    EXPECT_TRUE(dialogs.last().text.contains(QString::number(b))) << dialogs.last().text.toStdString();
    EXPECT_EQ(w.heldCheques(), QList<qint64>{a});
    EXPECT_EQ(count("cadsangria"), 1);
    EXPECT_EQ(capture.count(), 0);

    // Leaving "Lançamento Cheque:" with "0" opens the picker; its choice is held.
    bool pickerShown = false;
    // A zero-delay timer fires once the picker's modal loop is running. It records that the picker
    // opened and rejects it, so `edtCodRecExit` returns.
    QTimer::singleShot(0, [&] {
        if (auto* open = qobject_cast<TfrmBuscaCheque55*>(QApplication::activeModalWidget())) {
            pickerShown = true;
            open->reject();
        }
    });
    w.edtCodRec()->setText("0");
    w.edtCodRecExit();
    EXPECT_TRUE(pickerShown);

    // The picker offers free cheques only.
    TfrmBuscaCheque55 picker([](qint64) {});
    EXPECT_EQ(picker.model()->rowCount(), 1);
    EXPECT_EQ(picker.model()->value(0, "codrec").toLongLong(), a);
    picker.rbCheque()->setChecked(true);
    EXPECT_EQ(picker.lblBusca()->text(), QStringLiteral("Digite o Número do Cheque desejado:"));
    // Cheque numbers here are "1" and "2", so a search for "9" finds no rows.
    picker.edtBusca()->setText("9");
    picker.search();
    EXPECT_EQ(picker.model()->rowCount(), 0);
}

// A withdrawal refused for a cheque taken meanwhile looks at every cheque it held at once: two held
// or twelve, "Sair" sends the same statements, and only the taken one leaves the list.
TEST_F(CashMovementWindowsTest, ARefusedWithdrawalLooksAtItsChequesInOneStatement) {
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    QList<qint64> trips;
    for (int n : {2, 12}) {
        db().exec("delete from contasreceber");
        db().exec("delete from cadsangria");
        QList<qint64> cheques;
        for (int i = 0; i < n; ++i)
            cheques << cheque(QStringLiteral("ALUNO %1").arg(i), "10.00", QByteArray::number(100 + i).constData());
        TfrmSangria w;
        w.show();
        w.chkCheque()->click();
        for (const qint64 c : cheques) w.holdCheque(c);
        CashMovementWindow::chooseEmployee(w.cmbFuncionarioCaixa(), 3);
        // The middle cheque is taken: index 1 of 2, index 6 of 12.
        const qint64 taken = cheques.at(n / 2);
        ASSERT_TRUE(SaveWithdrawal(db(), {4, 3, "OUTRA", Money(), true, {taken}}, {kUser, "MARIA", kDesk, 1}).saved());
        dialogs.answerYes();
        RoundTrips counted(db());
        // A real mouse click on the button found by object name also proves that btnSair is wired
        // to the slot.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnSair")), Qt::LeftButton);
        // Only the round trips made during the click are counted; the earlier setup is excluded.
        trips << counted.sinceLast();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(dialogs.last().text.contains(QString::number(taken))) << dialogs.last().text.toStdString();
        QList<qint64> kept = cheques;
        kept.removeOne(taken);
        EXPECT_EQ(w.heldCheques(), kept);
        EXPECT_EQ(count("cadsangria"), 1);
    }
    EXPECT_EQ(trips[0], trips[1]);
}

TEST_F(CashMovementWindowsTest, SupplySavesWithItsReceiptAndDeletionNeedsTheRight) {
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    {
        // The window closes at the end of this scope; the list part later uses a fresh window.
        TfrmAbastecimento w;
        w.show();
        CashMovementWindow::chooseEmployee(w.cmbOutroFuncionario(), 4);
        // The value is typed in Brazilian format and stored as 1250.50.
        w.edtValor()->setText("1.250,50");
        w.edtHistorico()->setText("FUNDO DE TROCO");
        w.btnSairClick();
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Não foi informado o Funcionário do Caixa a quem foi dado o abastecimento"));
        CashMovementWindow::chooseEmployee(w.cmbFuncionarioCaixa(), 3);
        dialogs.answerYes();
        w.btnSairClick();
        EXPECT_FALSE(w.isVisible());
    }
    // Joining all the checked columns into one string compares the whole stored supply in a single
    // assertion.
    EXPECT_EQ(db().scalar("select concat_ws('|', Valor, CodFuncOrigem, CodFuncCaixa, Historico, CodUsuario) from cadabastecimento")
                  .toString(),
              QStringLiteral("1250.50|4|3|FUNDO DE TROCO|7"));
    ASSERT_EQ(capture.count(), 1);
    const QStringList lines = capture.lastAs<print::TextPage>()->pageText(0);
    EXPECT_TRUE(lines.at(0).endsWith("Pagina: 1 de 1"));
    EXPECT_TRUE(lines.at(2).endsWith("Impresso por: MARIA"));
    EXPECT_TRUE(lines.at(9).startsWith("Funcionario de Origem.: JOAO GERENTE"));
    EXPECT_TRUE(lines.at(10).startsWith("Funcionario de Destino: MARIA CAIXA"));
    EXPECT_TRUE(lines.at(21).startsWith("Valor: 1.250,50"));

    TfrmAbastecimento list;
    list.reloadList();
    ASSERT_EQ(list.listModel()->rowCount(), 1);
    list.grdListagem()->selectRow(0);
    // The delete right is read from the session: "N" refuses with a message and keeps the row.
    ui::Session::write().CurrentMayCancelSupply = QStringLiteral("N");
    list.ExcluirLanamento1Click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Seu usuário não tem permissão para excluir esse tipo de lançamento"));
    EXPECT_EQ(count("cadabastecimento"), 1);
    ui::Session::write().CurrentMayCancelSupply = QStringLiteral("S");
    // With the right set to "S" and Yes queued, the delete removes the supply, its journal row and
    // the grid row.
    dialogs.answerYes();
    list.ExcluirLanamento1Click();
    EXPECT_EQ(count("cadabastecimento"), 0);
    EXPECT_EQ(count("cadmovimento"), 0);
    EXPECT_EQ(list.listModel()->rowCount(), 0);
}

}  // namespace
}  // namespace tessaly::test
