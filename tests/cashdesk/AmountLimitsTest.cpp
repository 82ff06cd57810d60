/*
 * Drives each window that takes a discount or an amount received with five values: the amount due,
 * more than it, one centavo less, zero and a negative amount. The windows are TfrmBaixaComJuros,
 * TfrmQuitarParcial, the desk's different-amount and unified-booklet actions, and
 * TfrmTrocaNumerarios. For each refusal the test also calls the service behind the window directly
 * and checks that it refuses the same amount and leaves the title open. Each case adds fresh
 * titles and queues its dialog answers before the step that asks. Most tests end by checking that
 * no settled title has vlliq at or below zero.
 */
#include "CashDeskFixture.h"

#include "cashdesk/TfrmBaixaComJuros.h"
#include "cashdesk/TfrmQuitarParcial.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/TfrmTrocaNumerarios.h"
#include "cashdesk/UnifiedPayoff.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tessaly;
using namespace tessaly::cashdesk;
using tessaly::test::CashDeskFixture;
using tessaly::test::typeIn;

// Every window that takes a discount or an amount received, with the amount equal to what is due,
// above it, one centavo below it, zero and negative: nothing is ever settled at zero or below, and
// what the cashier reads is Portuguese.

namespace {

// These texts are compared verbatim, both with the last dialog and with the message of the DbError
// a service throws.
const QString kTakesEverything =
    QStringLiteral("O desconto não pode ser igual ou maior que o valor a receber. Informe um desconto menor.");
const QString kInvalid = QStringLiteral("Informe um valor válido");
const QString kNotPartial =
    QStringLiteral("Não posso receber um valor menor ou igual a zero. Por favor, corrija o valor recebido.");

// Types into a box and leaves it with Tab.
void typeAndLeave(QWidget* window, QLineEdit* box, const QString& text) {
    // Typing, then a real Tab key, runs the box's leaving step the way the cashier would.
    typeIn(window, box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace

class AmountLimits : public CashDeskFixture {
protected:
    // A title is open while its dtquitacao column reads back as an empty string.
    bool open(qint64 codrec) { return column(codrec, "dtquitacao").isEmpty(); }
};

// "Baixa com Juros": 300,00 one day late is 305,70 to receive.
TEST_F(AmountLimits, DiscountOfThePaymentWithInterest) {
    const qint64 ana = addStudent("ANA SOUZA");
    const struct {
        const char* name;
        const char* discount;
        const char* refusal;  // "" accepted
        const char* vlliq;    // the settled title's value when accepted
    } cases[] = {
        {"equal to the total", "305,70", "takes", ""},
        {"above the total", "400,00", "takes", ""},
        {"one centavo below the total", "305,69", "", "0.01"},
        {"zero", "0", "", "300.00"},
        {"negative", "-5,00", "invalid", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh title per case, so a case that settles one does not affect the next.
        const qint64 t = addTitle(ana, "300.00", today().addDays(-1));
        ui::ScriptedDialogs dialogs;
        TfrmBaixaComJuros w(deskTitle(t, 1), false, {});
        w.show();
        ASSERT_EQ(w.charges().total().format(), "305,70");
        dialogs.answerYes();  // "O desconto está maior a soma dos valores de Juros e Mora!!!"
        typeAndLeave(&w, w.discountBox(), QString::fromUtf8(c.discount));
        // Money::parse reads the comma form the cashier types. The result is passed to the service
        // and checked against vldesc.
        const Money typed = Money::parse(QString::fromUtf8(c.discount));
        if (*c.refusal) {
            // "takes" expects the equal-or-more message and "invalid" the negative-value message;
            // the window puts the balance back in both cases.
            EXPECT_EQ(dialogs.last().text, std::string(c.refusal) == "takes" ? kTakesEverything : kInvalid);
            EXPECT_EQ(w.balanceLabel()->text(), "305,70") << "the discount is set back";
            // The service refuses it too, whoever calls it: nothing is written.
            try {
                // The same discount given to the service must throw, so reaching the next line is
                // a failure.
                SettleWithInterest(db(), seen(t), w.charges(), typed, cashier(), kInterestAccount);
                ADD_FAILURE() << "settled with a discount of " << c.discount;
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.message(), std::string(c.refusal) == "takes" ? kTakesEverything : kInvalid);
            }
            EXPECT_TRUE(open(t));
            continue;
        }
        // The log is cleared so that last() reads the success message, not the warning answered
        // before typing.
        dialogs.clear();
        dialogs.answerYes();
        QTest::mouseClick(w.processButton(), Qt::LeftButton);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Título baixado com sucesso!!!"));
        // 305,70 less 305,69 leaves 0.01. A zero discount leaves 300.00.
        EXPECT_EQ(column(t, "vlliq"), QString::fromLatin1(c.vlliq));
        EXPECT_EQ(column(t, "vldesc"), typed.toSql());
    }
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null and vlliq <= 0"), 0);
}

// "Quitar Parcial" of 300,00: only an amount above zero that leaves a balance is a partial payment.
TEST_F(AmountLimits, AmountOfThePartialPayment) {
    const qint64 ana = addStudent("ANA SOUZA");
    const struct {
        const char* name;
        const char* received;
        bool accepted;
    } cases[] = {
        {"equal to the value", "300,00", false},
        {"above the value", "300,01", false},
        {"one centavo below the value", "299,99", true},
        {"zero", "0", false},
        {"negative", "-5,00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 t = addTitle(ana, "300.00", today().addDays(5));
        ui::ScriptedDialogs dialogs;
        TfrmQuitarParcial w(deskTitle(t, 0), false, {});
        w.show();
        typeIn(&w, w.receivedBox(), QString::fromUtf8(c.received));
        w.edtValorRecebidoExit();  // leaving the box; its keys belong to the window's own tests
        EXPECT_EQ(w.processButton()->isEnabled(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(dialogs.last().text, kNotPartial);
            // The service throws for each amount the window refuses, and the title stays open.
            EXPECT_THROW(SettlePartial(db(), seen(t), Money::parse(QString::fromUtf8(c.received)), cashier(), kSalesAccount),
                         db::DbError);
            EXPECT_TRUE(open(t));
            continue;
        }
        dialogs.answerYes();
        QTest::mouseClick(w.processButton(), Qt::LeftButton);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação concluída com sucesso!!!"));
        EXPECT_EQ(column(t, "vlliq"), "299.99");
        // The remainder, 300.00 - 299.99 = 0.01, is a new open title.
        EXPECT_EQ(count("contasreceber", "codcli = :c and dtquitacao is null and vlliq = 0.01", {{"c", ana}}), 1);
    }
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null and vlliq <= 0"), 0);
}

// The desk's "Receber Valor Diferente" on a title of 180,00 and "Quitar Carnê Unificado" of two
// titles of 100,00.
TEST_F(AmountLimits, AmountsTypedAtTheDesk) {
    const qint64 ana = addStudent("ANA SOUZA");
    TfrmRecebimentoCaixa desk;
    desk.show();
    for (const DeskTab tab : {DeskTab::Tuition, DeskTab::Sales}) {
        // The date range is widened by a year each way so that the titles added below appear in
        // the grids.
        desk.fromDate(tab)->setDate(today().addYears(-1));
        desk.toDate(tab)->setDate(today().addYears(1));
    }
    const struct {
        const char* name;
        const char* amount;
        bool accepted;
    } different[] = {
        {"equal to the value", "180,00", true},
        {"above the value", "200,00", true},
        {"one centavo below the value", "179,99", true},
        {"zero", "0", false},
        {"negative", "-5,00", false},
    };
    for (const auto& c : different) {
        SCOPED_TRACE(c.name);
        // Emptied before each case so the tuition grid holds exactly the one new title.
        db().exec("delete from contasreceber");
        const qint64 t = addTitle(ana, "180.00", today().addDays(3));
        desk.refresh(DeskTab::Tuition);
        ASSERT_EQ(desk.rowCount(DeskTab::Tuition), 1);
        desk.selectRow(DeskTab::Tuition, 0);
        ui::ScriptedDialogs dialogs;
        // The amount is the answer to the input box ReceberValorDiferente shows.
        dialogs.answerInput(QString::fromUtf8(c.amount));
        desk.ReceberValorDiferente(DeskTab::Tuition);
        const Money amount = Money::parse(QString::fromUtf8(c.amount));
        if (c.accepted) {
            // The settled title's vlliq is the amount typed, so 200,00 is stored as 200.00.
            EXPECT_EQ(column(t, "vlliq"), amount.toSql());
            EXPECT_FALSE(open(t));
        } else {
            EXPECT_EQ(dialogs.last().text, kInvalid);
            EXPECT_THROW(SettleDifferentAmount(db(), seen(t), amount, cashier()), db::DbError);
            EXPECT_TRUE(open(t));
        }
    }

    // The discount is applied to each title in the unified payoff: 99,99 leaves 0.01 on both
    // 100,00 titles. A discount of 100,00 or more empties the first title, and nothing is settled.
    const struct {
        const char* name;
        const char* discount;
        const char* refusal;  // "" accepted; "zero": the discount empties the first title
        const char* vlliq;
    } unified[] = {
        {"equal to the value", "100,00", "zero", ""},
        {"above the value", "150,00", "zero", ""},
        {"one centavo below the value", "99,99", "", "0.01"},
        {"zero", "0", "", "100.00"},
        {"negative", "-5,00", "invalid", ""},
    };
    for (const auto& c : unified) {
        SCOPED_TRACE(c.name);
        db().exec("delete from contasreceber");
        const qint64 a = addTitle(ana, "100.00", today().addDays(3), kBooklet, "1/2");
        const qint64 b = addTitle(ana, "100.00", today().addDays(33), kBooklet, "2/2");
        ui::ScriptedDialogs dialogs;
        // The answers come in the order they are asked: the codes "a,b", the discount, then the
        // date. A yes for the list of titles is queued only when the case is accepted, because a
        // refusal comes before that question.
        dialogs.answerInput(QStringLiteral("%1,%2").arg(a).arg(b));
        dialogs.answerInput(QString::fromUtf8(c.discount));
        dialogs.answerInput(today().toString("dd/MM/yyyy"));
        if (!*c.refusal) dialogs.answerYes();  // the titles shown
        desk.QuitarCarneUnificado(DeskTab::Tuition);
        const Money discount = Money::parse(QString::fromUtf8(c.discount));
        if (!*c.refusal) {
            EXPECT_EQ(dialogs.last().text, QStringLiteral("Título baixado com sucesso."));
            EXPECT_EQ(column(a, "vlliq"), QString::fromLatin1(c.vlliq));
            EXPECT_EQ(column(b, "vlliq"), QString::fromLatin1(c.vlliq));
            continue;
        }
        const QString refusal =
            std::string(c.refusal) == "zero"
                ? QStringLiteral("O desconto zera o valor do lançamento %1. Nenhum título foi baixado.").arg(a)
                : kInvalid;
        // startsWith, because the dialog may add more text after the refusal.
        EXPECT_TRUE(dialogs.last().text.startsWith(refusal)) << dialogs.last().text.toStdString();
        // Read and settled without the window, the same discount gives the same refusal, returned
        // in .refusal rather than thrown.
        EXPECT_EQ(SettleUnified(db(), ReadUnified(db(), {a, b}, discount), today(), cashier()).refusal, refusal);
        EXPECT_TRUE(open(a) && open(b));
    }
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null and vlliq <= 0"), 0);
}

// "Troca Numerários" of two titles of 60,00 and 40,00: the global discount must leave something
// to pay.
TEST_F(AmountLimits, GlobalDiscountOfTheCurrencySwap) {
    const qint64 ana = addStudent("ANA SOUZA");
    const qint64 a = addTitle(ana, "60.00", today().addDays(-5), kBooklet, "1/2");
    const qint64 b = addTitle(ana, "40.00", today().addDays(-5), kBooklet, "2/2");
    const struct {
        const char* name;
        const char* discount;
        const char* message;  // "" accepted
        const char* toPay;
    } cases[] = {
        {"equal to the titles", "100,00",
         "O desconto não pode ser igual ou maior que o valor a receber. Informe um desconto menor.", "100,00"},
        {"above the titles", "150,00", "O valor do desconto supera o valor do título!", "100,00"},
        {"one centavo below the titles", "99,99", "", "0,01"},
        {"zero", "0", "", "100,00"},
        {"negative", "-5,00", "Informe um valor válido", "100,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScriptedDialogs dialogs;
        // A new window per case, on the same two titles; none of the cases concludes the swap.
        TfrmTrocaNumerarios w({a, b}, deskTitle(a, 5));
        w.show();
        typeAndLeave(&w, w.edtDesconto(), QString::fromUtf8(c.discount));
        EXPECT_EQ(w.lblValor()->text(), QString::fromLatin1(c.toPay));
        if (*c.message)
            EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
    }
    // Whoever concludes a swap with nothing left to pay is refused, and the titles stay.
    SwapContext swap;
    // The swap is concluded through the service with a discount equal to both titles, the case the
    // window refuses.
    swap.numped = 40;
    swap.codcli = ana;
    swap.discount = Money::parse("100,00");
    swap.currentCodrec = a;
    swap.totals = LoadSwapTotals(db(), {a, b}, swap.discount, today().addDays(-5));
    const SwapOutcome out =
        ConcludeCurrencySwap(db(), swap, {kUser, QStringLiteral("MARIA"), 3, kDesk, std::nullopt, true});
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.refusal, kTakesEverything);
    // Both titles are still there, so the refused swap changed nothing.
    EXPECT_EQ(count("contasreceber", "codrec in (:a, :b)", {{"a", a}, {"b", b}}), 2);
}
