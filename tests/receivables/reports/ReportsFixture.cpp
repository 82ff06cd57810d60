/*
 * Sets the fixture's dates from the server and inserts single rows for titles, students, classes
 * and enrolments, with fixed filler values; each insert helper except enrol returns the new row's
 * key.
 */
#include "ReportsFixture.h"

#include "core/Money.h"

namespace tessaly::test {

void ReportsFixture::SetUp() {
    ReceivablesFixture::SetUp();
    // Today comes from the server, so due-today and days-late checks agree with its current_date;
    // the clock is then fixed at 10:15:30 on that day.
    today_ = db().scalar("select current_date").toDate();
    monthStart_ = QDate(today_.year(), today_.month(), 1);
    Clock::setFixed(QDateTime(today_, QTime(10, 15, 30)));
}

qint64 ReportsFixture::addTitle(qint64 codcli, const QDate& due, const QString& value, const QDate& settled,
                                int codconta, const QString& colegio, int currency) {
    // The billing date is one month before the due date. An invalid `settled` inserts a null
    // dtquitacao and leaves the title open, and currency 0 falls back to bookletCurrency().
    return db()
        .exec("insert into contasreceber (codcli, numped, parcela, dtfaturamento, dtvencimento, dtquitacao, vlliq,"
              " moeda, codconta, colegio) values (:c, 1, '1/1', :f, :v, :q, :vl, :m, :conta, :col)",
              {{"c", codcli},
               {"f", due.addMonths(-1)},
               {"v", due},
               {"q", settled.isValid() ? QVariant(settled) : QVariant(QMetaType::fromType<QDate>())},
               {"vl", Money::parse(value).toSql()},
               {"m", currency ? currency : bookletCurrency()},
               {"conta", codconta},
               {"col", colegio}})
        .lastInsertId()
        .toLongLong();
}

qint64 ReportsFixture::addNamedStudent(const QString& name, const QString& guardian, const QString& uf) {
    return db()
        .exec("insert into cadcliente (cliente, reponsavel, resp_fone, resp_end, resp_bairro, resp_cidade, uf)"
              " values (:n, :r, '3333-4444', 'RUA A, 1', 'CENTRO', 'CAMPINAS', :uf)",
              {{"n", name}, {"r", guardian}, {"uf", uf}})
        .lastInsertId()
        .toLongLong();
}

// Every class gets the morning shift and period 2025, whatever year enrol is later given.
int ReportsFixture::addNamedClass(const QString& name, int codconta) {
    return db()
        .exec("insert into cadturmas (turma, turno, codperiodoletivo, codconta) values (:t, 'Matutino', 2025, :c)",
              {{"t", name}, {"c", codconta}})
        .lastInsertId()
        .toInt();
}

void ReportsFixture::enrol(qint64 codcli, int codturma, int year) {
    db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, carnegerado)"
              " values (:c, :t, :y, 'Cursando', 'S')",
              {{"c", codcli}, {"t", codturma}, {"y", year}});
}

}  // namespace tessaly::test
