#pragma once

#include "cashdesk/ReceivingDesk.h"
#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tessaly::cashdesk {

// "Quitar Carnê Unificado": typed titles, open ones of any payment means, each reduced by one
// discount and settled on a typed date. They need not be in any of the desk's lists (which hold a
// few pages and may be out of date): the desk reads them (ReadUnified), shows what it found, and the
// cashier's yes settles exactly that (SettleUnified).

// A title as the confirmation shows it.
struct UnifiedTitle {
    qint64 codrec = 0;
    qint64 codcli = 0;
    QString cliente;
    QString parcela;
    Money vlliq;
    std::optional<int> moeda;  // its payment means as read
};

struct UnifiedRead {
    QList<UnifiedTitle> titles;  // in the typed order
    Money discount;              // taken from each title
    QDate readOn;                // the server's date of the read
    QString refusal;             // nothing may be settled: the reason, naming the title
    bool foundPaid = false;      // refused for a title already paid (perhaps at another workstation
                                 // since the desk read its lists); the other refusals are the typing's
    Money value() const;         // the titles' values
    Money toSettle() const;      // their values less the discount of each
};

// Reads the titles of `codes` (each once, in the typed order). Refused, naming the first such title,
// when one is unknown, already paid (`foundPaid`), or would be brought to zero or below by the
// discount; refused when the discount is below zero.
UnifiedRead ReadUnified(db::Database& db, const QList<qint64>& codes, const Money& discount);

struct UnifiedOutcome {
    bool done = false;
    bool changed = false;     // a title was changed, paid or deleted at another workstation meanwhile
    bool dayChanged = false;  // the server's date is no longer the one of the read
    QString refusal;          // shown when not done; nothing was written
};
// Settles the titles as `shown`, in one transaction, each locked by key in ascending order: every
// one only while it is still open and stored as shown (the student, the instalment, the value), and
// only on the day it was read; otherwise nothing of the list is written. Each title gets the cash
// means, the cashier's desk and user, `paidOn`, its value less the discount (the discount in
// `vldesc`) and joins the open cash session. A `shown` that was refused writes nothing and gives its
// refusal.
UnifiedOutcome SettleUnified(db::Database& db, const UnifiedRead& shown, const QDate& paidOn, const Cashier& cashier);

}  // namespace tessaly::cashdesk
