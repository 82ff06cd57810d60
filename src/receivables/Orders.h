#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tessaly::receivables {

// One order (`pedido`): a counter sale, a tuition booklet, an enrolment fee or a staff sale.
// Billed once dtfatura is filled. Columns not listed keep their defaults.
struct Order {
    qint64 codcli = 0;
    QDate dtpedido;
    QDate dtfatura;
    std::optional<Money> vltotal;
    std::optional<Money> vlliquido;
    QString codusur;      // the user code, as text
    QString carnegerado;  // "S" on the order of a tuition booklet; empty: NULL
};
// Inserts the order and returns its number.
qint64 InsertOrder(db::Database& db, const Order& order);

// One order line as its writer gives it; the computed values come from ComputeItemValues().
struct OrderItem {
    qint64 numped = 0;
    int codprod = 0;
    std::optional<qint64> codcli;   // empty for a staff sale
    std::optional<int> codfunc;     // the seller, to whom the commission belongs; empty for a staff sale
    std::optional<int> codfuncdeb;  // staff sale: the employee charged
    std::optional<int> codcurso;
    Money ptabela;  // table price at the moment of the sale
    Money punit;    // price charged
    Fixed4 qt;
    Fixed4 vldesc;  // discount, percent of the table price
    Money pcusto;
    QDate dtpedido;
    int comanda = 0;
};
void InsertOrderItem(db::Database& db, const OrderItem& item);

// The item rule: on the items of order `numped` and product `codprod` (and, when given, of the
// seller `codfunc`), each row recomputed from its own columns with the database's TRUNCATE to two
// decimals (towards zero, never rounded):
//   vlbruto    = truncate(ptabela × qt, 2)
//   vlliq      = truncate(punit × qt, 2)
//   vlcomissao = truncate(vlliq × rate / 100, 2), rate = the product's percomis, or `specialRate`
//                (a seller's special rate) when given; left as it is when `withCommission` is false
//   vlcusto    = truncate(pcusto × qt, 2)
// Returns the number of rows changed.
struct ItemRestriction {
    qint64 numped = 0;
    int codprod = 0;
    std::optional<int> codfunc = std::nullopt;
    std::optional<QString> specialRate = std::nullopt;  // decimal text with a point, e.g. "7.5"
    bool withCommission = true;
};
int ComputeItemValues(db::Database& db, const ItemRestriction& restriction);

}  // namespace tessaly::receivables
