#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/TextPage.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <memory>

// The open cash session: the movements no closing has stamped yet (receivable titles with
// `parcela` > 0 and `cxencerrado` empty, withdrawals and supplies with `DtEncerramentoCaixa` empty,
// paid payables with `cxencerrado` empty), one session for the whole database. The hub's user
// choice narrows it by the movement's owner: a receipt is its settler's (`codusurbaixa`), else its
// creator's; withdrawals and supplies belong to `codusuario`; payables to `codusurbaixa`, else
// `codusur`. A movement with no owner at all goes with every user.
namespace tessaly::cashdesk {

// The owner condition of one kind of movement ("all" when `user` is 0), its values added to
// `params` under names that start with `tag`.
QString SessionOwnerCondition(const QString& ownerExpr, int user, const QString& tag, db::Params& params);
QString ReceiptOwnerExpr();  // coalesce(contasreceber.codusurbaixa, contasreceber.codusur)
QString PayableOwnerExpr();  // coalesce(contaspagar.codusurbaixa, contaspagar.codusur)

// The hub's received values outside the booklet currency: per currency (codmoeda, moeda, total),
// and row by row. Both narrowed by the owner condition.
std::pair<QString, db::Params> ReceivedPerCurrencySql(int user);
std::pair<QString, db::Params> ReceivedRowsSql(int user);

struct StatementReceipt {
    qint64 numped = 0;
    bool marked = false;  // "*": billed (or journalled) on another day than paid (or closed)
    QString cliente, parcela, moeda;
    QDate due;
    Money value;
};
struct StatementMovement {
    QDate date;
    QTime time;
    QString caixa;  // the cashier employee (conference) or the cash desk (reprint)
    QString history;
    Money value;
};
struct StatementPayable {
    qint64 coddebito = 0;
    QDate due;
    QString moeda, history;
    Money value;
};
struct CurrencyTotal {
    int codmoeda = 0;
    QString moeda;
    Money total;
};

// What the conference statement (or the reprint of a closed day) prints; sums in centavos.
struct CashStatement {
    QList<StatementReceipt> receipts;
    QList<CurrencyTotal> perCurrency;
    QList<StatementMovement> withdrawals, supplies;
    QList<StatementPayable> payables;
    Money receiptsTotal, withdrawalsTotal, suppliesTotal, payablesTotal;
    Money cashReceipts;  // the per-currency line of the cash means, 0 without one

    Money general() const { return receiptsTotal - withdrawalsTotal + suppliesTotal - payablesTotal; }
    Money cash() const { return cashReceipts + suppliesTotal - withdrawalsTotal - payablesTotal; }
};

// The open session as the closing would take it, for `user` (0: all). A fixed number of statements.
CashStatement LoadOpenCashStatement(db::Database& db, int user, int cashMeans);
// A closed day from the journal (`dtlancamento` = day); `user` narrows withdrawals, supplies and
// payables (not the receipts, journalled under the closing user).
CashStatement LoadClosedCashStatement(db::Database& db, const QDate& day, int user, int cashMeans);

// "Relação de Simples Conferência do Caixa" (88 × 96 at 8 lines per inch) or, for `closedDay`, the
// reprint "CONFERÊNCIA DO CAIXA" (66 lines at 6 lines per inch).
std::unique_ptr<print::TextPage> CashStatementPage(const CashStatement& s, const QString& login,
                                                   const QDateTime& printedAt, const QDate& closedDay = {});

// The PDF copy of the conference in the work folder's "CAIXA"; the path written, empty on failure.
QString SaveStatementCopy(const print::TextPage& page, const QDateTime& at);

struct Closer {
    int user = 0;   // the closing user's code
    QString login;
    int chosenUser = 0;  // the hub's choice: 0 closes every movement, else only that user's (and ownerless ones)
};

struct ClosingOutcome {
    int receipts = 0, withdrawals = 0, supplies = 0, payables = 0;
    int total() const { return receipts + withdrawals + supplies + payables; }
};

// Closes the session in one transaction: a row lock on the parameters row serialises closings;
// each kind is journalled into `extratocaixa` with one INSERT…SELECT and exactly those rows are
// stamped with one UPDATE. Receipts without an account get `contavendamerc`; unpaid journalled
// titles in the cash means count as paid today. A second closing takes only what is still open.
ClosingOutcome CloseCashSession(db::Database& db, const Closer& closer);

}  // namespace tessaly::cashdesk
