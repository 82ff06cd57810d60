/*
 * Tests booklet generation end to end against a database. A request built from an enrolment
 * without a booklet must write one order, one item and one receivable title per instalment, and
 * must set the enrolment's carnegerado flag to "S". Refusals, a statement that fails midway, and
 * workstations competing for the same enrolment must each leave either the whole booklet or
 * nothing at all. The enrolment fee path is checked too: it writes an order with a single title
 * numbered "0".
 */
#include "ReceivablesFixture.h"

#include "receivables/PaymentBooklet.h"
#include "receivables/ReceivableTitle.h"
#include "support/RoundTrips.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <atomic>
#include <thread>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class PaymentBookletTest : public ReceivablesFixture {
protected:
    // The enrolment is loaded through EnrolmentWithoutBooklet, so this helper works only while the
    // flag is still "N". Today is fixed at 10/01/2025 so the billing dates can be checked. The
    // default first due, 31/01/2025, exercises the month-end clamping.
    BookletRequest requestOf(const Enrolment& e, const QDate& first = QDate(2025, 1, 31)) {
        const auto loaded = EnrolmentWithoutBooklet(db(), e.codmatricula);
        EXPECT_TRUE(loaded.has_value());
        BookletRequest r = RequestFor(*loaded, first);
        r.userCode = "7";
        r.login = "MARIA";
        r.employeeCode = "3";
        r.today = QDate(2025, 1, 10);
        return r;
    }
    // Reads the enrolment's carnegerado flag as text, "S" or "N".
    QString flag(int codmatricula) {
        return db()
            .scalar("select carnegerado from cadmatricula where codmatricula = :m", {{"m", codmatricula}})
            .toString();
    }
};

// The order and item totals stay at twelve times 350, which is 4200.00, even though the first
// title carries only 100,00. The 210.00 commission and the 1440.00 cost follow from the course the
// fixture created.
TEST_F(PaymentBookletTest, WritesTheOrderTheItemAndOneTitlePerInstalment) {
    const Enrolment e = addSchoolEnrolment();
    BookletRequest r = requestOf(e);
    r.rows[0].value = Money::parse("100,00");  // the first instalment may differ from the fee
    // The reference keeps only its digits and is left-padded with zeros to fifteen, giving
    // 000000000456789 on title 3/12.
    r.rows[2].reference = "45.678-9";
    const BookletResult result = GenerateBooklet(db(), r);
    ASSERT_EQ(result.outcome, BookletResult::Outcome::Generated) << result.message.toStdString();
    EXPECT_EQ(flag(e.codmatricula), "S");

    const db::Row order = *db().first("select * from pedido where numped = :n", {{"n", result.numped}});
    EXPECT_EQ(order.value("vltotal").toString(), "4200.00");
    EXPECT_EQ(order.value("vlliquido").toString(), "4200.00");
    EXPECT_EQ(order.value("carnegerado").toString(), "S");
    EXPECT_EQ(order.value("codusur").toString(), "7");
    EXPECT_EQ(order.value("dtfatura").toDate(), QDate(2025, 1, 10));

    const db::Row item = *db().first("select * from pedidoitens where numped = :n", {{"n", result.numped}});
    EXPECT_EQ(item.value("codprod").toInt(), e.codcurso);
    EXPECT_EQ(item.value("codcurso").toInt(), e.codcurso);
    EXPECT_EQ(item.value("codfunc").toInt(), 3);  // the generating user's employee code
    EXPECT_EQ(item.value("vlbruto").toString(), "4200.00");
    EXPECT_EQ(item.value("vlliq").toString(), "4200.00");
    EXPECT_EQ(item.value("vlcomissao").toString(), "210.00");
    EXPECT_EQ(item.value("vlcusto").toString(), "1440.00");
    EXPECT_EQ(item.value("comanda").toLongLong(), result.numped);

    const QList<ReceivableTitle> titles = TitlesOfOrder(db(), result.numped);
    ASSERT_EQ(titles.size(), 12);
    // Only the first four dues are listed; 28/02 and 30/04 show that each due is clamped from the
    // first day, the 31st.
    const QList<QDate> dues{QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)};
    for (int k = 0; k < 12; ++k) {
        const ReceivableTitle& t = titles.at(k);
        SCOPED_TRACE(t.parcela.toStdString());
        EXPECT_EQ(t.parcela, QStringLiteral("%1/12").arg(k + 1));
        // The first title, whose value differs from the fee, is the only one expected with
        // acertado "N".
        EXPECT_EQ(t.acertado, k == 0 ? "N" : "S");
        EXPECT_EQ(t.vlliq, k == 0 ? Money::fromReais(100) : Money::fromReais(350));
        if (k < dues.size()) {
            EXPECT_EQ(t.dtvencimento, dues.at(k));
        }
        EXPECT_EQ(t.moeda, bookletCurrency());
        EXPECT_EQ(t.moedaorig, QString::number(bookletCurrency()));
        EXPECT_EQ(t.codconta, kAccount);
        EXPECT_EQ(t.colegio, "S");
        // The 330 discounted value and payer 55 come from the enrolment and the student that
        // addSchoolEnrolment creates.
        EXPECT_EQ(t.VlDescontado, Money::fromReais(330));
        EXPECT_EQ(t.NossoNumero, k == 2 ? "000000000456789" : "000000000000000");
        EXPECT_EQ(t.codpagador, 55);
        EXPECT_EQ(t.codmatricula, e.codmatricula);
        EXPECT_EQ(t.codcli, e.codcli);
        EXPECT_EQ(t.dtfaturamento, QDate(2025, 1, 10));
        EXPECT_EQ(t.txadministrativa, Money());
        EXPECT_EQ(t.lote, "0");
        EXPECT_EQ(t.codusur, 7);
        EXPECT_EQ(t.nomeusur, "MARIA");
        EXPECT_TRUE(t.isOpen() && t.isBilled() && t.inOpenCashSession());
    }
}

// A zero first value writes no title for row one, so the numbering starts at 2/3. The order total
// is still three times the fee, 1050.00. With the student's payer set to null, each title's
// codpagador reads 0.
TEST_F(PaymentBookletTest, AZeroFirstValueStartsTheTitlesAtTheSecond) {
    const Enrolment e = addSchoolEnrolment();
    db().exec("update cadcliente set codpagador = null");
    db().exec("update cadmatricula set numparcelasmensalidade = 3");
    BookletRequest r = requestOf(e);
    r.rows[0].value = Money();
    const BookletResult result = GenerateBooklet(db(), r);
    ASSERT_EQ(result.outcome, BookletResult::Outcome::Generated);
    QStringList parcelas;
    for (const ReceivableTitle& t : TitlesOfOrder(db(), result.numped)) {
        parcelas << t.parcela;
        EXPECT_EQ(t.codpagador, 0);
    }
    EXPECT_EQ(parcelas, QStringList({"2/3", "3/3"}));
    EXPECT_EQ(db().scalar("select vltotal from pedido").toString(), "1050.00");
}

// SessionWrites is compared before and after each call, so validation must refuse before any
// statement writes. Refusing after a write and relying on the rollback would fail this check.
TEST_F(PaymentBookletTest, RefusesWithoutWritingAnything) {
    const Enrolment e = addSchoolEnrolment();
    const struct {
        const char* what;
        std::function<void(BookletRequest&)> change;
        std::function<void()> setUp;
        const char* message;
    } cases[] = {
        {"reference of 16 digits", [](BookletRequest& r) { r.rows[4].reference = "1234567890123456"; }, [] {},
         "O Nosso Número da parcela 05 tem mais de 15 dígitos. Por favor, corrija-o."},
        {"no fee", [](BookletRequest& r) { r.fee = Money(); }, [] {},
         "Não posso gerar um boleto pelo fato de não haver valor de mensalidade informado."},
        {"no class account", [](BookletRequest& r) { r.codconta = 0; }, [] {},
         "Por favor, verifique no cadastro da turma deste aluno o campo do código da conta gerencial."},
        {"booklet currency of another kind", [](BookletRequest&) {},
         [this] {
             // Points the booklet currency at a currency of type 'D', which GenerateBooklet must
             // reject.
             db().exec("update cadparametos set moedacarne = (select min(codmoeda) from cadmoeda where tipo = 'D')");
         },
         "A moeda de carnê dos parâmetros do sistema não é uma moeda do tipo carnê (CN). Por favor, verifique os "
         "parâmetros do sistema."},
    };
    const int currency = bookletCurrency();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        BookletRequest r = requestOf(e);
        c.change(r);
        const qint64 writes = test::SessionWrites(db());
        const BookletResult result = GenerateBooklet(db(), r);
        EXPECT_EQ(result.outcome, BookletResult::Outcome::Refused);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(test::SessionWrites(db()), writes) << "the refusal came after a write, undone only by the rollback";
        EXPECT_EQ(flag(e.codmatricula), "N");
        EXPECT_EQ(count("pedido") + count("pedidoitens") + count("contasreceber"), 0);
        // The currency case changes a shared parameter, so it is restored after every case, before
        // the next request is built.
        db().exec("update cadparametos set moedacarne = :m", {{"m", currency}});
    }
    // A reference of fifteen digits is fine.
    BookletRequest r = requestOf(e);
    // Once its dots are dropped, this reference has exactly fifteen digits, the boundary against
    // the refused sixteen.
    r.rows[4].reference = "123.456.789.012.345";
    EXPECT_EQ(GenerateBooklet(db(), r).outcome, BookletResult::Outcome::Generated);
}

// The trigger fails the third title insert, after the order, the item and two titles were already
// written. The DbError must propagate, and the transaction must leave no rows and the flag at "N".
TEST_F(PaymentBookletTest, AFailedStatementLeavesNoRowAndTheFlagN) {
    const Enrolment e = addSchoolEnrolment();
    db().exec(
        "create trigger falha_parcela before insert on contasreceber for each row "
        "begin if new.parcela = '3/12' then signal sqlstate '45000' set message_text = 'falha de teste'; end if; end");
    EXPECT_THROW(GenerateBooklet(db(), requestOf(e)), db::DbError);
    // The trigger is dropped right after the call, before any assertion, so that it does not
    // outlive the case.
    db().exec("drop trigger falha_parcela");
    EXPECT_EQ(flag(e.codmatricula), "N");
    EXPECT_EQ(count("pedido"), 0);
    EXPECT_EQ(count("pedidoitens"), 0);
    EXPECT_EQ(count("contasreceber"), 0);
}

// In the first part, the request is built before another connection generates the booklet. The
// stale request must then get AlreadyGenerated rather than a second booklet. In the second part,
// two threads generate the same enrolment at once.
TEST_F(PaymentBookletTest, TwoWorkstationsLeaveExactlyOneBooklet) {
    const Enrolment e = addSchoolEnrolment();
    const BookletRequest r = requestOf(e);
    // A workstation that loaded the enrolment before the other generated it.
    {
        // The scope closes the other connection before this connection tries again.
        db::Database other("segunda_estacao");
        ASSERT_TRUE(other.open(test::TestServer(shared().name())));
        ASSERT_EQ(GenerateBooklet(other, r).outcome, BookletResult::Outcome::Generated);
    }
    const BookletResult second = GenerateBooklet(db(), r);
    EXPECT_EQ(second.outcome, BookletResult::Outcome::AlreadyGenerated);
    EXPECT_EQ(second.message, QStringLiteral("O carnê desta matrícula já foi gerado."));
    EXPECT_EQ(count("pedido"), 1);
    EXPECT_EQ(count("contasreceber"), 12);

    // Both at the same moment, each on its own connection.
    const Enrolment f = addSchoolEnrolment(QStringLiteral("BRUNO LIMA"));
    const BookletRequest rf = requestOf(f);
    // The ready counter is a spin barrier, so that neither thread calls GenerateBooklet until both
    // connections are open. A thread whose open failed still counts itself, so the other thread is
    // not left spinning, and then returns without generating.
    std::atomic<int> ready{0};
    std::atomic<int> generated{0};
    std::atomic<int> refused{0};
    const db::ConnectionSettings server = test::TestServer(shared().name());
    auto workstation = [&](int n) {
        db::Database station(QStringLiteral("estacao_%1").arg(n));
        const bool open = station.open(server);
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        if (!open) return;
        const BookletResult result = GenerateBooklet(station, rf);
        if (result.outcome == BookletResult::Outcome::Generated) ++generated;
        if (result.outcome == BookletResult::Outcome::AlreadyGenerated) ++refused;
    };
    std::thread a(workstation, 1);
    std::thread b(workstation, 2);
    a.join();
    b.join();
    EXPECT_EQ(generated.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    // Counts are filtered by student because the first enrolment's booklet is still in the tables.
    EXPECT_EQ(count("pedido", "codcli = :c", {{"c", f.codcli}}), 1);
    EXPECT_EQ(count("contasreceber", "codcli = :c", {{"c", f.codcli}}), 12);
}

// Another workstation holds what the booklet writes past the lock wait, then lets it go: the booklet runs again
// from the start and says what happened. The other's booklet of the same enrolment, recorded meanwhile, is
// told as such; a try of its own given up (its flag set, then the orders' table held) was undone whole, so the
// second run generates the booklet instead of finding its own flag.
TEST_F(PaymentBookletTest, ABookletMetByAnotherWorkstationRunsAgainAndSaysWhatHappened) {
    const struct {
        const char* name;
        const char* held;
        bool recorded;  // the other workstation records what it wrote
        BookletResult::Outcome outcome;
        const char* message;
        int orders;
    } cases[] = {
        {"another booklet of the enrolment", "update cadmatricula set carnegerado = 'S' where codmatricula = :m", true,
         BookletResult::Outcome::AlreadyGenerated, "O carnê desta matrícula já foi gerado.", 0},
        {"the orders' table", "lock tables pedido write", false, BookletResult::Outcome::Generated, "", 1},
    };
    // This connection's id is passed to the holder so it can tell when this connection is waiting.
    // The 30000 ms values limit both the holding and the later wait.
    const qint64 me = db().scalar("select connection_id()").toLongLong();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Enrolment e = addSchoolEnrolment(QStringLiteral("ALUNO %1").arg(++n));
        const BookletRequest r = requestOf(e);
        const auto other = test::HoldUntilWaitedTwice(shared().name(), QString::fromLatin1(c.held),
                                                      {{"m", e.codmatricula}}, me, 30000, c.recorded);
        BookletResult result;
        QString refused;
        // A DbError is turned into its user text rather than ending the test, so an escaped lock
        // error shows up as a failed expectation on refused.
        try {
            result = GenerateBooklet(db(), r);
        } catch (const db::DbError& error) {
            refused = db::UserText(error);
        }
        // The holder must be finished before counting, so that its writes are committed or undone.
        ASSERT_TRUE(other->finished(30000));
        EXPECT_EQ(refused, "");
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        // The flag is "S" in both cases: the other workstation sets it in the first, and the
        // booklet itself sets it in the second.
        EXPECT_EQ(flag(e.codmatricula), "S");
        EXPECT_EQ(count("pedido", "codcli = :c", {{"c", e.codcli}}), c.orders);
        EXPECT_EQ(count("contasreceber", "codcli = :c", {{"c", e.codcli}}), 12 * c.orders);
    }
}

// The fee text "2.345,67" becomes 234567 cents, stored as 2345.67. Its single title is numbered
// "0", and no currency is set on it.
TEST_F(PaymentBookletTest, EnrolmentFeeIsAnOrderAndATitleZero) {
    const Enrolment e = addSchoolEnrolment();
    EnrolmentFee fee;
    fee.codcli = e.codcli;
    fee.codmatricula = e.codmatricula;
    fee.fee = Money::parse("2.345,67");
    fee.billedOn = QDate(2025, 1, 10);
    fee.due = QDate(2025, 1, 20);
    fee.codconta = 9;
    fee.colegio = "N";
    fee.codusur = 7;
    fee.login = "MARIA";
    const qint64 numped = InsertEnrolmentFee(db(), fee);
    EXPECT_EQ(db().scalar("select vlliquido from pedido where numped = :n", {{"n", numped}}).toString(), "2345.67");
    const QList<ReceivableTitle> titles = TitlesOfOrder(db(), numped);
    ASSERT_EQ(titles.size(), 1);
    const ReceivableTitle& t = titles.first();
    EXPECT_EQ(t.parcela, "0");
    EXPECT_EQ(t.acertado, "N");
    EXPECT_EQ(t.vltotal, Money::fromCents(234567));
    EXPECT_EQ(t.vlliq, Money::fromCents(234567));
    EXPECT_FALSE(t.moeda.has_value());
    EXPECT_EQ(t.codconta, 9);
    EXPECT_EQ(t.dtvencimento, QDate(2025, 1, 20));
    EXPECT_EQ(db().scalar("select vlliq from contasreceber").toString(), "2345.67");
}
