// A start that left tables of the program without transactions (another workstation held them past the
// wait, or the server refused to convert them). A piece of work that writes one of them inside its
// transaction (the booklet, a new enrolment with its fee, a sale item) is refused before its first
// write, whichever table it writes first and whether a money table is among those left: the sentence names
// the table, and every stored byte of every table is as before.
#include "core/Clock.h"
#include "core/Fixed4.h"
#include "core/Money.h"
#include "db/Schema.h"
#include "db/TablesWithoutTransactions.h"
#include "receivables/PaymentBooklet.h"
#include "receivables/sales/SaleOrders.h"
#include "students/enrolment/EnrolmentSave.h"
#include "support/StoredBytes.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tessaly;

namespace {

// Every case runs on one database shared by the whole suite. Each case therefore relies on the
// previous one writing nothing and on its tables being converted back.
class PieceWithoutTransactions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The clock is fixed to the same day as the requests' today.
        Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        database_ = std::make_unique<test::TestDatabase>();
        db::Database& d = database_->db();
        // The last enrolment day, 28 February, is before today, so the enrolment save falls after
        // the regular period; 41 is the enrolment account.
        d.exec("update cadparametos set dataultmatricula = '2025-02-28', contamatricula = 41");
        d.exec("insert into cadcliente (codcli, cliente, codpagador) values (1, 'ANA', 0), (2, 'BRUNO', 0)");
        d.exec("insert into cadturmas (codturmas, turma, turno, codperiodoletivo, codconta) "
               "values (1, '5º ANO A', 'Matutino', 2025, 7), (2, '6º ANO A', 'Matutino', 2025, 7)");
        d.exec("insert into cadprod (codprod, descricao, revenda, punit, pcusto, percomis) "
               "values (1, '5º ANO', 'C', 350, 100, 5), (2, 'CADERNO', 'N', 20, 8, 5)");
        // Ana's enrolment awaits its booklet; Bruno's, as "Novo" leaves it, awaits its first save.
        d.exec("insert into cadmatricula (codmatricula, codcli, codturma, periodoletivo, codcurso, vlmensalidade, "
               "numparcelasmensalidade, Colegio, status, carnegerado, contasrecebergerado) "
               "values (1, 1, 1, 2025, 1, 350, 12, 'S', 'Cursando', 'N', 'N')");
        d.exec("insert into cadmatricula (codmatricula, dtmatricula, status, carnegerado, contasrecebergerado, "
               "Colegio, periodoletivo, vlmatricula, numparcelasmensalidade) "
               "values (2, '2025-03-10', 'Cursando', 'N', 'N', 'S', 2025, 0, 12)");
        // The sale item below is added to this order, opened once for the suite.
        order_ = receivables::sales::OpenSaleOrder(d, "7");
    }
    static void TearDownTestSuite() {
        database_.reset();
        Clock::reset();
    }
    static db::Database& db() { return database_->db(); }

    // The start, on a server that will not convert `tables` (made Aria first) to InnoDB.
    static void leaveWithoutTransactions(const QStringList& tables) {
        // Aria is a storage engine without transactions; each listed table is moved to it first.
        for (const QString& t : tables) db().exec("alter table " + db::Identifier(t) + " engine=Aria");
        db::UpkeepOptions options;
        // The runner fails any statement that converts a table to InnoDB with a server error, as a
        // server refusing the conversion would. Every other statement runs normally.
        options.runner = [](db::Database& d, const QString& sql, const db::Params& params) {
            if (sql.contains(QLatin1String("ENGINE=InnoDB")))
                throw db::DbError::fromServer("Row size too large (> 8126).", sql, "1118");
            d.exec(sql, params);
        };
        const db::UpkeepReport report = db::RunSchemaUpkeep(db(), db::ProgramSchema(), options);
        QStringList sorted = tables;
        sorted.sort();
        // The report lists the tables sorted, so the expected list is sorted before comparing.
        ASSERT_EQ(report.withoutTransactions, sorted);
    }

    // Builds the booklet request for Ana's enrolment 1.
    static receivables::BookletRequest booklet() {
        const auto enrolment = receivables::EnrolmentWithoutBooklet(db(), 1);
        EXPECT_TRUE(enrolment.has_value());
        receivables::BookletRequest r = receivables::RequestFor(*enrolment, QDate(2025, 4, 10));
        r.userCode = "7";
        r.login = "MARIA";
        r.employeeCode = "3";
        r.today = QDate(2025, 3, 10);
        return r;
    }
    // Fills Bruno's enrolment 2 with a 350,00 fee answered Yes, so the save writes an order and a
    // title.
    static students::EnrolmentSaveRequest enrolmentWithFee() {
        students::EnrolmentSaveRequest r;
        r.enrolment.codmatricula = 2;
        r.enrolment.codcli = 2;
        r.enrolment.codturma = 2;
        r.enrolment.periodoletivo = 2025;
        r.enrolment.turno = "Matutino";
        r.enrolment.dtvencmatricula = QDate(2025, 3, 15);
        r.enrolment.vlmatricula = Money::parse("350,00");
        r.enrolment.vlmensalidade = Money::parse("850,00");
        r.generateFee = true;
        r.userCode = 7;
        r.login = "SECRETARIA";
        r.today = QDate(2025, 3, 10);
        return r;
    }
    // Two notebooks at 20,00 for Ana, on the suite's open order.
    static receivables::sales::NewSaleItem saleItem() {
        receivables::sales::NewSaleItem item;
        item.numped = order_;
        item.codprod = 2;
        item.qt = Fixed4::fromInt(2);
        item.price = Money::parse("20,00");
        item.codcli = 1;
        item.codusur = "7";
        return item;
    }

    static std::unique_ptr<test::TestDatabase> database_;
    static qint64 order_;
};

std::unique_ptr<test::TestDatabase> PieceWithoutTransactions::database_;
qint64 PieceWithoutTransactions::order_ = 0;

}  // namespace

TEST_F(PieceWithoutTransactions, APieceThatWritesATableLeftWithoutTransactionsWritesNothingAnywhere) {
    const struct {
        const char* piece;
        QStringList left;     // tables the start left without transactions
        const char* refused;  // the table the sentence names
        std::function<void()> run;
    } cases[] = {
        {"booklet, its enrolment and its order left", {"cadmatricula", "pedido"}, "cadmatricula",
         [] { receivables::GenerateBooklet(db(), booklet()); }},
        {"booklet, its enrolment left", {"cadmatricula"}, "cadmatricula",
         [] { receivables::GenerateBooklet(db(), booklet()); }},
        {"booklet, its titles left", {"contasreceber"}, "contasreceber",
         [] { receivables::GenerateBooklet(db(), booklet()); }},
        {"enrolment with its fee, the enrolments and the titles left", {"cadmatricula", "contasreceber"},
         "cadmatricula", [] { students::SaveEnrolment(db(), enrolmentWithFee()); }},
        {"enrolment with its fee, the orders left", {"pedido"}, "pedido",
         [] { students::SaveEnrolment(db(), enrolmentWithFee()); }},
        {"sale item, the products and the order lines left", {"cadprod", "pedidoitens"}, "cadprod",
         [] { receivables::sales::AddSaleItem(db(), saleItem()); }},
        {"sale item, the products left", {"cadprod"}, "cadprod",
         [] { receivables::sales::AddSaleItem(db(), saleItem()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        leaveWithoutTransactions(c.left);
        // Checksums of every table are taken before the attempt, so any stored byte that changes
        // shows up.
        const QMap<QString, QString> before = test::TableChecksums(db());
        QString said;
        try {
            c.run();
        } catch (const db::DbError& e) {
            // If nothing is thrown, said stays empty and the comparison below fails.
            said = db::UserText(e);
        }
        const QString table = QString::fromLatin1(c.refused);
        // The expected sentence depends on whether the named table counts among the money tables.
        EXPECT_EQ(said.toStdString(), (db::MoneyTablesWithoutTransactions(db().settings()).contains(table)
                                           ? db::MoneyWithoutTransactionsText(table)
                                           : db::WithoutTransactionsText(table))
                                          .toStdString());
        const QMap<QString, QString> after = test::TableChecksums(db());
        EXPECT_TRUE(test::ChangedBytes(before, after).isEmpty()) << test::ChangedBytesText(before, after);
        // Converted at the next start, the tables take the piece's writes again.
        const db::UpkeepReport next = db::RunSchemaUpkeep(db());
        ASSERT_TRUE(next.withoutTransactions.isEmpty());
        ASSERT_TRUE(db::TablesWithoutTransactions(db().settings()).isEmpty());
        // Because the cases share one database, the loop stops at the first failure rather than
        // run later cases on a state left wrong.
        if (HasFailure()) break;
    }
}
