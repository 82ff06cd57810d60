/*
 * Lists and pays sales commissions. CommissionsDue sums each salesperson's payable items in one
 * grouped query, and the two detail-query builders share one join and one set of payable-item
 * conditions through commissionDetail. PayCommission runs a transaction wrapped in
 * RetryOnLockConflict. It locks the salesperson's payable items and checks their count and sum
 * against the total the list showed. It then stamps them with today's date and writes one paid
 * payable through InsertPaidEmployeePayable. The two text functions give the messages for the Gone
 * and Changed outcomes.
 */
#include "payables/staff/Commissions.h"

#include "core/Clock.h"
#include "payables/staff/StaffVouchers.h"

namespace tessaly::payables {

namespace {
// The management account that each commission payable is written to.
constexpr int kCommissionAccount = 3;
// Every item query joins the order, for its billing date, and the employee, for the name. The
// trailing space lets a WHERE clause follow directly.
const char* const kItemsFrom =
    "from pedidoitens join pedido on pedido.numped = pedidoitens.numped "
    "join cadfunc on cadfunc.codfunc = pedidoitens.codfunc ";
// The items whose commission is payable: of billed orders, not paid yet.
QStringList payableItems() {
    // The due list, the detail queries and the payment all reuse these two conditions, so they
    // agree on which items count.
    return {QStringLiteral("pedido.dtfatura is not null"), QStringLiteral("pedidoitens.dtpagcomissao is null")};
}
}  // namespace

QList<CommissionDue> CommissionsDue(db::Database& db) {
    QList<CommissionDue> due;
    const auto rows = db.rows(QStringLiteral("select pedidoitens.codfunc, cadfunc.nome, sum(pedidoitens.vlcomissao) total ") +
                              QString::fromLatin1(kItemsFrom) + db::Where(payableItems()) +
                              QStringLiteral("group by pedidoitens.codfunc, cadfunc.nome order by cadfunc.nome, pedidoitens.codfunc"));
    // One entry per salesperson with at least one payable item. The list is empty when no item is
    // payable.
    for (const auto& r : rows)
        due.append({r.value(QStringLiteral("codfunc")).toLongLong(), r.value(QStringLiteral("nome")).toString(),
                    Money::fromVariant(r.value(QStringLiteral("total")))});
    return due;
}

Money CommissionsDueTotal(const QList<CommissionDue>& due) {
    Money total;
    for (const auto& d : due) total += d.total;
    return total;
}

namespace {
std::pair<QString, db::Params> commissionDetail(const QString& select, const QString& group, const QString& order,
                                                qint64 codfunc, const QString& extraJoin = {}) {
    QStringList conditions = payableItems();
    db::Params params;
    // A codfunc of 0 or below adds no filter, so the query covers every salesperson and params
    // stays empty.
    if (codfunc > 0) {
        conditions << QStringLiteral("pedidoitens.codfunc = :f");
        params.insert(QStringLiteral("f"), codfunc);
    }
    QString sql = select + QString::fromLatin1(kItemsFrom);
    // extraJoin goes after the shared FROM and before WHERE; CommissionByProductQuery uses it to
    // join cadprod.
    if (!extraJoin.isEmpty()) sql += extraJoin + QLatin1Char(' ');
    sql += db::Where(conditions);
    return {sql + QStringLiteral("group by ") + group + QStringLiteral(" order by ") + order, params};
}
}  // namespace

std::pair<QString, db::Params> CommissionByOrderQuery(qint64 codfunc) {
    return commissionDetail(
        QStringLiteral("select pedidoitens.codfunc, cadfunc.nome, pedido.numped, pedido.dtpedido, pedido.comanda, "
                       "sum(pedidoitens.vlcomissao) total "),
        QStringLiteral("pedidoitens.codfunc, cadfunc.nome, pedido.numped, pedido.dtpedido, pedido.comanda"),
        QStringLiteral("pedido.dtpedido, pedido.numped"), codfunc);
}

std::pair<QString, db::Params> CommissionByProductQuery(qint64 codfunc) {
    return commissionDetail(
        QStringLiteral("select pedidoitens.codfunc, cadfunc.nome, cadprod.codprod, cadprod.descricao, "
                       "sum(pedidoitens.qt) qt, sum(pedidoitens.vlliq) vlliq, sum(pedidoitens.vlcomissao) vlcomissao "),
        QStringLiteral("pedidoitens.codfunc, cadfunc.nome, cadprod.codprod, cadprod.descricao"),
        QStringLiteral("cadprod.descricao, cadprod.codprod"), codfunc,
        QStringLiteral("join cadprod on cadprod.codprod = pedidoitens.codprod"));
}

// One run of PayCommission; the public function runs it again once after a lock conflict.
static CommissionPayment payCommissionOnce(db::Database& db, qint64 codfunc, const Money& shown, const QString& userCode,
                                           const QString& login) {
    // The WHERE clause is built once and used by both the locking sum and the update, so both
    // touch the same set of items.
    const QString salespersonItems = db::Where(QStringList{QStringLiteral("pedidoitens.codfunc = :f")} + payableItems());
    const db::Params who{{QStringLiteral("f"), codfunc}};
    db::Transaction tx(db);
    // Locks the items (and their orders) the payment covers: another payment of this salesperson
    // waits here and then finds them stamped.
    const auto due = db.first(QStringLiteral("select count(*) n, sum(pedidoitens.vlcomissao) total from pedidoitens "
                                             "join pedido on pedido.numped = pedidoitens.numped ") +
                                  salespersonItems + QStringLiteral("for update"),
                              who);
    CommissionPayment payment;
    payment.items = due->value(QStringLiteral("n")).toInt();
    payment.paid = Money::fromVariant(due->value(QStringLiteral("total")));
    // result keeps its default, Gone.
    if (payment.items == 0) return payment;  // Gone: nothing is payable any more
    // Paid only as the list showed it: an order billed or reversed since makes another sum.
    payment.result = CommissionResult::Changed;
    // Example: the list showed 120.00, but an item of 15.00 billed since then makes the locked sum
    // 135.00, so nothing is stamped.
    if (payment.paid != shown) return payment;
    db::Params stamp = who;
    stamp.insert(QStringLiteral("hoje"), Clock::today());
    // The update joins pedido so that the same payable conditions, billing date included, decide
    // which rows get the stamp.
    const int stamped = db.execAffected(QStringLiteral("update pedidoitens join pedido on pedido.numped = "
                                                       "pedidoitens.numped set pedidoitens.dtpagcomissao = :hoje ") +
                                            salespersonItems,
                                        stamp);
    // An item billed between the sum and the stamp would be paid without being summed: the sum is no
    // longer the one shown, and the transaction is dropped.
    if (stamped != payment.items) return payment;
    // The employee name is used only in the payable's history text.
    const QString nome = db.scalar(QStringLiteral("select nome from cadfunc where codfunc = :f"), who).toString();
    payment.coddebito = InsertPaidEmployeePayable(db, codfunc, payment.paid,
                                                  QStringLiteral("Lançamento ref. comissão de ") + nome,
                                                  kCommissionAccount, userCode, login);
    // The commit comes after the payable is written, so the stamp and the payable are saved
    // together or not at all.
    tx.commit();
    payment.result = CommissionResult::Paid;
    return payment;
}

CommissionPayment PayCommission(db::Database& db, qint64 codfunc, const Money& shown, const QString& userCode,
                                const QString& login) {
    // Each attempt rereads the locked sum inside a new transaction, so a retry never reuses
    // figures from the failed attempt.
    return db::RetryOnLockConflict(db, [&] { return payCommissionOnce(db, codfunc, shown, userCode, login); });
}

// Message for a Gone result: it tells the user that nothing was written and that the list was read
// again.
QString CommissionGoneText() {
    return QStringLiteral("Não há mais comissão a pagar para este funcionário: ela já foi paga em outra estação, ou "
                          "os pedidos dela foram estornados. Nada foi gravado. A lista foi lida novamente.");
}

// Message for a Changed result: it asks the user to check the reread total before paying.
QString CommissionChangedText() {
    return QStringLiteral("A comissão deste funcionário mudou em outra estação de trabalho (pedidos faturados ou "
                          "estornados) e não foi paga. A lista foi lida novamente: confira o total antes de pagar.");
}

}  // namespace tessaly::payables
