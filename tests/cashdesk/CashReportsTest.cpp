/*
 * Checks the cash reports against rows seeded for March 2026, with the clock fixed at 10/03/2026
 * 09:30. The reports are the cash book (TfrmLivroCaixa), the cash flow (TfrmFluxoCaixaReal), the
 * day receipts (TfrmRelacaoRecebimentoCaixa) and the single receipt from ReceivedValueReceipt.
 * Each test runs a window's search and compares the grid rows, total labels and captured print
 * text. The seeded payables and received titles are chosen in pairs, one counted and one left out
 * by a single rule, such as a payment date, means of payment, type, account or closing.
 */
#include "CashDeskFixture.h"

#include "cashdesk/CashReports.h"
#include "cashdesk/HubReceipt.h"
#include "cashdesk/TfrmFluxoCaixaReal.h"
#include "cashdesk/TfrmLivroCaixa.h"
#include "cashdesk/TfrmRelacaoRecebimentoCaixa.h"
#include "core/Clock.h"
#include "print/PrintSink.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace tessaly::test {
namespace {

class CashReportsTest : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        db().exec("delete from cadfornec");
        // Account 62 exists as MENSALIDADES, while 999 is deleted, so a row pointing at 999 has no
        // account description.
        db().exec("delete from cadcontagerencial where codconta in (62, 999)");
        db().exec("insert into cadfornec (codfornec, fornecedor) values (1, 'PAPELARIA CENTRAL')");
        db().exec("insert into cadcontagerencial (codconta, descricao) values (62, 'MENSALIDADES')");
        // The fixed clock makes today 10/03/2026. The cash book's end date and the printed time
        // "09:30:00" depend on it.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        ana_ = addStudent(QStringLiteral("ANA BEATRIZ"));
        bruno_ = addStudent(QStringLiteral("BRUNO COSTA"));
    }
    // A payable; `paid` invalid leaves it open.
    void payable(const char* who, qint64 code, const char* value, const QDate& due, const QDate& paid,
                 const char* tipo = "A", int account = 62, const char* history = "COMPRA") {
        // The `who` column name is spliced into the SQL, so the code lands in codfornec, codfunc
        // or codcli. When `paid` is valid, vlpago equals the value and quitado is "S"; otherwise
        // both payment columns are null and quitado is "N". A null `history` stores a null
        // historico.
        db().exec(QStringLiteral("insert into contaspagar (%1, valor, vlpago, dtvencimento, dtpagamento, quitado, tipo, "
                                 "codconta, historico) values (:code, :v, :p, :due, :paid, :q, :tipo, :conta, :h)")
                      .arg(QLatin1String(who)),
                  {{"code", code},
                   {"v", value},
                   {"p", paid.isValid() ? QVariant(value) : QVariant()},
                   {"due", due},
                   {"paid", paid.isValid() ? QVariant(paid) : QVariant(QMetaType(QMetaType::QDate))},
                   {"q", paid.isValid() ? "S" : "N"},
                   {"tipo", tipo},
                   {"conta", account},
                   {"h", history ? QVariant(history) : QVariant(QMetaType(QMetaType::QString))}});
    }
    // A title paid on `paid` by `means`. Its quitação date and account 62 are set so the cash book
    // lists it under MENSALIDADES.
    qint64 received(qint64 codcli, const char* value, const QDate& paid, int means) {
        const qint64 t = addTitle(codcli, value, paid, means);
        db().exec("update contasreceber set dtquitacao = :d, codconta = 62 where codrec = :c", {{"d", paid}, {"c", t}});
        return t;
    }
    static QDate d(int day) { return QDate(2026, 3, day); }
    qint64 ana_ = 0, bruno_ = 0;
};

TEST_F(CashReportsTest, CashBookListsWhatItCountsWithAndWithoutTheTypeBox) {
    // Counted: 100 (day 5), 50 of type B (day 6), 30 to staff 3 and 20 under a gone account. Left
    // out: 70 paid on the 15th, after today; 90 still open; and Bruno's 80 paid by cheque.
    payable("codfornec", 1, "100.00", d(5), d(5));
    payable("codfornec", 1, "50.00", d(6), d(6), "B");      // type B: only with the box clear
    payable("codfunc", 3, "30.00", d(7), d(7));
    payable("codcli", ana_, "20.00", d(8), d(8), "A", 999, nullptr);  // its account is gone
    payable("codfornec", 1, "70.00", d(15), d(15));         // paid after the period
    payable("codfornec", 1, "90.00", d(4), QDate());        // still open
    received(ana_, "200.00", d(5), kCash);
    received(bruno_, "80.00", d(5), kCheque);               // not cash
    const qint64 staff = received(ana_, "15.00", d(9), kCash);
    db().exec("update contasreceber set codcli = null, codfunc = 3 where codrec = :c", {{"c", staff}});

    ui::ScriptedDialogs dialogs;
    cashdesk::TfrmLivroCaixa w;
    w.findChild<QLineEdit*>("edtDataIni")->setText("01/03/2026");
    w.btnPesquisarClick();
    QStringList lines;
    for (int i = 0; i < w.lines()->rowCount(); ++i) {
        const db::Row r = w.lines()->rowAt(i);
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(r.value("data").toDate().day())
                     .arg(r.value("origem_destino").toString(), r.value("historico").toString(),
                          Money::fromVariant(r.value("entrada")).format(), Money::fromVariant(r.value("saida")).format());
    }
    // Sorting the strings removes any order within a day.
    lines.sort();  // by date; within a day in any order
    // Entries are 200 + 15 = 215, exits 100 + 50 + 30 + 20 = 200, balance 15. The day-8 row has an
    // empty history because its historico is null.
    EXPECT_EQ(lines, (QStringList{"5 ANA BEATRIZ MENSALIDADES 200,00 0,00", "5 PAPELARIA CENTRAL COMPRA 0,00 100,00",
                                  "6 PAPELARIA CENTRAL COMPRA 0,00 50,00", "7 MARIA CAIXA COMPRA 0,00 30,00",
                                  "8 ANA BEATRIZ  0,00 20,00", "9 MARIA CAIXA MENSALIDADES 15,00 0,00"}));
    EXPECT_EQ(w.findChild<QLabel*>("lblEntradas")->text(), "215,00");
    EXPECT_EQ(w.findChild<QLabel*>("lblSaidas")->text(), "200,00");
    EXPECT_EQ(w.findChild<QLabel*>("lblSaldo")->text(), "15,00");

    // The click itself reruns the search, and type B drops out: exits become 150, balance 215 -
    // 150 = 65.
    w.typeBox()->click();  // searches again
    EXPECT_EQ(w.lines()->rowCount(), 5);
    EXPECT_EQ(w.totals().out, Money::parse("150,00"));
    EXPECT_EQ(w.findChild<QLabel*>("lblSaldo")->text(), "65,00");

    print::CapturePrintSink capture;
    w.imprimirClick();
    const QString dump = capture.lastText();
    for (const char* text : {"Livro Caixa", "Período: 01/03/2026 a 10/03/2026", "Origem / Destino", "Total de Saídas:",
                             "150,00", "Total do Saldo:", "65,00", "Página 1 de 1"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(text))) << text << "\n" << dump.toStdString();
    // The type B payable's date must be absent from the printout after the box is toggled.
    EXPECT_FALSE(dump.contains("06/03/2026"));  // the type B payable

    // 31/02 is not a real date, so the search stops with a validation message.
    w.findChild<QLineEdit*>("edtDataFim")->setText("31/02/2026");
    w.btnPesquisarClick();
    EXPECT_TRUE(dialogs.last().text.contains("não é uma data válida"));
}

TEST_F(CashReportsTest, CashFlowCountsClosedInstalmentsStaffTitlesAndPayablesWithAnAccount) {
    // Counted: the 2/10 instalment closed on day 1. Left out: the "0" instalment, even though it
    // is closed, and Bruno's 3/10, which has no closing.
    const qint64 closed = addTitle(ana_, "300.00", d(20), kBooklet, "2/10");
    const qint64 pending = addTitle(ana_, "500.00", d(20), kBooklet, "0");
    addTitle(bruno_, "310.00", d(21), kBooklet, "3/10");  // after the last closing
    db().exec("update contasreceber set cxencerrado = :d where codrec in (:a, :b)", {{"d", d(1)}, {"a", closed}, {"b", pending}});
    const qint64 staff = addTitle(ana_, "40.00", d(22), kCash);
    db().exec("update contasreceber set codcli = null, codfunc = 3, historico = 'VALE FARDAMENTO' where codrec = :c",
              {{"c", staff}});
    payable("codfornec", 1, "120.00", d(12), QDate());
    // Counted payables: the open 120 and the open 80 to staff. Left out: the 999, whose account is
    // gone, and the paid 60.
    payable("codfornec", 1, "999.00", d(12), QDate(), "A", 999);  // no account
    payable("codfunc", 3, "80.00", d(25), QDate(), "A", 62, "SALARIO");
    payable("codfornec", 1, "60.00", d(12), d(12));               // paid

    ui::ScriptedDialogs dialogs;
    cashdesk::TfrmFluxoCaixaReal w;
    // Before any search the grid is empty and the result shows 0,00.
    EXPECT_EQ(w.lines()->rowCount(), 0);
    EXPECT_EQ(w.shown("Resultado"), "0,00");
    w.findChild<QLineEdit*>("edtDataIni")->setText("01/03/2026");
    w.findChild<QLineEdit*>("edtDataFim")->setText("31/03/2026");
    w.btnPesquisarClick();
    QStringList lines;
    for (int i = 0; i < w.lines()->rowCount(); ++i) {
        const db::Row r = w.lines()->rowAt(i);
        lines << r.value("historico").toString() + " " + Money::fromVariant(r.value("valor")).format() + " " +
                     r.value("tipo").toString();
    }
    // Rows come in date order: day 12, 20, 22 and 25. Expenses are negative and typed "D"; income
    // is positive and typed "C".
    EXPECT_EQ(lines, (QStringList{"COMPRA -120,00 D", "ANA BEATRIZ 300,00 C", "VALE FARDAMENTO 40,00 C",
                                  "SALARIO -80,00 D"}));
    // Expenses: -120 - 80 = -200. Income: 300 + 40 = 340. Result: -200 + 340 = 140.
    EXPECT_EQ(w.shown("Despesas"), "-200,00");
    EXPECT_EQ(w.shown("Receitas"), "340,00");
    EXPECT_EQ(w.shown("Resultado"), "140,00");

    print::CapturePrintSink capture;
    w.btnImprimirClick();
    const QString dump = capture.lastText();
    for (const char* text : {"Fluxo de Caixa", "Período 01/03/2026 a 31/03/2026", "Dt. Movimento", "Total das Despesas:",
                             "-200,00", "Resultado Total:", "140,00", "Impresso ", "às 09:30:00"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(text))) << text << "\n" << dump.toStdString();
}

TEST_F(CashReportsTest, DayReceiptsShowOnlyClosedInstalmentsPerMeans) {
    const QDate day = d(10);
    // The closed titles are 100 and 50 in cash and 70 by cheque.
    QList<qint64> closed{addTitle(ana_, "100.00", day, kCash), addTitle(bruno_, "50.00", day, kCash),
                         addTitle(ana_, "70.00", day, kCheque)};
    // `open` gets a null closing date and `pending` has instalment "0", so both stay out although
    // dated the same day.
    const qint64 open = addTitle(bruno_, "33.00", day, kCash);
    const qint64 pending = addTitle(bruno_, "44.00", day, kCash, "0");
    for (qint64 t : closed + QList<qint64>{open, pending})
        db().exec("update contasreceber set dtfaturamento = :d, cxencerrado = :c where codrec = :t",
                  {{"d", day}, {"c", t == open ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(day)}, {"t", t}});

    ui::ScriptedDialogs dialogs;
    cashdesk::TfrmRelacaoRecebimentoCaixa w;  // today at opening
    // Two means: CHEQUE first, then cash totalling 100 + 50 = 150. The grand total is 150 + 70 =
    // 220.
    ASSERT_EQ(w.byMeans()->rowCount(), 2);
    EXPECT_EQ(w.byMeans()->value(0, "moeda").toString(), "CHEQUE");
    EXPECT_EQ(Money::fromVariant(w.byMeans()->value(1, "total")), Money::parse("150,00"));
    EXPECT_EQ(w.titles()->rowCount(), 3);
    EXPECT_EQ(w.totalText(), "R$ 220,00");

    print::CapturePrintSink capture;
    w.analyticClick();
    for (const char* text : {"Relatório de Recebimento do Caixa - Analítico", "Data   de   Competência: 10/03/2026",
                             "Cód. Aluno", "BRUNO COSTA", "R$ 50,00", "R$ 220,00"})
        EXPECT_TRUE(capture.lastText().contains(QString::fromUtf8(text))) << text << capture.lastText().toStdString();
    w.syntheticClick();
    EXPECT_TRUE(capture.lastText().contains("R$ 150,00")) << capture.lastText().toStdString();

    // No title is dated the 11th, so both the per-means grid and the total text come back empty.
    w.findChild<QLineEdit*>("edtData")->setText("11/03/2026");
    w.btnPesquisarClick();
    EXPECT_EQ(w.byMeans()->rowCount(), 0);
    EXPECT_EQ(w.totalText(), QString());
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

// Builds a receipt for one received title and compares its non-blank lines with spaces collapsed.
TEST_F(CashReportsTest, ReceiptOfAReceivedValueNamesTheStudentTheAmountAndTheInstalment) {
    db().exec("update cadcliente set endereco = 'RUA DAS FLORES, 12', bairro = 'CENTRO', cidade = 'RECIFE', uf = 'PE' "
              "where codcli = :c",
              {{"c", ana_}});
    // The company name is printed without accents: ÁRVORE becomes ARVORE.
    db().exec("update cadempresa set razaosocial = 'ESCOLA ÁRVORE LTDA', cnpj = '12.345.678/0001-90'");
    const qint64 t = addTitle(ana_, "1250.50", QDate(2026, 3, 5), kCash, "3/12");
    const auto page = cashdesk::ReceivedValueReceipt(db(), t);
    ASSERT_TRUE(page);
    QStringList lines;
    for (const QString& l : page->pageText(0))
        if (!l.trimmed().isEmpty()) lines << l.simplified();
    // Address parts are joined on one line, and the amount 1.250,50 is written out in upper-case
    // words.
    EXPECT_EQ(lines, (QStringList{
                         "RECIBO",
                         QStringLiteral("CODIGO DO CLIENTE: %1 VALOR R$ 1.250,50").arg(ana_),
                         "RECEBEMOS DE ANA BEATRIZ",
                         "ENDERECO: RUA DAS FLORES, 12 CENTRO RECIFE PE",
                         "A IMPORTANCIA DE: MIL DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS",
                         QStringLiteral("REFERENTE A PARCELA Nº: 3/12 COM VENCIMENTO: 05/03/2026"),
                         "ASSINATURA:__________________________________________________",
                         "ESCOLA ARVORE LTDA",
                         "12.345.678/0001-90"}))
        << page->dumpText().toStdString();
    // A code with no title yields no page.
    EXPECT_FALSE(cashdesk::ReceivedValueReceipt(db(), t + 1000));
}

}  // namespace
}  // namespace tessaly::test
