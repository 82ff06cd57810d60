// An older school whose money tables are Aria and whose server refuses to make them InnoDB (a row too
// large for InnoDB, 1118): the start leaves them without transactions and says so, and every road that
// writes money (the desk and its unified payoff, cash movements and the closing, booklets and fees, sales,
// title maintenance and waivers, payables, payroll and vouchers) refuses before its first write, in one
// sentence naming the table: nothing of any money table changes.
#include "cashdesk/CashMovements.h"
#include "cashdesk/CashSession.h"
#include "cashdesk/ReceivingDesk.h"
#include "cashdesk/UnifiedPayoff.h"
#include "core/Clock.h"
#include "db/Schema.h"
#include "db/TablesWithoutTransactions.h"
#include "payables/PayableTitle.h"
#include "payables/staff/Payroll.h"
#include "payables/staff/StaffVouchers.h"
#include "receivables/ReceivableTitle.h"
#include "receivables/TitleMaintenance.h"
#include "receivables/TuitionCorrections.h"
#include "receivables/sales/SaleOrders.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tessaly;

namespace {

// Lowercased names of the schema tables flagged holdsMoney, with duplicates removed and sorted, so
// the list can be compared with reported lists once they are joined.
QStringList moneyTables() {
    QStringList tables;
    for (const db::TableDef& t : db::ProgramSchema())
        if (t.holdsMoney) tables << t.name.toLower();
    tables.removeDuplicates();
    tables.sort();
    return tables;
}

// Suite-level fixture: the database is built and the schema upkeep is run once. The single test
// then reads report_ and the state upkeep left behind.
class MoneyWithoutTransactions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The clock is fixed at 2025-06-16 10:00, the date the roads below pass as today.
        Clock::setFixed(QDateTime(QDate(2025, 6, 16), QTime(10, 0)));
        database_ = std::make_unique<test::TestDatabase>();
        db::Database& db = database_->db();
        // Rows the roads refer to by id: customer 1, employee 1 and supplier 1; three instalments
        // of 100 of order 1 in currency 2; an open payable of 400; and an open voucher of 50.
        db.exec("insert into cadcliente (codcli, cliente) values (1, 'ANA')");
        db.exec("insert into cadfunc (codfunc, nome) values (1, 'BETO')");
        db.exec("insert into cadfornec (codfornec, fornecedor) values (1, 'PAPELARIA GAMA')");
        db.exec(
            "insert into contasreceber (codrec, numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, moeda) "
            "values (1, 1, 1, '1/12', 100, '2025-02-10', '2025-06-10', 2), "
            "(2, 1, 1, '2/12', 100, '2025-02-10', '2025-07-10', 2), "
            "(3, 1, 1, '3/12', 100, '2025-02-10', '2025-08-10', 2)");
        db.exec("insert into pedido (numped, codcli, dtpedido) values (1, 1, '2025-02-10')");
        db.exec(
            "insert into contaspagar (coddebito, codfornec, dtlancamento, dtvencimento, valor, quitado) "
            "values (1, 1, '2025-06-01', '2025-06-20', 400, 'N')");
        db.exec(
            "insert into vale (codvale, codfunc, dtvale, dtvenc, valor, quitado) "
            "values (1, 1, '2025-06-01', '2025-06-30', 50, 'N')");
        // Every money table is moved to Aria first, so the upkeep finds them all needing
        // conversion.
        for (const QString& table : moneyTables()) db.exec("alter table " + db::Identifier(table) + " engine=Aria");
        // The start, on a server that will not make them InnoDB.
        db::UpkeepOptions options;
        // Every statement the upkeep issues goes through this runner. Any statement asking for
        // InnoDB fails with the server's error 1118, while all the others run normally.
        options.runner = [](db::Database& d, const QString& sql, const db::Params& params) {
            if (sql.contains(QLatin1String("ENGINE=InnoDB")))
                throw db::DbError::fromServer("Row size too large (> 8126).", sql, "1118");
            d.exec(sql, params);
        };
        // The report is kept for the test, which checks the tables it lists.
        report_ = db::RunSchemaUpkeep(db, db::ProgramSchema(), options);
    }
    static void TearDownTestSuite() {
        // Resetting the clock keeps the fixed time from leaking into other suites.
        database_.reset();
        Clock::reset();
    }

    static db::Database& db() { return database_->db(); }

    // Every money table's rows, as a checksum each.
    static QMap<QString, QString> moneyRows() {
        // One checksum per money table, read with CHECKSUM TABLE. Comparing two such maps shows a
        // change to any row of any money table.
        QMap<QString, QString> sums;
        for (const QString& table : moneyTables())
            sums.insert(table, db().first("checksum table " + db::Identifier(table))->value("Checksum").toString());
        return sums;
    }

    static std::unique_ptr<test::TestDatabase> database_;
    static db::UpkeepReport report_;
};

std::unique_ptr<test::TestDatabase> MoneyWithoutTransactions::database_;
db::UpkeepReport MoneyWithoutTransactions::report_;

// Shared by the roads; neither is changed by any road.
const cashdesk::Cashier kCashier{1, 1, QStringLiteral("ADMIN"), 1};
const cashdesk::MovementAuthor kAuthor{1, QStringLiteral("ADMIN"), 1, 1};

}  // namespace

// Checks that the upkeep names every money table it left without transactions. Every road that
// writes money must then throw before writing, with the fixed sentence for one money table, and
// leave every checksum unchanged.
TEST_F(MoneyWithoutTransactions, TheStartSaysWhichMoneyTablesItLeftAndEveryMoneyRoadWritesNothing) {
    // Every money table must be reported, and no other table.
    EXPECT_EQ(report_.moneyWithoutTransactions.join(',').toLower(), moneyTables().join(','));
    // The list read back from the settings must match the report.
    EXPECT_EQ(db::MoneyTablesWithoutTransactions(db().settings()), moneyTables());

    const struct {
        const char* road;
        // Return values are ignored; only the DbError a road throws, and what it leaves in the
        // tables, are checked.
        std::function<void(db::Database&)> run;
    } roads[] = {
        {"desk: receive in full",
         [](db::Database& d) {
             cashdesk::SettleInFull(d, {1, Money::parse("100,00"), QDate(2025, 6, 10), {}}, kCashier);
         }},
        {"desk: receive in part",
         [](db::Database& d) {
             cashdesk::SettlePartial(d, {1, Money::parse("100,00"), QDate(2025, 6, 10), {}}, Money::parse("40,00"),
                                     kCashier, std::nullopt);
         }},
        {"desk: unified payoff",
         [](db::Database& d) {
             // Titles 1 and 2 are read as one unified list and settled together.
             cashdesk::SettleUnified(d, cashdesk::ReadUnified(d, {1, 2}, Money()), QDate(2025, 6, 16), kCashier);
         }},
        {"desk: the day's schedule of a title",
         [](db::Database& d) { cashdesk::ScheduleTitle(d, 2, QDate(2025, 6, 20)); }},
        {"cash: withdrawal",
         [](db::Database& d) {
             cashdesk::SaveWithdrawal(d, {1, 1, "TROCO", Money::parse("10,00"), false, {}}, kAuthor);
         }},
        {"cash: supply",
         [](db::Database& d) {
             cashdesk::SaveSupply(d, {1, 1, "TROCO", Money::parse("10,00")}, kAuthor);
         }},
        {"cash: closing",
         [](db::Database& d) {
             cashdesk::CloseCashSession(d, {1, "ADMIN", 0});
         }},
        {"enrolment fee",
         [](db::Database& d) {
             receivables::InsertEnrolmentFee(d, {1, 1, Money::parse("300,00"), QDate(2025, 6, 16), QDate(2025, 6, 30),
                                                 std::nullopt, "S", 1, "ADMIN"});
         }},
        {"sale: a new order", [](db::Database& d) { receivables::sales::OpenSaleOrder(d, "1"); }},
        {"titles: delete", [](db::Database& d) { receivables::DeleteReceivable(d, *receivables::ReadShownReceivable(d, 3), "ADMIN"); }},
        {"titles: change the value",
         [](db::Database& d) { receivables::EditReceivableValue(d, *receivables::ReadShownReceivable(d, 3), Money::parse("90,00"), "ADMIN"); }},
        {"tuition: waiver",
         [](db::Database& d) {
             receivables::WaiveTitle(d, *receivables::ReadShownReceivable(d, 3), {"ADMIN", "1", "1", 1, 1, QDateTime(QDate(2025, 6, 16), QTime(10, 0))});
         }},
        {"payables: in full", [](db::Database& d) { payables::PayInFull(d, 1, Money::parse("400,00"), "1"); }},
        {"payables: in part",
         [](db::Database& d) {
             payables::PayInPart(d, {1, Money::parse("400,00"), Money::parse("100,00"), 1, 1, "1", "ADMIN"});
         }},
        {"payables: instalments",
         [](db::Database& d) {
             payables::InstalmentSeries s;
             s.codfornec = 1;
             s.historico = "COMPRA";
             s.firstDue = QDate(2025, 7, 1);
             s.count = 3;
             s.valor = Money::parse("50,00");
             payables::InsertInstalments(d, s);
         }},
        {"payroll: a payslip",
         [](db::Database& d) {
             payables::PayslipAmounts amounts;
             amounts.amounts.insert("SalBase", Money::parse("1.500,00"));
             payables::InsertPayslip(d, {1, "A", QDate(2025, 6, 30), "SALARIO"}, amounts, 3, "ADMIN", "1", "1");
         }},
        {"vouchers: issue",
         [](db::Database& d) {
             payables::IssueVoucher(d, {1, "VALE", QDate(2025, 6, 30), Money::parse("20,00"), "1", "ADMIN"});
         }},
        {"vouchers: settle",
         [](db::Database& d) { payables::SettleVoucher(d, 1, Money::parse("50,00"), "1", "ADMIN"); }},
    };
    // One snapshot for all roads, so a write by any earlier road would also show up at every later
    // check.
    const QMap<QString, QString> before = moneyRows();
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        QString said;
        // A road that returns without throwing leaves said empty. The table parsed from it is then
        // empty, and the check below fails.
        try {
            r.run(db());
        } catch (const db::DbError& e) {
            said = db::UserText(e);
        }
        // Takes the text between "a tabela " and the next comma: a message reading "... a tabela
        // X, ..." yields X.
        const QString table = said.section(QStringLiteral("a tabela "), 1).section(QLatin1Char(','), 0, 0);
        EXPECT_TRUE(moneyTables().contains(table)) << said.toStdString();
        // The whole message must be the fixed sentence for that table, not just a mention of it.
        EXPECT_EQ(said, db::MoneyWithoutTransactionsText(table));
        EXPECT_EQ(moneyRows(), before);
    }

    // Two desks settling overlapping lists at once, and a partial payment beside a full one, each at a
    // workstation of its own: nobody is told of a payment, and none is stored.
    std::vector<std::unique_ptr<test::Workstation>> desks;
    // Registers a workstation that runs `work` on its own connection to the test database.
    const auto at = [&desks](const char* name, std::function<void(db::Database&)> work) {
        desks.push_back(std::make_unique<test::Workstation>(QString::fromLatin1(name), database_->name(), work));
    };
    // Lists {1, 2} and {2, 3} overlap on title 2.
    at("caixa_a", [](db::Database& d) {
        cashdesk::SettleUnified(d, cashdesk::ReadUnified(d, {1, 2}, Money()), QDate(2025, 6, 16), kCashier);
    });
    at("caixa_b", [](db::Database& d) {
        cashdesk::SettleUnified(d, cashdesk::ReadUnified(d, {2, 3}, Money()), QDate(2025, 6, 16), kCashier);
    });
    at("tesouraria_a", [](db::Database& d) {
        payables::PayInPart(d, {1, Money::parse("400,00"), Money::parse("100,00"), 1, 1, "1", "ADMIN"});
    });
    at("tesouraria_b", [](db::Database& d) { payables::PayInFull(d, 1, Money::parse("400,00"), "1"); });
    // All four start before any is waited on, so they run at the same time.
    for (auto& d : desks) d->start();
    for (auto& d : desks) {
        ASSERT_TRUE(d->finished(30000));
        // Each must end with the refusal as its error text; none may report a payment.
        EXPECT_TRUE(d->error().startsWith("Nada foi gravado: a tabela ")) << d->error().toStdString();
    }
    // Even the racing workstations changed no money table.
    EXPECT_EQ(moneyRows(), before);
}
