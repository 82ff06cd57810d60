#pragma once

#include "cashdesk/PaymentPlan.h"
#include "core/Money.h"
#include "db/Database.h"

#include <QList>
#include <QString>

namespace tessaly::cashdesk {

// Re-splitting pending titles: the pending titles of billed orders (parcela "0", not arranged)
// of one customer are merged into one new plan, whose instalments are kind-1 drafts filed under
// the order of the hub's current pending row, and on conclusion become open titles of that order.

// " in (:k0, :k1, ...)" with the keys bound in `params` under names starting with `prefix`.
QString BoundKeyList(const QList<qint64>& keys, db::Params& params, const QString& prefix = QStringLiteral("k"));

struct ConciliationScope {
    qint64 numped = 0;        // the hub's current row: its order receives the new titles
    qint64 codcli = 0;        // and its customer owns them
    QList<qint64> selected;   // the chosen pending titles; empty: every pending title of codcli
};

struct MergedTitles {
    QList<qint64> codrecs;
    Money total;          // T, the value the new plan must cover
    QString refusal;      // set when the selection cannot be merged (nothing to merge, several customers)
};

// Reads the pending titles to merge. A selection holding titles of another customer than the
// current row's is refused: the new titles would carry another family's debt.
MergedTitles LoadMergedTitles(db::Database& db, const ConciliationScope& scope);

struct ConciliationOutcome {
    bool done = false;
    int titles = 0;
    QString refusal;  // nothing was written
};

// Concludes in one transaction: the order's drafts are read under a lock on the order and must
// cover the merged titles' value exactly; each merged title is deleted only while still pending
// (parcela "0", not arranged, open): one planned, re-split or deleted elsewhere rolls the whole
// conclusion back. The new titles are open (whatever the means), numbered 1, 2, ... by due date;
// the drafts are deleted.
ConciliationOutcome ConcludeConciliation(db::Database& db, const ConciliationScope& scope,
                                         const MergedTitles& merged, const PlanClerk& clerk);

}  // namespace tessaly::cashdesk
