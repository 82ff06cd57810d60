/*
 * Writes an order and its lines, then recomputes a line's amounts on the server. InsertOrder and
 * InsertOrderItem each run one parameterised INSERT, converting dates, optional values and money
 * through the binding helpers. InsertOrder returns the key the database just generated, and the
 * caller passes it on as the item's numped. ComputeItemValues must run after the item rows exist,
 * because it updates them in place from their own columns joined to the product row.
 */
#include "receivables/Orders.h"

#include "receivables/Binding.h"

namespace tessaly::receivables {

qint64 InsertOrder(db::Database& db, const Order& order) {
    db.exec(QStringLiteral("insert into pedido (codcli, dtpedido, dtfatura, vltotal, vlliquido, codusur, carnegerado) "
                           "values (:codcli, :dtpedido, :dtfatura, :vltotal, :vlliquido, :codusur, :carnegerado)"),
            {{"codcli", order.codcli},
             {"dtpedido", binding::date(order.dtpedido)},
             {"dtfatura", binding::date(order.dtfatura)},
             {"vltotal", binding::money(order.vltotal)},
             {"vlliquido", binding::money(order.vlliquido)},
             {"codusur", binding::text(order.codusur)},
             {"carnegerado", binding::text(order.carnegerado)}});
    return db.lastInsertId();
}

void InsertOrderItem(db::Database& db, const OrderItem& item) {
    db.exec(
        QStringLiteral("insert into pedidoitens (numped, codcli, codprod, punit, qt, vldesc, vlliq, dtpedido, codfunc, "
                       "codfuncdeb, pcusto, comanda, ptabela, codcurso) "
                       "values (:numped, :codcli, :codprod, :punit, :qt, :vldesc, :vlliq, :dtpedido, :codfunc, "
                       ":codfuncdeb, :pcusto, :comanda, :ptabela, :codcurso)"),
        {{"numped", item.numped},
         {"codcli", binding::optional(item.codcli)},
         {"codprod", item.codprod},
         {"punit", item.punit.toSql()},
         {"qt", item.qt.toSql(3)},
         {"vldesc", item.vldesc.toSql()},
         {"vlliq", item.punit.toSql()},
         {"dtpedido", binding::date(item.dtpedido)},
         {"codfunc", binding::optional(item.codfunc)},
         {"codfuncdeb", binding::optional(item.codfuncdeb)},
         {"pcusto", item.pcusto.toSql()},
         {"comanda", item.comanda},
         {"ptabela", item.ptabela.toSql()},
         {"codcurso", binding::optional(item.codcurso)}});
}

int ComputeItemValues(db::Database& db, const ItemRestriction& r) {
    // The commission rate: the product's, or the seller's special one. The special rate is bound as
    // text and made a decimal on the server: text in arithmetic would be read as a floating number
    // (29 % of 1,00 gave 0,28). A product without a rate earns no commission rather than an empty one.
    const QString rate = r.specialRate ? QStringLiteral("cast(:taxa as decimal(15,4))")
                                       : QStringLiteral("ifnull(cadprod.percomis, 0)");
    // vlliq is truncated on its own, and the commission clause repeats truncate(punit × qt, 2)
    // instead of reading the column being set. Example: punit 33,33 × qt 3 = 99,99; at 29 % that
    // is 28,9971, truncated to 28,99.
    QString sql = QStringLiteral(
        "update pedidoitens join cadprod on cadprod.codprod = pedidoitens.codprod set "
        "pedidoitens.vlbruto = truncate(pedidoitens.ptabela * pedidoitens.qt, 2), "
        "pedidoitens.vlliq = truncate(pedidoitens.punit * pedidoitens.qt, 2), ");
    // Without commission, vlcomissao is left out of the SET list, so the value already stored
    // stays as it is.
    if (r.withCommission)
        sql +=
            QStringLiteral(
                "pedidoitens.vlcomissao = truncate(truncate(pedidoitens.punit * pedidoitens.qt, 2) * (%1 / 100), 2), ")
                .arg(rate);
    sql += QStringLiteral(
        "pedidoitens.vlcusto = truncate(pedidoitens.pcusto * pedidoitens.qt, 2) "
        "where pedidoitens.numped = :numped and pedidoitens.codprod = :codprod");
    // Without codfunc, every item of that order and product is recomputed.
    db::Params params{{"numped", r.numped}, {"codprod", r.codprod}};
    if (r.codfunc) {
        sql += QStringLiteral(" and pedidoitens.codfunc = :codfunc");
        params.insert("codfunc", *r.codfunc);
    }
    // `:taxa` appears only inside the commission clause, so it is bound only when that clause was
    // added.
    if (r.specialRate && r.withCommission) params.insert("taxa", *r.specialRate);
    return db.execAffected(sql, params);
}

}  // namespace tessaly::receivables
