#include "CashDeskFixture.h"

#include "cashdesk/CashSession.h"
#include "cashdesk/TfrmQuitarParcial.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/UnifiedPayoff.h"
#include "support/TestDatabase.h"
#include "ui/Dialogs.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <functional>
#include <latch>
#include <thread>

using namespace tessaly;
using namespace tessaly::cashdesk;
using tessaly::test::CashDeskFixture;
using tessaly::test::typeIn;

// Two desks started together, 25 times over: one cashier works in a window (its boxes recorded), the
// other desk runs the same service on a connection of its own. Whoever loses hears the state's own
// Portuguese sentence, never the server's (English) text, and the money is counted once.

namespace {

constexpr int kRounds = 25;

// What the other desk's cashier would read: the outcome's sentence or the error box's text.
struct OtherDesk {
    QString shown;
    bool done = false;
};

// Runs `other` on a second connection, started at the same moment as `here` (the window's click on
// this thread). Each round starts the other desk a little later, so the two meet at every step.
OtherDesk race(const QString& database, int round, const std::function<void()>& here,
               const std::function<OtherDesk(db::Database&)>& other) {
    OtherDesk result;
    std::latch start(2);
    std::thread desk([&] {
        db::Database connection(QStringLiteral("outra_mesa"));
        if (!connection.open(test::TestServer(database))) {
            result.shown = QStringLiteral("sem conexão");
            start.arrive_and_wait();
            return;
        }
        start.arrive_and_wait();
        QThread::usleep(unsigned(round % 5) * 300);
        try {
            result = other(connection);
        } catch (const db::DbError& e) {
            result.shown = ui::Dialogs::errorText(e);
        }
        connection.close();
    });
    start.arrive_and_wait();
    here();
    desk.join();
    return result;
}

// Every text shown must be one the system writes: no server text reaches a cashier.
void expectOnly(const QStringList& shown, const QStringList& allowed) {
    for (const QString& text : shown) {
        EXPECT_TRUE(allowed.contains(text)) << "not a text of the system: " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Deadlock")) || text.contains(QStringLiteral("Lock wait")) ||
                     text.contains(QStringLiteral("transaction")))
            << text.toStdString();
    }
}

}  // namespace

class DeskRaces : public CashDeskFixture {
protected:
    // A partial payment of 100,00 on title `t` in its window ("Sim" to its question), clicked at the
    // moment `other` runs at a second desk.
    OtherDesk partialRacing(int round, qint64 t, ui::ScriptedDialogs& dialogs,
                            const std::function<OtherDesk(db::Database&)>& other) {
        TfrmQuitarParcial window(deskTitle(t), false, {});
        window.show();
        typeIn(&window, window.receivedBox(), "100");
        window.edtValorRecebidoExit();  // leaving the box; its keys belong to the window's own tests
        if (!window.processButton()->isEnabled()) {
            ADD_FAILURE() << "\"Processar Recebimento\" stays disabled";
            return {};
        }
        dialogs.answerYes();
        return race(
            shared().name(), round, [&] { QTest::mouseClick(window.processButton(), Qt::LeftButton); }, other);
    }

    // One round of a partial payment in the window against a full payment at another desk, on a
    // title of 300,00. `others` open titles of other students lie in the table meanwhile.
    void partialAgainstFull(int round, int others) {
        SCOPED_TRACE(round);
        db().exec("delete from contasreceber where codcli <> :other", {{"other", otherStudent}});
        const qint64 ana = addStudent("ANA SOUZA");
        const qint64 t = addTitle(ana, "300.00", today().addDays(5));
        const SeenTitle shown = seen(t);
        ui::ScriptedDialogs dialogs;
        const OtherDesk other = partialRacing(round, t, dialogs, [&](db::Database& c) {
            OtherDesk o;
            o.done = SettleInFull(c, shown, {1, 1, QStringLiteral("ADMIN"), kCash}) == Payoff::Settled;
            if (!o.done) o.shown = AlreadyPaidMessage();
            return o;
        });
        const bool partial = dialogs.contains(QStringLiteral("Operação concluída com sucesso!!!"));
        EXPECT_NE(partial, other.done) << "exactly one desk receives the title";
        if (partial) {
            EXPECT_EQ(other.shown, AlreadyPaidMessage());
            EXPECT_EQ(column(t, "vlliq"), QStringLiteral("100.00"));
            EXPECT_EQ(count("contasreceber", "codcli = :c and dtquitacao is null and vlliq = 200", {{"c", ana}}), 1);
        } else {
            EXPECT_EQ(dialogs.last().text, AlreadyPaidMessage());
            EXPECT_EQ(column(t, "vlliq"), QStringLiteral("300.00"));
            EXPECT_EQ(count("contasreceber", "codcli = :c", {{"c", ana}}), 1);
        }
        EXPECT_EQ(count("contasreceber", "codcli = :c", {{"c", otherStudent}}), others);
        expectOnly(dialogs.texts() << other.shown,
                   {QStringLiteral("Deseja processar esse recebimento?"),
                    QStringLiteral("Operação concluída com sucesso!!!"), AlreadyPaidMessage(), QString()});
    }

    qint64 otherStudent = 0;
};

TEST_F(DeskRaces, PartialPaymentAgainstAFullPaymentAtAnotherDesk) {
    otherStudent = addStudent("OUTRO ALUNO");
    for (int round = 0; round < kRounds; ++round) partialAgainstFull(round, 0);
}

TEST_F(DeskRaces, PartialPaymentAgainstAFullPaymentAmongFiftyThousandOpenTitles) {
    otherStudent = addStudent("OUTRO ALUNO");
    db().exec(
        "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, moeda, moedaorig, "
        "acertado, codusur) select 40, :c, '1/12', 10, current_date, current_date + interval (seq mod 400) day, 2, "
        "'2', 'S', 7 from seq_1_to_50000",
        {{"c", otherStudent}});
    db().exec("analyze table contasreceber");
    for (int round = 0; round < kRounds; ++round) partialAgainstFull(round, 50000);
}

// A desk receives a title (in part) while another closes the cash session: both go through, and the
// money received is in the closing's journal or still in the open session, once.
TEST_F(DeskRaces, ReceivingWhileAnotherDeskClosesTheSession) {
    db().exec("delete from extratocaixa");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        db().exec("delete from contasreceber");
        const qint64 ana = addStudent("ANA SOUZA");
        // Two receipts of the session, and the title to receive: on odd rounds an open title of the
        // session (the closing journals it as it finds it), on even ones closed yesterday as open.
        const qint64 paid1 = addTitle(ana, "40.00", today().addDays(-3), kCash, "1/2");
        const qint64 paid2 = addTitle(ana, "60.00", today().addDays(-2), kCash, "2/2");
        db().exec("update contasreceber set dtquitacao = current_date where codrec in (:a, :b)",
                  {{"a", paid1}, {"b", paid2}});
        const qint64 t = addTitle(ana, "300.00", today().addDays(5));
        const bool inSession = round % 2 == 1;
        if (!inSession)
            db().exec("update contasreceber set cxencerrado = current_date - interval 1 day where codrec = :t",
                      {{"t", t}});
        const qint64 journalBefore = db().scalar("select coalesce(max(idextrato), 0) from extratocaixa").toLongLong();

        ui::ScriptedDialogs dialogs;
        const OtherDesk closing = partialRacing(round, t, dialogs, [&](db::Database& c) {
            OtherDesk o;
            o.done = CloseCashSession(c, {1, QStringLiteral("ADMIN"), 0}).total() > 0;
            return o;
        });
        EXPECT_TRUE(closing.done);
        EXPECT_TRUE(closing.shown.isEmpty()) << closing.shown.toStdString();
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação concluída com sucesso!!!"));
        expectOnly(dialogs.texts() << closing.shown, {QStringLiteral("Deseja processar esse recebimento?"),
                                                      QStringLiteral("Operação concluída com sucesso!!!"), QString()});
        // The session's two receipts journalled once; the 100,00 received journalled now or still open.
        const auto journalled = [&](qint64 codrec) {
            return db()
                .scalar("select count(*) from extratocaixa where codrec = :c and idextrato > :b",
                        {{"c", codrec}, {"b", journalBefore}})
                .toInt();
        };
        EXPECT_EQ(journalled(paid1), 1);
        EXPECT_EQ(journalled(paid2), 1);
        EXPECT_EQ(column(t, "vlliq"), QStringLiteral("100.00"));
        const bool stillOpen = column(t, "cxencerrado").isEmpty();
        const int receivedJournalled = db().scalar(
                                               "select count(*) from extratocaixa where codrec = :c and "
                                               "idextrato > :b and valor = 100",
                                               {{"c", t}, {"b", journalBefore}})
                                           .toInt();
        EXPECT_EQ(receivedJournalled + (stillOpen ? 1 : 0), 1);
        EXPECT_LE(journalled(t), 1);
        // Closed yesterday, the remainder keeps that stamp: it stays out of every session.
        if (!inSession)
            EXPECT_EQ(
                count("contasreceber", "codcli = :c and dtquitacao is null and vlliq = 200 and cxencerrado is not null",
                      {{"c", ana}}),
                1);
    }
}

// Two desks settle the same titles as one unified booklet, typed in opposite orders.
TEST_F(DeskRaces, TwoUnifiedPayoffsOfTheSameTitlesInOppositeOrder) {
    TfrmRecebimentoCaixa desk;
    desk.show();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        db().exec("delete from contasreceber");
        const qint64 ana = addStudent("ANA SOUZA");
        QList<qint64> titles;
        for (int k = 0; k < 4; ++k) titles << addTitle(ana, "100.00", today().addDays(5 + k));
        QStringList typed;
        for (const qint64 c : titles) typed << QString::number(c);
        ui::ScriptedDialogs dialogs;
        dialogs.answerInput(typed.join(QLatin1Char(',')));
        dialogs.answerInput("5");
        dialogs.answerInput("05/03/2025");
        dialogs.answerYes();  // the titles shown
        QList<qint64> reversed(titles.rbegin(), titles.rend());
        const OtherDesk other = race(
            shared().name(), round, [&] { desk.QuitarCarneUnificado(DeskTab::Tuition); },
            [&](db::Database& c) {
                const UnifiedOutcome out = SettleUnified(c, ReadUnified(c, reversed, Money::fromReais(5)),
                                                         QDate(2025, 3, 5), {1, 1, QStringLiteral("ADMIN"), kCash});
                return OtherDesk{out.refusal, out.done};
            });
        const bool here = dialogs.contains(QStringLiteral("Título baixado com sucesso."));
        EXPECT_NE(here, other.done) << "exactly one desk settles the booklet";
        const int by = here ? 7 : 1;
        EXPECT_EQ(count("contasreceber", "codusurbaixa = :u and vlliq = 95 and vldesc = 5", {{"u", by}}), 4);
        EXPECT_EQ(count("contasreceber", "dtquitacao is null"), 0);
        // The desk that lost says which of its lists it read again.
        const QString listsRead =
            QStringLiteral("\r\rAs listas \"Mensalidades em Aberto\" e \"Vendas em Aberto\" foram lidas novamente.");
        const QString loser = here ? other.shown : dialogs.last().text;
        EXPECT_TRUE(loser.endsWith(QStringLiteral("já está quitado. Nenhum título foi baixado.") +
                                   (here ? QString() : listsRead)))
            << loser.toStdString();
        QStringList allowed{QStringLiteral("Título baixado com sucesso."), QString()};
        for (const qint64 c : titles) {
            allowed << QStringLiteral("O lançamento %1 já está quitado. Nenhum título foi baixado.").arg(c);
            allowed << allowed.last() + listsRead;
        }
        QStringList shown{other.shown};
        for (const ui::ShownDialog& d : dialogs.shown())
            if (d.kind != ui::DialogKind::Input && d.kind != ui::DialogKind::Question) shown << d.text;
        expectOnly(shown, allowed);
    }
}
