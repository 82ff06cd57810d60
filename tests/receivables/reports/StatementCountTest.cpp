/*
 * Builds a school of 10 and then of 2,000 students, checks that each receivables report issues the
 * same number of statements at both sizes, and checks that the delinquency report lists every
 * student. school() replaces students, enrolments and titles with rows generated in SQL. counts()
 * runs each report in turn and records the change in db().statementCount() around it.
 */
#include "ReportsFixture.h"

#include "receivables/reports/Delinquency.h"
#include "receivables/reports/OpenTitles.h"
#include "receivables/reports/ReceiptsByPeriod.h"
#include "receivables/reports/ReceivableAnalyses.h"

#include <functional>

namespace tessaly::test {
namespace {

// Every report reads its rows with the same number of statements for 10 and for 2,000 students.
class StatementCountTest : public ReportsFixture {
protected:
    // `count` students enrolled this year, each with six titles: three overdue, three settled.
    void school(int count) {
        startWithEmpty({"cadcliente", "cadmatricula", "contasreceber"});
        db().exec("delete from cadcontagerencial where codconta = 991");
        db().exec("insert into cadcontagerencial (codconta, descricao) values (991, 'MENSALIDADES')");
        const int turma = addNamedClass("5 ANO A", 991);
        // Each number in seq_1_to_N gives one student, named with five zero-padded digits; `seq
        // div 2` puts pairs of students under one guardian, so 2 and 3 both get RESP 1.
        db().exec("insert into cadcliente (cliente, reponsavel, uf) select concat('ALUNO ', lpad(seq, 5, '0')),"
                  " concat('RESP ', seq div 2), 'SP' from " + db::Identifier(QStringLiteral("seq_1_to_%1").arg(count)));
        db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, carnegerado)"
                  " select codcli, :t, :y, 'Cursando', 'S' from cadcliente",
                  {{"t", turma}, {"y", today_.year()}});
        // Six titles of 100,00 per student, the k-th due k months before the month start. Titles 4
        // to 6 are settled one month after their due date, while 1 to 3 stay open and overdue.
        db().exec("insert into contasreceber (codcli, numped, parcela, dtfaturamento, dtvencimento, dtquitacao, vlliq,"
                  " moeda, codconta, colegio)"
                  " select c.codcli, 1, concat(k.seq, '/6'), :inicio, date_sub(:inicio, interval k.seq month),"
                  " if(k.seq > 3, date_sub(:inicio, interval k.seq - 1 month), null), 100.00, :m, 991, 'S'"
                  " from cadcliente c join seq_1_to_6 k",
                  {{"inicio", monthStart_}, {"m", bookletCurrency()}});
    }
    // The statements each report runs.
    QList<qint64> counts() {
        // Going back seven months from the month start covers every due and settlement date that
        // school() writes.
        const QDate from = monthStart_.addMonths(-7), to = today_;
        receivables::DelinquencyFilter f;
        f.today = today_;
        const QList<std::function<void()>> reports = {
            [&] { receivables::DelinquentStudents(db(), f, std::nullopt); },
            [&] { receivables::DelinquentStudentsByGuardian(db(), f); },
            [&] {
                const receivables::ReceiptsSearch s{from, to, receivables::Branch::All};
                receivables::ReceiptsListing("T", "x", receivables::ReadSettledTitles(db(), s));
            },
            [&] { receivables::ReceiptsSummary(db(), from, to, 1, 2); },
            [&] {
                const receivables::OpenTitlesSearch s{from, to, {}};
                // The open-titles query is built twice, once for its statement and once for its
                // bound values.
                db().rows(receivables::OpenTitlesQuery(s).first, receivables::OpenTitlesQuery(s).second);
                receivables::OpenTitlesSummary(db(), s);
            },
            [&] {
                receivables::ForecastRows(db(), today_.year(), 1);
                receivables::ForecastTotal(db(), today_.year(), 1);
            },
            [&] { receivables::ClassResults(db(), from, to); },
        };
        QList<qint64> result;
        for (const auto& report : reports) {
            const qint64 before = db().statementCount();
            report();
            result << db().statementCount() - before;
        }
        return result;
    }
};

TEST_F(StatementCountTest, ReportsDoNotGrowWithTheSchool) {
    school(10);
    const QList<qint64> small = counts();
    school(2000);
    EXPECT_EQ(counts(), small);
    // With three overdue titles each, all 2,000 students count as delinquent.
    EXPECT_EQ(receivables::DelinquentStudents(db(), [&] {
                  receivables::DelinquencyFilter f;
                  f.today = today_;
                  return f;
              }(), std::nullopt).size(), 2000);
}

}  // namespace
}  // namespace tessaly::test
