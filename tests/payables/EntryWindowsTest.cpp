/*
 * Drives the payables entry window and the payables edit window by calling their button and exit
 * handlers directly and typing into the binder's line edits. ScriptedDialogs records each message
 * text and supplies the Yes or No answers. The tests cover the required-field marks, the refusal
 * of values not above zero, and the list of open supplier titles. They also cover refusals when a
 * second connection pays a title the window already shows. For the edit window they check the
 * callback to its opener, the write of only the changed columns, and the supplier picker. All data
 * lives in the fixture's database, and secondConnection or AtAnotherWorkstation stands for another
 * workstation.
 */
#include "EditOpener.h"
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "payables/TfrmCadastroContasAPagar.h"
#include "payables/TfrmEdicaoContPagar.h"
#include "support/Workstation.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tessaly;
using namespace tessaly::payables;
using ui::RegistryWindow;
using ui::ScriptedDialogs;

namespace tessaly::test {

namespace {

// Fills the five fields the entry window requires. The due date is typed as dd/MM/yyyy and the
// value in comma-decimal form, which is how the window reads them: "30/06/2025" is stored as
// 2025-06-30.
void fill(TfrmCadastroContasAPagar& w, qint64 supplier, qint64 account, const QString& historico, const QString& due,
          const QString& valor) {
    w.supplierField()->setCode(supplier, ui::CodeField::Check::Quiet);
    w.accountField()->setCode(account, ui::CodeField::Check::Quiet);
    lineEdit(w.binder(), "historico")->setText(historico);
    lineEdit(w.binder(), "dtvencimento")->setText(due);
    lineEdit(w.binder(), "valor")->setText(valor);
}

}  // namespace

TEST_F(PayablesFixture, EntryWindowMarksTheFiveEmptyFields) {
    TfrmCadastroContasAPagar w;
    w.show();
    ScriptedDialogs dialogs;
    w.btnNovoClick();
    // "Novo" prefills the entry date with the fixture's today, shown as dd/MM/yyyy.
    EXPECT_EQ(lineEdit(w.binder(), "dtlancamento")->text(), "15/06/2025");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Por favor, verifique se algum campo ficou em sem ser preenchido.");
    // Each empty required field, both code edits and the three binder widgets, must carry the cyan
    // mark in its tessalyMark property. The object name in the failure output tells which one did
    // not.
    const QList<QWidget*> five{w.supplierField()->edit(), w.accountField()->edit(), w.binder().widget("historico"),
                               w.binder().widget("dtvencimento"), w.binder().widget("valor")};
    for (QWidget* edit : five)
        EXPECT_EQ(edit->property("tessalyMark").value<QColor>(), QColor(0, 255, 255)) << edit->objectName().toStdString();
    // The refused save leaves the window inserting and writes no row.
    EXPECT_EQ(w.state(), RegistryWindow::State::Inserting);
    EXPECT_EQ(count("contaspagar"), 0);
}

TEST_F(PayablesFixture, EntryWindowRefusesValuesNotAboveZero) {
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 c = addAccount("IMPRESSOS");
    TfrmCadastroContasAPagar w;
    w.show();
    w.btnNovoClick();
    // "0", "0,00" and an empty box are each refused on leaving the value box and again on save. A
    // fresh ScriptedDialogs per pass makes last() this pass's message.
    for (const char* typed : {"0", "0,00", ""}) {
        SCOPED_TRACE(typed);
        ScriptedDialogs dialogs;
        fill(w, f, c, "CARTAZES", "30/06/2025", QString::fromLatin1(typed));
        EXPECT_FALSE(w.edtValorExit());
        EXPECT_EQ(dialogs.last().text, "Por favor, digite um valor real válido.");
        EXPECT_FALSE(w.btnSalvarClick());
    }
    EXPECT_EQ(count("contaspagar"), 0);
    ScriptedDialogs dialogs;
    // Here the dot groups thousands and the comma marks decimals, so "2.500,75" is stored as
    // 2500.75.
    fill(w, f, c, "CARTAZES", "30/06/2025", "2.500,75");
    EXPECT_TRUE(w.edtValorExit());
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "O registro foi salvo com sucesso.");
    const db::Row r = *db().first("select * from contaspagar");
    EXPECT_EQ(r.value("valor").toString(), "2500.75");
    EXPECT_EQ(r.value("dtlancamento").toDate(), today());
    EXPECT_EQ(r.value("dtvencimento").toDate(), QDate(2025, 6, 30));
    // Fields the window does not show get defaults on save: vljuros becomes 0.00 and tipo stays
    // null.
    EXPECT_EQ(r.value("vljuros").toString(), "0.00");
    EXPECT_EQ(r.value("codfornec").toLongLong(), f);
    EXPECT_TRUE(r.value("tipo").isNull());
}

// Four titles are added, but the list keeps only the two unpaid ones of supplier f. The employee's
// title has supplier 0, and the 40.00 title is paid. The list must show late, due 01/06, before
// soon, due 01/07.
TEST_F(PayablesFixture, EntryWindowListsOpenSupplierTitlesOnly) {
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 c = addAccount("IMPRESSOS");
    const qint64 late = addPayable(f, 0, c, "10.00", QDate(2025, 6, 1));
    const qint64 soon = addPayable(f, 0, c, "20.00", QDate(2025, 7, 1));
    addPayable(0, addEmployee("JOAO PEREIRA"), c, "30.00", QDate(2025, 6, 2));
    payAsListed(db(), addPayable(f, 0, c, "40.00", QDate(2025, 6, 3)), "7");
    TfrmCadastroContasAPagar w;
    w.show();
    w.refreshList();
    ASSERT_EQ(w.listModel()->rowCount(), 2);
    EXPECT_EQ(w.listModel()->value(0, "coddebito").toLongLong(), late);
    EXPECT_EQ(w.listModel()->value(1, "coddebito").toLongLong(), soon);
}

// A title chosen from the list and then paid at another workstation: nothing is written.
TEST_F(PayablesFixture, EntryWindowRefusesTitlesPaidElsewhere) {
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 c = addAccount("IMPRESSOS");
    // The second connection pays titles after the window has loaded them, so the window's row is
    // stale when the clerk acts.
    auto second = secondConnection();
    TfrmCadastroContasAPagar w;
    w.show();

    // Editar
    const qint64 a = addPayable(f, 0, c, "10.00", QDate(2025, 7, 1));
    ASSERT_TRUE(w.loadRow(a));
    ASSERT_TRUE(payAsListed(*second, a, "9"));
    {
        ScriptedDialogs dialogs;
        // "Alterar" on a title paid elsewhere is refused. The window returns to browsing with
        // delete disabled.
        w.btnAlterarClick();
        EXPECT_EQ(dialogs.last().text, PaidRefusalText());
        EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
        EXPECT_FALSE(w.button(RegistryWindow::Button::Delete)->isEnabled());
    }
    // Salvar
    const qint64 b = addPayable(f, 0, c, "20.00", QDate(2025, 7, 1), "ORIGINAL");
    ASSERT_TRUE(w.loadRow(b));
    w.btnAlterarClick();
    ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
    // The title is paid after editing has begun, so the refusal must come at save time. The stored
    // history stays "ORIGINAL".
    ASSERT_TRUE(payAsListed(*second, b, "9"));
    lineEdit(w.binder(), "historico")->setText("MUDADO");
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(w.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, PaidRefusalText());
    }
    EXPECT_EQ(payable(b).value("historico").toString(), "ORIGINAL");
    {
        ScriptedDialogs dialogs;
        w.btnCancelarClick();
        EXPECT_EQ(dialogs.last().text, "Procedimento cancelado com sucesso.");
    }
    // Excluir
    const qint64 d = addPayable(f, 0, c, "30.00", QDate(2025, 7, 1));
    ASSERT_TRUE(w.loadRow(d));
    w.btnAlterarClick();
    ASSERT_TRUE(payAsListed(*second, d, "9"));
    {
        ScriptedDialogs dialogs;
        // Yes is scripted, but the only text shown is the refusal. The paid check therefore comes
        // before the confirmation question, and the row survives.
        dialogs.answerYes();
        w.btnExcluirClick();
        EXPECT_EQ(dialogs.texts(), QStringList{PaidDeleteRefusalText()});
    }
    EXPECT_EQ(count("contaspagar", "coddebito = :d", {{"d", d}}), 1);
}

TEST_F(PayablesFixture, EntryWindowDeletesOpenTitlesWhenConfirmed) {
    const qint64 id = addPayable(addSupplier("GRAFICA BETA"), 0, addAccount("IMPRESSOS"), "10.00", QDate(2025, 7, 1));
    TfrmCadastroContasAPagar w;
    w.show();
    ASSERT_TRUE(w.loadRow(id));
    w.btnAlterarClick();
    {
        ScriptedDialogs dialogs;
        // Answering No shows the question and then the abort message, and it closes the row. That
        // is why the title is loaded again before it is deleted.
        dialogs.answerNo();
        w.btnExcluirClick();
        EXPECT_EQ(dialogs.texts(), QStringList({"Tem certeza de que deseja excluir o lançamento?",
                                                "A operação foi abortada com sucesso."}));
        EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
    }
    ASSERT_TRUE(w.loadRow(id));  // "No" closed the row: it is chosen again
    w.btnAlterarClick();
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    w.btnExcluirClick();
    EXPECT_EQ(dialogs.last().text, "Registro excluído com sucesso.");
    EXPECT_EQ(count("contaspagar"), 0);
}

// The title maintenance opens the edit window through the registry, naming the title on itself.
TEST_F(PayablesFixture, EditWindowWritesTheChangesAndAnswersItsOpener) {
    // The title is paid and then marked quitado directly. The edit window is built with the opener
    // as parent and finds the title through the opener's coddebito property.
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 c = addAccount("IMPRESSOS");
    const qint64 id = addPayable(f, 0, c, "100.00", QDate(2025, 7, 1), "ORIGINAL");
    payAsListed(db(), id, "7");
    db().exec("update contaspagar set quitado = 'S' where coddebito = :id", {{"id", id}});
    EditOpener opener;
    opener.setProperty("coddebito", id);
    auto* w = new TfrmEdicaoContPagar(&opener);
    ASSERT_TRUE(w->loaded());
    lineEdit(w->binder(), "dtpagamento")->setText("20/06/2025");
    lineEdit(w->binder(), "vlpago")->setText("95,50");
    {
        // A date that is not valid is refused and the window keeps what was typed.
        ScriptedDialogs dialogs;
        // 31/02/2025 is not a date: save fails with one message and the box keeps the typed text.
        // A valid date is then typed so the next checks reach the value.
        lineEdit(w->binder(), "dtvencimento")->setText("31/02/2025");
        EXPECT_FALSE(w->save());
        EXPECT_EQ(dialogs.count(), 1);
        EXPECT_EQ(lineEdit(w->binder(), "dtvencimento")->text(), "31/02/2025");
        lineEdit(w->binder(), "dtvencimento")->setText("01/07/2025");
    }
    // The value rule holds on save in the edit window too, for "0,00", "0" and empty alike.
    for (const char* typed : {"0,00", "0", ""}) {
        ScriptedDialogs dialogs;
        lineEdit(w->binder(), "valor")->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(w->save()) << typed;
        EXPECT_EQ(dialogs.last().text, "Por favor, digite um valor real válido.");
    }
    lineEdit(w->binder(), "valor")->setText("100,00");
    // Another workstation changes the history meanwhile: only the columns changed here are written.
    db().exec("update contaspagar set historico = 'OUTRA ESTACAO' where coddebito = :id", {{"id", id}});
    EXPECT_TRUE(w->save());
    // A successful save calls the opener's payableEdited with the title's code.
    EXPECT_EQ(opener.edited, id);
    const db::Row r = payable(id);
    EXPECT_EQ(r.value("dtpagamento").toDate(), QDate(2025, 6, 20));
    EXPECT_EQ(r.value("vlpago").toString(), "95.50");
    EXPECT_EQ(r.value("historico").toString(), "OUTRA ESTACAO");
    delete w;
}

// Another workstation pays the title in part while the edit window shows it: what the clerk typed over the
// title's value is not written over the paid part. He reads why and chooses: "Não" keeps the window with
// what he typed, "Sim" leaves it; either way the title keeps what the payment stored.
TEST_F(PayablesFixture, EditWindowWritesNothingOverATitlePaidElsewhereMeanwhile) {
    const qint64 id = addPayable(addSupplier("GRAFICA BETA"), 0, addAccount("IMPRESSOS"), "100.00", QDate(2025, 7, 1));
    EditOpener opener;
    opener.setProperty("coddebito", id);
    auto* w = new TfrmEdicaoContPagar(&opener);
    ASSERT_TRUE(w->loaded());
    PartialPayment part;
    part.coddebito = id;
    part.shown = Money::parse("100,00");
    part.paid = Money::parse("30,00");
    part.codmoeda = 1;
    part.codbanco = 1;
    part.userCode = QStringLiteral("7");
    part.login = QStringLiteral("ANA");
    // AtAnotherWorkstation returns an empty string when the partial payment of 30,00 ran on its
    // own connection. After that payment the title's valor is 30.00.
    EXPECT_EQ(AtAnotherWorkstation(shared().name(), [&part](db::Database& d) { PayInPart(d, part); }), QString());
    // This snapshot of the row after the payment is what both answers below must leave untouched.
    const db::Row paid = payable(id);
    lineEdit(w->binder(), "valor")->setText("150,00");
    {
        ScriptedDialogs dialogs;
        // No keeps the window open with the typed 150,00 and writes nothing.
        dialogs.answerNo();
        EXPECT_FALSE(w->save());
        EXPECT_EQ(dialogs.texts(), QStringList{EditChangedText()});
        EXPECT_EQ(lineEdit(w->binder(), "valor")->text(), "150,00");
        EXPECT_EQ(payable(id), paid);
    }
    {
        ScriptedDialogs dialogs;
        // Yes closes the edit as saved and tells the opener, yet the row still equals the
        // snapshot, so the typed 150,00 is never written.
        dialogs.answerYes();
        EXPECT_TRUE(w->save());
        EXPECT_EQ(payable(id), paid);
        EXPECT_EQ(payable(id).value("valor").toString(), "30.00");
        EXPECT_EQ(opener.edited, id);
    }
    delete w;
}

TEST_F(PayablesFixture, EditWindowSupplierNotFoundOpensThePicker) {
    const qint64 f = addSupplier("GRAFICA BETA");
    const qint64 id = addPayable(f, 0, addAccount("IMPRESSOS"), "100.00", QDate(2025, 7, 1));
    const qint64 other = addSupplier("PAPELARIA GAMA");
    TfrmEdicaoContPagar w(id, nullptr);
    w.show();
    // The picker answers through its callback: the code goes into the edit and the exit step shows the name.
    PickerAnswer answer("PAPEL");
    // The code 987654 matches no supplier, so the Full check opens the picker. The scripted answer
    // "PAPEL" picks the only matching supplier, PAPELARIA GAMA. The answer arrives through a
    // callback, hence the wait before checking the code and the name.
    w.supplierField()->setCode(987654, ui::CodeField::Check::Full);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.shown(); }));
    EXPECT_EQ(w.supplierField()->code(), QString::number(other));
    EXPECT_EQ(w.supplierField()->description()->text(), "PAPELARIA GAMA");
}

}  // namespace tessaly::test
