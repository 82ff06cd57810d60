#pragma once

#include "cashdesk/ReceivingDesk.h"
#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

// Card receivables: open titles in a payment means of kind "CC" that the card operator pays net
// of its fee (`txadministrativa`, percent). Settling moves them into the cash means 1, books the
// gross in `vltotal` and the net in `vlliq`, and books the fee as an expense already paid.
//
// A title's net is gross × (100 − rate) / 100 cut (not rounded) to the cent. It is computed in the
// server's decimal arithmetic, which is exact at these scales: a double would lose a cent exactly
// where the cut falls (33,33 at 2,99 %).
namespace tessaly::cashdesk {

// The summary (one row per means and rate: moeda, txadministrativa, vlliq, total) and the detail
// (one row per title: codrec, moeda, dtfaturamento, dtvencimento, txadministrativa, vlliq, total)
// of the open card titles; with `period`, only those due between :d1 and :d2.
QString CardSummarySql(bool period);
QString CardDetailSql(bool period);

// One fee payable written by a settlement.
struct CardFee {
    int means = 0;       // the card payment means
    QString meansName;   // its name, in the payable's history
    Money fee;           // sum of gross − net of the titles of that means settled
    qint64 coddebito = 0;
};

struct CardSettlementOutcome {
    int settled = 0;        // titles settled
    QList<CardFee> fees;    // one per card means settled
    QString message;        // shown when nothing was settled for a reason the user must know
};

// Settles every open card title due between `from` and `to` (inclusive), in one transaction: the
// titles are locked, settled through a guarded update (still open, still card) and one fee
// payable is booked per means settled. Nothing due: nothing written, no payable.
CardSettlementOutcome SettleCardPeriod(db::Database& db, const QDate& from, const QDate& to, const Cashier& who);
// Settles one title the same way; a title settled meanwhile writes nothing and says
// "Este título já está quitado.".
CardSettlementOutcome SettleCardTitle(db::Database& db, qint64 codrec, const Cashier& who);

}  // namespace tessaly::cashdesk
