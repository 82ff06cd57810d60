#include "cashdesk/CashDeskWindows.h"

#include "cashdesk/TfrmCadastroBanco.h"
#include "cashdesk/TfrmCadastroMoeda.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "ui/ActionRegistry.h"

namespace tessaly::cashdesk {

void RegisterCashDeskWindows() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroMoeda"),
                                   [](QWidget* owner) { return new TfrmCadastroMoeda(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroBanco"),
                                   [](QWidget* owner) { return new TfrmCadastroBanco(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRecebimentoCaixa"),
                                   [](QWidget* owner) { return new TfrmRecebimentoCaixa(owner); });
}

}  // namespace tessaly::cashdesk
