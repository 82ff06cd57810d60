/*
 * Replaces a customer's pending titles with the installments of a drafted plan. LoadMergedTitles
 * gathers the pending titles to merge, either the selected keys or all of the customer's, together
 * with their total and a refusal text. ConcludeConciliation then runs one transaction through
 * RetryOnLockConflict. It locks the order row and checks that the drafts still add up to the
 * merged total. It locks and deletes the merged titles, inserts one title per draft, and drops the
 * plan before committing.
 */
#include "cashdesk/Conciliation.h"

#include "core/Clock.h"
#include "receivables/ReceivableTitle.h"

namespace tessaly::cashdesk {

namespace {

// The pending titles of billed orders: what a plan or a re-split still has to arrange.
const char* const kPendingTitleWhere =
    "contasreceber.parcela = '0' and coalesce(contasreceber.acertado, 'N') <> 'S' "
    "and contasreceber.dtfaturamento is not null and contasreceber.dtquitacao is null";

}  // namespace

// Example: keys {5, 9} with prefix "k" give " in (:k0,:k1)" and bind k0 = 5 and k1 = 9. The prefix
// must not match other names already in `params`, or their values are overwritten.
QString BoundKeyList(const QList<qint64>& keys, db::Params& params, const QString& prefix) {
    QStringList names;
    for (int i = 0; i < keys.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        params.insert(name, keys.at(i));
    }
    return QStringLiteral(" in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

MergedTitles LoadMergedTitles(db::Database& db, const ConciliationScope& scope) {
    MergedTitles out;
    db::Params params{{"codcli", scope.codcli}};
    QString sql = QStringLiteral("select codrec, codcli, vlliq from contasreceber where ") +
                  QString::fromLatin1(kPendingTitleWhere);
    // With no selection, every pending title of the customer is taken. Otherwise the chosen keys
    // are taken whatever their customer, so the check at the loop catches a mix of customers.
    if (scope.selected.isEmpty())
        sql += QStringLiteral(" and contasreceber.codcli = :codcli");
    else
        sql += QStringLiteral(" and contasreceber.codrec") + BoundKeyList(scope.selected, params);
    sql += QStringLiteral(" order by codrec");
    bool otherCustomer = false;
    for (const db::Row& r : db.rows(sql, params)) {
        if (r.value(QStringLiteral("codcli")).toLongLong() != scope.codcli) otherCustomer = true;
        out.codrecs << r.value(QStringLiteral("codrec")).toLongLong();
        out.total += Money::fromVariant(r.value(QStringLiteral("vlliq")));
    }
    // The checks run in this order: more than one customer, then nothing pending, then fewer rows
    // than keys selected. The last one also trips on a key selected twice, since "in" returns that
    // row only once.
    if (otherCustomer)
        out.refusal = QStringLiteral("Os lançamentos selecionados pertencem a mais de um cliente. "
                                     "Selecione somente os pedidos de um mesmo cliente.");
    else if (out.codrecs.isEmpty())
        out.refusal = QStringLiteral("Não há lançamentos pendentes para conciliar.");
    else if (!scope.selected.isEmpty() && out.codrecs.size() != scope.selected.size())
        out.refusal = QStringLiteral("Algum dos lançamentos selecionados não está mais pendente. Atualize a lista.");
    return out;
}

// One run of ConcludeConciliation; the public function runs it again once after a lock conflict.
static ConciliationOutcome concludeConciliationOnce(db::Database& db, const ConciliationScope& scope, const MergedTitles& merged,
                                         const PlanClerk& clerk) {
    ConciliationOutcome out;
    // Returns before the commit, so nothing from this run is committed.
    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    db::Transaction tx(db);
    // The order's row serialises the desks adding to (or concluding) its drafts.
    db.exec(QStringLiteral("select numped from pedido where numped = :numped for update"), {{"numped", scope.numped}});
    const QList<PlanDraft> drafts = PlanDrafts(db, scope.numped);
    if (drafts.isEmpty()) return refuse(QStringLiteral("O parcelamento desta conciliação já foi gravado em outra estação."));
    Money sum;
    for (const PlanDraft& d : drafts) sum += d.valor;
    // Example: drafts of 100,00 and 50,00 against a merged 150,00 pass. A draft edited at another
    // desk changes the sum, and the run is refused.
    if (sum != merged.total)
        return refuse(QStringLiteral("As parcelas (%1) não cobrem o valor conciliado (%2): o parcelamento foi alterado "
                                     "em outra estação.")
                          .arg(sum.format(), merged.total.format()));

    // Each merged title goes only while still pending; one taken elsewhere undoes everything.
    // Locked by key in ascending order, then deleted by key.
    const QList<qint64> locked = receivables::LockTitles(db, merged.codrecs);
    // A nonzero result is the key of a title that was no longer pending; zero means every merged
    // title was deleted.
    if (const qint64 codrec = receivables::DeleteTitlesWhile(db, merged.codrecs, locked,
                                                             QString::fromLatin1(kPendingTitleWhere)))
        return refuse(QStringLiteral("O lançamento %1 não está mais pendente: foi parcelado, conciliado ou excluído "
                                     "em outra estação. Nada foi gravado.")
                          .arg(codrec));

    const QDate today = Clock::today();
    QList<receivables::ReceivableTitle> titles;
    int n = 0;
    // Installments are numbered from 1 in the order PlanDrafts returns the drafts.
    for (const PlanDraft& d : drafts) titles << PlanDraftTitle(d, ++n, scope.numped, scope.codcli, clerk, today);
    receivables::InsertTitles(db, titles);
    // The plan is dropped inside the same transaction as the inserts. A later run for the same
    // order therefore finds no drafts and is refused at the empty-drafts check.
    AbandonPlan(db, scope.numped);
    tx.commit();
    // `done` and `titles` are set only after the commit succeeds.
    out.done = true;
    out.titles = int(titles.size());
    return out;
}

ConciliationOutcome ConcludeConciliation(db::Database& db, const ConciliationScope& scope, const MergedTitles& merged,
                                         const PlanClerk& clerk) {
    // Each attempt opens its own transaction; the lambda captures the arguments by reference.
    return db::RetryOnLockConflict(db, [&] { return concludeConciliationOnce(db, scope, merged, clerk); });
}

}  // namespace tessaly::cashdesk
