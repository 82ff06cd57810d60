#pragma once

#include "cashdesk/ReceivingDesk.h"
#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tessaly::cashdesk {

// The desk's current title as the payoff windows get it: the columns of the desk's list row.
struct DeskTitle {
    qint64 codrec = 0;
    qint64 codcli = 0;
    qint64 numped = 0;
    QString cliente;
    QDate dtvencimento;
    QDate dtfaturamento;
    QDate dtquitacao;
    QString moeda;  // the payment means' name
    int atraso = 0;
    std::optional<Money> vlliq;  // none when the title holds none (NULL): shown empty, paid as zero
    QDate readOn;  // the server's date of the list's read, to which `atraso` counts


    static DeskTitle fromRow(const db::Row& row);
    // What the cashier is shown of it, which a payoff holds against the title as stored.
    SeenTitle seen() const { return {codrec, value(), dtvencimento, readOn}; }
    // The title's value in a payoff's sums: zero when it holds none.
    Money value() const { return vlliq.value_or(Money()); }
    // The value as the cashier reads it: empty when the title holds none.
    QString shownValue() const { return vlliq ? vlliq->format() : QString(); }
};

// What a payoff window calls after writing and when it closes: the desk reads its list again.
using DeskRefresh = std::function<void()>;

// The logged user as cashier with the cash payment means `cashMeans`; when he cannot receive (no
// cash desk, an unknown one, no cash means) the reason is shown and nothing is returned.
std::optional<Cashier> SessionCashier(int cashMeans, QWidget* parent);

// Money typed in a box ("1.500,00", "150"): nothing when it is not an amount.
std::optional<Money> TypedAmount(const QString& text);

}  // namespace tessaly::cashdesk
