#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"
#include "db/Database.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tessaly::receivables::sales {

// The two windows that sell item by item: the counter sale to a student (billed later, at the cash
// desk or through the payment plan) and the staff sale (billed from its first item on, closed with a
// voucher).
enum class SaleKind { Counter, Staff };

// A call refused before anything was written; message() is for the user.
class SaleRefused : public std::runtime_error {
public:
    explicit SaleRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// The order's running sums as stored on `pedido` after the last change.
struct OrderTotals {
    Money gross;     // vltotal: SUM(vlbruto)
    Money discount;  // vldesconto: gross - net (negative when sold above the table price)
    Money net;       // vlliquido: SUM(vlliq)
    Money commission;
    Money cost;
};

// Opens an order under entry: `pedido` with today's date, the user and ticket 0. Returns numped.
qint64 OpenSaleOrder(db::Database& db, const QString& codusur);

// The discount granted as a percent of the table price, for a price below it; 0 otherwise (a
// price above the table price is accepted without a discount). Four decimals, half away from zero.
Fixed4 DiscountPercent(Money tablePrice, Money price);

struct NewSaleItem {
    SaleKind kind = SaleKind::Counter;
    qint64 numped = 0;
    int codprod = 0;
    Fixed4 qt;
    Money price;         // the negotiated price
    qint64 codcli = 0;   // counter sale: the student
    int seller = 0;      // counter sale: the employee of the logged user (commission, special rate)
    int codfuncdeb = 0;  // staff sale: the employee charged
    QString codusur;
};

// Adds one item in one transaction that first locks the order row:
//   refused (nothing written) when the order is gone, when a counter sale was billed meanwhile,
//   when the product does not exist, the quantity is not above 0 or the price is negative, or when
//   the seller's special commission rate is negative;
//   stamps the product's last sale, inserts the line (table price, cost and, for a seller with a
//   special rate, the product's course and ticket 0; a staff item: ticket 999999, no seller, no
//   commission), applies the item rule, and stores the order's sums read in one aggregate (a staff
//   sale is billed today and charged to `codfuncdeb`).
// The number of statements does not depend on the order's size.
OrderTotals AddSaleItem(db::Database& db, const NewSaleItem& item);

// Removes every line of `codprod` from the order and stores the new sums; same locking and refusals.
OrderTotals RemoveSaleProduct(db::Database& db, SaleKind kind, qint64 numped, int codprod, const QString& codusur);

// Deletes the order under entry with its lines; a counter sale billed meanwhile is refused.
// An order already gone is not an error.
void DeleteSaleOrder(db::Database& db, SaleKind kind, qint64 numped);

// True while the order exists and, for a counter sale, is not billed (a read, no lock): a window
// whose order was billed or deleted elsewhere leaves it.
bool SaleOrderStillOpen(db::Database& db, SaleKind kind, qint64 numped);

// The sums as stored on the order.
OrderTotals ReadOrderTotals(db::Database& db, qint64 numped);

// Closes a staff sale in one transaction: with the order locked and its net total read there, one
// voucher (account 2) and one payable already paid (currency 1, account 2, cash account 1) for
// the employee, and every good of the order loses its whole quantity over all the order's lines in
// one relative update (stock may become negative). Refused, with nothing written, when the order is
// gone or has no items, the employee does not exist or one of the fixed codes is not registered.
struct StaffSaleClose {
    qint64 numped = 0;
    int codfunc = 0;
    QString codusur;
    QString login;
};
Money FinishStaffSale(db::Database& db, const StaffSaleClose& close);

// The cancellation window: deletes an order not billed, with its lines, in one transaction.
enum class CancelOutcome { Deleted, Billed, Gone };
CancelOutcome CancelUnbilledOrder(db::Database& db, qint64 numped);

// The product registry: deletes the product unless an order line holds it, in one statement.
// False when it is in use (or gone).
bool DeleteUnusedProduct(db::Database& db, int codprod);

}  // namespace tessaly::receivables::sales
