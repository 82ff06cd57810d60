#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tessaly::payables {

// A payable title is one row of `contaspagar`; it is open while `dtpagamento` is NULL. Every change
// of an open title's state goes through these functions: each one is a guarded statement (or a row
// lock taken inside the caller's transaction) whose affected rows are checked, so two workstations
// never pay, edit or delete the same open title twice.

// Texts shared by the windows.
QString PaidRefusalText();         // "Não posso fazer essa alteração pelo fato desse lançamento já está baixado."
QString PaidDeleteRefusalText();   // "Este título já está pago, não posso excluir!"
QString InvalidValueText();        // "Por favor, digite um valor real válido."
QString PaidMeanwhileText();       // the title was paid (or removed) at another workstation
QString FullChangedText();         // its value changed at another workstation after the list showed it
QString PartialChangedText();      // the same, told by the partial-payment window

// An amount typed for a payable ("2.500,75"): read exactly; nothing when it is empty, not an amount,
// or not above zero ("0" and "0,00" included): the main window deletes rows of value zero.
std::optional<Money> PayableValue(const QString& text);

// True when the title exists and is open.
bool IsOpen(db::Database& db, qint64 coddebito);

// Inside the caller's transaction: locks the title's row and tells whether it is still open. The
// lock holds until the transaction ends, so a payment elsewhere waits for the change to commit.
bool LockOpen(db::Database& db, qint64 coddebito);

// Deletes an open title (guarded by `dtpagamento is null`); false when it was paid or is gone.
bool DeleteOpen(db::Database& db, qint64 coddebito);

enum class FullResult { Done, AlreadyPaid, Changed };
// Payment in full of the title as the treasurer was shown it (`shown`, its value in the list):
// `dtpagamento` today, `vlpago` = `valor`, `moeda` "1", `quitado` "S", `codusurbaixa`, `cxencerrado`
// cleared (the payment joins the open cash session). Nothing is written when the title was paid or
// deleted meanwhile (AlreadyPaid) or its value is no longer the one shown (Changed).
FullResult PayInFull(db::Database& db, qint64 coddebito, const Money& shown, const QString& userCode);

// The open balance left by a partial payment: nothing when the amount is not above zero or leaves no
// positive balance.
std::optional<Money> PartialBalance(const Money& value, const Money& paid);

struct PartialPayment {
    qint64 coddebito = 0;
    Money shown;  // the title's value as the window showed it; the balance is computed from it
    Money paid;
    QVariant codmoeda;  // payment means of the part paid
    QVariant codbanco;  // cash account it left from
    QString userCode;
    QString login;
};
enum class PartialResult { Done, AlreadyPaid, Changed, NoBalance };
// Partial payment, in one transaction: the title is locked and read again; the balance (the value
// shown less the amount paid) becomes a new open title (same creditor, dates, history, account, type
// and invoice, `quitado` "N"), and the title itself is settled for the amount paid (`valor` = `vlpago`
// = paid). Nothing is written when the title was paid or deleted meanwhile (AlreadyPaid) or is stored
// with another value than the one shown (Changed). `balanceId` receives the new title's number.
PartialResult PayInPart(db::Database& db, const PartialPayment& payment, qint64* balanceId = nullptr);

enum class EditResult { Saved, Gone, ChangedMeanwhile };
// The edit of a title (paid or not) as its window showed it: `changed` (column -> value, the window's own
// columns) is written only while the title still holds what `shown` (the row as the window read it) gives
// of its money and state: its value, discount, interest, amount paid, due and payment dates and paid flag.
// A title paid, paid in part or changed meanwhile at another workstation is left as it is
// (ChangedMeanwhile, EditChangedText()); one deleted meanwhile, Gone.
EditResult SaveShownPayable(db::Database& db, qint64 coddebito, const db::Row& shown, const db::Row& changed);
QString EditChangedText();

// ---- instalments

enum class StepMode { Days, Months };
// Due dates of a series: the first date, then `days` apart (day mode) or one calendar month apart,
// each computed from the first date and clamped to the end of a shorter month (31/01 gives 29/02,
// then 31/03).
QList<QDate> InstalmentDueDates(const QDate& first, int count, StepMode mode, int days);

struct InstalmentSeries {
    qint64 codfornec = 0;
    int codconta = 0;
    QString historico;
    QDate firstDue;
    int count = 1;
    StepMode mode = StepMode::Months;
    int days = 30;
    Money valor;  // of every instalment
    qint64 numnota = 0;
    QDate issued;
    QString tipo = QStringLiteral("A");
    QString login;
    QString userCode;
    QString branchCode;  // reduced to its digits
};
// Writes the series as open supplier payables: one transaction, one insert of every row. A failure writes
// nothing (DbError). Returns the number of rows written.
int InsertInstalments(db::Database& db, const InstalmentSeries& series);

// ---- creditors and accounts in use

// The open or paid payables that name the supplier.
int SupplierPayables(db::Database& db, qint64 codfornec);
// Where the account is named (payables, receivables, classes, cash movements, parameters): the
// first place found, empty when none.
QString AccountUse(db::Database& db, qint64 codconta);

}  // namespace tessaly::payables
