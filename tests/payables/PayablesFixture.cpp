/*
 * Fixture methods for the payables tests. SetUp empties the payables tables, fixes the clock at
 * 10:00 of today() and logs in a session user and branch; TearDown resets both. The add helpers
 * insert rows and return the generated key, so a payable is built from supplier, employee and
 * account ids. payable reads a title back, payAsListed pays a title in full on any connection, and
 * secondConnection opens another connection to the same shared database.
 */
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "ui/Session.h"

namespace tessaly::test {

void PayablesFixture::SetUp() {
    // Every test starts with these tables empty, since payables point at suppliers, employees and
    // accounts.
    startWithEmpty({"contaspagar", "cadfornec", "cadfunc", "cadcontagerencial", "cadgrupoconta"});
    Clock::setFixed(QDateTime(today(), QTime(10, 0)));
    ui::Session::reset();
    ui::Session::write().CurrentUserCode = QStringLiteral("7");
    ui::Session::write().CurrentLogin = QStringLiteral("ANA");
    ui::Session::write().CurrentBranchCode = QStringLiteral("F-02");
}

void PayablesFixture::TearDown() {
    ui::Session::reset();
    Clock::reset();
}

qint64 PayablesFixture::addSupplier(const QString& name, const QString& fantasia) {
    // An empty fantasia falls back to the name, so every supplier has one.
    db().exec(QStringLiteral("insert into cadfornec (fornecedor, fantasia) values (:n, :f)"),
              {{"n", name}, {"f", fantasia.isEmpty() ? name : fantasia}});
    return db().lastInsertId();
}

qint64 PayablesFixture::addEmployee(const QString& name) {
    db().exec(QStringLiteral("insert into cadfunc (nome) values (:n)"), {{"n", name}});
    return db().lastInsertId();
}

qint64 PayablesFixture::addAccount(const QString& descricao, int group) {
    db().exec(QStringLiteral("insert into cadcontagerencial (descricao, codgrupoconta, despesa) values (:d, :g, 'S')"),
              {{"d", descricao}, {"g", group}});
    return db().lastInsertId();
}

qint64 PayablesFixture::addPayable(qint64 codfornec, qint64 codfunc, qint64 codconta, const QString& valor,
                                   const QDate& due, const QString& historico) {
    // A codfornec or codfunc of 0 is written as NULL, so a title can belong to only the other;
    // dtlancamento falls 20 days before the due date, e.g. due 10/07 gives 20/06.
    db().exec(QStringLiteral("insert into contaspagar (codfornec, codfunc, codconta, valor, vljuros, vldesconto, "
                             "dtlancamento, dtvencimento, historico, tipo) values (:f, :e, :c, :v, 0, 0, :l, :d, :h, 'A')"),
              {{"f", codfornec ? QVariant(codfornec) : QVariant()},
               {"e", codfunc ? QVariant(codfunc) : QVariant()},
               {"c", codconta},
               {"v", valor},
               {"l", due.addDays(-20)},
               {"d", due},
               {"h", historico}});
    return db().lastInsertId();
}

db::Row PayablesFixture::payable(qint64 coddebito) {
    // A missing title gives an empty Row instead of failing.
    return db().first(QStringLiteral("select * from contaspagar where coddebito = :id"), {{"id", coddebito}}).value_or(db::Row{});
}

bool PayablesFixture::payAsListed(db::Database& on, qint64 coddebito, const QString& userCode) {
    // valor is read on the given connection just before paying, so the amount is what that
    // connection sees now; true only when PayInFull returns Done.
    const QVariant valor = on.scalar(QStringLiteral("select valor from contaspagar where coddebito = :id"), {{"id", coddebito}});
    return payables::PayInFull(on, coddebito, Money::fromVariant(valor), userCode) == payables::FullResult::Done;
}

std::unique_ptr<db::Database> PayablesFixture::secondConnection() {
    auto second = std::make_unique<db::Database>(QStringLiteral("second-workstation"));
    QString error;
    // A failed open records a test failure but still returns the connection.
    if (!second->open(TestServer(shared().name()), &error)) ADD_FAILURE() << error.toStdString();
    return second;
}

}  // namespace tessaly::test
