#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"

#include <QString>
#include <QVector>

#include <functional>

class QWidget;

namespace tessaly::receivables {

// A counter sale just written by the sales window, handed to the cash desk's payment plan.
struct SaleLine {
    QString codprod;
    QString und;
    QString descricao;
    Fixed4 qt;
    Money punit;
    Money vlliq;
    QString revenda;
};

// The cash hub hands a billed order the same way, with its pending title (parcela "0").
struct SaleForPlan {
    qint64 numped = 0;
    qint64 pendingCodrec = 0;  // the order's pending title when the cash hub opens the plan; 0 for a new sale
    QString codusur;           // the pending title's user (cash hub only)
    qint64 codcli = 0;
    QString cliente, cpf, cnpj, endereco, bairro, cidade, uf, tel1, tel2, tel3;
    Money total;  // the order's net total
    QVector<SaleLine> items;
};

// The cash desk registers its payment-plan window here at start; the sales window opens it
// (modally) on "Salvar" of a new sale, the cash hub on "Parcelar Pedido". While none is
// registered a new sale stays unbilled.
using SalePlanOpener = std::function<void(QWidget* parent, const SaleForPlan& sale)>;
void SetSalePlanOpener(SalePlanOpener opener);
const SalePlanOpener& CurrentSalePlanOpener();  // empty while none is registered

}  // namespace tessaly::receivables
