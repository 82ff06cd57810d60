#pragma once

#include "db/Database.h"
#include "print/TextPage.h"

#include <memory>

class QWidget;

namespace tessaly::ui {
class QueryModel;
}

// The receipt of a received value of the cash hub ("Imprimir Recibo" on the analytic list): a
// dot-matrix page of 33 lines by 96 columns naming the student, the amount (also in words) and the
// instalment it settles, signed for the company.
namespace tessaly::cashdesk {

// The page for title `codrec`; nothing when the title is gone.
std::unique_ptr<print::TextPage> ReceivedValueReceipt(db::Database& db, qint64 codrec);
// Previews the receipt of the list's row `row` (column codrec); nothing without a row.
void PrintReceivedValueReceipt(QWidget* window, ui::QueryModel* list, int row);

}  // namespace tessaly::cashdesk
