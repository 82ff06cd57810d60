#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QList>
#include <QString>

// Withdrawals ("sangria": money handed from the cash to an employee, possibly as cheques received
// at the desk) and supplies ("abastecimento": money an employee brings into the cash). Each saved
// entry has one row in the journal `cadmovimento`; an entry stays open until the cash closing
// stamps `DtEncerramentoCaixa`.
namespace tessaly::cashdesk {

// Who enters the movement.
struct MovementAuthor {
    int user = 0;       // `CurrentUserCode`
    QString login;      // `CurrentLogin`
    int cashDesk = 0;   // `CurrentCashDesk`
    int branch = 0;     // `CurrentBranchCode`
};

struct Withdrawal {
    int destinationEmployee = 0;  // `CodFuncDest`, 0 none
    int cashierEmployee = 0;      // `CodFuncCaixa`, 0 none
    QString history;              // stored upper case
    Money value;                  // ignored when cheques are carried
    bool ofCheques = false;       // "Sangria de Cheque"
    QList<qint64> cheques;        // cheque titles held by the window, linked at save
};

struct Supply {
    int originEmployee = 0;   // `CodFuncOrigem`
    int cashierEmployee = 0;  // `CodFuncCaixa`
    QString history;
    Money value;
};

struct MovementOutcome {
    qint64 code = 0;   // the new entry's code when saved
    QString refusal;   // shown when not saved; nothing written
    bool saved() const { return code > 0; }
};

// The statement listing the free cheques (a cheque means, in the open cash session, carried by no
// withdrawal), with the client's name; :texto filters by name (or cheque number when `byNumber`).
QString FreeChequesSql(bool byNumber);
// The free cheque with that code, if any (its value), for "Lançamento Cheque:".
std::optional<Money> FreeChequeValue(db::Database& db, qint64 codrec);
// The cheques of `codrecs` still free, in the list's order, read in one statement.
QList<qint64> StillFreeCheques(db::Database& db, const QList<qint64>& codrecs);

// Saves the withdrawal, its cheque links and its journal row in one transaction. With "Sangria de
// Cheque" and cheques, the value is the cheques' total as the server holds it. Refused, naming the
// cheque, when one was taken meanwhile (carried by another withdrawal, or closed); refused when
// money leaves (a value or cheques) with no cashier employee.
MovementOutcome SaveWithdrawal(db::Database& db, const Withdrawal& w, const MovementAuthor& author);
MovementOutcome SaveSupply(db::Database& db, const Supply& s, const MovementAuthor& author);

// Deletes an open entry with its journal row (and, for a withdrawal, frees its cheques), when the
// user's right is "S". Returns the message to show, empty when deleted.
QString DeleteWithdrawal(db::Database& db, qint64 codsangria, const QString& mayCancel);
QString DeleteSupply(db::Database& db, qint64 codabastecimento, const QString& mayCancel);

}  // namespace tessaly::cashdesk
