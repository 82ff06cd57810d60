// A title changed at another workstation between the moment the cashier was shown it and the payoff:
// every way of receiving settles it only as it was shown.
#include "CashDeskFixture.h"

#include "cashdesk/CurrencySwap.h"
#include "cashdesk/TfrmBaixaComJuros.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/UnifiedPayoff.h"
#include "support/ModalKeys.h"
#include "support/RoundTrips.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

Money shownAmount(const char* text) { return Money::parse(QString::fromUtf8(text)); }

enum class Change { Value, DueDate, Discount };

const char* nameOf(Change c) {
    switch (c) {
        case Change::Value:
            return "value 300,00 -> 500,00";
        case Change::DueDate:
            return "due date one day earlier";
        case Change::Discount:
            return "value with discount 280,00 -> 270,00";
    }
    return "";
}

class ChangedElsewhere : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        emptySwapTables();
        other_ = std::make_unique<db::Database>(QStringLiteral("outra_estacao"));
        ASSERT_TRUE(other_->open(TestServer(shared().name())));
    }
    void TearDown() override {
        other_.reset();
        CashDeskFixture::TearDown();
    }
    // Title maintenance or tuition editing at another workstation.
    void changeAtAnotherWorkstation(qint64 codrec, Change change) {
        const char* set = change == Change::Value     ? "vlliq = 500"
                          : change == Change::DueDate ? "dtvencimento = date_sub(dtvencimento, interval 1 day)"
                                                      : "VlDescontado = 270";
        other_->exec(QStringLiteral("update contasreceber set %1 where codrec = :c").arg(QLatin1String(set)),
                     {{"c", codrec}});
    }
    // The titles as stored, to prove a refusal wrote nothing.
    QString snapshot() {
        QStringList rows;
        for (const db::Row& r : db().rows("select codrec, vlliq, vldesc, dtvencimento, dtquitacao, moeda, codbanco, "
                                          "VlDescontado from contasreceber order by codrec"))
            rows << QStringList{r.value("codrec").toString(),     r.value("vlliq").toString(),
                                r.value("vldesc").toString(),     r.value("dtvencimento").toString(),
                                r.value("dtquitacao").toString(), r.value("moeda").toString(),
                                r.value("codbanco").toString(),   r.value("VlDescontado").toString()}
                        .join(',');
        return rows.join('|');
    }
    std::unique_ptr<db::Database> other_;
};

// Each way of receiving a title of 300,00 (280,00 with discount), five days late, against each change
// another workstation makes after the cashier was shown it.
TEST_F(ChangedElsewhere, EveryPayoffSettlesOnlyTheAmountItShowed) {
    const LateChargeRates rates = LateChargeRates::fromValues("2", "0.50", "5.00");
    struct Path {
        const char* name;
        // Shows the title (what the window reads when it opens) and gives the payoff to run later: true
        // when it settled, false when it refused as changed.
        std::function<std::function<bool()>(const DeskTitle& shown)> show;
        bool refusedOn[3];  // value, due date, discount
    };
    const Path paths[] = {
        {"Quitar",
         [&](const DeskTitle& t) -> std::function<bool()> {
             return [&, t] {
                 const Payoff p = SettleInFull(db(), t.seen(), cashier());
                 EXPECT_NE(p, Payoff::AlreadyPaid);
                 return p == Payoff::Settled;
             };
         },
         {true, false, false}},
        {"Receber Valor Diferente",
         [&](const DeskTitle& t) -> std::function<bool()> {
             return [&, t] {
                 const Payoff p = SettleDifferentAmount(db(), t.seen(), shownAmount("250,00"), cashier());
                 EXPECT_NE(p, Payoff::AlreadyPaid);
                 return p == Payoff::Settled;
             };
         },
         {true, false, false}},
        // The late charges count the days past the due date: a moved due date is another amount.
        {"Quitar com Juros",
         [&](const DeskTitle& t) -> std::function<bool()> {
             return [&, t] {
                 const Payoff p = SettleWithInterest(db(), t.seen(), CalculateLateCharges(t.value(), t.atraso, rates),
                                                     Money(), cashier(), kInterestAccount);
                 EXPECT_NE(p, Payoff::AlreadyPaid);
                 return p == Payoff::Settled;
             };
         },
         {true, true, false}},
        {"Quitar Parcial",
         [&](const DeskTitle& t) -> std::function<bool()> {
             return [&, t] {
                 const Payoff p = SettlePartial(db(), t.seen(), shownAmount("100,00"), cashier(), kSalesAccount);
                 EXPECT_NE(p, Payoff::AlreadyPaid);
                 return p == Payoff::Settled;
             };
         },
         {true, false, false}},
        {"Quitar Carnê Unificado",
         [&](const DeskTitle& t) -> std::function<bool()> {
             const UnifiedRead shown = ReadUnified(db(), {t.codrec}, shownAmount("10,00"));
             return [&, shown] {
                 const UnifiedOutcome out = SettleUnified(db(), shown, today(), cashier());
                 EXPECT_EQ(out.changed, !out.done) << out.refusal.toStdString();
                 return out.done;
             };
         },
         {true, false, false}},
        // A late swap pays the values; the value with discount counts only when it is punctual, and
        // moving the due date keeps it late.
        {"Troca Numerários",
         [&](const DeskTitle& t) -> std::function<bool()> {
             const SwapContext swap{t.numped, t.codcli, {}, LoadSwapTotals(db(), {t.codrec}, Money(), t.dtvencimento),
                                    Money(),  t.codrec};
             SwapMeans cash;
             cash.parcela = 1;
             cash.codmoeda = kCash;
             cash.valor = shownAmount("300,00");
             cash.dtvencimento = today();
             EXPECT_EQ(AddSwapMeans(db(), t.numped, cash), QString());
             return [&, swap] {
                 const SwapOutcome out =
                     ConcludeCurrencySwap(db(), swap, {kUser, "MARIA", 3, kDesk, kSalesAccount, true});
                 EXPECT_EQ(out.changed, !out.done) << out.refusal.toStdString();
                 db().exec("delete from cadformapag");
                 return out.done;
             };
         },
         {true, false, false}},
    };
    for (const Path& path : paths) {
        for (const Change change : {Change::Value, Change::DueDate, Change::Discount}) {
            SCOPED_TRACE(std::string(path.name) + ", " + nameOf(change));
            db().exec("delete from contasreceber");
            const qint64 codrec = addTitle(addStudent("ANA"), "300.00", today().addDays(-5));
            db().exec("update contasreceber set VlDescontado = 280 where codrec = :c", {{"c", codrec}});
            const std::function<bool()> pay = path.show(deskTitle(codrec, 5));
            changeAtAnotherWorkstation(codrec, change);
            const QString before = snapshot();
            const bool refused = path.refusedOn[int(change)];
            EXPECT_EQ(pay(), !refused);
            if (!refused) continue;
            EXPECT_EQ(snapshot(), before) << "a refusal writes nothing";
            EXPECT_EQ(count("credcli"), 0);
        }
    }
}

// A swap shown as punctual (its current title not yet due) pays the values with discount: another
// workstation changing one of them, or moving the due date to the past, changes what is to be paid.
TEST_F(ChangedElsewhere, APunctualSwapFollowsTheValueWithDiscountAndTheDueDate) {
    for (const char* set : {"VlDescontado = 270", "dtvencimento = date_sub(current_date, interval 1 day)"}) {
        SCOPED_TRACE(set);
        db().exec("delete from contasreceber");
        const qint64 codrec = addTitle(addStudent("ANA"), "300.00", today().addDays(5));
        db().exec("update contasreceber set VlDescontado = 280 where codrec = :c", {{"c", codrec}});
        const DeskTitle shown = deskTitle(codrec);
        const SwapContext swap{shown.numped, shown.codcli,
                               {},           LoadSwapTotals(db(), {codrec}, Money(), shown.dtvencimento),
                               Money(),      codrec};
        ASSERT_EQ(swap.totals.amountToPay, shownAmount("280,00"));
        SwapMeans cash;
        cash.parcela = 1;
        cash.codmoeda = kCash;
        cash.valor = shownAmount("280,00");
        cash.dtvencimento = today();
        ASSERT_EQ(AddSwapMeans(db(), shown.numped, cash), QString());
        other_->exec(QStringLiteral("update contasreceber set %1 where codrec = :c").arg(QLatin1String(set)),
                     {{"c", codrec}});
        const qint64 writes = test::SessionWrites(db());
        const SwapOutcome out = ConcludeCurrencySwap(db(), swap, {kUser, "MARIA", 3, kDesk, kSalesAccount, true});
        EXPECT_FALSE(out.done);
        EXPECT_TRUE(out.changed);
        EXPECT_EQ(test::SessionWrites(db()), writes) << "the refusal came after a write, undone only by the rollback";
        EXPECT_EQ(count("contasreceber", "codrec = :c and dtquitacao is null", {{"c", codrec}}), 1);
        EXPECT_EQ(count("contasreceber"), 1);
        EXPECT_EQ(count("cadformapag"), 1) << "the drafts stay for another try";
        db().exec("delete from cadformapag");
    }
}

// At the desk, by keys: the value changes at another workstation after the list was read. "Quitar"
// refuses, the list is read again and shows the new value; nothing goes into the cash session.
// Chosen again, the title is received as now shown.
TEST_F(ChangedElsewhere, TheDeskSaysSoAndReadsTheTitleAgain) {
    const qint64 codrec = addTitle(addStudent("ANA SOUZA"), "300.00", today());
    ModalKeys modal;
    TfrmRecebimentoCaixa desk;
    desk.show();
    QApplication::setActiveWindow(&desk);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desk));
    ASSERT_EQ(desk.rowAt(DeskTab::Tuition, 0).value("vlliq").toString(), "300.00");

    modal.box("Deseja baixar esse título?");
    modal.box(ChangedElsewhereMessage());
    PointDeskMenuAt(&desk, DeskTab::Tuition, "ANA", 1);  // "Quitar"
    // The search read the list; the value changes while the cashier has the menu open.
    changeAtAnotherWorkstation(codrec, Change::Value);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_FALSE(modal.seen().contains(QStringLiteral("Título baixado com sucesso.")));
    EXPECT_EQ(column(codrec, "dtquitacao"), QString());
    EXPECT_EQ(count("contasreceber"), 1);
    EXPECT_EQ(desk.rowAt(DeskTab::Tuition, 0).value("vlliq").toString(), "500.00");
    EXPECT_EQ(desk.totalLabel(DeskTab::Tuition)->text(), "500,00");

    modal.box("Deseja baixar esse título?");
    modal.box("Imprimir Recibo?", {Qt::Key_Escape});
    modal.box("Título baixado com sucesso.");
    PressKey(&desk, Qt::Key_Tab, Qt::ShiftModifier);
    PressKey(&desk, Qt::Key_A, Qt::ControlModifier);
    PointDeskMenuAt(&desk, DeskTab::Tuition, "ANA", 1);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(column(codrec, "vlliq"), "500.00");
    EXPECT_EQ(column(codrec, "dtquitacao"), today().toString(Qt::ISODate));
}

// The payoff with late charges shows 305,70 on the value it read; the value changes before
// "Processar Recebimento": nothing is written (no interest title either), the button goes off and
// the desk reads its list again.
TEST_F(ChangedElsewhere, ThePayoffWithChargesRefusesAfterItsValueChanged) {
    const qint64 codrec = addTitle(addStudent("ANA SOUZA"), "300.00", today().addDays(-1));
    ModalKeys modal;
    TfrmRecebimentoCaixa desk;
    desk.show();
    QApplication::setActiveWindow(&desk);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desk));
    // Yesterday may lie in last year, before the period the desk opens with.
    desk.fromDate(DeskTab::Tuition)->setDate(today().addYears(-1));

    modal.window<TfrmBaixaComJuros>([&](TfrmBaixaComJuros* w) {
        ASSERT_EQ(w->charges().total().format(), "305,70");
        changeAtAnotherWorkstation(codrec, Change::Value);
        ASSERT_EQ(w->focusWidget(), w->discountBox());
        PressKey(w, Qt::Key_Return);
        ASSERT_EQ(w->focusWidget(), w->processButton());
        PressKey(w, Qt::Key_Return);
        EXPECT_FALSE(w->processButton()->isEnabled());
        PressKey(w, Qt::Key_Return);  // "Sair"
    });
    modal.box("Deseja processar o recebimento deste título com juros?");
    modal.box(ChangedElsewhereMessage());
    PointDeskMenuAt(&desk, DeskTab::Tuition, "ANA", 3);  // "Quitar com Juros"
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(count("contasreceber"), 1) << "no interest title";
    EXPECT_EQ(column(codrec, "dtquitacao"), QString());
    EXPECT_EQ(desk.rowAt(DeskTab::Tuition, 0).value("vlliq").toString(), "500.00");
}

}  // namespace
}  // namespace tessaly::test
