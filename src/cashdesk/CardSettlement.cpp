/*
 * Settles open credit-card receivables, meaning titles whose means has type 'CC' and no payment
 * date. In one transaction, the matching titles are locked, each title's administrative fee is
 * summed per means, the titles are marked paid at the card's net value, and one fee payable per
 * means is inserted and read back. SettleCardPeriod and SettleCardTitle supply a condition
 * fragment and its parameters. That fragment is appended after the shared open-card clause in both
 * the locking select and the update, so it must begin with " and ". CardSummarySql and
 * CardDetailSql build the read queries from the same clause and net expression.
 */
#include "cashdesk/CardSettlement.h"

#include "core/Clock.h"
#include "db/ManyRows.h"

#include <QMap>
#include <QSqlQuery>

namespace tessaly::cashdesk {

namespace {

// The cut net of one title, in the server's exact decimal arithmetic.
const char* const kCardNetExpr =
    "truncate(contasreceber.vlliq * (100 - coalesce(contasreceber.txadministrativa, 0)) / 100, 2)";
// The queries and the update all append their conditions after this where clause.
const char* const kOpenCard =
    "from contasreceber join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda "
    "where cadmoeda.tipo = 'CC' and contasreceber.dtquitacao is null";

// The parameter's account when set, else the installation's fixed one.
int cardParameter(db::Database& db, const char* column, int fallback) {
    // The column name is spliced into the SQL text. Here it is only ever one of two literal names.
    const QVariant v = db.scalar(QStringLiteral("select %1 from cadparametos limit 1").arg(QLatin1String(column)));
    const int value = v.toInt();
    // A null, zero or negative setting falls back to the fixed account.
    return value > 0 ? value : fallback;
}

// One run of settleCards, which runs it again once after a lock conflict.
static CardSettlementOutcome settleCardsOnce(db::Database& db, const QString& condition, const db::Params& params,
                                  const Cashier& who) {
    CardSettlementOutcome out;
    db::Transaction tx(db);
    const int cardBank = cardParameter(db, "bancorecebimentocartao", 2);
    const int feeAccount = cardParameter(db, "contaadmcartao", 9);
    // Locks what is settled; a title settled by another workstation meanwhile is no longer open
    // here (the lock waits for its commit) and is left out of the update and of the fees alike.
    const QList<db::Row> titles = db.rows(
        QStringLiteral("select contasreceber.codrec, contasreceber.moeda, cadmoeda.moeda as nome, "
                       "contasreceber.vlliq - %1 as fee ")
                .arg(QLatin1String(kCardNetExpr)) +
            kOpenCard + condition + QStringLiteral(" for update"),
        params);
    // When nothing matches, an empty outcome is returned before anything is written or committed.
    if (titles.isEmpty()) return out;
    // The map is keyed by means code, so iterating it visits means in ascending order. That order
    // later pairs each fee with its coddebito.
    QMap<int, CardFee> fees;
    for (const db::Row& t : titles) {
        CardFee& f = fees[t.value("moeda").toInt()];
        f.means = t.value("moeda").toInt();
        f.meansName = t.value("nome").toString();
        // Each title's fee is its value minus its truncated net. For example, 33.33 at 2.5% gives
        // a net of 32.49 and a fee of 0.84. Net plus fee therefore always equals the original
        // value.
        f.fee += Money::fromVariant(t.value("fee"));
    }
    // The update needs the caller's parameters plus today's date and the card bank.
    db::Params update = params;
    update.insert("hoje", Clock::today());
    update.insert("banco", cardBank);
    out.settled = db.execAffected(
        QStringLiteral("update contasreceber join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda "
                       "set contasreceber.dtquitacao = :hoje, contasreceber.moeda = 1, "
                       "contasreceber.vltotal = contasreceber.vlliq, contasreceber.codbanco = :banco, "
                       "contasreceber.vlliq = %1 where cadmoeda.tipo = 'CC' and contasreceber.dtquitacao is null")
                .arg(QLatin1String(kCardNetExpr)) +
            condition,
        update);
    // A different count means the update did not match the locked rows. The throw happens before
    // any payable is inserted.
    if (out.settled != titles.size())
        throw db::DbError(QStringLiteral("Os títulos de cartão mudaram durante a baixa; nada foi gravado."), {}, {});
    // One fee payable per means, in one insert; their keys ascend in the means' order from the first.
    const QDate today = Clock::today();
    // There is one row per means, with values in the order of the column list. Today fills all
    // three dates, and the fee fills both valor and vlpago.
    QList<QVariantList> payables;
    for (const CardFee& f : fees)
        payables << QVariantList{today,
                                 today,
                                 today,
                                 f.fee.toSql(),
                                 f.fee.toSql(),
                                 QStringLiteral("1"),
                                 QStringLiteral("LANÇAMENTO REF. TAXA ADMINISTRATIVA DE CARTÃO DE CRÉDITO") + f.meansName,
                                 feeAccount,
                                 QStringLiteral("S"),
                                 who.user,
                                 who.user,
                                 who.login,
                                 1};
    const db::InsertedRows inserted =
        db::InsertRows(db, QStringLiteral("contaspagar"),
                       {"dtlancamento", "dtvencimento", "dtpagamento", "valor", "vlpago", "moeda", "historico",
                        "codconta", "quitado", "codusur", "codusurbaixa", "nomeusur", "codbanco"},
                       payables);
    // Read back from the first key: this transaction's rows and no other's. One more (another
    // workstation's, committed meanwhile) leaves nothing written.
    const QList<db::Row> made =
        db.rows(QStringLiteral("select coddebito from contaspagar where coddebito >= :primeiro order by coddebito"),
                {{"primeiro", inserted.firstKey}});
    // A count that differs from the number of means throws before the commit.
    if (made.size() != fees.size())
        throw db::DbError(QStringLiteral("As taxas dos cartões não foram encontradas; nada foi gravado."), {}, {});
    int i = 0;
    // The keys ascend in the same order as the map's means, so the i-th key belongs to the i-th
    // fee.
    for (CardFee& f : fees) {
        f.coddebito = made.at(i++).value(QStringLiteral("coddebito")).toLongLong();
        out.fees.append(f);
    }
    tx.commit();
    return out;
}

CardSettlementOutcome settleCards(db::Database& db, const QString& condition, const db::Params& params,
                                  const Cashier& who) {
    // RetryOnLockConflict calls settleCardsOnce again when a lock conflict interrupts the
    // transaction.
    return db::RetryOnLockConflict(db, [&] { return settleCardsOnce(db, condition, params, who); });
}

}  // namespace

// Titles are grouped by means and fee rate, and the sum is truncated once. Two titles of 33.33 at
// 2.5% give 64.99 here, while their settled nets add up to 32.49 + 32.49 = 64.98. When period is
// true, the caller must bind :d1 and :d2.
QString CardSummarySql(bool period) {
    return QStringLiteral("select cadmoeda.moeda, contasreceber.txadministrativa, sum(contasreceber.vlliq) as vlliq, "
                          "truncate(sum(contasreceber.vlliq * (100 - coalesce(contasreceber.txadministrativa, 0)) "
                          "/ 100), 2) as total ") +
           kOpenCard +
           (period ? QStringLiteral(" and contasreceber.dtvencimento between :d1 and :d2") : QString()) +
           QStringLiteral(" group by cadmoeda.moeda, contasreceber.txadministrativa "
                          "order by min(contasreceber.dtvencimento)");
}

// Each row carries the same truncated net that settlement writes. Rows are ordered by due date,
// with the code breaking ties.
QString CardDetailSql(bool period) {
    return QStringLiteral("select contasreceber.codrec, cadmoeda.moeda, contasreceber.dtfaturamento, "
                          "contasreceber.dtvencimento, contasreceber.txadministrativa, contasreceber.vlliq, %1 as total ")
               .arg(QLatin1String(kCardNetExpr)) +
           kOpenCard +
           (period ? QStringLiteral(" and contasreceber.dtvencimento between :d1 and :d2") : QString()) +
           QStringLiteral(" order by contasreceber.dtvencimento, contasreceber.codrec");
}

// Both dates are inclusive, because the condition uses between.
CardSettlementOutcome SettleCardPeriod(db::Database& db, const QDate& from, const QDate& to, const Cashier& who) {
    return settleCards(db, QStringLiteral(" and contasreceber.dtvencimento between :d1 and :d2"),
                       {{"d1", from}, {"d2", to}}, who);
}

CardSettlementOutcome SettleCardTitle(db::Database& db, qint64 codrec, const Cashier& who) {
    CardSettlementOutcome out =
        settleCards(db, QStringLiteral(" and contasreceber.codrec = :codrec"), {{"codrec", codrec}}, who);
    // The message is set whenever nothing was settled, which also happens when the code does not
    // belong to an open card title.
    if (out.settled == 0) out.message = QStringLiteral("Este título já está quitado.");
    return out;
}

}  // namespace tessaly::cashdesk
