/*
 * Sets up the shared state for the receivables tests. Each test starts with the listed tables
 * emptied, a clock fixed at 10/01/2025 09:30, and a session logged in as MARIA with user code 7
 * and employee code 3. The add helpers insert one row each and return the generated key.
 * addSchoolEnrolment chains them: student, then class, then course, then enrolment.
 */
#include "ReceivablesFixture.h"

#include "receivables/ReceivableTitle.h"
#include "ui/Session.h"

namespace tessaly::test {

void ReceivablesFixture::SetUp() {
    startWithEmpty({"cadcliente", "cadmatricula", "cadturmas", "cadprod", "contasreceber", "contasreceberaux", "pedido",
                    "pedidoitens", "log_sistema", "contaspagar"});
    // The fixed clock makes any date the code stamps from it match the 10/01/2025 that the tests
    // expect.
    Clock::setFixed(QDateTime(QDate(2025, 1, 10), QTime(9, 30)));
    ui::Session::reset();
    ui::Session::write().CurrentLogin = QStringLiteral("MARIA");
    ui::Session::write().CurrentUserCode = QStringLiteral("7");
    ui::Session::write().CurrentEmployeeCode = QStringLiteral("3");
}

// The clock and session are reset so that neither the fixed time nor the login carries into the
// next test.
void ReceivablesFixture::TearDown() {
    Clock::reset();
    ui::Session::reset();
}

qint64 ReceivablesFixture::addStudent(const QString& name, const QVariant& codpagador) {
    return db()
        .exec("insert into cadcliente (cliente, codpagador) values (:n, :p)", {{"n", name}, {"p", codpagador}})
        .lastInsertId()
        .toLongLong();
}

int ReceivablesFixture::addClass(int codconta) {
    return db()
        .exec(
            "insert into cadturmas (turma, turno, codperiodoletivo, codconta) values ('5º ANO A', 'Matutino', 2025, "
            ":c)",
            {{"c", codconta}})
        .lastInsertId()
        .toInt();
}

int ReceivablesFixture::addCourse(const QString& descricao, const QString& pcusto, const QString& percomis,
                                  const QString& revenda) {
    // Every course is priced at 350, the unit price inserted here.
    return db()
        .exec("insert into cadprod (descricao, revenda, punit, pcusto, percomis) values (:d, :r, 350, :c, :p)",
              {{"d", descricao}, {"r", revenda}, {"c", pcusto}, {"p", percomis}})
        .lastInsertId()
        .toInt();
}

int ReceivablesFixture::addEnrolment(qint64 codcli, int codturma, int codcurso, const QString& fee, int count,
                                     const QString& colegio, const QVariant& discounted) {
    // Each enrolment starts as 'Cursando' with carnegerado 'N', the state a booklet request needs.
    return db()
        .exec(
            "insert into cadmatricula (codcli, codturma, periodoletivo, codcurso, vlmensalidade, "
            "numparcelasmensalidade, Colegio, VlDescontado, status, carnegerado) "
            "values (:c, :t, 2025, :p, :v, :n, :col, :d, 'Cursando', 'N')",
            {{"c", codcli},
             {"t", codturma},
             {"p", codcurso},
             {"v", fee},
             {"n", count},
             {"col", colegio},
             {"d", discounted}})
        .lastInsertId()
        .toInt();
}

// Writes count instalments numbered k/count, each due firstDue moved k-1 months. A currency of 0
// means the booklet currency of the parameters. The connection's last insert id is returned after
// the titles are written.
qint64 ReceivablesFixture::addBookletTitles(qint64 codcli, int codmatricula, qint64 numped, int count,
                                           const QString& value, const QDate& firstDue, int currency) {
    QList<receivables::ReceivableTitle> titles;
    for (int k = 1; k <= count; ++k) {
        receivables::ReceivableTitle t = receivables::ReceivableTitle::bookletInstalment(
            k, count, currency ? currency : bookletCurrency(), QDate(2025, 1, 10));
        t.codcli = codcli;
        t.codmatricula = codmatricula;
        t.numped = numped;
        t.vlliq = Money::parse(value);
        t.dtvencimento = firstDue.addMonths(k - 1);
        titles << t;
    }
    receivables::InsertTitles(db(), titles);
    return db().lastInsertId();
}

ReceivablesFixture::Enrolment ReceivablesFixture::addSchoolEnrolment(const QString& name) {
    Enrolment e;
    // The student gets payer 55, and the class gets kAccount; the booklet tests expect both on
    // every title.
    e.codcli = addStudent(name, 55);
    e.codturma = addClass(kAccount);
    e.codcurso = addCourse(QStringLiteral("5º ANO - ENSINO FUNDAMENTAL"));
    e.codmatricula = addEnrolment(e.codcli, e.codturma, e.codcurso);
    return e;
}

}  // namespace tessaly::test
