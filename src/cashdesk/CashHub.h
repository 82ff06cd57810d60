#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>

// The cash hub's rules: billing a counter order into its pending title (parcela "0"), reversing
// that billing, and the selection texts of the pending titles.
namespace tessaly::cashdesk {

struct Biller {
    int user = 0;   // `CurrentUserCode`
    QString login;  // `CurrentLogin`
};

struct HubOutcome {
    bool done = false;
    qint64 codrec = 0;  // billing: the new pending title
    QString refusal;    // shown when not done; nothing was written
};

// Bills an order in one transaction: the order is stamped only while still unbilled (so two
// workstations never bill it twice; otherwise "Esse pedido já está faturado"), its pending title
// is written, the resale products lose each product's total quantity of the order and every item
// is logged in `extratoitens` (LogStockMovement).
HubOutcome BillOrder(db::Database& db, qint64 numped, const Biller& who);

// Writes the `extratoitens` rows ("SP") of the order's items; one statement.
void LogStockMovement(db::Database& db, qint64 numped, const Biller& who);

// What must be settled before a reversal is asked: a borderô title with `EstornaBordero` not "S"
// is refused; with "S" the borderô question comes first.
struct ReversalCheck {
    QString refusal;
    bool askBordero = false;
};
ReversalCheck CheckReversal(db::Database& db, qint64 codrec);

// Reverses the billing of the pending title `codrec`, in one transaction: the pending row is
// deleted by its key while still pending (a plan or re-split that took it meanwhile refuses), the
// resale stock is put back and the order's stamp cleared. An order with an invoice number is
// refused. When the order is gone or was never billed nothing changes and nothing is said (not
// done, empty refusal). `extratoitens` keeps its rows.
HubOutcome ReverseBilling(db::Database& db, qint64 codrec);

// `SelectedCodesText`: each code followed by a comma; `SelectedCodesList`: "(12,15,19)".
struct SelectedCodes {
    QString text;
    QString list;
};
SelectedCodes BuildSelectedCodes(const QList<qint64>& codes);
// The process-wide selection texts, as last built by the hub.
SelectedCodes& CurrentSelectedCodes();

// Lists of the hub; each takes :busca (a name prefix, empty for all).
QString OrdersToBillSql();
QString PendingTitlesSql();
QString OrderItemsSql();  // :numped

}  // namespace tessaly::cashdesk
