#include "receivables/ReceivableWindows.h"

#include "receivables/TfrmGeradorCarne.h"
#include "ui/ActionRegistry.h"

namespace tessaly::receivables {

void RegisterReceivableWindows() {
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmGeradorCarne"),
                                       [](QWidget* owner) { return new TfrmGeradorCarne(owner); });
}

}  // namespace tessaly::receivables
