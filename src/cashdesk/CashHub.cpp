/*
 * Bills counter orders into a single pending receivable (parcela "0"), reverses that billing, and
 * supplies the selection texts and list queries of the cash hub. Billing and reversal each run in
 * one transaction, retried once on a lock conflict, and each is guarded by a conditional write:
 * the order's dtfatura stamp for billing, the still-pending title row for reversal. Stock moves
 * through one shared statement, minus on billing and plus on reversal, while the item log is
 * written only on billing.
 */
#include "cashdesk/CashHub.h"

#include "core/Clock.h"
#include "receivables/ReceivableTitle.h"

namespace tessaly::cashdesk {

namespace {

// Each product of the order moves by its whole quantity in the order: one row per product, so a
// product on two lines moves by both.
QString stockMoveSql(char sign) {
    // The sign is spliced in as %1, so one statement both subtracts and adds. Items are summed per
    // product first: product 5 on two lines with qt 2 and 3 moves by 5 in one row update. Only
    // products with revenda 'S' move, and a null stock counts as 0.
    return QStringLiteral(
               "update cadprod join (select codprod, sum(qt) as total from pedidoitens where numped = :n "
               "group by codprod) itens on itens.codprod = cadprod.codprod "
               "set cadprod.qtestoque = coalesce(cadprod.qtestoque, 0) %1 itens.total where cadprod.revenda = 'S'")
        .arg(QLatin1Char(sign));
}

}  // namespace

// The inner join with cadprod skips items whose product has no cadprod row. Every row gets one
// clock reading for date and time, and rows go in item order.
void LogStockMovement(db::Database& db, qint64 numped, const Biller& who) {
    const QDateTime now = Clock::now();
    db.exec(
        "insert into extratoitens (codprod, codcli, qt, numped, codusur, usuario, dtmov, hora, tipo) "
        "select pedidoitens.codprod, pedidoitens.codcli, pedidoitens.qt, :n, :u, :login, :d, :h, 'SP' "
        "from pedidoitens join cadprod on cadprod.codprod = pedidoitens.codprod where pedidoitens.numped = :n2 "
        "order by pedidoitens.iditem",
        {{"n", numped}, {"u", who.user}, {"login", who.login}, {"d", now.date()}, {"h", now.time()}, {"n2", numped}});
}

// One run of BillOrder; the public function runs it again once after a lock conflict.
static HubOutcome billOrderOnce(db::Database& db, qint64 numped, const Biller& who) {
    HubOutcome out;
    db::Transaction tx(db);
    const QDate today = Clock::today();
    // The stamp is the guard: of two workstations billing the same order, only the one whose
    // update touches exactly one row goes on, and the other returns before commit. A missing order
    // also affects 0 rows and gets the same refusal.
    if (db.execAffected("update pedido set dtfatura = :d where numped = :n and dtfatura is null",
                        {{"d", today}, {"n", numped}}) != 1) {
        out.refusal = QStringLiteral("Esse pedido já está faturado");
        return out;
    }
    db.exec(
        "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, acertado) "
        "select numped, codcli, '0', vlliquido, :d, 'N' from pedido where numped = :n",
        {{"d", today}, {"n", numped}});
    out.codrec = db.lastInsertId();
    db.exec(stockMoveSql('-'), {{"n", numped}});
    LogStockMovement(db, numped, who);
    tx.commit();
    out.done = true;
    return out;
}

HubOutcome BillOrder(db::Database& db, qint64 numped, const Biller& who) {
    return db::RetryOnLockConflict(db, [&] { return billOrderOnce(db, numped, who); });
}

ReversalCheck CheckReversal(db::Database& db, qint64 codrec) {
    ReversalCheck check;
    const bool bordero =
        db.first("select 1 from contasreceber where codrec = :c and moeda in (select codmoeda from cadmoeda where tipo = 'BD')",
                 {{"c", codrec}})
            .has_value();
    // Only titles whose means is of kind 'BD' need a decision; any other title gets an empty
    // check, neither refused nor asked.
    if (!bordero) return check;
    // Any value other than "S", including null or blank, refuses.
    if (db.scalar("select EstornaBordero from cadparametos limit 1").toString() != QLatin1String("S"))
        check.refusal = QStringLiteral("Não posso estornar um borderô.");
    else
        check.askBordero = true;
    return check;
}

HubOutcome ReverseBilling(db::Database& db, qint64 codrec) {
    return db::RetryOnLockConflict(db, [&] {
        HubOutcome out;
        db::Transaction tx(db);
        const auto title =
            db.first("select numped from contasreceber where codrec = :c and parcela = '0'", {{"c", codrec}});
        // A title no longer at parcela '0' (already split) or gone is refused before any lock is
        // taken.
        if (!title) {
            out.refusal = QStringLiteral("Esse lançamento já foi parcelado ou estornado em outra estação.");
            return out;
        }
        const qint64 numped = title->value("numped").toLongLong();
        // The order first, then its pending title (by key): the order in which the plan and the
        // re-split take them.
        const auto order =
            db.first("select numnota, dtfatura from pedido where numped = :n for update", {{"n", numped}});
        if (order) {
            const QString nota = order->value("numnota").toString().trimmed();
            // A blank invoice number or "0" counts as none.
            if (!nota.isEmpty() && nota != QLatin1String("0")) {
                out.refusal = QStringLiteral("Para este pedido já foi emitido uma nota fiscal.");
                return out;
            }
        }
        // An order that is gone, or was never billed, stops here without a word: deleting its pending
        // title would lose an amount that nothing could bill again.
        if (!order || order->value("dtfatura").isNull()) return out;
        receivables::LockTitles(db, {codrec});
        // Taken only while still pending: a plan or a re-split that took it first wins.
        if (db.execAffected("delete contasreceber from contasreceber force index (primary) where codrec = :c "
                            "and parcela = '0' and coalesce(acertado, 'N') <> 'S'",
                            {{"c", codrec}}) != 1) {
            out.refusal = QStringLiteral("Esse lançamento já foi parcelado ou estornado em outra estação.");
            return out;
        }
        // Stock comes back from the order's current items, by the same per-product sums as
        // billing.
        db.exec(stockMoveSql('+'), {{"n", numped}});
        // Clearing the stamp puts the order back in OrdersToBillSql, which lists orders with a
        // null dtfatura.
        db.exec("update pedido set dtfatura = null where numped = :n", {{"n", numped}});
        tx.commit();
        out.done = true;
        return out;
    });
}

// Codes 12, 15 and 19 give text "12,15,19," and list "(12,15,19)"; an empty list gives empty text
// and "()".
SelectedCodes BuildSelectedCodes(const QList<qint64>& codes) {
    SelectedCodes s;
    for (const qint64 c : codes) s.text += QString::number(c) + QLatin1Char(',');
    s.list = QLatin1Char('(') + s.text.left(s.text.size() - 1) + QLatin1Char(')');
    return s;
}

SelectedCodes& CurrentSelectedCodes() {
    // A function-local static: one instance per process, built on first call; a write through the
    // returned reference is seen by every caller.
    static SelectedCodes codes;
    return codes;
}

QString OrdersToBillSql() {
    return QStringLiteral(
        "select pedido.dtpedido, pedido.numped, pedido.codcli, cadcliente.cliente, pedido.vlliquido from pedido "
        "join cadcliente on cadcliente.codcli = pedido.codcli where pedido.dtfatura is null "
        "and cadcliente.cliente like concat(:busca, '%') order by pedido.dtpedido, cadcliente.cliente, pedido.numped");
}

// These are the rows ReverseBilling may delete: parcela '0', not settled, billed.
QString PendingTitlesSql() {
    return QStringLiteral(
        "select contasreceber.codrec, contasreceber.numped, contasreceber.codcli, cadcliente.cliente, "
        "contasreceber.vlliq, contasreceber.historico, contasreceber.codusur, cadcliente.cpf from contasreceber "
        "join cadcliente on cadcliente.codcli = contasreceber.codcli where contasreceber.parcela = '0' "
        "and coalesce(contasreceber.acertado, 'N') <> 'S' and contasreceber.dtfaturamento is not null "
        "and cadcliente.cliente like concat(:busca, '%') order by cadcliente.cliente, contasreceber.codrec");
}

// Left join: an item whose product is missing still appears, with null product fields.
QString OrderItemsSql() {
    return QStringLiteral(
        "select pedidoitens.codprod, cadprod.descricao, pedidoitens.qt, pedidoitens.punit, pedidoitens.vlliq, "
        "cadprod.und, cadprod.revenda from pedidoitens left join cadprod on cadprod.codprod = pedidoitens.codprod "
        "where pedidoitens.numped = :numped order by pedidoitens.iditem");
}

}  // namespace tessaly::cashdesk
