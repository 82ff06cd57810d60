#include "CashDeskFixture.h"

#include "cashdesk/CashSession.h"
#include "cashdesk/TfrmFaturamento.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "support/TestDatabase.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>

#include <thread>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

// A seeded open session: receipts of users 7 and 8 in cash, card and booklet, a pending billing
// row, an ad-hoc title and a title of a closed day; two withdrawals of user 7 (one without a
// cashier employee), a supply of user 8, a payable paid by user 7 and a commission payable
// with no user at all.
class CashClosingTest : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        for (const char* t : {"cadsangria", "cadabastecimento", "cadmovimento", "extratocaixa"})
            db().exec(QStringLiteral("delete from ") + t);
        const qint64 ana = addStudent("ANA SÃO JOÃO"), bia = addStudent("BIA");
        const QDate d = today();
        paid = title(ana, "100.00", "1/1", kCash, 7, 7, d);
        card = title(bia, "50.00", "10/12", kCard, 8, 0, {});
        booklet = title(ana, "80.00", "3/12", kBooklet, 7, 0, {});
        cashOpen = title(bia, "25.00", "2/2", kCash, 7, 0, {});
        pendingRow = title(ana, "300.00", "0", 0, 7, 0, {});
        adHoc = title(bia, "7.00", "1", kCard, 7, 0, {});
        db().exec("update contasreceber set avulso = 'S' where codrec = :c", {{"c", adHoc}});
        closedBefore = title(bia, "9.00", "1", kCash, 7, 7, d.addDays(-3));
        db().exec("update contasreceber set cxencerrado = :d where codrec = :c", {{"d", d.addDays(-3)}, {"c", closedBefore}});
        db().exec("update contasreceber set codconta = 70 where codrec = :c", {{"c", card}});
        db().exec("insert into cadsangria (CodUsuario, Usuario, DtSangria, HrSangria, Historico, Valor, CodCaixa, CodFuncCaixa) "
                  "values (7, 'MARIA', :d, '09:15:00', 'PARA O BANCO', 30, 2, 3), "
                  "(7, 'MARIA', :d2, '10:00:00', 'TROCO', 10, 2, 0)",
                  {{"d", d}, {"d2", d}});
        db().exec("insert into cadabastecimento (CodUsuario, Usuario, DtAbastecimento, HrAbastecimento, Historico, Valor, "
                  "CodCaixa, CodFuncCaixa) values (8, 'JOSE', :d, '08:00:00', 'FUNDO DE CAIXA', 200, 2, 3)",
                  {{"d", d}});
        db().exec("insert into contaspagar (historico, valor, dtvencimento, dtpagamento, quitado, moeda, codusur, "
                  "codusurbaixa, codusuario, Usuario) values ('LUZ', 40, :d, :d2, 'S', '1', 8, 7, 8, 'JOSE')",
                  {{"d", d}, {"d2", d}});
        db().exec("insert into contaspagar (historico, valor, dtvencimento, dtpagamento) values ('COMISSAO', 15, :d, :d2)",
                  {{"d", d}, {"d2", d}});
    }
    qint64 title(qint64 codcli, const char* value, const char* parcela, int moeda, int user, int settler, const QDate& paidOn) {
        return db()
            .exec("insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, dtquitacao, moeda, "
                  "codusur, codusurbaixa, codbanco) values (50, :c, :p, :v, :f, :due, :q, :m, :u, :s, 2)",
                  {{"c", codcli},
                   {"p", parcela},
                   {"v", value},
                   {"f", today()},
                   {"due", today().addDays(10)},
                   {"q", paidOn.isValid() ? QVariant(paidOn) : QVariant(QMetaType(QMetaType::QDate))},
                   {"m", moeda ? QVariant(moeda) : QVariant(QMetaType(QMetaType::Int))},
                   {"u", user},
                   {"s", settler ? QVariant(settler) : QVariant(QMetaType(QMetaType::Int))}})
            .lastInsertId()
            .toLongLong();
    }
    // A line of the closing block: the label at 1, the amount ending at column 38.
    static QString closingLine(const QString& label, const QString& amount) {
        return label + QString(38 - label.size() - amount.size(), ' ') + amount;
    }
    Closer closer(int chosen = 0) const { return {kUser, QStringLiteral("MARIA"), chosen}; }
    // Every kind: the journal rows and the rows stamped by the closing agree.
    void expectJournalMatchesStamps() {
        EXPECT_EQ(count("extratocaixa", "codrec <> 0"), count("contasreceber", "cxencerrado = :d", {{"d", today()}}));
        EXPECT_EQ(count("extratocaixa", "codsangria <> 0"), count("cadsangria", "DtEncerramentoCaixa is not null"));
        EXPECT_EQ(count("extratocaixa", "CodAbastecimento <> 0"), count("cadabastecimento", "DtEncerramentoCaixa is not null"));
        EXPECT_EQ(count("extratocaixa", "coddebito <> 0"), count("contaspagar", "cxencerrado is not null"));
        EXPECT_EQ(db().scalar("select count(*) - count(distinct codrec, codsangria, CodAbastecimento, coddebito) from extratocaixa")
                      .toInt(),
                  0);
    }
    qint64 paid = 0, card = 0, booklet = 0, cashOpen = 0, pendingRow = 0, adHoc = 0, closedBefore = 0;
};

TEST_F(CashClosingTest, ConferenceStatementOfTheOpenSession) {
    const CashStatement s = LoadOpenCashStatement(db(), 0, kCash);
    EXPECT_EQ(s.receipts.size(), 4);  // outside the booklet currency; billing rows and closed days out
    EXPECT_EQ(s.receiptsTotal, Money::fromCents(18200));
    EXPECT_EQ(s.cashReceipts, Money::fromCents(12500));
    EXPECT_EQ(s.withdrawalsTotal, Money::fromCents(4000));  // also the one without a cashier employee
    EXPECT_EQ(s.suppliesTotal, Money::fromCents(20000));
    EXPECT_EQ(s.payablesTotal, Money::fromCents(5500));    // also the commission, by its payment date
    EXPECT_EQ(s.general(), Money::fromCents(28700));
    EXPECT_EQ(s.cash(), Money::fromCents(23000));

    const auto page = CashStatementPage(s, "MARIA", QDateTime(QDate(2026, 12, 14), QTime(17, 5, 9)));
    const QStringList lines = page->pageText(0);
    EXPECT_TRUE(lines.at(1).contains("Relacao de Simples Conferencia do Caixa"));
    EXPECT_TRUE(lines.at(2).contains("Emitido em: 14/12/2026 as 17:05:09 por: MARIA"));
    const QString dump = page->dumpText();
    const QStringList expected = {"Resumo", "Sangrias:", "Abastecimentos:", "Pagamentos:", "ANA SAO JOAO",
                                  closingLine("Total Sangria......:(-)", "40,00"),
                                  closingLine("Total Pagamentos...:(-)", "55,00"),
                                  closingLine("Total Recebimentos.:(+)", "182,00"),
                                  closingLine("Total Abastecimento:(+)", "200,00"),
                                  closingLine("Total Geral........:(=)", "287,00"),
                                  "Dinheiro...........: duzentos e trinta reais",
                                  "* (Dinheiro=125,00 + Abastecimento=200,00) - Sangria=40,00 - Pagamentos = 55,00: 230,00"};
    for (const QString& line : expected) EXPECT_TRUE(dump.contains(line)) << line.toStdString() << "\n" << dump.toStdString();

    // One user: his receipts (settled by him, else created), withdrawals and payables, and what has no user.
    const CashStatement maria = LoadOpenCashStatement(db(), 7, kCash);
    EXPECT_EQ(maria.receiptsTotal, Money::fromCents(13200));  // the card title is user 8's
    EXPECT_EQ(maria.suppliesTotal, Money());
    EXPECT_EQ(maria.payablesTotal, Money::fromCents(5500));
}

TEST_F(CashClosingTest, ClosingJournalsAndStampsEveryOpenMovementOnce) {
    const ClosingOutcome out = CloseCashSession(db(), closer());
    EXPECT_EQ(out.receipts, 4);  // paid, card, booklet, cash open; not the billing row, the ad-hoc one or a closed day
    EXPECT_EQ(out.withdrawals, 2);
    EXPECT_EQ(out.supplies, 1);
    EXPECT_EQ(out.payables, 2);
    const QString d = today().toString(Qt::ISODate);
    EXPECT_EQ(db().scalar("select concat_ws('|', dtmov, valor, codusuario, usuario, dtlancamento, codbanco, tipo, codmoeda, "
                          "parcela, numped, codcli, codconta) from extratocaixa where codrec = :c",
                          {{"c", card}})
                  .toString(),
              QStringLiteral("%1|50.00|7|MARIA|%1|2|C|3|1012|50|%2|70").arg(d).arg(column(card, "codcli")));
    EXPECT_EQ(db().scalar("select concat_ws('|', tipo, valor, codusuario, hrsangria, codfunc, codbanco) from extratocaixa "
                          "where codsangria <> 0 order by codsangria limit 1")
                  .toString(),
              QStringLiteral("D|30.00|7|09:15:00|3|2"));
    EXPECT_EQ(db().scalar("select concat_ws('|', tipo, valor, hrabastecimento) from extratocaixa where CodAbastecimento <> 0")
                  .toString(),
              QStringLiteral("C|200.00|08:00:00"));
    EXPECT_EQ(db().scalar("select concat_ws('|', tipo, valor, codmoeda, codusuario, usuario) from extratocaixa "
                          "where coddebito <> 0 order by coddebito limit 1")
                  .toString(),
              QStringLiteral("D|40.00|1|8|JOSE"));
    expectJournalMatchesStamps();
    // The sales account where none was set; an unpaid cash title counts as paid on the closing day.
    EXPECT_EQ(column(paid, "codconta"), QStringLiteral("62"));
    EXPECT_EQ(column(card, "codconta"), QStringLiteral("70"));
    EXPECT_EQ(column(cashOpen, "dtquitacao"), d);
    EXPECT_EQ(column(card, "dtquitacao"), QString());
    for (const qint64 untouched : {pendingRow, adHoc}) EXPECT_EQ(column(untouched, "cxencerrado"), QString());

    // Nothing is left: a second closing journals nothing.
    EXPECT_EQ(CloseCashSession(db(), closer()).total(), 0);
    EXPECT_EQ(count("extratocaixa"), 9);
}

TEST_F(CashClosingTest, ClosingOfOneUserTakesOnlyHisMovements) {
    const ClosingOutcome out = CloseCashSession(db(), closer(7));
    EXPECT_EQ(out.receipts, 3);     // the card title belongs to user 8
    EXPECT_EQ(out.withdrawals, 2);
    EXPECT_EQ(out.supplies, 0);     // user 8's
    EXPECT_EQ(out.payables, 2);     // paid by him, and the commission with no user
    expectJournalMatchesStamps();
    EXPECT_EQ(column(card, "cxencerrado"), QString());
    EXPECT_EQ(CloseCashSession(db(), closer(8)).total(), 2);
    expectJournalMatchesStamps();
}

TEST_F(CashClosingTest, AMovementPutBackIntoTheSessionIsStampedOnlyByAClosingThatJournalsIt) {
    CloseCashSession(db(), closer());
    // Paid again, or reopened: back in the session, with journal rows of the earlier closing.
    db().exec("update contasreceber set cxencerrado = null where codrec in (:a, :b)", {{"a", paid}, {"b", card}});
    db().exec("update cadsangria set DtEncerramentoCaixa = null");
    db().exec("update contaspagar set cxencerrado = null where historico = 'LUZ'");
    const ClosingOutcome out = CloseCashSession(db(), closer(8));
    EXPECT_EQ(out.total(), 1);  // user 8's card title; the rest is user 7's
    EXPECT_EQ(column(card, "cxencerrado"), today().toString(Qt::ISODate));
    EXPECT_EQ(column(paid, "cxencerrado"), QString());
    EXPECT_EQ(count("cadsangria", "DtEncerramentoCaixa is null"), 2);
    EXPECT_EQ(count("contaspagar", "cxencerrado is null and historico = 'LUZ'"), 1);
}

TEST_F(CashClosingTest, ClosingThatFailsMidwayLeavesNothing) {
    db().exec("drop trigger if exists falha_fechamento");
    db().exec("create trigger falha_fechamento before update on contaspagar for each row "
              "signal sqlstate '45000' set message_text = 'falha no meio'");
    EXPECT_THROW(CloseCashSession(db(), closer()), db::DbError);
    db().exec("drop trigger falha_fechamento");
    EXPECT_EQ(count("extratocaixa"), 0);
    EXPECT_EQ(count("contasreceber", "cxencerrado = :d", {{"d", today()}}), 0);
    EXPECT_EQ(count("cadsangria", "DtEncerramentoCaixa is not null"), 0);
    EXPECT_EQ(column(cashOpen, "dtquitacao"), QString());
}

TEST_F(CashClosingTest, TwoDesksClosingAtOnceJournalEachMovementOnce) {
    db::Database first(QStringLiteral("fechamento_a"));
    ASSERT_TRUE(first.open(TestServer(shared().name())));
    ClosingOutcome a, b;
    QString failure;
    {
        // The first desk is midway (its lock held) while the second starts and waits.
        db::Transaction held(first);
        a = CloseCashSession(first, closer());
        std::thread second([&] {
            db::Database other(QStringLiteral("fechamento_b"));
            if (!other.open(TestServer(shared().name()))) return;
            try {
                b = CloseCashSession(other, closer());
            } catch (const db::DbError& e) {
                failure = e.what();
            }
            other.close();
        });
        held.commit();
        second.join();
    }
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(a.total(), 9);
    EXPECT_EQ(b.total(), 0);
    EXPECT_EQ(count("extratocaixa"), 9);
    expectJournalMatchesStamps();
}

TEST_F(CashClosingTest, HubClosesAndAClosedDayIsReprinted) {
    ui::Session::write().CurrentProfileCode = QStringLiteral("1");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    {
        TfrmFaturamento hub;
        hub.btnAtualizarClick();
        EXPECT_EQ(hub.analyticModel()->rowCount(), 4);
        EXPECT_EQ(hub.lblTotalFaturamento()->text(), QStringLiteral("182,00"));
        dialogs.answerNo();
        hub.btnEncerraClick();  // the statement, then No: nothing closed
        ASSERT_EQ(capture.count(), 1);
        EXPECT_EQ(count("extratocaixa"), 0);
        // Its PDF copy in the work folder's "CAIXA".
        const QStringList copies = QDir(WorkFolder() + "/CAIXA").entryList({"Relatório para Conferência do Caixa_*.pdf"});
        EXPECT_FALSE(copies.isEmpty());
        dialogs.answerYes();
        hub.btnEncerraClick();
        EXPECT_EQ(count("extratocaixa"), 9);
        EXPECT_EQ(hub.analyticModel()->rowCount(), 1);  // the ad-hoc title stays for its own closing
    }
    // The closed day from the next day.
    const QDate closedOn = today();
    Clock::setFixed(QDateTime(closedOn.addDays(1), QTime(8, 0)));
    TfrmImpCaixaAntigo reprint(0);
    EXPECT_EQ(reprint.edtData()->date(), closedOn);
    reprint.btnImprimirClick();
    const auto* page = capture.lastAs<print::TextPage>();
    ASSERT_TRUE(page);
    const QString dump = page->dumpText();
    EXPECT_TRUE(page->pageText(0).at(0).contains("CONFERENCIA DO CAIXA"));
    EXPECT_TRUE(dump.contains("DATA DO MOVIMENTO: " + closedOn.toString("dd/MM/yyyy")));
    // The journal holds no ad-hoc title.
    EXPECT_TRUE(dump.contains(closingLine("Total Recebimentos.:(+)", "175,00"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(closingLine("Total Geral........:(=)", "280,00")));
    reprint.edtData()->setDate(closedOn.addDays(1));
    reprint.btnImprimirClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Data inválida"));
}

}  // namespace
}  // namespace tessaly::test
