/*
 * Checks the staff side of payables: the net of a payslip from its amounts and quantities, how
 * typed quantities are read, payslips stored and changed only while open, the payslip printout,
 * vouchers issued and settled, commissions paid, and the paid-titles reports. The fixture empties
 * the tables each test uses and can make inserts into one table fail through a trigger, which
 * shows that a failed step leaves nothing written. A second connection plays another workstation,
 * so two saves, settlements or payments of the same row show that only one of them writes.
 */
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "payables/staff/Commissions.h"
#include "payables/staff/PayablesReports.h"
#include "payables/staff/Payroll.h"
#include "payables/staff/StaffVouchers.h"

#include <functional>

using namespace tessaly;
using namespace tessaly::payables;

namespace tessaly::test {

namespace {
// Money and quantities are written here as the boxes show them, with the decimal comma and the dot
// grouping thousands, so each case reads like the screen.
Money M(const char* text) { return Money::parse(QString::fromUtf8(text)); }
PayQuantity Q(const char* text) { return PayQuantity::parse(QString::fromLatin1(text)); }
}  // namespace

// Each unit value is multiplied by its quantity, every other earning added and every deduction
// subtracted: the first case gives 1.000,00 − 2 × 50,00 − 80,00 + 5 × 10,00 = 870,00, and the last
// shows the net may go below zero.
TEST(NetPay, TableOfCases) {
    const struct {
        const char* name;
        // Column name and its money text, as PayslipAmounts keys them.
        QList<QPair<const char*, const char*>> amounts;
        // Quantity of absences, which multiplies VlFaltas.
        const char* faltas;
        // Quantity of overtime hours, which multiplies VlHrExtra.
        const char* horas;
        // Expected net as format() writes it: dot thousands, comma decimals.
        const char* net;
    } cases[] = {
        {"base, absences, INSS, overtime", {{"SalBase", "1000"}, {"VlFaltas", "50"}, {"INSS", "80"}, {"VlHrExtra", "10"}},
         "2", "5", "870,00"},
        {"FGTS is not part of the net", {{"SalBase", "1000"}, {"FGTS", "80"}}, "0", "0", "1.000,00"},
        {"every earning", {{"SalBase", "100"}, {"SalFamilia", "1"}, {"VlComissao", "2"}, {"VlInsalubridade", "3"},
                           {"VlAdNoturno", "4"}, {"Premio", "5"}, {"feriasfunc", "6"}, {"valerefeicao", "7"}},
         "0", "0", "128,00"},
        {"every deduction", {{"SalBase", "100"}, {"INSS", "1"}, {"Confederativa", "2"}, {"Vales", "3"}, {"Sindicato", "4"},
                             {"adiantsalario", "5"}, {"gas", "6"}, {"carvelon", "7"}, {"valecombustivel", "8"},
                             {"valesandalia", "9"}},
         "0", "0", "55,00"},
        // 33,33 × 1,5 = 49,995 and 12,35 × 0,5 = 6,175: each product rounded to the cent on its own.
        {"fractional quantities round half away from zero", {{"SalBase", "1000"}, {"VlHrExtra", "33,33"}, {"VlFaltas", "12,35"}},
         "0,5", "1,5", "1.043,82"},
        {"quantity without unit value", {{"SalBase", "500"}}, "3", "4", "500,00"},
        {"deductions above the salary", {{"SalBase", "100"}, {"adiantsalario", "150"}}, "0", "0", "-50,00"},
    };
    // The middle cases sum as 100 + (1 + … + 7) = 128 for the earnings and 100 − (1 + … + 9) = 55
    // for the deductions; a quantity with no unit value, as in the 500,00 case, adds nothing.
    for (const auto& c : cases) {
        // Labels any failure with the name of its case.
        SCOPED_TRACE(c.name);
        PayslipAmounts a;
        for (const auto& [column, value] : c.amounts) a.amounts.insert(QString::fromLatin1(column), M(value));
        a.faltas = Q(c.faltas);
        a.qtHrExtra = Q(c.horas);
        EXPECT_EQ(ComputeNetPay(a).format(), QString::fromLatin1(c.net));
    }
    // ok starts true, so each refusal below must clear it.
    bool ok = true;
    // Three decimals are refused rather than read as a group of thousands.
    PayQuantity::parse(QStringLiteral("1,234"), &ok);
    EXPECT_FALSE(ok);
    PayQuantity::parse(QStringLiteral("dois"), &ok);
    EXPECT_FALSE(ok);
}

// A quantity as its box shows and takes it: the decimal comma, thousands grouped by a dot. What is no
// number is refused (`ok` false), never read as nothing.
TEST(PayQuantityParse, TableOfCases) {
    const struct {
        const char* text;
        bool ok;
        // The value kept in hundredths: 1.000,00 is 100000 and 12,5 is 1250.
        qint64 hundredths;
    } cases[] = {
        {"1.000,00", true, 100000},  // as the box shows a stored thousand
        {"1000", true, 100000},
        {"1.000", true, 100000},
        {"12,5", true, 1250},
        {"0,25", true, 25},
        {"2", true, 200},
        {" 3 ", true, 300},
        {"", true, 0},
        {"1.234.567,89", true, 123456789},
        {"12.345,5", true, 1234550},
        {"dois", false, 0},
        {"1,234", false, 0},  // three decimals
        {"1.5", false, 0},    // the dot groups thousands
        {"1.00,0", false, 0},
        {"12,", false, 0},
        {"1,2,3", false, 0},
        {"2 h", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // ok starts opposite to the expected result, so the parse must write it on success and on
        // refusal alike.
        bool ok = !c.ok;
        const PayQuantity q = PayQuantity::parse(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.ok);
        // A refused text leaves zero, as every refused row of the table expects.
        EXPECT_EQ(q.hundredths, c.hundredths);
    }
    // A thousand absences as the box shows them count in the net.
    PayslipAmounts a;
    a.amounts.insert("SalBase", M("1.500,00"));
    a.amounts.insert("VlFaltas", M("0,20"));
    // The dot in 1.000,00 groups thousands, so all thousand absences count: 1.500,00 − 1.000 ×
    // 0,20 = 1.300,00.
    a.faltas = Q("1.000,00");
    EXPECT_EQ(ComputeNetPay(a).format(), "1.300,00");
}

// Adds to the payables fixture the tables staff pay touches, a way to make inserts fail, and
// helpers that write a payslip or a billed order item.
class StaffPayFixture : public PayablesFixture {
protected:
    void SetUp() override {
        PayablesFixture::SetUp();
        // Each test begins with these tables empty.
        startWithEmpty({"contaspagar", "cadfornec", "cadfunc", "cadcontagerencial", "cadgrupoconta", "vale",
                        "contasreceber", "pedido", "pedidoitens", "cadprod"});
    }
    void TearDown() override {
        // Drops the refusal trigger so one left by a test cannot refuse the next test's inserts.
        db().exec(QStringLiteral("drop trigger if exists trg_staff_refuse"));
        PayablesFixture::TearDown();
    }
    // The next insert into `table` fails as a server error would.
    void refuseInsertsInto(const char* table) {
        // The trigger has one fixed name, so a test drops it before refusing another table; it
        // signals SQLSTATE 45000 for each row inserted, which reaches the code as a database
        // error.
        db().exec(QStringLiteral("create trigger trg_staff_refuse before insert on %1 for each row "
                                 "signal sqlstate '45000' set message_text = 'recusado'")
                      .arg(QString::fromLatin1(table)));
    }
    // Inserts an open payslip for codfunc due today with the given amounts and returns its
    // coddebito; the test below reads codusuario 7 and CodFilial 2 back from that row.
    qint64 payslip(qint64 codfunc, const QList<QPair<const char*, const char*>>& amounts) {
        PayslipAmounts a;
        for (const auto& [column, value] : amounts) a.amounts.insert(QString::fromLatin1(column), M(value));
        PayslipHeader h;
        h.codfunc = codfunc;
        h.dtvencimento = today();
        return InsertPayslip(db(), h, a, 9, QStringLiteral("ANA"), QStringLiteral("7"), QStringLiteral("F-02"));
    }
    qint64 billedItem(qint64 codfunc, const char* commission, bool billed = true, int codprod = 1) {
        // Writes an order billed today, or with a null dtfatura when billed is false, so
        // commissions can tell billed items from unbilled ones.
        db().exec(QStringLiteral("insert into pedido (dtpedido, dtfatura, comanda) values (:d, :f, 12)"),
                  {{"d", today()}, {"f", billed ? QVariant(today()) : QVariant(QMetaType(QMetaType::QDate))}});
        const qint64 numped = db().lastInsertId();
        // One item of that order, vlliq 100, for the given employee, carrying the commission text.
        db().exec(QStringLiteral("insert into pedidoitens (numped, codfunc, codprod, qt, vlliq, vlcomissao) "
                                 "values (:n, :f, :p, 1, 100, :c)"),
                  {{"n", numped}, {"f", codfunc}, {"p", codprod}, {"c", QString::fromLatin1(commission)}});
        // Returns the order's numped, not the item's key.
        return numped;
    }
};

TEST_F(StaffPayFixture, PayslipStoresTheNetAndGuardsChanges) {
    const qint64 ana = addEmployee(QStringLiteral("ANA"));
    // No quantity is given, so VlFaltas counts nothing: the stored net is 1000 − 80 = 920.
    const qint64 id = payslip(ana, {{"SalBase", "1000"}, {"VlFaltas", "50"}, {"INSS", "80"}});
    // Sets the absences quantity straight on the server and leaves valor and vlpago at 920, as a
    // row changed outside the payroll would be.
    db().exec(QStringLiteral("update contaspagar set Faltas = 2 where coddebito = :id"), {{"id", id}});
    db::Row row = payable(id);
    // Stored decimals read back as text with a dot and two places.
    EXPECT_EQ(row.value("valor").toString(), "920.00");
    EXPECT_EQ(row.value("vlpago").toString(), "920.00");
    EXPECT_EQ(row.value("olerite").toString(), "S");
    EXPECT_EQ(row.value("codusuario").toInt(), 7);
    EXPECT_EQ(row.value("CodFilial").toInt(), 2);

    PayslipAmounts a = PayslipAmounts::fromRow(row);
    // With Faltas 2 the net of the row read back is 1000 − 2 × 50 − 80 = 820.
    EXPECT_EQ(ComputeNetPay(a).format(), "820,00");  // the stored quantity counts once read back
    // A change of the header alone keeps the stored net; a changed amount takes the net of the payslip
    // as stored, its quantity included.
    ASSERT_TRUE(UpdateOpenPayslip(db(), id, {{"tipo", "O"}, {"historico", "JUNHO"}}));
    EXPECT_EQ(payable(id).value("valor").toString(), "920.00");
    EXPECT_EQ(payable(id).value("historico").toString(), "JUNHO");
    // INSS keeps its value, yet an amount given makes the net come from the row as stored, Faltas
    // included, so it moves from 920 to 820.
    ASSERT_TRUE(UpdateOpenPayslip(db(), id, {{"INSS", "80.00"}}));
    EXPECT_EQ(payable(id).value("valor").toString(), "820.00");
    EXPECT_EQ(payable(id).value("vlpago").toString(), "820.00");
    // The net and the columns the payroll does not edit are never taken from the caller.
    ASSERT_TRUE(UpdateOpenPayslip(db(), id, {{"valor", "1.00"}, {"olerite", "N"}, {"dtpagamento", today()}}));
    EXPECT_EQ(payable(id).value("valor").toString(), "820.00");
    EXPECT_EQ(payable(id).value("olerite").toString(), "S");
    EXPECT_TRUE(payable(id).value("dtpagamento").isNull());

    // Another workstation pays it: the change and the deletion of this one are refused, nothing written.
    auto second = secondConnection();
    // The second workstation pays the payslip while this one still treats it as open.
    ASSERT_TRUE(payAsListed(*second, id, QStringLiteral("3")));
    EXPECT_FALSE(UpdateOpenPayslip(db(), id, {{"SalBase", "5000.00"}}));
    EXPECT_FALSE(DeleteOpenPayslip(db(), id));
    // SalBase still holds its stored value, so the refused change wrote nothing.
    EXPECT_EQ(payable(id).value("SalBase").toString(), "1000.00");

    // Two workstations delete the same open payslip: one wins.
    const qint64 other = payslip(ana, {{"SalBase", "10"}});
    // Exactly one of the two deletions reports success.
    EXPECT_NE(DeleteOpenPayslip(db(), other), DeleteOpenPayslip(*second, other));
    // The row left is the paid payslip; the second one is gone.
    EXPECT_EQ(count("contaspagar"), 1);
}

TEST_F(StaffPayFixture, PayslipPrintoutLines) {
    db::Row row{{"codfunc", 12}, {"nome", "JOAO DA SILVA"}, {"tipo", "D"}, {"dtvencimento", QDate(2025, 3, 10)},
                {"vlpago", "1234.50"}};
    int n = 1;
    // Each column in PayslipMoneyColumns order gets its position as value, the first 1.00 and the
    // nineteenth 19.00, so a printed amount tells which column it came from.
    for (const QString& c : PayslipMoneyColumns()) row.insert(c, QString::number(n++) + QStringLiteral(".00"));
    // The quantities that the absences and overtime lines multiply.
    row.insert("Faltas", "3");
    row.insert("QtHrExtra", "2");
    const print::TextPage page =
        PayslipPrintout({row}, {QStringLiteral("ESCOLA ALFA"), QStringLiteral("RUA UM, 10"), QStringLiteral("11.222.333/0001-81")},
                        QStringLiteral("BOAS FÉRIAS"));
    // Pages are separated by form feeds in the dump.
    const QStringList pages = page.dumpText().split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), 2);  // nineteen amount lines: sixteen on the first page, three on the second
    const QStringList first = pages[0].split(QLatin1Char('\n'));
    EXPECT_EQ(first[0], "  ESCOLA ALFA");
    // The month is printed by name without its cedilla.
    EXPECT_TRUE(first[2].endsWith(QStringLiteral("Marco/2025"))) << first[2].toStdString();
    EXPECT_EQ(first[4], "    12     JOAO DA SILVA");
    // Code at column 3, text at 9, earnings ending at column 65 and deductions at 81.
    const auto expectLine = [](const QString& line, const char* start, const char* amount, int end) {
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(start))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QString::fromLatin1(amount))) << line.toStdString();
        // Amounts are right-aligned, so the line's length fixes where the amount ends.
        EXPECT_EQ(line.size(), end) << line.toStdString();
    };
    expectLine(first[8], "  01    Adiantamento ", " 1,00", 65);
    expectLine(first[10], "  03    Hora Extra ", " 6,00", 65);  // 2 hours of 3,00
    expectLine(first[17], "  10    Faltas ", " 30,00", 81);     // 3 absences of 10,00
    const QStringList second = pages[1].split(QLatin1Char('\n'));
    expectLine(second[8], "  17    Carvelon ", " 17,00", 81);
    expectLine(second[9], "  18    Vale Combustivel ", " 18,00", 81);
    expectLine(second[10], "  18    Vale Sandalia ", " 19,00", 81);
    // Sums of the printed lines, the observation, the net, FGTS.
    EXPECT_TRUE(second[24].contains(QStringLiteral(" 48,00 "))) << second[24].toStdString();
    EXPECT_TRUE(second[24].endsWith(QStringLiteral(" 165,00"))) << second[24].toStdString();
    // The observation is printed without its accent.
    EXPECT_EQ(second[25].trimmed().toStdString(), "BOAS FERIAS");
    // The net comes from vlpago: 1234.50 prints as 1.234,50.
    EXPECT_TRUE(second[26].endsWith(QStringLiteral("1.234,50")));
    EXPECT_EQ(second[28].toStdString(), "           1,00      1,00            1,00         20,00");
}

TEST_F(StaffPayFixture, VoucherIssueAndSettlementWriteTogether) {
    const qint64 ana = addEmployee(QStringLiteral("ANA"));
    const qint64 v = IssueVoucher(db(), {ana, QStringLiteral("ADIANTAMENTO"), today().addDays(30), M("150,50"),
                                         QStringLiteral("7"), QStringLiteral("ANA")});
    // Issuing writes a payable already paid in full, vlpago equal to valor and quitado S, on
    // account 2, with a history naming the employee.
    const db::Row paid = db().first("select * from contaspagar").value();
    EXPECT_EQ(paid.value("valor").toString(), "150.50");
    EXPECT_EQ(paid.value("vlpago").toString(), "150.50");
    EXPECT_EQ(paid.value("quitado").toString(), "S");
    EXPECT_EQ(paid.value("codconta").toInt(), 2);
    EXPECT_EQ(paid.value("moeda").toString(), "1");
    EXPECT_EQ(paid.value("historico").toString(), "LANÇAMENTO REF. VALE DO FUNCIONARIO ANA");
    // The voucher itself stays open until it is settled.
    EXPECT_EQ(count("vale", "codvale = :v and dtpagamento is null and quitado = 'N'", {{"v", v}}), 1);
    // ANA's open vouchers sum to the one just issued.
    EXPECT_EQ(VoucherSum(OpenVouchers(db(), ana)).format(), "150,50");

    // Two workstations settle it: one receivable, one settlement.
    auto second = secondConnection();
    // Both settle with the same amount; only the first changes the voucher, the second finds it
    // settled.
    const SettleResult here = SettleVoucher(db(), v, M("150,50"), QStringLiteral("7"), QStringLiteral("ANA"));
    const SettleResult there = SettleVoucher(*second, v, M("150,50"), QStringLiteral("3"), QStringLiteral("BIA"));
    EXPECT_EQ(here, SettleResult::Settled);
    EXPECT_EQ(there, SettleResult::AlreadySettled);
    const db::Row rec = db().first("select * from contasreceber").value();
    EXPECT_EQ(count("contasreceber"), 1);
    EXPECT_EQ(rec.value("vlliq").toString(), "150.50");
    EXPECT_EQ(rec.value("acertado").toString(), "S");
    // The settler's name stored is the first workstation's, so the second wrote nothing.
    EXPECT_EQ(db().scalar("select nomeusurbaixa from vale").toString(), "ANA");
    EXPECT_TRUE(OpenVouchers(db(), ana).isEmpty());

    // A failing second statement leaves nothing written.
    refuseInsertsInto("vale");
    // With inserts into vale refused, issuing throws, and the payable count staying at 1 shows
    // that no payable was kept either.
    EXPECT_THROW(IssueVoucher(db(), {ana, QStringLiteral("X"), today(), M("10"), QStringLiteral("7"), QStringLiteral("ANA")}),
                 db::DbError);
    db().exec(QStringLiteral("drop trigger trg_staff_refuse"));
    EXPECT_EQ(count("contaspagar"), 1);
    const qint64 w = IssueVoucher(db(), {ana, QStringLiteral("Y"), today(), M("10"), QStringLiteral("7"), QStringLiteral("ANA")});
    // Now the receivable insert fails during settlement, and the voucher below stays open.
    refuseInsertsInto("contasreceber");
    EXPECT_THROW(SettleVoucher(db(), w, M("10"), QStringLiteral("7"), QStringLiteral("ANA")), db::DbError);
    EXPECT_EQ(count("vale", "codvale = :w and dtpagamento is null", {{"w", w}}), 1);

    const struct {
        const char* text;
        bool accepted;
    } values[] = {{"10,00", true}, {"0", false}, {"-5", false}, {"", false}, {"dez", false}};
    // Only a positive amount that parses is accepted: zero, a negative, an empty box and words are
    // refused.
    for (const auto& c : values) EXPECT_EQ(VoucherValue(QString::fromLatin1(c.text)).has_value(), c.accepted) << c.text;
}

TEST_F(StaffPayFixture, CommissionIsPaidOnceAndExactly) {
    const qint64 ana = addEmployee(QStringLiteral("ANA"));
    const qint64 bia = addEmployee(QStringLiteral("BIA"));
    db().exec("insert into cadprod (codprod, descricao) values (1, 'CADERNO')");
    billedItem(ana, "10.00");
    billedItem(ana, "2.34");
    billedItem(ana, "99.00", false);  // order not billed yet
    billedItem(bia, "5.00");
    // Only billed, unpaid items are due, one entry per employee: ANA 10,00 + 2,34 = 12,34 and BIA
    // 5,00, 17,34 in all; the unbilled 99,00 is left out.
    QList<CommissionDue> due = CommissionsDue(db());
    ASSERT_EQ(due.size(), 2);
    EXPECT_EQ(due[0].total.format(), "12,34");
    EXPECT_EQ(CommissionsDueTotal(due).format(), "17,34");
    // ANA's per-order list holds her two billed items.
    const auto byOrder = CommissionByOrderQuery(ana);
    EXPECT_EQ(db().rows(byOrder.first, byOrder.second).size(), 2);
    const auto byProduct = CommissionByProductQuery(0);
    EXPECT_EQ(db().rows(byProduct.first, byProduct.second).size(), 2);

    auto second = secondConnection();
    const CommissionPayment first = PayCommission(db(), ana, M("12,34"), QStringLiteral("7"), QStringLiteral("ANA"));
    // The second workstation pays the same commission after the first: it finds nothing left and
    // creates no title.
    const CommissionPayment again = PayCommission(*second, ana, M("12,34"), QStringLiteral("3"), QStringLiteral("BIA"));
    EXPECT_EQ(first.paid.format(), "12,34");
    EXPECT_EQ(first.items, 2);
    EXPECT_EQ(first.result, CommissionResult::Paid);
    EXPECT_EQ(again.result, CommissionResult::Gone);
    EXPECT_EQ(again.coddebito, 0);
    // The commission title is paid in full, on account 3.
    const db::Row title = payable(first.coddebito);
    EXPECT_EQ(title.value("valor").toString(), "12.34");
    EXPECT_EQ(title.value("vlpago").toString(), "12.34");
    EXPECT_EQ(title.value("quitado").toString(), "S");
    EXPECT_EQ(title.value("moeda").toString(), "1");
    EXPECT_EQ(title.value("codconta").toInt(), 3);
    EXPECT_EQ(title.value("historico").toString(), "Lançamento ref. comissão de ANA");
    EXPECT_EQ(count("contaspagar"), 1);
    // BIA alone remains due.
    due = CommissionsDue(db());
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].nome, "BIA");
    EXPECT_EQ(CommissionsDueTotal(due).format(), "5,00");

    // A failed payment writes nothing; the next one pays once.
    refuseInsertsInto("contaspagar");
    EXPECT_THROW(PayCommission(db(), bia, M("5,00"), QStringLiteral("7"), QStringLiteral("ANA")), db::DbError);
    db().exec(QStringLiteral("drop trigger trg_staff_refuse"));
    // Her item keeps a null dtpagcomissao, so the failed payment marked nothing.
    EXPECT_EQ(count("pedidoitens", "dtpagcomissao is null and codfunc = :b", {{"b", bia}}), 1);
    EXPECT_EQ(PayCommission(db(), bia, M("5,00"), QStringLiteral("7"), QStringLiteral("ANA")).paid.format(), "5,00");
    // The retry adds exactly one title.
    EXPECT_EQ(count("contaspagar"), 2);
}

TEST_F(StaffPayFixture, PaidTitlesReports) {
    const qint64 luz = addSupplier(QStringLiteral("LUZ S.A."));
    const qint64 ana = addEmployee(QStringLiteral("ANA"));
    const qint64 energia = addAccount(QStringLiteral("ENERGIA"));
    const qint64 folha = addAccount(QStringLiteral("FOLHA"));
    const QDate d = today();
    // Two equal supplier titles, an employee title, a waiver of neither, one without account, one open.
    const qint64 a = addPayable(luz, 0, energia, "100.00", d, "CONTA DE LUZ");
    const qint64 b = addPayable(luz, 0, energia, "100.00", d, "CONTA DE LUZ");
    const qint64 c = addPayable(0, ana, folha, "900.00", d, "SALARIO");
    const qint64 e = addPayable(0, 0, folha, "40.00", d, "DESCONTO");
    const qint64 f = addPayable(luz, 0, 999, "7.00", d, "SEM CONTA");
    addPayable(luz, 0, energia, "55.00", d.addDays(3), "ABERTO");
    // Every title but the open one is paid today with vlpago 0, which the repair must set again.
    for (qint64 id : {a, b, c, e, f})
        db().exec("update contaspagar set dtpagamento = :d, vlpago = 0 where coddebito = :id", {{"d", d}, {"id", id}});
    // a gets interest 5 and a discount 10; b has its interest emptied.
    db().exec("update contaspagar set vljuros = 5, vldesconto = 10 where coddebito = :a", {{"a", a}});
    db().exec("update contaspagar set vljuros = null where coddebito = :b", {{"b", b}});

    // Five titles are repaired: a to 100 + 5 − 10 = 95, the others to their valor.
    EXPECT_EQ(RepairPaidAmounts(db()), 5);
    EXPECT_EQ(payable(a).value("vlpago").toString(), "95.00");
    EXPECT_EQ(payable(b).value("vlpago").toString(), "100.00");  // an empty interest counts as 0

    const auto rows = [&](const std::pair<QString, db::Params>& q) { return db().rows(q.first, q.second); };
    const QDate from = d.addDays(-1), to = d.addDays(10);
    // Two accounts have payments, ENERGIA and FOLHA; the title on 999, which names no account, is
    // not listed.
    EXPECT_EQ(rows(PaidByAccountQuery(from, to)).size(), 2);
    // a, b, c and the waiver; the title without an account is left out.
    EXPECT_EQ(rows(PaidTitlesQuery(from, to)).size(), 4);
    const auto creditors = rows(PaidByCreditorQuery(from, to));
    // Only titles with a supplier or an employee: a, b and ANA's, ANA last.
    ASSERT_EQ(creditors.size(), 3);
    EXPECT_EQ(creditors[2].value("nome").toString(), "ANA");
    // 95 + 100 + 900 + 40 = 1.135,00; by creditor the waiver's 40 drops out, giving 1.095,00.
    EXPECT_EQ(PaidTotal(db(), from, to).format(), "1.135,00");
    EXPECT_EQ(PaidByCreditorTotal(db(), from, to).format(), "1.095,00");
    const PaidTotals both = PaidPeriodTotals(db(), from, to);
    EXPECT_EQ(both.all.format(), "1.135,00");
    EXPECT_EQ(both.byCreditor.format(), "1.095,00");
    // The window sums them from the per-account rows it reads anyway.
    const PaidTotals summed = PaidTotalsOfAccounts(rows(PaidByAccountQuery(from, to)));
    EXPECT_EQ(summed.all.format(), "1.135,00");
    EXPECT_EQ(summed.byCreditor.format(), "1.095,00");

    // Only the title due in three days is open in the period.
    EXPECT_EQ(rows(OpenSupplierTitlesQuery(from, to)).size(), 1);
    EXPECT_EQ(OpenSupplierTitlesTotal(db(), from, to).format(), "55,00");

    const AnalysisTotals all = PaidSupplierAnalysisTotals(db(), from, to, 0);
    EXPECT_EQ(all.count, 2);  // supplier titles with an account
    // a and b: 95 + 100 = 195,00.
    EXPECT_EQ(all.total.format(), "195,00");
    // No supplier title is on FOLHA.
    EXPECT_EQ(PaidSupplierAnalysisTotals(db(), from, to, int(folha)).count, 0);
    const QList<QPointF> series = PaidSupplierSeries(db(), from, to, int(energia));
    ASSERT_EQ(series.size(), 2);
    // The first point is a's repaired 95.
    EXPECT_DOUBLE_EQ(series[0].y(), 95.0);
}

// Rows the server reads for `work` (its handler reads).
qint64 RowsRead(db::Database& db, const std::function<void()>& work) {
    // Reads the session's handler counters before and after work; the difference measures the rows
    // the server touched for it.
    auto reads = [&] {
        qint64 n = 0;
        // Sums every Handler_read counter, whatever kind of read each one counts.
        for (const db::Row& r : db.rows(QStringLiteral("show session status like 'Handler_read%'")))
            n += r.value("Value").toLongLong();
        return n;
    };
    const qint64 before = reads();
    work();
    return reads() - before;
}

// The payables reports search a period of a school that also has open titles and titles paid in
// other years, all of one account. With nothing to repair, the repair before the search reads none
// of them; each list reads the period's titles, not every title the account ever had.
TEST_F(StaffPayFixture, PaidTitlesSearchReadsThePeriodOnly) {
    const qint64 luz = addSupplier(QStringLiteral("LUZ S.A."));
    const qint64 conta = addAccount(QStringLiteral("ENERGIA"));
    const QDate d = today();
    // seq mod 7 splits the rows: 0 is paid today (300), 1 to 3 open with no payment (900), 4 to 6
    // paid a year before (900).
    constexpr int kTitles = 2100;  // 300 paid in the period, 900 open, 900 paid a year before
    // seq_1_to_N is the MariaDB sequence table, giving seq from 1 to kTitles.
    db().exec(QStringLiteral("insert into contaspagar (codfornec, codconta, valor, vlpago, dtvencimento, dtpagamento) "
                             "select :f, :c, 10, if(seq mod 7 between 1 and 3, null, 10), :due, "
                             "case when seq mod 7 = 0 then :paid when seq mod 7 > 3 then :before end "
                             "from seq_1_to_%1")
                  .arg(kTitles),
              {{"f", luz}, {"c", conta}, {"due", d}, {"paid", d}, {"before", d.addYears(-1)}});
    // Refreshes the table's statistics so the server plans its reads on these rows.
    db().exec(QStringLiteral("analyze table contaspagar"));

    // Every paid title already holds vlpago 10, so nothing is repaired and the repair reads under
    // ten rows.
    EXPECT_LT(RowsRead(db(), [&] { EXPECT_EQ(RepairPaidAmounts(db()), 0); }), 10);
    // The period runs from the day before to the day after today, so only the 300 titles paid
    // today fall in it.
    const QDate from = d.addDays(-1), to = d.addDays(1);
    const struct {
        const char* name;
        std::pair<QString, db::Params> query;
        int lines;
    } lists[] = {
        {"per account", PaidByAccountQuery(from, to), 1},
        {"titles", PaidTitlesQuery(from, to), 300},
        {"by creditor", PaidByCreditorQuery(from, to), 300},
    };
    // Each list must return its lines while reading fewer rows than the table holds, so none of
    // them scans every title of the account.
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        int lines = 0;
        const qint64 read = RowsRead(db(), [&] { lines = db().rows(list.query.first, list.query.second).size(); });
        EXPECT_EQ(lines, list.lines);
        EXPECT_LT(read, kTitles);
    }
}

}  // namespace tessaly::test
