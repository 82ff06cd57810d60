#pragma once

#include "db/Database.h"
#include "print/TextPage.h"

#include <memory>

// The signed receipts of a withdrawal ("SANGRIA") and of a supply ("ABASTECIMENTO"), built from
// the stored entry so that the paper shows what the cash holds.
namespace tessaly::cashdesk {

// 33 lines × 96 columns at 6 lines per inch; a cheque withdrawal lists its cheques and grows
// past 33 lines when they need it. Null when the entry does not exist.
std::unique_ptr<print::TextPage> WithdrawalReceipt(db::Database& db, qint64 codsangria, const QString& login);
std::unique_ptr<print::TextPage> SupplyReceipt(db::Database& db, qint64 codabastecimento, const QString& login);

}  // namespace tessaly::cashdesk
