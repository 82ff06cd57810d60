#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tessaly::receivables {

// Corrections of titles after the fact, with their audit row in `log_sistema`. Each correction is one
// transaction: the title is locked and read, changed by a guarded statement whose rows are checked,
// and the audit row is written with the values read there. A correction changes the title only as the
// window showed it: the guarded statement itself compares the title with what was shown (its value, its
// billing, due and payment dates), so that a title received, received in part (split into a paid part and
// an open balance), or changed at another workstation after the list was read is refused with
// ChangedMeanwhileText() and nothing is written. A title deleted meanwhile, or no longer in the state the
// correction needs, is refused with a message too.
struct Correction {
    enum class Outcome { Done, Refused };
    Outcome outcome = Outcome::Refused;
    QString message;      // the refusal
    QString description;  // the notice's description; empty for the currency change
    bool changedMeanwhile = false;  // refused for ChangedMeanwhileText(): the list is read again
    bool done() const { return outcome == Outcome::Done; }
};

// "Este título foi alterado em outra estação de trabalho depois que a lista foi lida ... Nada foi gravado ..."
QString ChangedMeanwhileText();

// What the window showed of a receivable title (its list row); NULL columns as empty values.
struct ShownReceivable {
    qint64 codrec = 0;
    std::optional<Money> vlliq;
    QDate dtfaturamento, dtvencimento, dtquitacao;
    // From a list row holding the columns codrec, vlliq, dtfaturamento, dtvencimento and dtquitacao.
    static ShownReceivable fromRow(const db::Row& row);
};
// The title as a list shows it now; nothing when it is gone.
std::optional<ShownReceivable> ReadShownReceivable(db::Database& db, qint64 codrec);
// The conditions (on `contasreceber`, unqualified) by which a guarded statement finds the title only as
// `shown`: its row, or none. Their values go into `params` (":k", ":visto...").
QString ShownReceivableCondition(const ShownReceivable& shown, db::Params& params);

// What the window showed of a payable title: its value, the amount paid, its due and payment dates.
struct ShownPayable {
    qint64 coddebito = 0;
    std::optional<Money> valor, vlpago;
    QDate dtvencimento, dtpagamento;
    // From a list row holding the columns coddebito, valor, vlpago, dtvencimento and dtpagamento.
    static ShownPayable fromRow(const db::Row& row);
};
std::optional<ShownPayable> ReadShownPayable(db::Database& db, qint64 coddebito);

// The audit row: the server's date and time, `numped` 0 when the title has none.
void WriteAuditRow(db::Database& db, qint64 numped, const QString& sentence);

// Receivable titles.
Correction DeleteReceivable(db::Database& db, const ShownReceivable& shown, const QString& login);
Correction ReverseReceivable(db::Database& db, const ShownReceivable& shown, const QString& login);
Correction EditReceivableValue(db::Database& db, const ShownReceivable& shown, Money value, const QString& login);
Correction ChangeReceivableCurrency(db::Database& db, const ShownReceivable& shown, int codmoeda);
Correction ChangeSettlementDate(db::Database& db, const ShownReceivable& shown, const QDate& date,
                                const QString& login);
Correction ChangeDueDate(db::Database& db, const ShownReceivable& shown, const QDate& date, const QString& login);

// Payable titles.
Correction DeletePayable(db::Database& db, const ShownPayable& shown, const QString& login);
Correction ReversePayable(db::Database& db, const ShownPayable& shown, const QString& login);

// The answers typed in the maintenance input boxes: nullopt for "Valor informado inválido".
std::optional<Money> ParseCorrectionValue(const QString& text);  // above zero, "1.500,00" is 1500.00
std::optional<QDate> ParseCorrectionDate(const QString& text);   // dd/mm/yyyy, a real date

}  // namespace tessaly::receivables
