/*
 * Drives the change-calculation form as the cashier does: each test types into the amount boxes
 * and leaves them, then checks the reformatted amounts, the change box and the lines of notes and
 * coins in the memo. A ScriptedDialogs object collects the message boxes the form raises, so a
 * test can check that none appeared or read the last one's text and caption. The clock test pins
 * the time with Clock::setFixed before the form is built and restores it afterwards.
 */
#include "cashdesk/TfrmCalculaTroco.h"
#include "core/Clock.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using cashdesk::TfrmCalculaTroco;

namespace {

// Types into a box and leaves it, as the cashier does with Tab.
void typeAndLeave(QLineEdit* box, const QString& text) {
    // Clearing first makes the keystrokes replace the box's text instead of adding to it, as when
    // "2.345,67" follows "37,45" in the same box.
    box->clear();
    QTest::keyClicks(box, text);
    // keyClicks does not move focus, so a FocusOut with the Tab reason is sent directly; the
    // expectations after each call show the form recalculating when a box is left.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

QStringList lines(const TfrmCalculaTroco& w) {
    const QString text = w.mmoTroco()->toPlainText();
    // Splitting an empty string gives a list holding one empty string, so an empty memo is turned
    // into an empty list for the isEmpty() checks.
    return text.isEmpty() ? QStringList{} : text.split('\n');
}

}  // namespace

TEST(TfrmCalculaTroco, ShowsTheChangeAndItsNotesAndCoins) {
    ui::ScriptedDialogs dialogs;
    TfrmCalculaTroco w;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Lumora - Cálculo de Troco"));
    EXPECT_EQ(w.edtDivida()->text(), "0,00");
    EXPECT_EQ(w.edtPago()->text(), "0,00");

    typeAndLeave(w.edtDivida(), "37,45");
    typeAndLeave(w.edtPago(), "50");
    EXPECT_EQ(w.edtPago()->text(), "50,00");
    // 50,00 - 37,45 = 12,55, listed below as 10 + 2 + 0,50 + 0,05.
    EXPECT_EQ(w.edtTroco()->text(), "12,55");
    EXPECT_EQ(lines(w),
              (QStringList{QString::fromUtf8("1 Cédula de Dez Reais"), QString::fromUtf8("1 Cédula de Dois Reais"),
                           "1 Moeda de Cinquenta Centavos", "1 Moeda de Cinco Centavos"}));

    // Amounts typed with the thousands point.
    typeAndLeave(w.edtDivida(), "2.345,67");
    EXPECT_EQ(w.edtDivida()->text(), "2.345,67");
    typeAndLeave(w.edtPago(), "3.000");
    // 3.000,00 - 2.345,67 = 654,33, so the largest note comes first: 3 x 200 = 600.
    EXPECT_EQ(w.edtTroco()->text(), "654,33");
    EXPECT_EQ(lines(w).first(), QString::fromUtf8("3 Cédulas de Duzentos Reais"));

    // An empty amount due is zero.
    typeAndLeave(w.edtDivida(), "");
    EXPECT_EQ(w.edtDivida()->text(), "0,00");
    typeAndLeave(w.edtPago(), "3,00");
    // With the amount due read as 0,00, the change is the whole 3,00: one 2-real note and one
    // 1-real coin.
    EXPECT_EQ(lines(w), (QStringList{QString::fromUtf8("1 Cédula de Dois Reais"), "1 Moeda de Um Real"}));
    EXPECT_TRUE(dialogs.empty());
}

TEST(TfrmCalculaTroco, ShortPaymentShowsNegativeChangeAndNoNotesOrCoins) {
    ui::ScriptedDialogs dialogs;
    TfrmCalculaTroco w;
    typeAndLeave(w.edtDivida(), "50,00");
    typeAndLeave(w.edtPago(), "37,45");
    // 37,45 - 50,00 = -12,55; a negative change is shown but gives no notes or coins.
    EXPECT_EQ(w.edtTroco()->text(), "-12,55");
    EXPECT_TRUE(lines(w).isEmpty());

    // Correcting the amount due afterwards updates the change on screen.
    typeAndLeave(w.edtDivida(), "30");
    // Leaving the amount-due box also recalculates: 37,45 - 30,00 = 7,45.
    EXPECT_EQ(w.edtTroco()->text(), "7,45");
    EXPECT_EQ(lines(w).size(), 4);
    EXPECT_TRUE(dialogs.empty());
}

TEST(TfrmCalculaTroco, UnreadableAmountIsRefusedAndNothingStaleStays) {
    ui::ScriptedDialogs dialogs;
    TfrmCalculaTroco w;
    typeAndLeave(w.edtDivida(), "10");
    typeAndLeave(w.edtPago(), "20");
    ASSERT_EQ(w.edtTroco()->text(), "10,00");

    // The letter O in place of a zero makes the amount unreadable.
    typeAndLeave(w.edtPago(), "2O,00");
    EXPECT_EQ(dialogs.last().text, "Valor invalido");
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(w.edtPago()->text(), "2O,00") << "the typed text stays for correction";
    // The earlier change of 10,00 is cleared, not left on screen beside a refused amount.
    EXPECT_EQ(w.edtTroco()->text(), "");
    EXPECT_TRUE(lines(w).isEmpty());

    typeAndLeave(w.edtPago(), "20,00");
    EXPECT_EQ(w.edtTroco()->text(), "10,00");

    // A negative amount due is refused too; three decimals are shown rounded to the cent.
    dialogs.clear();
    typeAndLeave(w.edtDivida(), "-5,00");
    EXPECT_EQ(dialogs.last().text, "Valor invalido");
    EXPECT_EQ(w.edtTroco()->text(), "");
    typeAndLeave(w.edtDivida(), "10,555");
    // Three decimals are rounded to the cent, so 10,555 becomes 10,56 and the change below is
    // 20,00 - 10,56 = 9,44.
    EXPECT_EQ(w.edtDivida()->text(), "10,56");
    typeAndLeave(w.edtPago(), "20");
    EXPECT_EQ(w.edtTroco()->text(), "9,44");
}

TEST(TfrmCalculaTroco, ClockShowsTheTimeOfDay) {
    // The fixed time must be set before the form is built, since the label is checked right after
    // construction.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 3, 9)));
    TfrmCalculaTroco w;
    EXPECT_EQ(w.lblHora()->text(), "14:03:09");
    // Restores the real clock so later tests do not see the fixed time.
    Clock::reset();
}
