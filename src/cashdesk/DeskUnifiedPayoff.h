#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tessaly::cashdesk {

// "Quitar Carnê Unificado" at the desk, from the menu of either open list: the three input boxes
// ("Lançamentos", "Desconto Concedido", "Data Quitação"), the titles read and shown for the cashier
// to confirm, and the settlement of what he confirmed. After a refusal that comes from the titles,
// and after the settlement, `readListsAgain` reads the desk's lists that may hold them and gives the
// sentence that says which it read: a refusal ends with it.
void RunUnifiedPayoff(QWidget* desk, int cashMeans, const std::function<QString()>& readListsAgain);

}  // namespace tessaly::cashdesk
