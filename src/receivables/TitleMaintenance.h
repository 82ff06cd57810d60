#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

namespace tessaly::receivables {

// Corrections of titles after the fact, with their audit row in `log_sistema`. Each correction is one
// transaction: the title is locked and read, changed by a guarded statement whose rows are checked,
// and the audit row is written with the values read there. A title deleted meanwhile, or no longer in
// the state the correction needs, is refused with a message and nothing is written.
struct Correction {
    enum class Outcome { Done, Refused };
    Outcome outcome = Outcome::Refused;
    QString message;      // the refusal
    QString description;  // the notice's description; empty for the currency change
    bool done() const { return outcome == Outcome::Done; }
};

// The audit row: the server's date and time, `numped` 0 when the title has none.
void WriteAuditRow(db::Database& db, qint64 numped, const QString& sentence);

// Receivable titles (`codrec`).
Correction DeleteReceivable(db::Database& db, qint64 codrec, const QString& login);
Correction ReverseReceivable(db::Database& db, qint64 codrec, const QString& login);
Correction EditReceivableValue(db::Database& db, qint64 codrec, Money value, const QString& login);
Correction ChangeReceivableCurrency(db::Database& db, qint64 codrec, int codmoeda);
Correction ChangeSettlementDate(db::Database& db, qint64 codrec, const QDate& date, const QString& login);
Correction ChangeDueDate(db::Database& db, qint64 codrec, const QDate& date, const QString& login);

// Payable titles (`coddebito`).
Correction DeletePayable(db::Database& db, qint64 coddebito, const QString& login);
Correction ReversePayable(db::Database& db, qint64 coddebito, const QString& login);

// The answers typed in the maintenance input boxes: nullopt for "Valor informado inválido".
std::optional<Money> ParseCorrectionValue(const QString& text);  // above zero, "1.500,00" is 1500.00
std::optional<QDate> ParseCorrectionDate(const QString& text);   // dd/mm/yyyy, a real date

}  // namespace tessaly::receivables
