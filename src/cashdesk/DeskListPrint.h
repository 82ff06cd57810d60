#pragma once

#include "cashdesk/ReceivingDesk.h"
#include "db/Database.h"
#include "print/TextPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly::cashdesk {

// "Relação de Simples Conferência do Caixa": the rows of a desk list (as filtered by its search) on
// pages of 66 lines by 96 columns, accents removed, 59 rows a page from line 6, then the separator
// and "Total Vencimento: " with the tab's total (of the whole date range, not the searched rows).
// The scheduled tab prints the scheduled date where the others print the payment date.
print::TextPage DeskListPrint(const QList<db::Row>& rows, DeskTab tab, const QString& caption, const Money& total,
                              const QDateTime& printedAt);
// The same, its rows handed one at a time by `next` (nothing when they are over): a whole school's
// list is laid out as it is read, never held whole beside its pages.
using DeskRowSource = std::function<std::optional<db::Row>()>;
print::TextPage DeskListPrint(const DeskRowSource& next, DeskTab tab, const QString& caption, const Money& total,
                              const QDateTime& printedAt);

}  // namespace tessaly::cashdesk
