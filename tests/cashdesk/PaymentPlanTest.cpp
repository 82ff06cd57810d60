/*
 * Tests a sale's payment plan from end to end. Instalments are added as drafts in cadformapag,
 * never beyond the order's value. ConvertPlanToReceivables turns the drafts into contasreceber
 * titles and bills the order, while AbandonPlan deletes them. A second database connection plays
 * another desk, to check that conversion happens once and refuses orders billed, or drafts
 * changed, meanwhile. The receipt line builders are compared line by line, and PlanWindowTest
 * drives TfrmParcelamentoCaixa and TfrmRecebimentoCaixa with scripted dialog answers and a receipt
 * printer that writes to a file.
 */
#include "CashDeskFixture.h"

#include "cashdesk/PaymentPlan.h"
#include "cashdesk/Receipts.h"
#include "cashdesk/TfrmParcelamentoCaixa.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "print/PrintSink.h"
#include "print/PrinterPanel.h"
#include "print/ReceiptPrinter.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaly;
using namespace tessaly::cashdesk;
using tessaly::test::CashDeskFixture;

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
// Reads SQL-style amounts with a decimal point, unlike the Brazilian text the windows take.
Money reais(const char* text) { return Money::fromSql(QString::fromLatin1(text)); }
}  // namespace

class PaymentPlanTest : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        // Each test starts with no drafts, so the counts of cadformapag below see only that test's
        // own instalments.
        db().exec("delete from cadformapag");
        // A means named "Dinheiro" of the cash kind: not the one a plan settles on the spot.
        db().exec("insert into cadmoeda (codmoeda, moeda, txadministrativa, tipo) values (6, 'Dinheiro', 0, 'D')");
        // The student who owns every sale built by newSale, with document, address and phones
        // filled in as the customer's data.
        cliente = addStudent("JOÃO DA SILVA");
        db().exec("update cadcliente set cpf = '123.456.789-09', endereco = 'RUA A, 10', bairro = 'CENTRO', "
                  "cidade = 'PALMAS', uf = 'TO', tel1 = '(63) 3215-0000', tel2 = '000', tel3 = '' where codcli = :c",
                  {{"c", cliente}});
        // One resale product ('S') and one service ('N'), the two kinds the sale receipt totals
        // apart.
        db().exec("insert into cadprod (codprod, descricao, revenda, und) values (10, 'CADERNO ÚNICO', 'S', 'UN'), "
                  "(11, 'AULA DE REFORÇO', 'N', 'H')");
    }

    // A new sale of `value` as the sales entry hands it (unbilled), or billed at the hub with its
    // pending title.
    receivables::SaleForPlan newSale(const char* value, bool billedAtHub = false) {
        // The order row is inserted and its generated key becomes the sale's numped; the value
        // fills both the total and the net value.
        receivables::SaleForPlan s;
        s.numped = db().exec("insert into pedido (codcli, dtpedido, vltotal, vlliquido, codusur) values (:c, :d, :v, :v2, '7')",
                             {{"c", cliente}, {"d", today()}, {"v", value}, {"v2", value}})
                       .lastInsertId()
                       .toLongLong();
        s.codcli = cliente;
        s.cliente = QStringLiteral("JOÃO DA SILVA");
        s.cpf = QStringLiteral("123.456.789-09");
        s.total = reais(value);
        // A hub-billed sale is marked billed and gets a pending title of instalment 0, left with
        // acertado 'N', which conversion must replace.
        if (billedAtHub) {
            db().exec("update pedido set faturado = 'S', dtfatura = :d where numped = :n", {{"d", today()}, {"n", s.numped}});
            s.pendingCodrec = addTitle(cliente, value, today(), kCash, "0", s.numped);
            db().exec("update contasreceber set acertado = 'N' where codrec = :c", {{"c", s.pendingCodrec}});
            s.codusur = QStringLiteral("7");
        }
        return s;
    }
    QString add(const receivables::SaleForPlan& s, const char* value, int means = kCash, int parcela = 1,
                QDate due = {}) {
        // Adds one draft, due today unless a due date is given. The result is the refusal text,
        // empty when the instalment was added.
        return AddPlanInstalment(db(), s.numped, s.total, {parcela, due.isValid() ? due : today(), means, reais(value)});
    }
    // The clerk whose user code, name and account conversion writes into each title.
    PlanClerk clerk() { return {kUser, QStringLiteral("MARIA"), kSalesAccount}; }

    qint64 cliente = 0;
};

TEST_F(PaymentPlanTest, InstalmentsNeverPassTheOrdersValue) {
    // Comparing with PlanExceedsMessage ties the expected refusal to the same text the code shows.
    const QString refused = PlanExceedsMessage();
    struct Step {
        const char* amount;
        QString refusal;  // empty: added
        const char* balance;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    // Thirds to the centavo: 100,00 − 33,33 − 33,33 leaves 33,34. So 33,35 is refused and 33,34
    // closes the plan at 0,00.
    const Case cases[] = {
        {"two halves, then nothing more", {{"50.00", {}, "50.00"}, {"50.00", {}, "0.00"}, {"0.01", refused, "0.00"}}},
        {"one centavo too much", {{"100.01", refused, "100.00"}}},
        {"the whole value at once", {{"100.00", {}, "0.00"}}},
        {"thirds to the centavo", {{"33.33", {}, "66.67"}, {"33.33", {}, "33.34"}, {"33.35", refused, "33.34"},
                                   {"33.34", {}, "0.00"}}},
        {"nothing is no instalment", {{"0.00", QStringLiteral("Informe um valor válido"), "100.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh 100,00 sale per case keeps earlier cases' drafts out of its balance.
        const auto sale = newSale("100.00");
        for (const Step& s : c.steps) {
            // The balance is re-read after every step, refused or not, so a refusal is shown to
            // leave it unchanged.
            EXPECT_EQ(add(sale, s.amount), s.refusal) << s.amount;
            EXPECT_EQ(PlanTotalsOf(db(), sale.numped, sale.total).balance, reais(s.balance)) << s.amount;
        }
        // Adding bills nothing: only the conversion does.
        EXPECT_TRUE(db().scalar("select dtfatura from pedido where numped = :n", {{"n", sale.numped}}).isNull());
    }
}

TEST_F(PaymentPlanTest, ConversionWritesTheTitlesByDueDateAndBillsTheSale) {
    const auto sale = newSale("300.00");
    const QDate t = today();
    // Typed numbers 5, 2 and 9, due dates out of order: numbered 1, 2, 3 by due date.
    ASSERT_EQ(add(sale, "100.00", kCard, 5, t.addMonths(2)), QString());
    ASSERT_EQ(add(sale, "50.00", 1, 2, t), QString());  // DINHEIRO: paid on the spot
    ASSERT_EQ(add(sale, "150.00", 6, 9, t.addMonths(1)), QString());  // "Dinheiro": stays open
    // Conversion reads this sale's drafts and writes one title per draft, renumbered by due date.
    const PlanConversion done = ConvertPlanToReceivables(db(), sale, clerk());
    ASSERT_TRUE(done.done) << done.refusal.toStdString();
    const auto rows = db().rows(
        "select parcela, vlliq, moeda, moedaorig, dtquitacao, dtvencimento, txadministrativa, acertado, codconta, "
        "codusur, nomeusur, lote, numerodocumento, cxencerrado from contasreceber where numped = :n order by parcela",
        {{"n", sale.numped}});
    ASSERT_EQ(rows.size(), 3);
    // Expected by new number: parcela, value, means (for both moeda and moedaorig), settlement
    // date and administrative fee. Only the instalment of means 1 is settled today, and only the
    // card instalment carries a fee.
    const QStringList expected[] = {{"1", "50.00", "1", t.toString(Qt::ISODate), "0.00"},
                                    {"2", "150.00", "6", "", "0.00"},
                                    {"3", "100.00", "3", "", "3.50"}};
    for (int i = 0; i < 3; ++i) {
        const db::Row& r = rows.at(i);
        EXPECT_EQ(r.value("parcela").toString(), expected[i][0]);
        EXPECT_EQ(r.value("vlliq").toString(), expected[i][1]);
        EXPECT_EQ(r.value("moeda").toString(), expected[i][2]);
        EXPECT_EQ(r.value("moedaorig").toString(), expected[i][2]);
        EXPECT_EQ(r.value("dtquitacao").toDate().toString(Qt::ISODate), expected[i][3]);
        EXPECT_EQ(r.value("txadministrativa").toString(), expected[i][4]);
        // Every converted title gets acertado 'S', the clerk's account, user and name, batch '0'
        // and no closing stamp.
        EXPECT_EQ(r.value("acertado").toString(), QStringLiteral("S"));
        EXPECT_EQ(r.value("codconta").toInt(), kSalesAccount);
        EXPECT_EQ(r.value("codusur").toInt(), kUser);
        EXPECT_EQ(r.value("nomeusur").toString(), QStringLiteral("MARIA"));
        EXPECT_EQ(r.value("lote").toString(), QStringLiteral("0"));
        EXPECT_TRUE(r.value("cxencerrado").isNull());
    }
    // Conversion consumes all the drafts.
    EXPECT_EQ(count("cadformapag"), 0);
    // The order is billed on the day of conversion.
    const db::Row order = *db().first("select faturado, dtfatura from pedido where numped = :n", {{"n", sale.numped}});
    EXPECT_EQ(order.value("faturado").toString(), QStringLiteral("S"));
    EXPECT_EQ(order.value("dtfatura").toDate(), t);
}

TEST_F(PaymentPlanTest, TheHubsPendingTitleIsReplacedOnceAndAnAbandonedSaleStaysUnbilled) {
    const auto billed = newSale("80.00", true);
    ASSERT_EQ(add(billed, "80.00", kCheque), QString());
    ASSERT_TRUE(ConvertPlanToReceivables(db(), billed, clerk()).done);
    // The hub's pending instalment 0 is gone, and the cheque instalment stands open in its place.
    EXPECT_EQ(count("contasreceber", "numped = :n and parcela = '0'", {{"n", billed.numped}}), 0);
    EXPECT_EQ(count("contasreceber", "numped = :n and parcela = '1' and dtquitacao is null", {{"n", billed.numped}}), 1);

    const auto abandoned = newSale("40.00");
    ASSERT_EQ(add(abandoned, "10.00"), QString());
    // Abandoning removes the drafts and leaves neither titles nor billing behind.
    AbandonPlan(db(), abandoned.numped);
    EXPECT_EQ(count("cadformapag"), 0);
    EXPECT_EQ(count("contasreceber", "numped = :n", {{"n", abandoned.numped}}), 0);
    EXPECT_TRUE(db().scalar("select dtfatura from pedido where numped = :n", {{"n", abandoned.numped}}).isNull());
}

TEST_F(PaymentPlanTest, TwoDesksConvertingOnePlanConvertItOnce) {
    // A second connection to the same test server plays the other desk.
    db::Database other(QStringLiteral("segunda_estacao"));
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    // Covers both a sales-entry sale and a hub-billed one, whose pending title is also involved.
    for (const bool fromHub : {false, true}) {
        SCOPED_TRACE(fromHub ? "cash hub" : "sales entry");
        const auto sale = newSale("60.00", fromHub);
        ASSERT_EQ(add(sale, "60.00", kCard), QString());
        // The other desk converts first.
        EXPECT_TRUE(ConvertPlanToReceivables(other, sale, clerk()).done);
        // The second desk still shows the same plan; it finds it converted and writes nothing.
        const PlanConversion late = ConvertPlanToReceivables(db(), sale, clerk());
        EXPECT_FALSE(late.done);
        EXPECT_EQ(late.refusal, QStringLiteral("O parcelamento deste pedido já foi gravado em outra estação."));
        // One instalment title either way; a pending instalment 0 is not counted.
        EXPECT_EQ(count("contasreceber", "numped = :n and parcela <> '0'", {{"n", sale.numped}}), 1);
    }

    // A sale billed at the hub while its plan was open is not converted; nor is a pending title
    // that another desk took (reversed or planned).
    const auto sale = newSale("25.00");
    ASSERT_EQ(add(sale, "25.00"), QString());
    // The order is billed on the other connection after its draft was added, so the sale this desk
    // holds is out of date.
    other.exec("update pedido set faturado = 'S', dtfatura = current_date where numped = :n", {{"n", sale.numped}});
    PlanConversion refused = ConvertPlanToReceivables(db(), sale, clerk());
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.refusal, QStringLiteral("Esse pedido já está faturado"));
    EXPECT_EQ(count("contasreceber", "numped = :n", {{"n", sale.numped}}), 0);
    // The refused conversion leaves the draft in place.
    EXPECT_EQ(count("cadformapag", "numped = :n", {{"n", sale.numped}}), 1);

    const auto taken = newSale("30.00", true);
    ASSERT_EQ(add(taken, "30.00"), QString());
    // The pending title disappears on the other desk. Conversion refuses, and with the pending
    // title gone no title remains for the order.
    other.exec("delete from contasreceber where codrec = :c", {{"c", taken.pendingCodrec}});
    refused = ConvertPlanToReceivables(db(), taken, clerk());
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(count("contasreceber", "numped = :n", {{"n", taken.numped}}), 0);
    EXPECT_EQ(count("cadformapag", "numped = :n", {{"n", taken.numped}}), 1);

    // Drafts changed meanwhile so that they no longer cover the order.
    const auto changed = newSale("50.00");
    ASSERT_EQ(add(changed, "50.00"), QString());
    // 49,99 of drafts no longer covers the 50,00 order, so conversion refuses.
    other.exec("update cadformapag set valor = 49.99 where numped = :n", {{"n", changed.numped}});
    EXPECT_FALSE(ConvertPlanToReceivables(db(), changed, clerk()).done);
    EXPECT_EQ(count("contasreceber", "numped = :n", {{"n", changed.numped}}), 0);
}

TEST_F(PaymentPlanTest, DueDatesMoveOnByMonthsKeepingTheDay) {
    struct Case {
        QDate from;
        QDate next;
    };
    // 31 January becomes the last day of February (28, or 29 in a leap year). A 28 February due
    // date stays on the 28th in March, and December rolls into January of the next year.
    const Case cases[] = {{{2025, 1, 31}, {2025, 2, 28}}, {{2024, 1, 31}, {2024, 2, 29}}, {{2025, 2, 28}, {2025, 3, 28}},
                          {{2025, 12, 15}, {2026, 1, 15}}};
    for (const Case& c : cases) EXPECT_EQ(NextPlanDueDate(c.from), c.next) << c.from.toString().toStdString();
}

// ---------------------------------------------------------------- receipts

TEST_F(PaymentPlanTest, TheSaleReceiptListsItemsPaymentsAndTotals) {
    // The sale is built by hand rather than read from the database, so only the layout is under
    // test.
    receivables::SaleForPlan sale;
    sale.numped = 42;
    // Surrounding spaces and accents are dropped on print: the name comes out as JOAO DA SILVA.
    sale.cliente = QStringLiteral("  JOÃO DA SILVA ");
    sale.cpf = QStringLiteral("123.456.789-09");
    sale.cnpj = QStringLiteral("00.000.000/0000-00");
    sale.endereco = QStringLiteral("RUA A, 10");
    sale.bairro = QStringLiteral("CENTRO");
    sale.cidade = QStringLiteral("PALMAS");
    sale.uf = QStringLiteral("TO");
    sale.tel1 = QStringLiteral("(63) 3215-0000");
    sale.tel2 = QStringLiteral("000");
    // Flag 'S' marks a resale product and 'N' a service. The receipt totals them apart, as 25,00
    // of products and 75,00 of services.
    sale.items = {{QStringLiteral("10"), QStringLiteral("UN"), QStringLiteral("CADERNO ÚNICO"), Fixed4::fromInt(2),
                   reais("12.50"), reais("25.00"), QStringLiteral("S")},
                  {QStringLiteral("11"), QStringLiteral("H"), QStringLiteral("AULA DE REFORÇO"), Fixed4::fromInt(1),
                   reais("75.00"), reais("75.00"), QStringLiteral("N")}};
    sale.total = reais("100.00");
    const ReceiptHeader header{QStringLiteral("MARIA"), QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3)), 42,
                               QStringLiteral("MARIA CAIXA")};
    const QList<ReceiptPayment> payments{{QStringLiteral("DINHEIRO"), reais("40.00")},
                                         {QStringLiteral("CARTÃO"), reais("60.00")}};
    const QString dash(48, '-'), blank(48, ' ');
    const QStringList fromSales = SaleReceiptLines(header, sale, payments);
    // Lines such as </zera> and <n>…</N> are printer markup. Codes are padded to six digits and
    // the order number to four. Accents are dropped from names and products but kept in the means
    // CARTÃO. Labels are padded with dots so that the amount ends in column 48. The phone "000" is
    // left off.
    const QStringList expected{
        "</zera>", "</Linha_Simples>", "<n>                     RECIBO</N>", "</Linha_Simples>", "IMPRESSO POR: MARIA",
        "IMPRESSO EM.: 07/03/2025 09:05:03", "</Linha_Simples>", "PEDIDO.......: 0042", dash,
        "CPF: 123.456.789-09", "JOAO DA SILVA", "RUA A, 10", "CENTRO", "PALMAS - TO", blank, "TELEFONES:",
        " * (63) 3215-0000", dash, "<n>CODIGO UND DESCRICAO</N>",
        "<n>       QTDE      P.UINT.                SUBTOTAL</N>", dash, "000010 UN  CADERNO UNICO",
        "        2 x      12,50                     25,00", "000011 H  AULA DE REFORCO",
        "        1 x      75,00                     75,00", dash, "<n>                    PAGAMENTO</N>", dash,
        "DINHEIRO...................................40,00", "CARTÃO.....................................60,00",
        dash, "VALOR DOS PRODUTOS.........................25,00", "VALOR DOS SERVICOS.........................75,00",
        "VALOR A RECEBER...........................100,00", dash, "ASS:____________________________________________",
        "ATENDENTE: MARIA CAIXA", dash, blank, "<n>            OBRIGADO PELA PREFERENCIA</N>", blank, blank, blank,
        "</corte_parcial>"};
    EXPECT_EQ(fromSales, expected);
    // Markup lines are skipped; every other line must fit the 48 columns.
    for (const QString& line : fromSales) {
        if (!line.startsWith('<') && !line.endsWith('>')) {
            EXPECT_LE(line.size(), 48) << line.toStdString();
        }
    }

    // From the hub: no CNPJ nor items' heading, a blank after each item, the pending title's value.
    sale.pendingCodrec = 9;
    sale.total = reais("90.00");
    const QStringList fromHub = SaleReceiptLines(header, sale, payments);
    EXPECT_FALSE(fromHub.contains("<n>CODIGO UND DESCRICAO</N>"));
    EXPECT_EQ(fromHub.at(fromHub.indexOf("        2 x      12,50                     25,00") + 1), QStringLiteral(" "));
    EXPECT_TRUE(fromHub.contains("VALOR A RECEBER............................90,00"));
}

TEST_F(PaymentPlanTest, TheSettlementReceiptShowsTheBookletOrTheOrder) {
    // Receipt number 7 and no attendant name.
    const ReceiptHeader header{QStringLiteral("MARIA"), QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3)), 7, {}};
    // The phones exercise the filter: "0000" and "abc" are dropped and 9 9999-0000 is printed.
    const ReceiptCustomer customer{QStringLiteral("ANA"), {}, {}, QStringLiteral("PALMAS"), QStringLiteral("TO"),
                                   QStringLiteral("0000"), QStringLiteral("abc"), QStringLiteral("9 9999-0000")};
    QList<ReceiptInstalment> booklet;
    // Twelve booklet instalments, codes 101 to 112, each of 310,00.
    for (int m = 1; m <= 12; ++m) booklet << ReceiptInstalment{100 + m, QStringLiteral("Março/2025"), reais("310.00")};
    // The true flag chooses the booklet layout; the booklet is given and there are no items.
    const QStringList tuition = SettlementReceiptLines(header, customer, true, booklet, {}, reais("310.00"));
    EXPECT_EQ(tuition.at(2), QStringLiteral("<n>               RECIBO DE QUITACAO</N>"));
    EXPECT_EQ(tuition.count(QStringLiteral("       01 x     310,00                    310,00")), 12);
    // Instalment codes are padded to six digits, and the month text loses its accent.
    EXPECT_TRUE(tuition.contains(QStringLiteral("000101      Marco/2025")));
    EXPECT_TRUE(tuition.contains(QStringLiteral(" * 9 9999-0000")));
    EXPECT_FALSE(tuition.contains(QStringLiteral(" * 0000")));  // a phone of zeros or no digits is left off
    EXPECT_FALSE(tuition.contains(QStringLiteral(" * abc")));
    EXPECT_TRUE(tuition.contains(QStringLiteral("<n>           OBRIGADO PELA PREFERENCIA</N>")));

    const QList<receivables::SaleLine> items{{QStringLiteral("10"), QStringLiteral("UN"),
                                              QStringLiteral("CADERNO"), Fixed4::fromInt(2), reais("12.50"),
                                              reais("25.00"), QStringLiteral("S")}};
    // The false flag lists the sale's items instead of a booklet.
    const QStringList sales = SettlementReceiptLines(header, customer, false, {}, items, reais("25.00"));
    const int at = int(sales.indexOf(QStringLiteral("000010     CADERNO")));
    ASSERT_GT(at, 0);
    // Quantity ending in column 9, the price in 22 and the subtotal in 48.
    EXPECT_EQ(sales.at(at + 1), QStringLiteral("        2 x      12,50                     25,00"));
    EXPECT_EQ(sales.at(at + 2), QString(48, '-'));
    EXPECT_EQ(sales.at(at + 3), QStringLiteral("VALOR A RECEBER............................25,00"));
}

// ---------------------------------------------------------------- windows

// The receipt printer on a file port, switched on by the parameter.
class PlanWindowTest : public PaymentPlanTest {
protected:
    void SetUp() override {
        PaymentPlanTest::SetUp();
        // The printer's port is a plain file in the temporary directory, so what is printed can be
        // read back.
        port = dir.filePath("cupom.prn");
        QFile ini(dir.filePath("tessaly.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[PosPrinter]\nModelo=1\nPorta=%1\n").arg(port).toUtf8());
        ini.close();
        // Settings are read from this file until TearDown calls useFile with no file.
        Settings::useFile(dir.filePath("tessaly.ini"));
        // The parameter that switches printing of the plan receipt on.
        db().exec("update cadparametos set ImpCupomParc = 'S'");
        ui::Session::write().CurrentEmployeeCode = QStringLiteral("3");
    }
    void TearDown() override {
        // Settings are reset before the base TearDown, so later tests do not read this test's ini
        // file.
        Settings::useFile({});
        PaymentPlanTest::TearDown();
    }
    QByteArray printed() {
        QFile f(port);
        // Returns an empty array when the port file was never created, that is, when nothing was
        // printed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString port;
};

TEST_F(PlanWindowTest, ThePlanWindowAddsConvertsAndPrintsTwoReceipts) {
    const auto sale = newSale("2345.67");
    ui::ScriptedDialogs dialogs;
    TfrmParcelamentoCaixa w(sale);
    w.show();
    // The panel starts active from the ini settings; if it does not, the dialogs' texts show why.
    ASSERT_TRUE(w.printerPanel()->isActive()) << dialogs.texts().join('|').toStdString();
    // The value box starts with the sale's whole value in the comma format, the number at 1 and
    // the means DINHEIRO.
    EXPECT_EQ(w.valueBox()->text(), QStringLiteral("2345,67"));
    EXPECT_EQ(w.numberBox()->text(), QStringLiteral("1"));
    EXPECT_EQ(w.meansList()->currentText(), QStringLiteral("DINHEIRO"));

    w.valueBox()->setText(QStringLiteral("2.000,00"));
    w.dueBox()->setText(QStringLiteral("31/01/2025"));
    // After 2.000,00 the balance is 2.345,67 − 2.000,00 = 345,67 and one instalment is counted.
    // The due date moves on a month as NextPlanDueDate does, 31/01 to 28/02, and the number goes
    // to 2.
    w.btnAdicionarClick();
    EXPECT_EQ(w.balanceLabel()->text(), QStringLiteral("345,67"));
    EXPECT_EQ(w.countLabel()->text(), QStringLiteral("01"));
    EXPECT_EQ(w.dueBox()->text(), QStringLiteral("28/02/2025"));
    EXPECT_EQ(w.numberBox()->text(), QStringLiteral("2"));

    // Leaving a partial plan: No keeps the window; the rest is then added and the plan converted.
    dialogs.answerNo();
    // A partial plan asks before leaving; the scripted No keeps the window and its one draft.
    w.btnSairClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(count("cadformapag"), 1);
    w.valueBox()->setText(QStringLiteral("345,68"));
    w.btnAdicionarClick();
    // 345,68 is one centavo over the balance and is refused.
    EXPECT_EQ(dialogs.last().text, PlanExceedsMessage());
    w.valueBox()->setText(QStringLiteral("345,67"));
    w.btnAdicionarClick();
    EXPECT_EQ(w.balanceLabel()->text(), QStringLiteral("0,00"));
    dialogs.clear();
    // With the balance at 0,00, Sair converts without asking anything and closes the window.
    w.btnSairClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(w.converted());
    EXPECT_EQ(count("contasreceber", "numped = :n", {{"n", sale.numped}}), 2);

    // Two copies of the receipt, with the plan's payments, on the printer's port.
    const QByteArray bytes = printed();
    // Each text appears twice because the receipt is printed in two copies; the DINHEIRO line is
    // the plan's 2.000,00 instalment.
    EXPECT_EQ(bytes.count("RECIBO"), 2);
    EXPECT_EQ(bytes.count("DINHEIRO................................2.000,00"), 2);
    EXPECT_EQ(bytes.count("ATENDENTE: MARIA CAIXA"), 2);
}

TEST_F(PlanWindowTest, AbandoningDeletesTheDraftsAndAnInactivePrinterOffersThePreview) {
    const auto sale = newSale("100.00");
    ui::ScriptedDialogs dialogs;
    TfrmParcelamentoCaixa w(sale);
    w.show();
    w.valueBox()->setText(QStringLiteral("30,00"));
    w.btnAdicionarClick();
    // The first draft row is selected for deletion; the scripted No cancels it, and the draft
    // stays.
    w.grid()->selectRow(0);
    dialogs.answerNo();
    w.ExcluirLancamentoClick();
    EXPECT_EQ(count("cadformapag"), 1);
    dialogs.answerYes();
    // Yes to leaving an unfinished plan abandons it: drafts deleted, order unbilled, nothing
    // printed.
    w.btnSairClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(count("cadformapag"), 0);
    EXPECT_TRUE(db().scalar("select dtfatura from pedido where numped = :n", {{"n", sale.numped}}).isNull());
    EXPECT_TRUE(printed().isEmpty());

    // No plan and the printer switched off: the receipt is not printed, the window says so and
    // shows it on screen when asked.
    print::CapturePrintSink sink;
    TfrmParcelamentoCaixa again(sale);
    again.show();
    again.printerPanel()->bAtivarClick();  // "Desativar"
    ASSERT_FALSE(again.printerPanel()->isActive());
    dialogs.clear();
    // Yes answers the offer to show the receipt that was not printed.
    dialogs.answerYes();
    again.btnSairClick();
    EXPECT_TRUE(dialogs.texts().join('|').contains(QStringLiteral("O recibo não foi impresso.")));
    ASSERT_EQ(sink.entries().size(), 1);
    EXPECT_TRUE(sink.entries().at(0).document->dumpText().contains(QStringLiteral("RECIBO")));
}

TEST_F(PlanWindowTest, TheDeskPrintsTheSettlementReceiptAfterAPayoff) {
    // A cheque title of instalment 1 for order 55, whose items are inserted next.
    const qint64 codrec = addTitle(cliente, "80.00", today(), kCheque, "1", 55);
    db().exec("insert into pedidoitens (numped, codprod, qt, punit, vlliq) values (55, 10, 2, 12.5, 25), (55, 11, 1, 55, 55)");
    ui::ScriptedDialogs dialogs;
    TfrmRecebimentoCaixa desk;
    desk.show();
    ASSERT_TRUE(desk.printerPanel()->isActive()) << dialogs.texts().join('|').toStdString();
    // The text is built for the title's order and lists that order's items.
    const QString text = desk.settlementReceiptText(codrec, false);
    EXPECT_TRUE(text.contains(QStringLiteral("000010     CADERNO UNICO\n        2 x      12,50                     25,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("VALOR A RECEBER............................80,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("ATENDENTE: MARIA CAIXA")));

    desk.tabs()->setCurrentIndex(int(DeskTab::Sales));
    // Selects this title's row on the sales tab, whatever position the list gives it.
    for (int r = 0; r < desk.rowCount(DeskTab::Sales); ++r)
        if (desk.rowAt(DeskTab::Sales, r).value("codrec").toLongLong() == codrec) desk.selectRow(DeskTab::Sales, r);
    dialogs.answerYes();  // "Deseja baixar esse título?"
    dialogs.answerYes();  // "Imprimir Recibo?"
    desk.Quitar(DeskTab::Sales);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Título baixado com sucesso."));
    // Two copies of the settlement receipt reach the port.
    EXPECT_EQ(printed().count("RECIBO DE QUITACAO"), 2);

    // A printer that fails says the title is settled.
    print::PosPrinterSettings broken = desk.printerPanel()->printer().settings();
    // A port inside a folder the test never creates.
    broken.porta = dir.filePath("sem/pasta/cupom.prn");
    desk.printerPanel()->printer().setSettings(broken);
    dialogs.clear();
    desk.PrintSettlementReceipt(codrec, false);
    // With printing failing, the first message still starts by saying that the title was settled.
    EXPECT_TRUE(dialogs.shown().at(0).text.startsWith(QStringLiteral("O título foi quitado.")));
}

TEST_F(PlanWindowTest, BadInputIsRefusedAndOnlySairClosesThePlan) {
    const auto sale = newSale("100.00");
    ui::ScriptedDialogs dialogs;
    TfrmParcelamentoCaixa w(sale);
    w.show();
    struct Case {
        const char* value;
        const char* due;
        const char* number;
        QString message;
    };
    // Each case breaks one field: letters or a negative value, a 31 February due date, or an empty
    // instalment number. Each gets its own message.
    const Case cases[] = {
        {"abc", "10/03/2025", "1", QStringLiteral("Informe um valor válido")},
        {"-5,00", "10/03/2025", "1", QStringLiteral("Informe um valor válido")},
        {"10,00", "31/02/2025", "1", QStringLiteral("'31/02/2025' não é uma data válida.")},
        {"10,00", "10/03/2025", "", QStringLiteral("Informe o número da parcela.")},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        w.valueBox()->setText(QString::fromUtf8(c.value));
        w.dueBox()->setText(QString::fromUtf8(c.due));
        w.numberBox()->setText(QString::fromUtf8(c.number));
        w.btnAdicionarClick();
        EXPECT_EQ(dialogs.last().text, c.message) << c.value << " " << c.due;
    }
    // None of the bad entries wrote a draft.
    EXPECT_EQ(count("cadformapag"), 0);
    // A means registered while the window is open is offered at the next click on the list.
    db().exec("insert into cadmoeda (codmoeda, moeda, tipo) values (7, 'PIX', 'DS')");
    // Clicking the list reloads the means, so the PIX inserted after opening is offered; the popup
    // is then closed again.
    QTest::mouseClick(w.meansList(), Qt::LeftButton);
    w.meansList()->hidePopup();
    EXPECT_GE(w.meansList()->findText(QStringLiteral("PIX")), 0);
    // Reloading keeps the current choice.
    EXPECT_EQ(w.meansList()->currentText(), QStringLiteral("DINHEIRO"));
    // Esc and the window's close box leave it open.
    QTest::keyClick(&w, Qt::Key_Escape);
    w.close();
    EXPECT_TRUE(w.isVisible());
}
