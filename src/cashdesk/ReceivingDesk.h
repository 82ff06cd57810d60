#pragma once

#include "cashdesk/LateCharges.h"
#include "core/Money.h"
#include "db/Database.h"
#include "db/PagedQuery.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tessaly::cashdesk {

// The four lists of the receiving desk.
enum class DeskTab { Tuition, Sales, Paid, Scheduled };

// The payment means whose titles the open tabs list, by code: tuition, the booklet means ("CN");
// sales, every means but booklet, card and "VB". The desk reads them again each time it reads a list
// for its dates (a refresh), so that a means registered meanwhile (at another workstation) is listed
// and totalled from then on; a search narrows the list on the means it was read with.
struct DeskMeans {
    QList<int> tuition;
    QList<int> sales;
    static DeskMeans read(db::Database& db);
};

// What the desk takes when it opens, in one read: of the parameters, the cash means (`moedadinheiro`)
// and whether the receipt printer is switched on at opening (`ImpCupomParc` "S"), which hold while
// the desk is open; the payment means as they are at opening.
struct DeskParameters {
    int cashMeans = 0;
    bool receiptPrinterAtOpening = false;
    DeskMeans means;
    static DeskParameters read(db::Database& db);
};

// The tab's total of `vlliq` over the titles of its list, whatever the search: one aggregate
// statement on the list's own conditions.
Money DeskTotal(db::Database& db, const DeskMeans& means, DeskTab tab, const QDate& from, const QDate& to);

// A tab's list as the desk reads it, a page at a time in the list's order (the title's code breaks
// ties). Every list joins the payment means, the debtor and the creating user (a title missing any of
// them is in no list) and the user's employee; `atraso` is the days past due by the server's date.
// Tuition: open titles of the booklet means, by due date; sales: open titles of every means but
// booklet, card and "VB", by due date; paid: by payment date, the latest first; scheduled: open
// scheduled titles, the latest due first. The search: by name, the debtor's name contains the text
// (without regard to case or accents, as the database compares names); by code, the student's code
// on the open tabs (a text that is not a number shows nothing) or the title's code, taken from the
// text's digits, on the paid and scheduled tabs. An empty text shows every row.
// Each page is read along an index that reaches the tab's titles alone (their means, their payment
// date, their schedule), in the list's order where the index has it; a name that few students carry
// is looked up the other way, from those students to their titles (one count of the names first).
enum class DeskSearchBy { Name, Code };
db::PagedQuery DeskListQuery(db::Database& db, const DeskMeans& means, DeskTab tab, const QDate& from, const QDate& to,
                             DeskSearchBy by = DeskSearchBy::Name, const QString& text = {});

// Who receives: the logged user, the cash desk named in his registry and the cash payment means.
struct Cashier {
    int cashDesk = 0;   // `CurrentCashDesk`
    int user = 0;       // `CurrentUserCode`
    QString login;      // `CurrentLogin`
    int cashMeans = 0;  // parameter `moedadinheiro`
};
// The message that stops a payoff before anything is written (empty: the cashier may receive).
QString CashierProblem(db::Database& db, const Cashier& cashier);

// What a payoff tells when the title was settled meanwhile (on another workstation): nothing written.
inline QString AlreadyPaidMessage() { return QStringLiteral("Este título já está quitado."); }
// ... when the title was deleted meanwhile at another workstation: nothing written.
inline QString DeletedElsewhereMessage() {
    return QStringLiteral(
        "Este título foi excluído em outra estação de trabalho e não foi baixado. A lista foi lida novamente.");
}
// ... when the server's date is no longer the one of the moment the title was shown (the desk stayed
// open past midnight): its days past due, and what depends on them, are another day's. Nothing written.
inline QString DayChangedMessage() {
    return QStringLiteral(
        "A data mudou desde que a lista foi lida (passou da meia-noite): os dias de atraso mostrados eram os "
        "de outro dia. Nada foi gravado. A lista foi lida novamente: confira o título e repita a operação.");
}
// What a payoff tells when the title's amount to settle is no longer the one the cashier was shown
// (another workstation changed its value or its due date meanwhile): nothing written.
inline QString ChangedElsewhereMessage() {
    return QStringLiteral(
        "Este título foi alterado em outra estação de trabalho e não foi baixado. A lista foi lida "
        "novamente: abra o título outra vez para recebê-lo.");
}
// An amount or discount that is not a usable amount of money (empty, letters, below zero).
inline QString InvalidAmountMessage() { return QStringLiteral("Informe um valor válido"); }
// A discount that leaves nothing (or less than nothing) to receive.
inline QString DiscountTakesEverythingMessage() {
    return QStringLiteral("O desconto não pode ser igual ou maior que o valor a receber. Informe um desconto menor.");
}

// What the cashier was shown of a title when he chose to receive it: the desk's row, from which the
// payoff windows compute what they show. A payoff settles only that title as shown: under its lock it
// compares what the amount to settle depends on with the title as stored.
struct SeenTitle {
    qint64 codrec = 0;
    Money vlliq;
    QDate dtvencimento;
    // The server's date when the title was read for the cashier (the date its days past due count
    // from); the payoff refuses when the server's date is another by then. Not checked when unknown.
    QDate readOn;
};

// How a payoff ended. Only Settled wrote anything.
enum class Payoff {
    Settled,
    AlreadyPaid,       // paid meanwhile
    ChangedElsewhere,  // its amount to settle is no longer the one shown (ChangedElsewhereMessage)
    Deleted,           // deleted meanwhile (DeletedElsewhereMessage)
    DayChanged,        // shown on another day than the server's today (DayChangedMessage)
};
// What the cashier reads when a payoff ended without settling.
QString PayoffMessage(Payoff outcome);

// Every payoff below locks its titles by key (receivables::LockTitles), changes a title only while
// it is open (guarded update, affected rows checked) and writes its companion rows in the same
// transaction, run again once when it meets another workstation on the same rows
// (db::RetryOnLockConflict). An amount the payoff cannot take throws db::DbError with the
// Portuguese reason, before anything is written.

// "Quitar": cash means, open cash session, the cashier's desk and user, the server's date. The
// title keeps its value, which must still be the one shown.
Payoff SettleInFull(db::Database& db, const SeenTitle& seen, const Cashier& cashier);
// "Receber Valor Diferente": as "Quitar", and `vlliq` := amount with the difference from the value
// shown in `vldesc`; the amount must be above zero.
Payoff SettleDifferentAmount(db::Database& db, const SeenTitle& seen, const Money& amount, const Cashier& cashier);

// "Quitar Carnê Unificado" reads, shows and settles its titles apart (UnifiedPayoff.h).
// The codes typed as "12,13, 14": nothing when a part is not a whole number or the list is empty.
std::optional<QList<qint64>> ParseCodeList(const QString& text);

// "Processar Recebimento" with late charges: the title settled with the interest and the late fee
// charged and the discount granted; when the balance is above the value, a paid interest title of
// the difference in `interestAccount`; when the discount leaves less than the value, the title
// records the balance received as its `vlliq`. A discount below zero, or one that leaves no balance
// above zero, is refused (DiscountTakesEverythingMessage()). The charges were computed on the value
// shown and the days past due: a title stored with another value, or now late by other days (its due
// date changed), is not settled.
Payoff SettleWithInterest(db::Database& db, const SeenTitle& seen, const LateCharges& charges, const Money& discount,
                          const Cashier& cashier, std::optional<int> interestAccount);

// Partial payment: the title settled at `received` in `salesAccount` and the remainder of the value
// shown as a new open title with the same due date and payment means. `received` must be above 0 and
// below the value.
Payoff SettlePartial(db::Database& db, const SeenTitle& seen, const Money& received, const Cashier& cashier,
                     std::optional<int> salesAccount);

// Whether the title is still open: not received (here or at another workstation), nor deleted.
bool TitleOpen(db::Database& db, qint64 codrec);

// Scheduling and notes of open titles.
bool ScheduleTitle(db::Database& db, qint64 codrec, const QDate& on);
bool UnscheduleTitle(db::Database& db, qint64 codrec);
bool SetTitleNote(db::Database& db, qint64 codrec, const QString& note);

// True when a payable or a receivable names the cash account.
bool CashAccountInUse(db::Database& db, int codbanco);

}  // namespace tessaly::cashdesk
