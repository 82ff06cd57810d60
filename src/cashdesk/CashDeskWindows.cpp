#include "cashdesk/CashDeskWindows.h"

#include "cashdesk/TfrmCadastroBanco.h"
#include "cashdesk/TfrmCadastroMoeda.h"
#include "cashdesk/TfrmParcelamentoCaixa.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "receivables/SalePlan.h"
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
    // The payment plan of a new sale (sales entry) or of a billed order (cash hub), opened modally.
    receivables::SetSalePlanOpener([](QWidget* parent, const receivables::SaleForPlan& sale) {
        TfrmParcelamentoCaixa plan(sale, parent);
        plan.exec();
    });
}

}  // namespace tessaly::cashdesk
