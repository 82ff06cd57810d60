/*
 * Exercises the conciliation flow that folds a customer's pending titles (acertado 'N') into one
 * instalment plan on the current order. LoadMergedTitles picks the titles and their total from a
 * scope of order, customer and optional selection. AddPlanInstalment stores draft instalments in
 * cadformapag, up to that total. ConcludeConciliation then removes the merged titles, writes the
 * plan titles and clears the drafts, or refuses and writes nothing. The tests cover refusals,
 * rollback on a failing statement, another workstation acting first, a statement count independent
 * of the number of titles, and the hub and re-split windows driven through scripted dialogs.
 */
#include "CashDeskFixture.h"

#include "cashdesk/TfrmFaturamento.h"
#include "cashdesk/TfrmParcelamentoConciliacao.h"
#include "print/PrinterPanel.h"
#include "support/TestDatabase.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

// Parses the SQL form with a dot decimal, e.g. "75.00", unlike the comma form typed into the
// windows.
Money reais(const char* text) { return Money::fromSql(QString::fromLatin1(text)); }

class ConciliationTest : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        // Clears leftover drafts so each test starts with no plan instalments.
        db().exec("delete from cadformapag");
        ana = addStudent("ANA");
        bruno = addStudent("BRUNO");
    }
    // A billed order of `codcli` with its pending title; returns the title's key.
    qint64 pending(qint64 codcli, const char* value, qint64* numped = nullptr) {
        // The new order's generated key becomes the numped that its title, and later the plan
        // instalments, point to.
        const qint64 n = db().exec("insert into pedido (codcli, dtpedido, dtfatura, vlliquido) values (:c, :d, :d2, :v)",
                                   {{"c", codcli}, {"d", today()}, {"d2", today()}, {"v", value}})
                             .lastInsertId()
                             .toLongLong();
        if (numped) *numped = n;
        const qint64 codrec = addTitle(codcli, value, today(), kCash, "0", n);
        // acertado 'N' marks a title as pending and open to merging; another workstation setting
        // it to 'S' is how the tests take a title away.
        db().exec("update contasreceber set acertado = 'N' where codrec = :c", {{"c", codrec}});
        return codrec;
    }
    // Adds draft instalment `parcela`, due that many months from today. Returns an empty string on
    // success, or the refusal text, e.g. PlanExceedsMessage once the drafts would pass `total`.
    QString add(qint64 numped, const Money& total, const char* value, int means = kCheque, int parcela = 1) {
        return AddPlanInstalment(db(), numped, total, {parcela, today().addMonths(parcela), means, reais(value)});
    }
    // The clerk carries the user and name, with no third value.
    PlanClerk clerk() { return {kUser, QStringLiteral("MARIA"), std::nullopt}; }
    qint64 ana = 0, bruno = 0;
};

TEST_F(ConciliationTest, CustomersPendingTitlesBecomeOneOpenPlanOfTheCurrentOrder) {
    qint64 orderA = 0;
    const qint64 a = pending(ana, "100.00", &orderA);
    const qint64 b = pending(ana, "50.00");
    const qint64 others = pending(bruno, "30.00");
    // An empty selection means every pending title of the customer.
    const ConciliationScope scope{orderA, ana, {}};
    const MergedTitles merged = LoadMergedTitles(db(), scope);
    ASSERT_TRUE(merged.refusal.isEmpty()) << merged.refusal.toStdString();
    EXPECT_EQ(merged.codrecs, (QList<qint64>{a, b}));
    EXPECT_EQ(merged.total, reais("150.00"));

    // 75,00 + 75,00 reaches the 150,00 total exactly, so one more cent is refused.
    EXPECT_EQ(add(orderA, merged.total, "75.00", kCash, 1), QString());  // cash too stays open here
    EXPECT_EQ(add(orderA, merged.total, "75.00", kCheque, 2), QString());
    EXPECT_EQ(add(orderA, merged.total, "0.01", kCheque, 3), PlanExceedsMessage());

    const ConciliationOutcome done = ConcludeConciliation(db(), scope, merged, clerk());
    ASSERT_TRUE(done.done) << done.refusal.toStdString();
    // Both merged titles are gone and the other customer's title stays; the drafts are consumed.
    EXPECT_EQ(count("contasreceber", "codrec in (:a, :b)", {{"a", a}, {"b", b}}), 0);
    EXPECT_EQ(count("contasreceber", "codrec = :c", {{"c", others}}), 1);
    EXPECT_EQ(count("cadformapag"), 0);
    const QList<db::Row> titles = db().rows(
        "select parcela, vlliq, acertado, dtquitacao, codconta, moeda, codcli from contasreceber where numped = :n "
        "order by parcela",
        {{"n", orderA}});
    // The plan becomes two titles on orderA, each 75,00, already marked acertado 'S' but neither
    // settled nor given an account.
    ASSERT_EQ(titles.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(titles.at(i).value("parcela").toString(), QString::number(i + 1));
        EXPECT_EQ(Money::fromVariant(titles.at(i).value("vlliq")), reais("75.00"));
        EXPECT_EQ(titles.at(i).value("acertado").toString(), "S");
        EXPECT_TRUE(titles.at(i).value("dtquitacao").isNull());
        EXPECT_TRUE(titles.at(i).value("codconta").isNull());
        EXPECT_EQ(titles.at(i).value("codcli").toLongLong(), ana);
    }
}

TEST_F(ConciliationTest, SelectionsAreRefusedWhenTheyCannotBeMerged) {
    qint64 orderA = 0;
    const qint64 a = pending(ana, "100.00", &orderA);
    const qint64 b = pending(ana, "40.00");
    const qint64 c = pending(ana, "10.00");
    const qint64 other = pending(bruno, "30.00");
    // The current row need not be selected: its order takes the plan, its title stays.
    MergedTitles merged = LoadMergedTitles(db(), {orderA, ana, {b, c}});
    ASSERT_TRUE(merged.refusal.isEmpty());
    EXPECT_EQ(merged.total, reais("50.00"));
    EXPECT_EQ(add(orderA, merged.total, "50.00"), QString());
    ASSERT_TRUE(ConcludeConciliation(db(), {orderA, ana, {b, c}}, merged, clerk()).done);
    EXPECT_EQ(count("contasreceber", "codrec = :a", {{"a", a}}), 1);
    EXPECT_EQ(count("contasreceber", "numped = :n and parcela = '1'", {{"n", orderA}}), 1);

    // Another family's title, or a title no longer pending, is not merged.
    EXPECT_FALSE(LoadMergedTitles(db(), {orderA, ana, {a, other}}).refusal.isEmpty());
    // b was merged and deleted above, so selecting it again is refused.
    EXPECT_FALSE(LoadMergedTitles(db(), {orderA, ana, {a, b}}).refusal.isEmpty());
}

TEST_F(ConciliationTest, ATitleTakenElsewhereOrAFailureLeavesNothingWritten) {
    qint64 orderA = 0;
    const qint64 a = pending(ana, "100.00", &orderA);
    const qint64 b = pending(ana, "50.00");
    const ConciliationScope scope{orderA, ana, {}};
    const MergedTitles merged = LoadMergedTitles(db(), scope);
    ASSERT_EQ(add(orderA, merged.total, "150.00"), QString());

    auto untouched = [&] {
        EXPECT_EQ(count("contasreceber", "codrec in (:a, :b)", {{"a", a}, {"b", b}}), 2);
        EXPECT_EQ(count("contasreceber", "parcela = '1'"), 0);
        EXPECT_EQ(count("cadformapag"), 1);
    };
    // A statement failing in the middle (the new titles' insert) rolls everything back.
    db().exec("create trigger conciliation_fails before insert on contasreceber for each row "
              "signal sqlstate '45000' set message_text = 'falha de teste'");
    EXPECT_THROW(ConcludeConciliation(db(), scope, merged, clerk()), db::DbError);
    db().exec("drop trigger conciliation_fails");
    untouched();

    // Another workstation plans order b's pending title meanwhile: one outcome, a message here.
    db::Database other(QStringLiteral("segundo_caixa_conciliacao"));
    ASSERT_TRUE(other.open(TestServer(shared().name())));
    {
        db::Transaction held(other);
        // The guard acertado <> 'S' lets only one desk take the title. Committed here, it makes
        // this desk's conclusion refuse and name b's key.
        other.exec("update contasreceber set acertado = 'S' where codrec = :b and acertado <> 'S'", {{"b", b}});
        held.commit();
    }
    const ConciliationOutcome late = ConcludeConciliation(db(), scope, merged, clerk());
    EXPECT_FALSE(late.done);
    EXPECT_TRUE(late.refusal.contains(QString::number(b))) << late.refusal.toStdString();
    untouched();
}

// Eight merged titles go in the statements two go in: one guarded delete takes them all.
TEST_F(ConciliationTest, MergingEightTitlesCostsWhatMergingTwoCosts) {
    // Each call uses a new customer and order so runs don't see each other's titles. It returns
    // only the statements issued by ConcludeConciliation.
    const auto statementsOf = [&](int titles) {
        const qint64 codcli = addStudent("CARLA");
        qint64 order = 0;
        pending(codcli, "10.00", &order);
        for (int i = 1; i < titles; ++i) pending(codcli, "10.00");
        const ConciliationScope scope{order, codcli, {}};
        const MergedTitles merged = LoadMergedTitles(db(), scope);
        EXPECT_EQ(merged.codrecs.size(), titles);
        // One draft covers the whole total, e.g. 8 titles of 10.00 give "80.00".
        EXPECT_EQ(add(order, merged.total, QByteArray::number(titles * 10).append(".00").constData()), QString());
        const qint64 before = db().statementCount();
        const ConciliationOutcome done = ConcludeConciliation(db(), scope, merged, clerk());
        EXPECT_TRUE(done.done) << done.refusal.toStdString();
        EXPECT_EQ(count("contasreceber", "codcli = :c and parcela = '0'", {{"c", codcli}}), 0);
        EXPECT_EQ(count("contasreceber", "codcli = :c and parcela = '1'", {{"c", codcli}}), 1);
        return db().statementCount() - before;
    };
    EXPECT_EQ(statementsOf(8), statementsOf(2));
}

TEST_F(ConciliationTest, TwoDesksConcludingOneReSplitConcludeItOnce) {
    qint64 orderA = 0;
    pending(ana, "100.00", &orderA);
    pending(ana, "50.00");
    const ConciliationScope scope{orderA, ana, {}};
    const MergedTitles merged = LoadMergedTitles(db(), scope);
    ASSERT_EQ(add(orderA, merged.total, "150.00"), QString());
    db::Database other(QStringLiteral("segunda_conciliacao"));
    ASSERT_TRUE(other.open(TestServer(shared().name())));
    // The other connection concludes first and commits, leaving one plan title in place of both
    // pending titles.
    const ConciliationOutcome first = ConcludeConciliation(other, scope, merged, clerk());
    ASSERT_TRUE(first.done) << first.refusal.toStdString();
    // This desk still shows the same drafts: it finds them concluded and writes nothing.
    const ConciliationOutcome late = ConcludeConciliation(db(), scope, merged, clerk());
    EXPECT_FALSE(late.done);
    EXPECT_EQ(late.refusal, QStringLiteral("O parcelamento desta conciliação já foi gravado em outra estação."));
    // Only the first desk's plan title exists, so the late call wrote nothing.
    EXPECT_EQ(count("contasreceber"), 1);
    EXPECT_EQ(count("contasreceber", "numped = :n and parcela = '1'", {{"n", orderA}}), 1);
}

TEST_F(ConciliationTest, HubEntriesOpenTheTwinsWhichConcludeOrAbandon) {
    qint64 orderA = 0;
    pending(ana, "100.00", &orderA);
    pending(ana, "50.00");
    pending(bruno, "30.00");
    ui::ScriptedDialogs dialogs;
    TfrmFaturamento hub;
    hub.show();
    hub.tabs()->setCurrentIndex(TfrmFaturamento::Pendentes);
    ASSERT_EQ(hub.pendingModel()->rowCount(), 3);
    hub.grdPendentes()->setCurrentIndex(hub.pendingModel()->index(0, 0));  // ANA's first pending title

    // All of the customer: abandoned with a short plan, every pending title stays.
    QString caption, total;
    // singleShot(0) runs inside the modal window's event loop once it opens, driving the window
    // while ConciliarPedidosAluno1Click blocks.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmParcelamentoConciliacao*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        caption = w->windowTitle();
        total = w->findChild<QLabel*>("lblValor")->text();
        // An emptied value box reads back as 0,00 after editing finishes.
        w->valueBox()->clear();
        emit w->valueBox()->editingFinished();
        EXPECT_EQ(w->valueBox()->text(), "0,00");
        w->valueBox()->setText("60,00");
        // 60,00 of 150,00 leaves the plan short, and leaving the window with it must drop the
        // draft: cadformapag ends empty and all three rows stay.
        w->btnAdicionarClick();
        dialogs.answerYes();
        w->btnSairClick();
    });
    // Scripted yes answers are taken by the confirmations shown during the flow, in the order they
    // are asked.
    dialogs.answerYes();
    hub.ConciliarPedidosAluno1Click();
    EXPECT_EQ(caption, QStringLiteral("Parcelamento da Conciliação"));
    EXPECT_EQ(total, QStringLiteral("150,00"));
    EXPECT_EQ(count("cadformapag"), 0);
    EXPECT_EQ(hub.pendingModel()->rowCount(), 3);

    // The selected rows: concluded, the list refreshed.
    hub.grdPendentes()->selectionModel()->select(
        hub.pendingModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    hub.grdPendentes()->selectionModel()->select(
        hub.pendingModel()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmParcelamentoConciliacao*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        caption = w->windowTitle();
        // A single draft of 150,00 covers the total, so leaving concludes the plan instead of
        // abandoning it.
        w->valueBox()->setText("150,00");
        w->btnAdicionarClick();
        w->btnSairClick();
    });
    hub.ConciliarPedidosSelecionados1Click();
    EXPECT_EQ(caption, QStringLiteral("Conciliação dos Pedidos Selecionados"));
    EXPECT_EQ(hub.pendingModel()->rowCount(), 1);
    EXPECT_EQ(count("contasreceber", "numped = :n and parcela = '1'", {{"n", orderA}}), 1);
}


// The re-split windows print no receipt: with ImpCupomParc "S" and no printer set, they open without
// switching the printer on (the plan window does, and says it has no port).
TEST_F(ConciliationTest, ReSplitWindowsLeaveTheReceiptPrinterOff) {
    // With ImpCupomParc 'S' the receipt setting is on, so only the window's own choice keeps the
    // printer off.
    db().exec("update cadparametos set ImpCupomParc = 'S'");
    qint64 orderA = 0;
    pending(ana, "100.00", &orderA);
    pending(ana, "50.00");
    const ConciliationScope scope{orderA, ana, {}};
    const MergedTitles merged = LoadMergedTitles(db(), scope);
    ASSERT_TRUE(merged.refusal.isEmpty());
    {
        ui::ScriptedDialogs dialogs;
        // Opening the re-split window raises no dialog and leaves the printer panel inactive.
        TfrmParcelamentoConciliacao window(scope, QStringLiteral("ANA"), merged);
        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        EXPECT_FALSE(window.printerPanel()->isActive());
    }
    ui::ScriptedDialogs dialogs;
    receivables::SaleForPlan sale;
    sale.numped = orderA;
    sale.codcli = ana;
    sale.total = merged.total;
    // The plan window, given the same order, tries to switch the printer on and reports that no
    // port is configured.
    TfrmParcelamentoCaixa plan(sale);
    EXPECT_TRUE(dialogs.texts().join('|').contains(QStringLiteral("Nenhuma porta de impressora configurada.")))
        << dialogs.texts().join('|').toStdString();
}

}  // namespace
}  // namespace tessaly::test
