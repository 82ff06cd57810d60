/*
 * Drives the item-by-item sales: an order is opened once, then items are added or removed, the
 * whole order is deleted or cancelled, or a staff sale is finished with a voucher and a payable.
 * Each public call except OpenSaleOrder, SaleOrderStillOpen, ReadOrderTotals and
 * DeleteUnusedProduct hands a matching static function to RetryOnLockConflict, and that function
 * runs as one transaction. The order-changing functions first lock the `pedido` row with
 * lockSaleOrder, then change `pedidoitens`. Where lines change, they recompute the order's sums
 * from those lines with storeSaleTotals and read them back with ReadOrderTotals before the commit.
 * CancelUnbilledOrder instead lets one conditional delete decide. The `pedido` row and its
 * `pedidoitens` lines are the state every call shares.
 */
#include "receivables/sales/SaleOrders.h"

#include "core/Clock.h"
#include "receivables/Orders.h"

namespace tessaly::receivables::sales {

namespace {

// Both messages come from lockSaleOrder, which every caller runs before its first write in the
// transaction, so the "Nada foi gravado" they tell the user holds.
const QString kOrderGone = QStringLiteral(
    "Este pedido não existe mais (foi excluído em outra estação). Nada foi gravado: inicie um novo pedido.");
const QString kOrderBilled =
    QStringLiteral("Este pedido já foi faturado em outra estação e não pode mais ser alterado. Nada foi gravado.");

// Locks the order row for the rest of the transaction and refuses an order that is gone or, for a
// counter sale, billed meanwhile (the cash desk and the cancellation window see it once it has an
// item; the staff sale bills its own order at every item).
void lockSaleOrder(db::Database& db, SaleKind kind, qint64 numped) {
    // `for update` keeps this row locked until the transaction ends, so two workstations changing
    // the same order take turns, and the second one sees the first one's billing or deletion.
    const auto row = db.first(QStringLiteral("select numped, dtfatura from pedido where numped = :numped for update"),
                              {{"numped", numped}});
    if (!row) throw SaleRefused(kOrderGone);
    // A staff order is exempt because storeSaleTotals stamps `dtfatura` on it at every item, so a
    // staff order always looks billed once it has a line.
    if (kind == SaleKind::Counter && !row->value("dtfatura").isNull()) throw SaleRefused(kOrderBilled);
}

// The order's sums from one aggregate over its lines; a staff sale is billed today and charged to
// its employee, a counter sale carries its student. The commission of a staff sale stays empty (its lines earn none).
void storeSaleTotals(db::Database& db, SaleKind kind, qint64 numped, const QString& codusur, int codfuncdeb,
                     qint64 codcli = 0) {
    // One pass over the lines gives every sum. `ifnull` turns the NULL that `sum` yields over no
    // lines into 0, for example after the last product is removed. `vlcomissao` is left unwrapped,
    // so it stays NULL when no line has a commission. The discount is gross minus net: 100.00
    // gross and 90.00 net store 10.00.
    QString sql = QStringLiteral(
        "update pedido p join (select sum(vlbruto) as b, sum(vlliq) as l, sum(vlcomissao) as k, "
        "sum(cast(vlcusto as decimal(15,2))) as c from pedidoitens where numped = :numped) s "
        "set p.vltotal = ifnull(s.b, 0), p.vldesconto = ifnull(s.b, 0) - ifnull(s.l, 0), "
        "p.vlliquido = ifnull(s.l, 0), p.vlcomissao = s.k, p.vlcusto = ifnull(s.c, 0), p.codusur = :codusur, "
        "p.comanda = 0");
    // An empty user code is stored as NULL rather than as an empty text.
    db::Params params{{"numped", numped}, {"codusur", codusur.isEmpty() ? QVariant() : QVariant(codusur)}};
    if (kind == SaleKind::Staff) {
        sql += QStringLiteral(", p.dtfatura = :hoje, p.codfuncdeb = :deb");
        params.insert("hoje", Clock::today());
        // An employee code of 0 or less clears `codfuncdeb` to NULL.
        params.insert("deb", codfuncdeb > 0 ? QVariant(codfuncdeb) : QVariant());
    } else if (codcli > 0) {
        sql += QStringLiteral(", p.codcli = :codcli");
        params.insert("codcli", codcli);
    }
    // This filter is needed because the join to the one-row aggregate has no join condition;
    // without it, every order would receive these sums.
    sql += QStringLiteral(" where p.numped = :numped2");
    params.insert("numped2", numped);
    db.exec(sql, params);
}

}  // namespace

// Runs outside any transaction and takes no lock. The returned number is the new row's generated
// key, which every later call takes as `numped`.
qint64 OpenSaleOrder(db::Database& db, const QString& codusur) {
    db.exec(QStringLiteral("insert into pedido (dtpedido, codusur, comanda) values (:hoje, :codusur, 0)"),
            {{"hoje", Clock::today()}, {"codusur", codusur.isEmpty() ? QVariant() : QVariant(codusur)}});
    return db.lastInsertId();
}

Fixed4 DiscountPercent(Money tablePrice, Money price) {
    // A table price of 0 or less would divide by zero below. A price at or above the table price
    // gives no discount, never a negative one.
    if (tablePrice.cents() <= 0 || price >= tablePrice) return Fixed4();
    // (table - price) × 100 / table, four decimals, half away from zero.
    const qint64 num = (tablePrice.cents() - price.cents()) * 100 * Fixed4::Scale;
    const qint64 den = tablePrice.cents();
    qint64 q = num / den;
    // Both operands are positive here, so rounding a remainder of half or more upward is rounding
    // half away from zero. Example: table 300 cents and price 200 cents give 100·100·Scale/300,
    // which is 33.3333 with a remainder under half, so it stays 33.3333.
    if ((num % den) * 2 >= den) ++q;
    return Fixed4::fromRaw(q);
}

static OrderTotals addSaleItemOnce(db::Database& db, const NewSaleItem& item) {
    // The input checks run before the transaction opens, so a bad quantity or price never takes
    // the order's lock.
    if (item.qt <= Fixed4())
        throw SaleRefused(QStringLiteral("Por favor, digite um valor válido para a quantidade desejada"));
    if (item.price.isNegative()) throw SaleRefused(QStringLiteral("Por favor, digite um preço válido."));

    db::Transaction tx(db);
    lockSaleOrder(db, item.kind, item.numped);
    const auto product =
        db.first(QStringLiteral("select codprod, punit, pcusto, codcurso from cadprod where codprod = :codprod"),
                 {{"codprod", item.codprod}});
    if (!product)
        throw SaleRefused(
            QStringLiteral("Esse código de produto não foi encontrado em nossos registros. Nada foi gravado."));

    // Set only for a counter sale with a seller whose stored rate parses and is above 0. It is
    // held as SQL text for ComputeItemValues.
    std::optional<QString> specialRate;
    if (item.kind == SaleKind::Counter && item.seller > 0) {
        const QVariant rate = db.scalar(QStringLiteral("select comissaoespecial from cadfunc where codfunc = :codfunc"),
                                        {{"codfunc", item.seller}});
        bool ok = false;
        const Fixed4 s = Fixed4::fromSql(rate.toString(), &ok);
        // A stored value that does not parse (`ok` false) counts as no special rate, just like a
        // rate of 0.
        if (ok && s.isNegative())
            throw SaleRefused(
                QStringLiteral("O vendedor tem uma comissão especial negativa no cadastro de funcionários. "
                               "O item não foi incluído: corrija a comissão do vendedor."));
        if (ok && s > Fixed4()) specialRate = s.toSql();
    }

    // The product's last sale date is stamped only after every refusal check has passed.
    db.exec(QStringLiteral("update cadprod set dtultvenda = :hoje where codprod = :codprod"),
            {{"hoje", Clock::today()}, {"codprod", item.codprod}});

    const Money tablePrice = Money::fromVariant(product->value("punit"));
    OrderItem line;
    line.numped = item.numped;
    line.codprod = item.codprod;
    line.ptabela = tablePrice;
    line.punit = item.price;
    line.qt = item.qt;
    line.vldesc = DiscountPercent(tablePrice, item.price);
    line.pcusto = Money::fromVariant(product->value("pcusto"));
    line.dtpedido = Clock::today();
    if (item.kind == SaleKind::Staff) {
        line.codfuncdeb = item.codfuncdeb;
        // The ticket (`comanda`) depends on the kind of line. A staff line gets 999999. A counter
        // line of a seller with a special rate gets 0 and the product's course. Any other counter
        // line gets its own order number.
        line.comanda = 999999;
    } else {
        line.codcli = item.codcli;
        if (item.seller > 0) line.codfunc = item.seller;
        if (specialRate) {
            line.comanda = 0;
            if (!product->value("codcurso").isNull()) line.codcurso = product->value("codcurso").toInt();
        } else {
            line.comanda = int(item.numped);
        }
    }
    InsertOrderItem(db, line);
    // Commission is computed only for counter items, which is how a staff order's lines earn none.
    ComputeItemValues(db, {.numped = item.numped,
                           .codprod = item.codprod,
                           .codfunc = line.codfunc,
                           .specialRate = specialRate,
                           .withCommission = item.kind == SaleKind::Counter});
    // The totals are recomputed after the line is inserted and valued, so the aggregate includes
    // the new line. They are read back inside the transaction, so the caller gets what was stored.
    storeSaleTotals(db, item.kind, item.numped, item.codusur, item.codfuncdeb, item.codcli);
    const OrderTotals totals = ReadOrderTotals(db, item.numped);
    tx.commit();
    return totals;
}

OrderTotals AddSaleItem(db::Database& db, const NewSaleItem& item) {
    // Each retry runs the whole function again, its checks included, inside a new transaction.
    return db::RetryOnLockConflict(db, [&] { return addSaleItemOnce(db, item); });
}

static OrderTotals removeSaleProductOnce(db::Database& db, SaleKind kind, qint64 numped, int codprod,
                                         const QString& codusur) {
    db::Transaction tx(db);
    lockSaleOrder(db, kind, numped);
    // Every line of the product goes, not just one, whatever quantities were entered in separate
    // lines.
    db.exec(QStringLiteral("delete from pedidoitens where numped = :numped and codprod = :codprod"),
            {{"numped", numped}, {"codprod", codprod}});
    // The stored employee is passed back in, because storeSaleTotals would clear `codfuncdeb` on a
    // staff order if it were given 0.
    const QVariant deb =
        db.scalar(QStringLiteral("select codfuncdeb from pedido where numped = :numped"), {{"numped", numped}});
    storeSaleTotals(db, kind, numped, codusur, deb.toInt());
    const OrderTotals totals = ReadOrderTotals(db, numped);
    tx.commit();
    return totals;
}

OrderTotals RemoveSaleProduct(db::Database& db, SaleKind kind, qint64 numped, int codprod, const QString& codusur) {
    return db::RetryOnLockConflict(db, [&] { return removeSaleProductOnce(db, kind, numped, codprod, codusur); });
}

static void deleteSaleOrderOnce(db::Database& db, SaleKind kind, qint64 numped) {
    db::Transaction tx(db);
    // A refusal is an error only when the order still exists, that is, a counter order billed
    // meanwhile. An order already gone returns quietly without a commit.
    try {
        lockSaleOrder(db, kind, numped);
    } catch (const SaleRefused&) {
        const bool gone =
            !db.first(QStringLiteral("select numped from pedido where numped = :numped"), {{"numped", numped}});
        if (gone) return;
        throw;
    }
    // The lines are deleted before the order row that they belong to.
    db.exec(QStringLiteral("delete from pedidoitens where numped = :numped"), {{"numped", numped}});
    db.exec(QStringLiteral("delete from pedido where numped = :numped"), {{"numped", numped}});
    tx.commit();
}

void DeleteSaleOrder(db::Database& db, SaleKind kind, qint64 numped) {
    db::RetryOnLockConflict(db, [&] { deleteSaleOrderOnce(db, kind, numped); });
}

bool SaleOrderStillOpen(db::Database& db, SaleKind kind, qint64 numped) {
    const auto row =
        db.first(QStringLiteral("select dtfatura from pedido where numped = :numped"), {{"numped", numped}});
    // A plain read with no lock, so the answer can change right after it returns.
    return row && (kind == SaleKind::Staff || row->value("dtfatura").isNull());
}

OrderTotals ReadOrderTotals(db::Database& db, qint64 numped) {
    OrderTotals t;
    const auto row = db.first(
        QStringLiteral("select vltotal, vldesconto, vlliquido, vlcomissao, vlcusto from pedido where numped = :numped"),
        {{"numped", numped}});
    // An order that does not exist gives all-zero totals rather than an error.
    if (!row) return t;
    t.gross = Money::fromVariant(row->value("vltotal"));
    t.discount = Money::fromVariant(row->value("vldesconto"));
    t.net = Money::fromVariant(row->value("vlliquido"));
    t.commission = Money::fromVariant(row->value("vlcomissao"));
    t.cost = Money::fromVariant(row->value("vlcusto"));
    return t;
}

static Money finishStaffSaleOnce(db::Database& db, const StaffSaleClose& close) {
    db::Transaction tx(db);
    lockSaleOrder(db, SaleKind::Staff, close.numped);
    // Counted inside the lock, so no other station can add or remove lines between this check and
    // the closing writes.
    const int items =
        db.scalar(QStringLiteral("select count(*) from pedidoitens where numped = :numped"), {{"numped", close.numped}})
            .toInt();
    if (items == 0)
        throw SaleRefused(
            QStringLiteral("Este pedido não tem produtos. Inclua ao menos um produto antes de finalizar."));
    const auto employee = db.first(QStringLiteral("select codfunc, nome from cadfunc where codfunc = :codfunc"),
                                   {{"codfunc", close.codfunc}});
    if (!employee)
        throw SaleRefused(
            QStringLiteral("Código inexistente, por favor, verifique o código correto e tente novamente"));
    // The fixed codes the vouchers use as well.
    const int codes =
        db.scalar(QStringLiteral("select (select count(*) from cadcontagerencial where codconta = 2) * 100 + "
                                 "(select count(*) from cadmoeda where codmoeda = 1) * 10 + "
                                 "(select count(*) from cadbanco where codbanco = 1)"))
            .toInt();
    // The query packs three counts into decimal digits: the hundreds count account 2, the tens
    // count currency 1 and the units count bank 1. If all three exist the value is 111; if
    // currency 1 is missing it is 101, so (101/10)%10 is 0. This reading works only while each
    // count stays below 10.
    if (codes / 100 == 0)
        throw SaleRefused(
            QStringLiteral("A conta gerencial 2 (vales de funcionários) não está cadastrada. "
                           "Cadastre-a antes de finalizar a venda."));
    if ((codes / 10) % 10 == 0)
        throw SaleRefused(QStringLiteral("A moeda 1 não está cadastrada. Cadastre-a antes de finalizar a venda."));
    if (codes % 10 == 0)
        throw SaleRefused(
            QStringLiteral("O caixa/banco 1 não está cadastrado. Cadastre-o antes de finalizar a venda."));

    // The net value comes from the locked order row, as the last storeSaleTotals stored it, not
    // from the lines again.
    const Money net = Money::fromVariant(
        db.scalar(QStringLiteral("select vlliquido from pedido where numped = :numped"), {{"numped", close.numped}}));
    const QDate today = Clock::today();
    const QVariant user = close.codusur.isEmpty() ? QVariant() : QVariant(close.codusur);
    // The voucher is left open ('N') and falls due today, for the order's net value.
    db.exec(QStringLiteral("insert into vale (codfunc, dtvale, dtvenc, valor, quitado, codconta, codusur, nomeusur, "
                           "historico) values (:codfunc, :hoje, :venc, :valor, 'N', 2, :codusur, :login, :historico)"),
            {{"codfunc", close.codfunc},
             {"hoje", today},
             {"venc", today},
             {"valor", net.toSql()},
             {"codusur", user},
             {"login", close.login},
             {"historico", QStringLiteral(" - CONSUMO DA LOJA REF. PEDIDO %1").arg(close.numped)}});
    // The payable is entered already settled ('S'), with its paid value equal to its value and
    // every date set to today.
    db.exec(
        QStringLiteral("insert into contaspagar (codfunc, dtlancamento, dtvencimento, dtpagamento, valor, vlpago, "
                       "moeda, historico, codconta, quitado, codusur, nomeusur, codbanco, codusurbaixa) values "
                       "(:codfunc, :lanc, :venc, :pag, :valor, :pago, '1', :historico, 2, 'S', :codusur, :login, 1, "
                       ":baixa)"),
        {{"codfunc", close.codfunc},
         {"lanc", today},
         {"venc", today},
         {"pag", today},
         {"valor", net.toSql()},
         {"pago", net.toSql()},
         {"historico", QStringLiteral("LANÇAMENTO REF. VALE DO FUNCIONARIO %1 - CONSUMO DA LOJA")
                           .arg(employee->value("nome").toString())},
         {"codusur", user},
         {"login", close.login},
         {"baixa", user}});
    // Each good loses its whole quantity over all the order's lines, relative to the stock as it is
    // now, so two sales finished together both count.
    db.exec(
        QStringLiteral("update cadprod c join (select codprod, sum(qt) as q from pedidoitens where numped = :numped "
                       "group by codprod) s on s.codprod = c.codprod "
                       "set c.qtestoque = ifnull(c.qtestoque, 0) - s.q where c.revenda = 'S'"),
        {{"numped", close.numped}});
    // The stock is reduced only for goods (`revenda = 'S'`); a NULL stock counts as 0.
    tx.commit();
    return net;
}

Money FinishStaffSale(db::Database& db, const StaffSaleClose& close) {
    return db::RetryOnLockConflict(db, [&] { return finishStaffSaleOnce(db, close); });
}

static CancelOutcome cancelUnbilledOrderOnce(db::Database& db, qint64 numped) {
    db::Transaction tx(db);
    // No row lock is taken first. The delete is conditioned on `dtfatura is null`, so an order
    // billed by another station at the same time is simply not matched.
    const int deleted = db.execAffected(
        QStringLiteral("delete from pedido where numped = :numped and dtfatura is null"), {{"numped", numped}});
    // Nothing was deleted, so the function returns without committing. A remaining row means the
    // order was billed; no row means it was already gone.
    if (deleted == 0) {
        const bool exists =
            db.first(QStringLiteral("select numped from pedido where numped = :numped"), {{"numped", numped}})
                .has_value();
        return exists ? CancelOutcome::Billed : CancelOutcome::Gone;
    }
    db.exec(QStringLiteral("delete from pedidoitens where numped = :numped"), {{"numped", numped}});
    tx.commit();
    return CancelOutcome::Deleted;
}

CancelOutcome CancelUnbilledOrder(db::Database& db, qint64 numped) {
    return db::RetryOnLockConflict(db, [&] { return cancelUnbilledOrderOnce(db, numped); });
}

bool DeleteUnusedProduct(db::Database& db, int codprod) {
    // One statement, so the use check and the delete cannot be separated by another station's
    // insert. The same code is bound under two names. The result is true only when a row was
    // actually removed.
    return db.execAffected(QStringLiteral("delete from cadprod where codprod = :codprod and not exists "
                                          "(select 1 from pedidoitens where pedidoitens.codprod = :usado)"),
                           {{"codprod", codprod}, {"usado", codprod}}) > 0;
}

}  // namespace tessaly::receivables::sales
