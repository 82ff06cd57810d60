/*
 * Keeps an order's payment plan as draft rows of cadformapag with tipo 1 and turns them into
 * receivable titles. Drafts are read, totalled, added and removed here. Adding and converting both
 * lock the order's pedido row first and then read the drafts for update, so concurrent desks see
 * one consistent set, and both attempts run through RetryOnLockConflict. Conversion either bills
 * the sale or deletes its pending title, inserts one title per draft built by PlanDraftTitle, and
 * deletes the drafts, all before one commit.
 */
#include "cashdesk/PaymentPlan.h"

#include "core/Clock.h"
#include "receivables/ReceivableTitle.h"

namespace tessaly::cashdesk {

namespace {

// Every query here filters on this tipo, so other cadformapag rows of the same order are never
// read, counted or deleted.
constexpr int kPlanKind = 1;

// The fee rate keeps four decimals through Fixed4; it is rounded to two only when a title is
// built.
PlanDraft draftFromRow(const db::Row& r) {
    PlanDraft d;
    d.codforma = r.value(QStringLiteral("codforma")).toLongLong();
    d.parcela = r.value(QStringLiteral("parcela")).toInt();
    d.dtvencimento = r.value(QStringLiteral("dtvencimento")).toDate();
    d.forma = r.value(QStringLiteral("forma")).toString();
    d.valor = Money::fromVariant(r.value(QStringLiteral("valor")));
    d.codmoeda = r.value(QStringLiteral("codmoeda")).toInt();
    d.txadministrativa = Fixed4::fromVariant(r.value(QStringLiteral("txadministrativa")));
    return d;
}

// Ordering by due date, then codforma, fixes the instalment numbers given at conversion; with
// `lock` the rows are read for update inside the caller's transaction.
QList<PlanDraft> readDrafts(db::Database& db, qint64 numped, bool lock) {
    QList<PlanDraft> drafts;
    const QString sql = QStringLiteral(
                            "select codforma, parcela, dtvencimento, forma, valor, codmoeda, txadministrativa "
                            "from cadformapag where numped = :numped and tipo = :tipo order by dtvencimento, codforma") +
                        (lock ? QStringLiteral(" for update") : QString());
    for (const db::Row& r : db.rows(sql, {{"numped", numped}, {"tipo", kPlanKind}})) drafts << draftFromRow(r);
    return drafts;
}

// Starts from a default Money, the zero the other sums here also use; an empty list sums to it.
Money sumOf(const QList<PlanDraft>& drafts) {
    Money sum;
    for (const PlanDraft& d : drafts) sum += d.valor;
    return sum;
}

}  // namespace

QList<PlanDraft> PlanDrafts(db::Database& db, qint64 numped) { return readDrafts(db, numped, false); }

// Read without a lock; ifnull makes an order with no drafts give count 0 and sum 0, so the balance
// equals the order's value.
PlanTotals PlanTotalsOf(db::Database& db, qint64 numped, const Money& orderValue) {
    const auto row = db.first(
        QStringLiteral("select count(*) as quantos, ifnull(sum(valor), 0) as soma from cadformapag "
                       "where numped = :numped and tipo = :tipo"),
        {{"numped", numped}, {"tipo", kPlanKind}});
    PlanTotals t;
    if (row) {
        t.count = row->value(QStringLiteral("quantos")).toInt();
        t.sum = Money::fromVariant(row->value(QStringLiteral("soma")));
    }
    t.balance = orderValue - t.sum;
    return t;
}

static QString addPlanInstalmentOnce(db::Database& db, qint64 numped, const Money& orderValue,
                                     const NewInstalment& n) {
    // These checks come before the transaction, so a non-positive amount or an invalid date opens
    // nothing.
    if (n.valor <= Money()) return QStringLiteral("Informe um valor válido");
    if (!n.dtvencimento.isValid()) return QStringLiteral("Informe uma data de vencimento válida.");
    db::Transaction tx(db);
    // The order's row serialises the desks adding to (or converting) its plan.
    db.exec(QStringLiteral("select numped from pedido where numped = :numped for update"), {{"numped", numped}});
    const auto means = db.first(QStringLiteral("select moeda, txadministrativa from cadmoeda where codmoeda = :c"),
                                {{"c", n.codmoeda}});
    // An unknown payment means returns before any write.
    if (!means) return QStringLiteral("Escolha a forma de pagamento.");
    const QList<PlanDraft> drafts = readDrafts(db, numped, true);
    const Money sum = sumOf(drafts);
    // With an order of 300,00 and drafts of 200,00, a new 100,00 is accepted and 100,01 refused;
    // once the drafts reach 300,00 every further amount is refused.
    const Money balance = orderValue - sum;
    // In whole centavos: a last instalment that covers the order to the centavo is accepted.
    if ((!drafts.isEmpty() && balance == Money()) || sum + n.valor > orderValue || balance.isNegative())
        return PlanExceedsMessage();
    // The means' name and fee rate are written into the draft as read now from cadmoeda, not
    // looked up again at conversion.
    db.exec(QStringLiteral("insert into cadformapag (parcela, dtvencimento, forma, numped, valor, tipo, codmoeda, "
                           "txadministrativa) values (:parcela, :due, :forma, :numped, :valor, :tipo, :codmoeda, :tx)"),
            {{"parcela", n.parcela},
             {"due", n.dtvencimento},
             {"forma", means->value(QStringLiteral("moeda")).toString()},
             {"numped", numped},
             {"valor", n.valor.toSql()},
             {"tipo", kPlanKind},
             {"codmoeda", n.codmoeda},
             {"tx", Fixed4::fromVariant(means->value(QStringLiteral("txadministrativa"))).toSql()}});
    tx.commit();
    return {};
}

QString AddPlanInstalment(db::Database& db, qint64 numped, const Money& orderValue, const NewInstalment& n) {
    // The whole attempt, transaction included, is handed to RetryOnLockConflict.
    return db::RetryOnLockConflict(db, [&] { return addPlanInstalmentOnce(db, numped, orderValue, n); });
}

bool RemovePlanInstalment(db::Database& db, qint64 codforma) {
    // Only tipo 1 rows are deleted; zero affected rows means another desk removed or converted it
    // first.
    return db.execAffected(QStringLiteral("delete from cadformapag where codforma = :c and tipo = :tipo"),
                           {{"c", codforma}, {"tipo", kPlanKind}}) > 0;
}

void AbandonPlan(db::Database& db, qint64 numped) {
    // Runs without a transaction or lock and reports nothing; an order without drafts is left as
    // it was.
    db.exec(QStringLiteral("delete from cadformapag where numped = :numped and tipo = :tipo"),
            {{"numped", numped}, {"tipo", kPlanKind}});
}

// One run of ConvertPlanToReceivables; the public function runs it again once after a lock conflict.
static PlanConversion convertPlanOnce(db::Database& db, const receivables::SaleForPlan& sale, const PlanClerk& clerk) {
    PlanConversion out;
    // refuse returns out with only refusal set, so done stays false and titles 0, and it returns
    // before commit.
    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    db::Transaction tx(db);
    // The order is locked before the pending title and the drafts, the same order-first locking
    // addPlanInstalmentOnce uses.
    const auto order = db.first(QStringLiteral("select numped, dtfatura from pedido where numped = :numped for update"),
                                {{"numped", sale.numped}});
    if (!order) return refuse(QStringLiteral("O pedido %1 não existe mais.").arg(sale.numped));
    if (sale.pendingCodrec != 0) receivables::LockTitles(db, {sale.pendingCodrec});
    const QList<PlanDraft> drafts = readDrafts(db, sale.numped, true);
    // No drafts here means another desk converted or abandoned the plan after this desk read it.
    if (drafts.isEmpty())
        return refuse(QStringLiteral("O parcelamento deste pedido já foi gravado em outra estação."));
    // The drafts are compared with sale.total, the value the desk holds, not with a fresh read of
    // the order's value.
    if (sumOf(drafts) != sale.total)
        return refuse(QStringLiteral("As parcelas (%1) não cobrem o valor do pedido (%2): o parcelamento foi alterado "
                                     "em outra estação.")
                          .arg(sumOf(drafts).format(), sale.total.format()));

    // One date stamps the billing, each title's billing date and the payoff of the cash titles.
    const QDate today = Clock::today();
    // Exactly one guarded write runs, and it must affect exactly one row: the pending title must
    // still be parcela '0' and unpaid, or the order still unbilled, else the refusal leaves before
    // any title is written.
    if (sale.pendingCodrec != 0) {
        // The pending title of the billing is what the plan replaces; another desk may have taken it.
        if (db.execAffected(QStringLiteral("delete contasreceber from contasreceber force index (primary) "
                                           "where codrec = :codrec and numped = :numped and parcela = '0' "
                                           "and dtquitacao is null"),
                            {{"codrec", sale.pendingCodrec}, {"numped", sale.numped}}) != 1)
            return refuse(QStringLiteral("Esse pedido já foi parcelado ou estornado em outra estação."));
    } else {
        // A new sale is billed here, once: the cash hub may have billed it while the plan was open.
        if (db.execAffected(QStringLiteral("update pedido set faturado = 'S', dtfatura = :today "
                                           "where numped = :numped and dtfatura is null"),
                            {{"today", today}, {"numped", sale.numped}}) != 1)
            return refuse(QStringLiteral("Esse pedido já está faturado"));
    }

    QList<receivables::ReceivableTitle> titles;
    int n = 0;
    // n counts from 1 in the drafts' due-date order, so three drafts give parcelas 1, 2 and 3.
    for (const PlanDraft& d : drafts) {
        receivables::ReceivableTitle t = PlanDraftTitle(d, ++n, sale.numped, sale.codcli, clerk, today);
        // Only the means named exactly "DINHEIRO" is settled on the spot.
        if (d.forma == QLatin1String("DINHEIRO")) t.dtquitacao = today;
        // PlanDraftTitle sets no account; the clerk's account, which may be none, is set here.
        t.codconta = clerk.codconta;
        titles << t;
    }
    receivables::InsertTitles(db, titles);
    // The drafts are deleted before the commit, so the new titles and the emptied plan commit
    // together.
    db.exec(QStringLiteral("delete from cadformapag where numped = :numped and tipo = :tipo"),
            {{"numped", sale.numped}, {"tipo", kPlanKind}});
    tx.commit();
    out.done = true;
    out.titles = int(titles.size());
    return out;
}

PlanConversion ConvertPlanToReceivables(db::Database& db, const receivables::SaleForPlan& sale, const PlanClerk& clerk) {
    return db::RetryOnLockConflict(db, [&] { return convertPlanOnce(db, sale, clerk); });
}

receivables::ReceivableTitle PlanDraftTitle(const PlanDraft& d, int n, qint64 numped, qint64 codcli,
                                            const PlanClerk& clerk, const QDate& today) {
    receivables::ReceivableTitle t;
    t.numped = numped;
    t.codcli = codcli;
    t.parcela = QString::number(n);
    t.vlliq = d.valor;
    t.dtfaturamento = today;
    t.acertado = QStringLiteral("S");
    t.dtvencimento = d.dtvencimento;
    // The title keeps the fee rate in a money column (two decimals).
    t.txadministrativa = Money::fromScaled(d.txadministrativa.raw(), 4, Rounding::HalfAwayFromZero);
    t.moeda = d.codmoeda;
    // Every plan title gets the text '0' for lote and numerodocumento.
    t.lote = QStringLiteral("0");
    t.numerodocumento = QStringLiteral("0");
    t.codusur = clerk.codusur;
    t.nomeusur = clerk.login;
    // moedaorig holds the same means code as moeda, as text.
    t.moedaorig = QString::number(d.codmoeda);
    return t;
}

// QDate::addMonths keeps the day where it can: a due date on the 31st moves to the 30th of a
// 30-day month.
QDate NextPlanDueDate(const QDate& due) { return due.addMonths(1); }

}  // namespace tessaly::cashdesk
