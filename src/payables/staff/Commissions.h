#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QList>
#include <QString>

namespace tessaly::payables {

// Sales commissions: an order item's `vlcomissao` is payable once its order is billed
// (`pedido.dtfatura` set) and while its `dtpagcomissao` is empty.

struct CommissionDue {
    qint64 codfunc = 0;
    QString nome;
    Money total;
};
// Per salesperson, by name (one statement).
QList<CommissionDue> CommissionsDue(db::Database& db);
Money CommissionsDueTotal(const QList<CommissionDue>& due);

// The detail lists; `codfunc` 0 lists every salesperson. Columns: by order codfunc, nome, numped,
// dtpedido, comanda, total; by product codfunc, nome, codprod, descricao, qt, vlliq, vlcomissao.
std::pair<QString, db::Params> CommissionByOrderQuery(qint64 codfunc);
std::pair<QString, db::Params> CommissionByProductQuery(qint64 codfunc);

enum class CommissionResult { Paid, Gone, Changed };
struct CommissionPayment {
    CommissionResult result = CommissionResult::Gone;
    qint64 coddebito = 0;  // the payable written; 0 when nothing was
    Money paid;            // the sum paid; on a refusal, the sum the items hold now
    int items = 0;
};
// Pays the salesperson's payable commissions as the list showed their sum (`shown`), in one
// transaction: the items are locked, stamped with today's date, and one paid payable (account 3,
// paid from the cash like a voucher's) of exactly their sum is written. Nothing is written when no
// item is payable any more (Gone: paid at another workstation, or their orders' billing reversed) or
// when the items now sum to another amount than the one shown (Changed: an order billed or reversed
// meanwhile).
CommissionPayment PayCommission(db::Database& db, qint64 codfunc, const Money& shown, const QString& userCode,
                                const QString& login);
QString CommissionGoneText();
QString CommissionChangedText();

}  // namespace tessaly::payables
