#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"
#include "db/Database.h"
#include "receivables/ReceivableTitle.h"
#include "receivables/SalePlan.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tessaly::cashdesk {

// The payment plan of an order: instalments held as work rows of `cadformapag` (tipo 1) until
// they cover the order's value to the centavo, then turned into the order's receivable titles.
// The drafts of one order are shared by every workstation.

struct PlanDraft {
    qint64 codforma = 0;
    int parcela = 0;
    QDate dtvencimento;
    QString forma;  // the payment means' name
    Money valor;
    int codmoeda = 0;
    Fixed4 txadministrativa;  // the means' fee rate in percent
};

struct PlanTotals {
    int count = 0;
    Money sum;
    Money balance;  // the order's value minus the sum
};

// The order's drafts by due date (then as entered).
QList<PlanDraft> PlanDrafts(db::Database& db, qint64 numped);
PlanTotals PlanTotalsOf(db::Database& db, qint64 numped, const Money& orderValue);

// A new instalment. The amount must be above zero and the drafts with it must not pass the order's
// value; the due date must be a date. Empty when added, else the message that refused it (nothing
// written). The order's drafts are read under a lock on the order, so two desks adding at once
// never pass the value together.
struct NewInstalment {
    int parcela = 0;
    QDate dtvencimento;
    int codmoeda = 0;
    Money valor;
};
QString AddPlanInstalment(db::Database& db, qint64 numped, const Money& orderValue, const NewInstalment& instalment);
inline QString PlanExceedsMessage() { return QStringLiteral("O valor das parcelas supera ou já iguala ao valor do pedido."); }

// Removes one draft; false when it was gone.
bool RemovePlanInstalment(db::Database& db, qint64 codforma);
// Drops the order's drafts; the order stays as it was (unbilled when it came from the sales entry).
void AbandonPlan(db::Database& db, qint64 numped);

// Who converts: the session's user, login and the parameter `contavendamerc`.
struct PlanClerk {
    int codusur = 0;
    QString login;
    std::optional<int> codconta;  // the goods-sales account; none when not set
};

// Turns the drafts into the order's titles, numbered 1, 2, ... by due date, in one transaction:
// the order is locked (and the pending title when the cash hub opened the plan), the drafts are
// read again and must cover the order's value exactly, the titles are written in one statement
// (a draft of the means named "DINHEIRO" comes out paid today), the drafts are deleted and the
// pending title is removed by a guarded delete; a sale from the sales entry is stamped billed by a
// guarded stamp. When another desk got there first nothing is written and `refusal` says why.
struct PlanConversion {
    bool done = false;
    QString refusal;
    int titles = 0;
};
PlanConversion ConvertPlanToReceivables(db::Database& db, const receivables::SaleForPlan& sale, const PlanClerk& clerk);

// Draft number `n` as an open title of the order, billed today, by the clerk (no account set).
receivables::ReceivableTitle PlanDraftTitle(const PlanDraft& draft, int n, qint64 numped, qint64 codcli,
                                            const PlanClerk& clerk, const QDate& today);

// The instalment's due date one month on: the day kept, clamped to the last day of a shorter month.
QDate NextPlanDueDate(const QDate& due);

}  // namespace tessaly::cashdesk
