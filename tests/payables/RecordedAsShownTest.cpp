// Every way the payables and the staff's pay record money, against what another workstation can do
// between the moment a list showed the amount and the payment: the amount recorded is the one shown,
// or nothing is written and the treasurer is told why, in Portuguese.
#include "PayablesFixture.h"

#include "cashdesk/CashHub.h"
#include "payables/PayableTitle.h"
#include "payables/PayablesQuery.h"
#include "payables/staff/Commissions.h"
#include "payables/staff/Payroll.h"
#include "payables/staff/StaffVouchers.h"
#include "payables/staff/TfrmFormularioComissao.h"
#include "support/ModalKeys.h"
#include "support/Workstation.h"
#include "ui/RecordBinder.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <functional>

namespace tessaly::test {
namespace {

using namespace tessaly::payables;

enum class Situation { Unchanged, ValueChanged, PaidElsewhere, DeletedElsewhere, DayChanged };
constexpr Situation kSituations[] = {Situation::Unchanged, Situation::ValueChanged, Situation::PaidElsewhere,
                                     Situation::DeletedElsewhere, Situation::DayChanged};

const char* nameOf(Situation s) {
    switch (s) {
        case Situation::Unchanged:
            return "nothing changed";
        case Situation::ValueChanged:
            return "value changed elsewhere";
        case Situation::PaidElsewhere:
            return "paid elsewhere";
        case Situation::DeletedElsewhere:
            return "deleted elsewhere";
        case Situation::DayChanged:
            return "the day changed";
    }
    return "";
}

// What the case must end in: recorded as shown (no text), or refused with the text the window shows.
struct Expected {
    std::function<QString()> refusal;  // empty: the payment is recorded, at the amount shown
    const char* note = "";             // a situation the program cannot produce says so here
};
const Expected kRecorded{};

// One way of recording money. Each step runs on a fresh set of rows; `change`, `payElsewhere` and
// `remove` run at another workstation.
struct Path {
    const char* name;
    std::function<Money()> show;  // writes the rows and reads the amount as the window's list shows it
    std::function<void(db::Database&)> change, payElsewhere, remove;
    std::function<QString(const Money& shown)> pay;  // here, as user 7: the refusal shown, empty when recorded
    std::function<QStringList()> recordedHere;       // what user 7 recorded, "amount@date"
    std::function<QStringList(const Money& shown, const QDate& on)> asShown;  // what it must be when recorded
    Expected expected[5];
};

QString at(const Money& amount, const QDate& on) { return amount.toSql() + '@' + on.toString(Qt::ISODate); }

class RecordedAsShown : public PayablesFixture {
protected:
    void SetUp() override {
        PayablesFixture::SetUp();
        startWithEmpty({"contaspagar", "cadfornec", "cadfunc", "cadcontagerencial", "cadgrupoconta", "vale",
                        "contasreceber", "pedido", "pedidoitens", "cadprod", "extratoitens"});
    }
    // Every money table as it stands, to prove a refusal wrote nothing.
    QString snapshot() {
        QStringList sums;
        for (const db::Row& r : db().rows("checksum table contaspagar, contasreceber, vale, pedido, pedidoitens"))
            sums << r.value("Checksum").toString();
        return sums.join(',');
    }
    void atAnotherWorkstation(const std::function<void(db::Database&)>& work) {
        const QString error = AtAnotherWorkstation(shared().name(), work);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The value of a title as the payment browser lists it on `tab`.
    Money listed(PayablesTab tab, qint64 coddebito) {
        PayablesFilter f;
        f.tab = tab;
        f.from = QDate(today().year(), 1, 1);
        f.to = QDate(today().year(), 12, 31);
        f.today = today();
        const auto [sql, params] = BuildPayablesQuery(f);
        for (const db::Row& r : db().rows(sql, params))
            if (r.value("coddebito").toLongLong() == coddebito) return Money::fromVariant(r.value("valor"));
        ADD_FAILURE() << "title " << coddebito << " is not listed";
        return {};
    }
    // Payments of payables recorded by user 7: in full or the part paid; and the balances left open.
    QStringList payablesPaidHere() {
        QStringList out;
        for (const db::Row& r : db().rows("select vlpago, dtpagamento from contaspagar where codusurbaixa = 7 order by coddebito"))
            out << at(Money::fromVariant(r.value("vlpago")), r.value("dtpagamento").toDate());
        for (const db::Row& r : db().rows("select valor from contaspagar where codusur = 7 and dtpagamento is null"))
            out << QStringLiteral("saldo ") + Money::fromVariant(r.value("valor")).toSql();
        return out;
    }
    PayslipAmounts amounts(const char* salBase) {
        PayslipAmounts a;
        a.amounts.insert("SalBase", Money::parse(QString::fromLatin1(salBase)));
        a.amounts.insert("INSS", Money::parse("80,00"));
        return a;
    }

    qint64 id_ = 0, codfunc_ = 0, codrec_ = 0, laterOrder_ = 0;
};

// The texts the windows show for each refusal.
const Expected kFullChanged{[] { return FullChangedText(); }};
const Expected kPartialChanged{[] { return PartialChangedText(); }};
const Expected kPaidOrDeleted{[] { return PaidMeanwhileText(); }};

// Payables of suppliers and payslips (paid like any employee payable) in full and in part, staff
// vouchers settled, commissions paid; each against each situation.
TEST_F(RecordedAsShown, EveryPaymentRecordsTheAmountItShowedOrNothing) {
    const auto supplierTitle = [this] {
        id_ = addPayable(addSupplier("PAPELARIA GAMA"), 0, addAccount("MATERIAL"), "500.00", today().addDays(5));
        return listed(PayablesTab::Suppliers, id_);
    };
    const auto payslip = [this] {
        codfunc_ = addEmployee("JOAO PEREIRA");
        PayslipHeader h;
        h.codfunc = codfunc_;
        h.dtvencimento = today().addDays(5);
        id_ = InsertPayslip(db(), h, amounts("1000,00"), int(addAccount("FOLHA")), "ANA", "7", "F-02");
        return listed(PayablesTab::Employees, id_);  // 1.000,00 less 80,00 of INSS
    };
    // "Edição de Contas a Pagar" writes the changed columns of the row.
    const auto editValue = [this](db::Database& other) {
        ui::UpdateRow(other, "contaspagar", "coddebito", id_, {{"valor", "800.00"}});
    };
    // The payroll saves the payslip with another base salary.
    const auto editPayslip = [this](db::Database& other) {
        ASSERT_TRUE(UpdateOpenPayslip(other, id_, {{"SalBase", "1200.00"}}));
    };
    const auto payInFullThere = [this](db::Database& other) { ASSERT_TRUE(payAsListed(other, id_, "3")); };
    const auto deleteTitle = [this](db::Database& other) { ASSERT_TRUE(DeleteOpen(other, id_)); };
    const auto deletePayslip = [this](db::Database& other) { ASSERT_TRUE(DeleteOpenPayslip(other, id_)); };
    const auto payInFull = [this](const Money& shown) {
        switch (PayInFull(db(), id_, shown, "7")) {
            case FullResult::Done:
                return QString();
            case FullResult::Changed:
                return FullChangedText();
            case FullResult::AlreadyPaid:
                return PaidMeanwhileText();
        }
        return QStringLiteral("?");
    };
    const Money part = Money::parse("150,00");
    const auto payInPart = [this, part](const Money& shown) {
        switch (PayInPart(db(), PartialPayment{id_, shown, part, 1, 1, "7", "ANA"})) {
            case PartialResult::Done:
                return QString();
            case PartialResult::Changed:
                return PartialChangedText();
            case PartialResult::AlreadyPaid:
                return PaidMeanwhileText();
            case PartialResult::NoBalance:
                return QStringLiteral("sem saldo");
        }
        return QStringLiteral("?");
    };
    const auto paidInFullAsShown = [](const Money& shown, const QDate& on) { return QStringList{at(shown, on)}; };
    const auto paidInPartAsShown = [part](const Money& shown, const QDate& on) {
        return QStringList{at(part, on), QStringLiteral("saldo ") + (shown - part).toSql()};
    };

    // Vouchers: issued by another user, settled here; the repayment is a receivable received by user 7.
    const auto voucher = [this] {
        codfunc_ = addEmployee("MARIA SOUZA");
        id_ = IssueVoucher(db(), {codfunc_, "ADIANTAMENTO", today().addDays(10), Money::parse("150,50"), "5", "BIA"});
        const auto [sql, params] = SettlementListQuery(QString());
        return Money::fromVariant(db().first(sql, params)->value("valor"));
    };
    const auto settleVoucher = [this](const Money& shown) {
        switch (SettleVoucher(db(), id_, shown, "7", "ANA")) {
            case SettleResult::Settled:
                return QString();
            case SettleResult::AlreadySettled:
                return VoucherAlreadySettledText();
            case SettleResult::Gone:
                return VoucherGoneText();
            case SettleResult::Changed:
                return VoucherChangedText();
        }
        return QStringLiteral("?");
    };
    const auto voucherRepaidHere = [this] {
        QStringList out;
        for (const db::Row& r : db().rows("select vlliq, dtquitacao from contasreceber where codusurbaixa = 7"))
            out << at(Money::fromVariant(r.value("vlliq")), r.value("dtquitacao").toDate());
        return out;
    };

    // Commissions: two items of one billed order; a second order of the same salesperson is typed but
    // not billed yet. The cash hub bills and reverses orders.
    const auto commission = [this] {
        codfunc_ = addEmployee("ANA VENDEDORA");
        db().exec("insert into cadprod (codprod, descricao) values (1, 'CADERNO')");
        const auto order = [&](std::initializer_list<const char*> commissions) {
            db().exec("insert into pedido (dtpedido, comanda, codcli, vlliquido) values (:d, 12, 1, 100)", {{"d", today()}});
            const qint64 numped = db().lastInsertId();
            for (const char* c : commissions)
                db().exec("insert into pedidoitens (numped, codfunc, codprod, qt, vlliq, vlcomissao) values (:n, :f, 1, 1, 50, :c)",
                          {{"n", numped}, {"f", codfunc_}, {"c", QString::fromLatin1(c)}});
            return numped;
        };
        const cashdesk::HubOutcome billed = cashdesk::BillOrder(db(), order({"10.00", "2.34"}), {5, "BIA"});
        EXPECT_TRUE(billed.done) << billed.refusal.toStdString();
        codrec_ = billed.codrec;
        laterOrder_ = order({"5.00"});
        const QList<CommissionDue> due = CommissionsDue(db());
        EXPECT_EQ(due.size(), 1);
        return due.value(0).total;
    };
    const auto payCommission = [this](const Money& shown) {
        switch (PayCommission(db(), codfunc_, shown, "7", "ANA").result) {
            case CommissionResult::Paid:
                return QString();
            case CommissionResult::Gone:
                return CommissionGoneText();
            case CommissionResult::Changed:
                return CommissionChangedText();
        }
        return QStringLiteral("?");
    };
    const auto commissionPaidHere = [this] {
        QStringList out;
        for (const db::Row& r : db().rows("select valor, vlpago, dtpagamento from contaspagar where codusur = 7"))
            out << Money::fromVariant(r.value("valor")).toSql() + '/' +
                       at(Money::fromVariant(r.value("vlpago")), r.value("dtpagamento").toDate());
        // The items stamped with the payment's date make up exactly the sum paid.
        for (const db::Row& r : db().rows("select sum(vlcomissao) s, dtpagcomissao from pedidoitens where "
                                          "dtpagcomissao is not null group by dtpagcomissao"))
            if (!out.isEmpty()) out << QStringLiteral("itens ") + at(Money::fromVariant(r.value("s")), r.value("dtpagcomissao").toDate());
        return out;
    };

    const Path paths[] = {
        {"payable in full", supplierTitle, editValue, payInFullThere, deleteTitle, payInFull,
         [this] { return payablesPaidHere(); }, paidInFullAsShown,
         {kRecorded, kFullChanged, kPaidOrDeleted, kPaidOrDeleted, kRecorded}},
        {"payable in part", supplierTitle, editValue, payInFullThere, deleteTitle, payInPart,
         [this] { return payablesPaidHere(); }, paidInPartAsShown,
         {kRecorded, kPartialChanged, kPaidOrDeleted, kPaidOrDeleted, kRecorded}},
        {"payslip in full", payslip, editPayslip, payInFullThere, deletePayslip, payInFull,
         [this] { return payablesPaidHere(); }, paidInFullAsShown,
         {kRecorded, kFullChanged, kPaidOrDeleted, kPaidOrDeleted, kRecorded}},
        {"payslip in part", payslip, editPayslip, payInFullThere, deletePayslip, payInPart,
         [this] { return payablesPaidHere(); }, paidInPartAsShown,
         {kRecorded, kPartialChanged, kPaidOrDeleted, kPaidOrDeleted, kRecorded}},
        {"staff voucher settled", voucher,
         [this](db::Database& other) { other.exec("update vale set valor = 200 where codvale = :v", {{"v", id_}}); },
         [this](db::Database& other) { EXPECT_EQ(SettleVoucher(other, id_, Money::parse("150,50"), "3", "BIA"), SettleResult::Settled); },
         [this](db::Database& other) { other.exec("delete from vale where codvale = :v", {{"v", id_}}); },
         settleVoucher, voucherRepaidHere,
         [](const Money& shown, const QDate& on) { return QStringList{at(shown, on)}; },
         {kRecorded,
          {[] { return VoucherChangedText(); }, "cannot arise: no window edits a voucher (forced by SQL)"},
          {[] { return VoucherAlreadySettledText(); }},
          {[] { return VoucherGoneText(); }, "cannot arise: no window deletes a voucher (forced by SQL)"},
          kRecorded}},
        {"commission paid", commission,
         // Another order of the salesperson billed at the cash hub.
         [this](db::Database& other) { EXPECT_TRUE(cashdesk::BillOrder(other, laterOrder_, {3, "CX"}).done); },
         [this](db::Database& other) {
             EXPECT_EQ(PayCommission(other, codfunc_, Money::parse("12,34"), "3", "BIA").result, CommissionResult::Paid);
         },
         // The billing of the salesperson's only billed order reversed at the cash hub.
         [this](db::Database& other) { EXPECT_TRUE(cashdesk::ReverseBilling(other, codrec_).done); },
         payCommission, commissionPaidHere,
         [](const Money& shown, const QDate& on) {
             return QStringList{shown.toSql() + '/' + at(shown, on), QStringLiteral("itens ") + at(shown, on)};
         },
         {kRecorded, {[] { return CommissionChangedText(); }}, {[] { return CommissionGoneText(); }},
          {[] { return CommissionGoneText(); }, "its orders' billing reversed"}, kRecorded}},
    };

    for (const Path& path : paths) {
        for (const Situation situation : kSituations) {
            const Expected& expected = path.expected[int(situation)];
            SCOPED_TRACE(std::string(path.name) + ", " + nameOf(situation) + " " + expected.note);
            for (const char* table : {"contaspagar", "contasreceber", "vale", "pedido", "pedidoitens", "cadprod",
                                      "cadfunc", "cadfornec", "cadcontagerencial", "extratoitens"})
                db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            Clock::setFixed(QDateTime(today(), QTime(23, 50)));
            const Money shown = path.show();

            switch (situation) {
                case Situation::Unchanged:
                    break;
                case Situation::ValueChanged:
                    atAnotherWorkstation(path.change);
                    break;
                case Situation::PaidElsewhere:
                    atAnotherWorkstation(path.payElsewhere);
                    break;
                case Situation::DeletedElsewhere:
                    atAnotherWorkstation(path.remove);
                    break;
                case Situation::DayChanged:
                    Clock::setFixed(QDateTime(today().addDays(1), QTime(0, 5)));
                    break;
            }
            const QString before = snapshot();
            const std::string refusal = path.pay(shown).toStdString();
            const std::string recorded = path.recordedHere().join('|').toStdString();
            if (expected.refusal) {
                EXPECT_EQ(refusal, expected.refusal().toStdString());
                EXPECT_EQ(snapshot().toStdString(), before.toStdString()) << "a refusal writes nothing";
                EXPECT_EQ(recorded, "");
            } else {
                EXPECT_EQ(refusal, "");
                EXPECT_EQ(recorded, path.asShown(shown, Clock::today()).join('|').toStdString());
            }
        }
    }
}

// "Gerar" by keys on a salesperson whose commission changed at another workstation after the list
// showed it (another of her orders billed at the cash hub), while the salesperson above her was paid
// there: nothing is paid, the list is read again with her new total and she stays the chosen one, so
// the next "Gerar" pays her new total, not the neighbour now in her place.
TEST_F(RecordedAsShown, CommissionChangedElsewhereIsRefusedByKeys) {
    const auto order = [this](qint64 codfunc, const char* commission, bool billed) {
        db().exec("insert into pedido (dtpedido, dtfatura, comanda, codcli, vlliquido) values (:d, :f, 3, 1, 50)",
                  {{"d", today()}, {"f", billed ? QVariant(today()) : QVariant(QMetaType(QMetaType::QDate))}});
        const qint64 numped = db().lastInsertId();
        db().exec("insert into pedidoitens (numped, codfunc, codprod, qt, vlliq, vlcomissao) values (:n, :f, 1, 1, 50, :c)",
                  {{"n", numped}, {"f", codfunc}, {"c", QString::fromLatin1(commission)}});
        return numped;
    };
    db().exec("insert into cadprod (codprod, descricao) values (1, 'CADERNO')");
    const qint64 ana = addEmployee("ANA"), bia = addEmployee("BIA"), caio = addEmployee("CAIO");
    order(ana, "12.34", true);
    order(bia, "5.00", true);
    order(caio, "7.00", true);
    const qint64 later = order(bia, "3.00", false);

    // Tab on from the list to "Gerar", Enter on it.
    const auto pressGerar = [](TfrmFormularioComissao& w) {
        for (int presses = 0; w.focusWidget()->objectName() != "btnGerarComissao"; ++presses) {
            ASSERT_LT(presses, 12) << "Tab never reached \"Gerar\"";
            test::PressKey(&w, Qt::Key_Tab);
        }
        test::PressKey(&w, Qt::Key_Return);
    };
    test::ModalKeys modal;
    TfrmFormularioComissao w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (int presses = 0; w.focusWidget() != w.syntheticView(); ++presses) {
        ASSERT_LT(presses, 8) << "Tab never reached the list";
        test::PressKey(&w, Qt::Key_Tab);
    }
    test::PressKey(&w, Qt::Key_Home);
    test::PressKey(&w, Qt::Key_Down);
    ASSERT_EQ(w.due().value(w.syntheticView()->currentIndex().row()).codfunc, bia);
    const QString error = AtAnotherWorkstation(shared().name(), [&](db::Database& other) {
        EXPECT_EQ(PayCommission(other, ana, Money::parse("12,34"), "3", "BIA").result, CommissionResult::Paid);
        EXPECT_TRUE(cashdesk::BillOrder(other, later, {3, "CX"}).done);
    });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    modal.box("Tem certeza de que quer pagar a comissão hoje?");
    modal.box(CommissionChangedText());
    pressGerar(w);
    modal.expectDone();
    EXPECT_EQ(count("contaspagar", "codusur = 7"), 0);
    EXPECT_EQ(count("pedidoitens", "codfunc = :b and dtpagcomissao is not null", {{"b", bia}}), 0);
    ASSERT_EQ(w.due().size(), 2);
    EXPECT_EQ(w.due().value(w.syntheticView()->currentIndex().row()).codfunc, bia);
    EXPECT_EQ(w.due().value(w.syntheticView()->currentIndex().row()).total.format().toStdString(), "8,00");
    EXPECT_EQ(w.totalLabel()->text().toStdString(), "15,00");

    modal.box("Tem certeza de que quer pagar a comissão hoje?");
    modal.box("Comissão lançada com sucesso.");
    pressGerar(w);
    modal.expectDone();
    EXPECT_EQ(db().scalar("select vlpago from contaspagar where codusur = 7 and codfunc = :b", {{"b", bia}}).toString().toStdString(),
              "8.00");
    EXPECT_EQ(count("pedidoitens", "codfunc = :c and dtpagcomissao is null", {{"c", caio}}), 1);
}

}  // namespace
}  // namespace tessaly::test
