#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"
#include "db/Database.h"
#include "print/TextPage.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::cashdesk {

// The currency swap: open titles the customer settles by handing over other means (cheques, cards,
// cash, bank collection), entered as kind-2 drafts of `cadformapag` under the order of the desk's
// current title, then turned into new titles that replace the selected ones.

struct SwapTotals {
    QList<qint64> codrecs;  // the replaced titles: the selection's billed ones
    Money titles;           // their `vlliq`
    Money S;                // titles minus the discount
    Money punctual;         // sum of `VlDescontado` where above 0, else `vlliq`
    Money amountToPay;      // S when the current title is overdue, else the punctual total
    Money commission;       // sum of their `VlComissao`
    Fixed4 percent;         // commission × 100 / S; 0 when S is 0
    QDate firstBilling;     // billing date and original order of the first replaced title
    qint64 numPedOrig = 0;
    QDate readOn;           // the server's date of the read, which tells overdue from punctual
};
// Reads the totals of the selection with the discount; `currentDue` is the due date of the desk's
// current title (overdue: before the server's today).
SwapTotals LoadSwapTotals(db::Database& db, const QList<qint64>& selected, const Money& discount,
                          const QDate& currentDue);

// Each new title's commission, in centavos: value × commission / S rounded half away from zero;
// when the values add up to S the last absorbs the rounding, so the commissions add up to the
// replaced ones.
QList<Money> SpreadSwapCommission(const QList<Money>& values, const Money& S, const Money& commission);

struct SwapMeans {
    qint64 codforma = 0;
    int parcela = 0;
    QDate dtvencimento;
    int codmoeda = 0;
    QString forma;  // the means' name (read back)
    QString tipo;   // the means' kind (read back)
    Money valor;
    Fixed4 txadministrativa;
    QString documento = QStringLiteral("0"), autorizacao = QStringLiteral("0"), numCheque = QStringLiteral("0");
    int numBanco = 0;
    QString nossoNumero = QStringLiteral("0");
};
// Adds a new means; empty when added, else why not (nothing written): an unknown means, a cheque
// of a bank that is not registered ("O banco informado não existe."), an amount not above zero.
QString AddSwapMeans(db::Database& db, qint64 numped, const SwapMeans& means);
QList<SwapMeans> SwapDrafts(db::Database& db, qint64 numped);
bool RemoveSwapMeans(db::Database& db, qint64 codforma);
void AbandonSwap(db::Database& db, qint64 numped);

struct SwapClerk {
    int codusur = 0;
    QString login;
    int codfunc = 0;             // `CurrentEmployeeCode`
    int cashDesk = 0;            // `CurrentCashDesk`
    std::optional<int> salesAccount;  // `contavendamerc`
    bool cashSessionOpen = true;
};
struct SwapContext {
    qint64 numped = 0;  // the drafts' order
    qint64 codcli = 0;  // the current title's customer
    QString historico;  // the current title's history
    SwapTotals totals;  // as shown, read with `discount` and the desk's current title
    Money discount;
    qint64 currentCodrec = 0;  // the desk's current title (its due date tells whether the swap is late)
};
struct SwapOutcome {
    bool done = false;
    bool changed = false;     // the titles were changed at another workstation, or the day changed
    bool dayChanged = false;  // the server's date is no longer the one of the totals shown
    QString refusal;       // nothing was written
    QList<qint64> created;
    Money credit;
};
// Concludes in one transaction: the replaced titles are deleted only while still open (one received
// meanwhile at another desk rolls everything back, naming it) and only as shown: when, read again
// under their locks, their totals or the amount to pay are not those shown (a value, a discounted
// value or the current title's due date changed at another workstation), nothing is written and
// `changed` is set; likewise when the server's date is no longer the one the totals were read on
// (`dayChanged`: overdue and punctual are another day's); the credit beyond the amount to pay
// goes to `credcli`; each draft becomes a title (a means of kind "D" paid today at the user's desk)
// with its carrier log row; the drafts are deleted.
SwapOutcome ConcludeCurrencySwap(db::Database& db, const SwapContext& swap, const SwapClerk& clerk);

// The 66×96 "Recibo" of a swap: `amount` is the amount to pay; `reference` names the replaced
// titles (order and instalments).
struct SwapReceipt {
    QString cliente;
    Money amount;
    QString reference;
    QDate billing, due;  // of the desk's current title
    QString login;
    QDateTime printedAt;
};
std::unique_ptr<print::TextPage> SwapReceiptPage(db::Database& db, const SwapReceipt& receipt);
// "pedido 40, parcelas 1/2, 2/2" of the titles, read before they are replaced.
QString SwapReference(db::Database& db, const QList<qint64>& codrecs);

}  // namespace tessaly::cashdesk
