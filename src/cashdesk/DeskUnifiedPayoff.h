#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tessaly::cashdesk {

// "Quitar Carnê Unificado" at the desk, from the menu of either open list: the three input boxes
// ("Lançamentos", "Desconto Concedido", "Data Quitação"), the titles read and shown for the cashier
// to confirm, and the settlement of what he confirmed. After a refusal for a title found paid, changed
// or deleted at another workstation (or for a new day), and after the settlement, `readListsAgain`
// reads the desk's lists that may hold them and gives the sentence that says which it read: such a
// refusal ends with it. A typing mistake (an unknown code, a discount that empties a title) is refused
// alone: the lists stay as they were read.
void RunUnifiedPayoff(QWidget* desk, int cashMeans, const std::function<QString()>& readListsAgain);

}  // namespace tessaly::cashdesk
